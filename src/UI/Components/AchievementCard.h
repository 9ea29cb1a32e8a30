// One achievement as a card: its icon framed in the tier's colour, its name and description.
// In toast mode it sits in the toast column, fades in with its sound and goes after its
// display time or a click; in display mode it is a row of the achievements list, with the
// unlock date as its tooltip and a yellow border while focused.
#pragma once

#include <memory>
#include <string>

#include "Engine/UI/PanelContainer.h"
#include "UI/Components/FocusBorder.h"

class Achievement;
class GameTimer;
namespace Engine {
class Label;
class StyleBoxFlat;
class TextureRect;
class Tween;
}

class AchievementCard : public Engine::PanelContainer {
public:
    static constexpr const char* LayoutPath = "UI/Components/AchievementCard";
    static constexpr const char* HiddenAchievementTexture = "Resources/Sprites/Achievements/hidden.png";
    static constexpr Engine::Color BGColor{0.22f, 0.22f, 0.22f, 1.0f};
    static constexpr Engine::Color LockedBGColor{0.33f, 0.33f, 0.33f, 1.0f};
    static constexpr Engine::Color HiddenBGColor{0.15f, 0.15f, 0.15f, 1.0f};
    static constexpr Engine::Color Bronze{0.804f, 0.498f, 0.196f, 1.0f};
    static constexpr Engine::Color Silver{0.752f, 0.752f, 0.752f, 1.0f};
    static constexpr Engine::Color Gold{1.0f, 0.843f, 0.0f, 1.0f};
    static constexpr Engine::Color FocusBorderColor = FocusBorder::FocusColor;
    static constexpr double FadeTime = 0.25;

    AchievementCard();

    // A new card from its layout for the caller to add to the tree; null when the layout fails.
    static std::unique_ptr<AchievementCard> FromAchievement(const std::shared_ptr<Achievement>& achievement, bool display_mode = false);
    static Engine::Color BorderColor(int tier);

    // Before the card is in the tree this only remembers the achievement.
    void SetData(const std::shared_ptr<Achievement>& achievement);
    const std::shared_ptr<Achievement>& GetAchievement() const { return _Achievement; }
    // A key of the achievement table shows the platform's record of it (or a fresh one);
    // any other key leaves the card empty.
    void SetAchievementKey(const std::string& key);
    std::string GetAchievementKey() const;
    void SetDisplayMode(bool on) { _DisplayMode = on; }
    bool IsDisplayMode() const { return _DisplayMode; }
    bool IsFadingOut() const { return _FadingOut; }
    // The border style of the icon box and the card's own panel style (for the list and tests).
    std::shared_ptr<Engine::StyleBoxFlat> GetIconBoxStyle() const { return _IconBoxStyle; }
    std::shared_ptr<Engine::StyleBoxFlat> GetPanelStyle() const { return _PanelStyle; }

    void FadeOut();

protected:
    void EnterTree() override;
    void GuiInput(Engine::InputEvent& event) override;
    void OnFocusChanged() override;

private:
    void Fill();
    void Fade(bool in);

    std::shared_ptr<Achievement> _Achievement;
    std::shared_ptr<Engine::StyleBoxFlat> _PanelStyle;
    std::shared_ptr<Engine::StyleBoxFlat> _IconBoxStyle;
    FocusBorder _Border;
    bool _DisplayMode = false;
    bool _FadingOut = false;
    std::shared_ptr<Engine::Tween> _Fade;
};
