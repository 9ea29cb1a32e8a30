// The new-run dialog the main menu opens before every run: the game mode (Endless), the
// difficulty with its experience rate and description, and the starting relic with its
// description or, for a locked one, how to unlock it. Every choice is written at once into the
// profile's LastSelectedGameSettings, from which the run takes them. It starts nothing itself:
// Play and Cancel emit Closed(game_started) and hide; the main menu starts the run and frees the
// dialog.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "Engine/Core/Signal.h"
#include "Global/Global.h"
#include "Global/Relics/RelicData.h"
#include "UI/Components/DragScroller.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class BaseButton;
class Button;
class ButtonGroup;
class InputEvent;
class Label;
class RichTextLabel;
class ScrollContainer;
class TextureRect;
} // namespace Engine

class ModeSelectDialog : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/ModeSelectDialog";
    static constexpr const char* DifficultyGroup = "DifficultyButtons";
    static constexpr const char* InsanePicture = "Resources/UI/Insane.png";
    static constexpr const char* ImpossiblePicture = "Resources/UI/Impossible.png";
    static constexpr const char* LockPicture = "Resources/Sprites/UI/Lock.png";
    static constexpr const char* SelectImpossibleSound = "Resources/SoundEffects/SelectImpossibleDifficulty.wav";
    static constexpr const char* LockedText = "[color=#f57a7a]Locked.[/color]";
    // Where the description scrolls a frame after each text change: past its end, so that the
    // relic part is in view.
    static constexpr float DescriptionScrollTarget = 999.0f;
    // The relic buttons in the order they are checked, with whether being seen is asked too.
    static constexpr std::array<std::pair<const char*, bool>, 4> StartingRelics = {
        std::pair{"cog_wheel", true}, std::pair{"lucky_charm", true}, std::pair{"quick_run", false},
        std::pair{"right_hand", false}};

    ModeSelectDialog();
    ~ModeSelectDialog() override;

    // Builds the dialog from its layout on `parent` (the main interface layer by default); null
    // when the layout fails.
    static ModeSelectDialog* Create(Engine::Node* parent = nullptr);

    // Emitted by Play (true) and Cancel (false); the dialog hides right after.
    Engine::Signal<bool> Closed;

    // The three labels and the description; a non-empty `relic_override` shows "???" as the
    // relic's name and the text as its description.
    void UpdateText(const std::string& relic_override = "");

    void Play();
    void Cancel();

    // The relic's locked text: the red "Locked.", its hint and, for the right hand, the progress.
    static std::string LockedRelicText(const std::string& key);
    // The experience rate of a difficulty in its colour.
    static std::string RateText(Global::Difficulty difficulty);
    // The intro line and bullets of a difficulty.
    static std::string DifficultyDescription(Global::Difficulty difficulty);

    Global::GameMode SelectedGameMode = Global::GameMode::Endless;
    Global::Difficulty SelectedDifficulty = Global::Difficulty::Easy;
    std::optional<RelicData> SelectedRelic;

    Engine::Button* EndlessButton = nullptr;
    std::array<Engine::Button*, 4> DifficultyButtons{};
    std::array<Engine::Button*, 4> RelicButtons{};
    Engine::Button* CancelButton = nullptr;
    Engine::Button* PlayButton = nullptr;
    Engine::Label* ModeLabel = nullptr;
    Engine::Label* DifficultyLabel = nullptr;
    Engine::Label* RelicLabel = nullptr;
    Engine::RichTextLabel* Description = nullptr;
    Engine::ScrollContainer* DescriptionScroll = nullptr;
    DragScroller Scroller{true, false};

    bool AreSoundsSuppressed() const { return _SuppressSounds; }
    bool IsSetUp() const { return _SetUp; }
    bool IsClosed() const { return _Closed; }

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;
    void OnVisibilityChanged() override;

private:
    void SetUp();
    void CheckRelic(const std::string& key, bool seen_required);
    void LoadStartingValues();
    void OnDifficultyToggled(int index, bool pressed);
    void OnRelicToggled(int index, bool pressed);
    void OnRelicButtonInput(int index, Engine::InputEvent* event);
    void ScrollDescriptionLater();
    void PlaySound(const char* sound) const;
    void Finish(bool game_started);
    Engine::Button* RelicButtonFor(const std::string& key) const;

    std::shared_ptr<Engine::ButtonGroup> _DifficultyGroup;
    bool _SuppressSounds = true;
    bool _SetUp = false;
    bool _Closed = false;
    bool _WasVisible = true;
    bool _Restoring = false; // loading the starting values: toggles store and play nothing
};
