// The floating text of combat: a label that flashes and tints itself through the animations
// of its layout ("UI/Components/FlickeringLabel"), lent by the match's label pool and handed
// back when its motion ends. The game-over dialog also makes a free-standing one.
// The tint is the label's own colour (self_modulate); fades use modulate, so an animation
// still playing never undoes a fade.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/UI/Label.h"
#include "Pools/FlickeringLabelNodePool.h"

namespace Engine {
class AnimationPlayer;
class Tween;
} // namespace Engine

class FlickeringLabel : public Engine::Label, public PooledLabel {
public:
    static constexpr const char* LayoutPath = FlickeringLabelNodePool::LabelLayoutPath;
    static constexpr Engine::Vector2 ParkedPosition{-999.0f, -999.0f};
    // The colour that SetColor plays as its own animation.
    static constexpr Engine::Color Orange{1.0f, 0.647f, 0.0f, 1.0f};

    FlickeringLabel();
    // The layout's builder (registered under LayoutPath).
    static std::unique_ptr<Engine::Node> BuildLayout();

    void SetPool(FlickeringLabelNodePool* pool, const std::string& animation) override;
    const std::string& AnimationName() const override { return _AnimationName; }
    FlickeringLabelNodePool* Pool() const { return _Pool; }

    // Sets the text and plays "RESET".
    void SetText(std::string text);
    // White, visible; "flicker" with the colour as its flash, played repeats + 1 times.
    void Flicker(Engine::Color color, int repeats);
    // Visible; plays "flicker_red_<repeats>".
    void FlickerRed(int repeats);
    // Orange plays "color_orange"; any other colour tints the label through "color".
    void SetColor(Engine::Color color);
    void PlayDarkGray();
    void PlayOrange();
    void PlayGold();
    void FlickerCyan2();
    // Back to the pool (a free-standing label is only hidden).
    void Remove();
    // Called by the pool when the label comes back: hidden, empty, scale 1, parked; its
    // motion and flicker stop.
    void Reset() override;

    // The motion that moves the label now; Reset ends it.
    void SetMotion(std::shared_ptr<Engine::Tween> tween);
    // Raised by every Reset: a holder that kept the serial of its lease knows the label has
    // gone back (and may have been lent again).
    std::uint64_t Serial() const { return _Serial; }
    int RepeatsLeft() const { return _Repeats; }
    Engine::AnimationPlayer* Player() const { return _Player; }

    void _on_animation_player_animation_finished(const std::string& animation);

protected:
    void Ready() override;

private:
    Engine::AnimationPlayer* Animations();
    void Play(const std::string& animation);

    std::string _AnimationName;
    FlickeringLabelNodePool* _Pool = nullptr;
    Engine::AnimationPlayer* _Player = nullptr;
    std::shared_ptr<Engine::Tween> _Motion;
    std::uint64_t _Serial = 0;
    int _Repeats = 0;
};
