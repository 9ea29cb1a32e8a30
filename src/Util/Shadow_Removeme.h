// A ground shadow under an object that rises and falls (a gem thrown out of a creature): it
// sits `Height` below its parent, grows with the height and hides on the ground. Its own fixed
// step lets the height fall under `Gravity` until it lands.
#pragma once

#include <string_view>

#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/Math.h"

class Shadow_Removeme : public Engine::Sprite2D {
public:
    static constexpr std::string_view LargeTexturePath = "Resources/Sprites/Objects/GemShadow.png";
    static constexpr std::string_view SmallTexturePath = "Resources/Sprites/Objects/Shadow16x16.png";
    // Widths from this on take the 32 x 32 shadow.
    static constexpr float LargeFromWidth = 32.0f;

    Shadow_Removeme();

    // Visible only above 0; the shadow moves that far below its parent and grows by 30% per
    // HeightDivisor of height.
    void SetHeight(double height);
    double GetHeight() const { return _Height; }
    // Speed at which the height shrinks (positive: falling).
    double HeightVelocity = 0.0;
    // Change of HeightVelocity per second.
    double Gravity = -800.0;
    // Chooses the texture.
    void SetShadowSize(Engine::Vector2 size);
    Engine::Vector2 GetShadowSize() const { return _Size; }
    // 0 is stored as 1.
    void SetHeightDivisor(double divisor);
    double GetHeightDivisor() const { return _HeightDivisor; }

protected:
    void PhysicsProcess(double delta) override;

private:
    void Refresh();

    double _Height = 0.0;
    double _HeightDivisor = 50.0;
    Engine::Vector2 _Size{16.0f, 16.0f};
};
