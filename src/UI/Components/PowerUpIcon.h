// One active power-up in the power-up bar: its picture with a clockwise sweep of the time it
// has run, and its name and description as the tooltip. It frees itself when the power-up
// expires. The power-up it shows keeps pausing with the world, though the bar runs while paused.
#pragma once

#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/TextureButton.h"

namespace Engine {
class TextureProgressBar;
} // namespace Engine
class PowerUp;

class PowerUpIcon : public Engine::TextureButton {
public:
    static constexpr const char* LayoutPath = "UI/Components/PowerUpIcon";
    static constexpr float Side = 48.0f;

    PowerUpIcon();
    // An icon built from its layout (a bare one when the layout cannot be had).
    static std::unique_ptr<PowerUpIcon> Create();

    void Process(double delta) override;

    // Binds the icon; a power-up without a parent becomes the icon's child.
    void SetPowerUp(PowerUp* power_up);
    PowerUp* GetPowerUp() const { return _PowerUp.Get(); }
    const std::shared_ptr<Engine::Texture>& GetIcon() const { return _Icon; }
    void SetIcon(std::shared_ptr<Engine::Texture> icon);
    double Elapsed() const;
    double Duration() const;
    Engine::TextureProgressBar* Sweep() const { return _Sweep; }

    Engine::Signal<PowerUpIcon*> Expired;

private:
    void _OnPowerUpExpired(PowerUp* power_up);
    void _RenewSweep();

    Engine::WeakRef<PowerUp> _PowerUp;
    std::shared_ptr<Engine::Texture> _Icon;
    Engine::TextureProgressBar* _Sweep = nullptr;
    bool _Ended = false;
};
