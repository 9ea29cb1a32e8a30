// The banner that tells the player the enemies grew stronger, shown at every enemy level
// increase of the director: it slides in from above the play area in real time, plays its
// sound, stays six seconds of real time whatever the speed and leaves upwards in game time.
// Each increase makes its own banner; each frees itself.
#pragma once

#include <memory>

#include "Engine/Core/Math.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Label;
class RichTextLabel;
class Tween;
} // namespace Engine

class EnemyLevelUpText : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Components/EnemyLevelUpText";
    static constexpr const char* Group = "EnemyLevelUpText";
    static constexpr double TimeToShowSeconds = 6.0;
    static constexpr double SlideSeconds = 0.25;
    static constexpr int HeaderFontSize = 96, SubHeaderFontSize = 36;

    EnemyLevelUpText();

    // A new banner over the match's interface; none without a match.
    static EnemyLevelUpText* Show();

    // Where the banner comes to rest: centred over the play area, its own height plus 10 down.
    Engine::Vector2 GetTargetPosition() const;
    double GetShownSeconds() const { return _Shown; }
    bool IsLeaving() const { return _Leaving; }

    Engine::RichTextLabel* Header = nullptr;
    Engine::Label* SubHeader = nullptr;

protected:
    void Process(double delta) override;

private:
    void SlideIn();
    void Leave();

    double _Shown = 0.0;
    bool _Counting = false;
    bool _Leaving = false;
    std::shared_ptr<Engine::Tween> _Slide;
};
