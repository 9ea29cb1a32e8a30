// One icon of the power-up bar; see PowerUpIcon.h.
#include "UI/Components/PowerUpIcon.h"

#include <fmt/format.h>

#include "Engine/Canvas/Texture.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/TextureProgressBar.h"
#include "GameObjects/Items/PowerUp.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"

namespace {

const Log& Logger() {
    static const Log log("PowerUpIcon");
    return log;
}

// The child's name "Sweep" is the link to Create, which looks the bar up by it; renaming it in one
// place only would leave the icon without a sweep.
std::unique_ptr<Engine::Node> BuildIcon() {
    auto icon = std::make_unique<PowerUpIcon>();
    icon->SetCustomMinimumSize({PowerUpIcon::Side, PowerUpIcon::Side});
    icon->SetSize({PowerUpIcon::Side, PowerUpIcon::Side});
    icon->SetIgnoreTextureSize(true);
    icon->SetStretchMode(Engine::TextureButton::StretchMode::KeepAspectCentered);
    // The picture dimmed underneath; the sweep draws it over the time already run.
    icon->SetSelfModulate({0.45f, 0.45f, 0.45f, 1.0f});
    auto* sweep = icon->AddNew<Engine::TextureProgressBar>("Sweep");
    sweep->SetSize({PowerUpIcon::Side, PowerUpIcon::Side});
    sweep->SetFillMode(Engine::TextureProgressBar::FillMode::Clockwise);
    // The bar covers the whole icon, so it must let the pointer through for the button's own hover
    // and tooltip.
    sweep->SetMouseFilter(Engine::MouseFilter::Ignore);
    return icon;
}
CLATTERMOOR_REGISTER_LAYOUT(PowerUpIcon::LayoutPath, BuildIcon);

} // namespace

PowerUpIcon::PowerUpIcon() : Engine::TextureButton("PowerUpIcon") {}

std::unique_ptr<PowerUpIcon> PowerUpIcon::Create() {
    // Looked up on the first call only. A null result is kept too, and later calls then go
    // straight to the bare icon.
    static const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<PowerUpIcon> icon = layout ? layout->InstantiateAs<PowerUpIcon>() : nullptr;
    if (!icon) {
        Logger().Error("Failed to build a power-up icon from '{}'", LayoutPath);
        // This icon has no "Sweep" child, so _Sweep stays null; SetIcon and _RenewSweep check for
        // that.
        icon = std::make_unique<PowerUpIcon>();
    }
    icon->_Sweep = dynamic_cast<Engine::TextureProgressBar*>(icon->GetNodeOrNull("Sweep"));
    // Its sweep follows the power-up while the world is paused too.
    icon->SetProcessMode(Engine::ProcessMode::Always);
    icon->SetProcess(true);
    return icon;
}

void PowerUpIcon::SetPowerUp(PowerUp* power_up) {
    // Null is ignored and does not unbind: the power-up set earlier stays.
    if (!power_up) return;
    if (!power_up->GetParent()) AddChild(power_up);
    // The icon runs while paused; the power-up's own clock is game time.
    if (power_up->GetParent() == this) power_up->SetProcessMode(Engine::ProcessMode::Pausable);
    _PowerUp = power_up;
    // Setting the same power-up again must not connect the handler twice.
    if (!power_up->Expired.IsConnected(this, &PowerUpIcon::_OnPowerUpExpired))
        power_up->Expired.Connect(this, &PowerUpIcon::_OnPowerUpExpired);
    // Comes after _PowerUp is set, because SetIcon also renews the sweep from that power-up's
    // times.
    SetIcon(power_up->TexturePath.empty() ? nullptr : Global::Resources().GetAs<Engine::Texture>(power_up->TexturePath));
    SetTooltipText(fmt::format("{}\n{}", power_up->DisplayName(), power_up->Description()));
}

void PowerUpIcon::SetIcon(std::shared_ptr<Engine::Texture> icon) {
    _Icon = std::move(icon);
    SetTextureNormal(_Icon);
    if (_Sweep) _Sweep->SetProgressTexture(_Icon);
    _RenewSweep();
}

double PowerUpIcon::Elapsed() const {
    // The reference is weak: once the power-up is gone this reads zero.
    const PowerUp* p = _PowerUp.Get();
    return p ? p->Elapsed : 0.0;
}

double PowerUpIcon::Duration() const {
    const PowerUp* p = _PowerUp.Get();
    return p ? p->Duration : 0.0;
}

void PowerUpIcon::_RenewSweep() {
    if (!_Sweep) return;
    _Sweep->SetMin(0.0);
    // The floor keeps the range from being empty with no power-up or a zero duration. With
    // Duration 10 and Elapsed 4 the bar stands at 4 of 10.
    _Sweep->SetMax(std::max(Duration(), 0.0001));
    _Sweep->SetValue(Elapsed());
}

void PowerUpIcon::Process(double) { _RenewSweep(); }

void PowerUpIcon::_OnPowerUpExpired(PowerUp*) {
    // A repeated expiry signal must not report the end to listeners a second time.
    if (_Ended) return;
    _Ended = true;
    QueueFree();
    Expired.Emit(this);
}
