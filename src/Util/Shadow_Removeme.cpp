/*
 * Turns a height into the shadow's offset, scale and visibility, and moves that height in the
 * physics step. Every change of height goes through SetHeight, so Refresh follows each one.
 * Velocity is updated before the height, both in time scaled by GameVars::GameSpeed.
 */
#include "Util/Shadow_Removeme.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Engine/Canvas/Texture.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace {
constexpr double Epsilon = 1e-5;
bool IsZeroApprox(double value) { return std::fabs(value) < Epsilon; }
} // namespace

Shadow_Removeme::Shadow_Removeme() : Engine::Sprite2D("Shadow") {
    SetShowBehindParent(true);
    SetPhysicsProcess(true);
    SetShadowSize(_Size);
    Refresh();
}

void Shadow_Removeme::SetHeight(double height) {
    _Height = height;
    Refresh();
}

void Shadow_Removeme::SetHeightDivisor(double divisor) {
    _HeightDivisor = IsZeroApprox(divisor) ? 1.0 : divisor;
    Refresh();
}

void Shadow_Removeme::SetShadowSize(Engine::Vector2 size) {
    _Size = size;
    const std::string_view path = size.x >= LargeFromWidth ? LargeTexturePath : SmallTexturePath;
    SetTexture(Global::Resources().GetAs<Engine::Texture>(std::string(path)));
}

void Shadow_Removeme::Refresh() {
    SetVisible(_Height > 0.0);
    SetPosition({0.0f, static_cast<float>(_Height)});
    // Height 100 with the divisor 50 gives 1 + 2 x 0.3 = 1.6.
    const float scale = static_cast<float>(1.0 + (_Height / _HeightDivisor) * 0.3);
    SetScale({scale, scale});
}

void Shadow_Removeme::PhysicsProcess(double delta) {
    // At rest on the ground a negative Gravity must not build up velocity, so the step ends here.
    if (!(_Height > 0.0 || HeightVelocity > 0.0 || Gravity > 0.0)) return;
    const double step = delta * GameVars::GameSpeed;
    if (!IsZeroApprox(Gravity)) HeightVelocity += Gravity * step;
    if (!IsZeroApprox(HeightVelocity)) SetHeight(std::max(_Height - HeightVelocity * step, 0.0));
}
