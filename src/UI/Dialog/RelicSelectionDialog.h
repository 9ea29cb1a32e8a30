// The relic choice window an opened relic chest shows: one to five relics of one rarity in a
// row, the focused one's description (with the next-stack preview for an owned relic and the
// carriage it hands out), and Skip (free chest rolls instead), Reroll (while rerolls last) and,
// on phones, Select. A relic that needs a carriage asks for one first. The auto-open switch
// for relic chests shows once it matters. A new window is built for each chest and lives until
// a pick or a skip; it puts back the dialog flag it found and runs while the game is paused.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicData.h"

namespace Engine {
class Button;
class CheckBox;
class InputEvent;
class Label;
class RichTextLabel;
class ScrollContainer;
class Tween;
} // namespace Engine
class DragScroller;
class RelicSelectorButton;
class UISFXPlayer;

class RelicSelectionDialog : public Engine::Control {
public:
    static constexpr const char* RelicSelectionDialogSceneResourcePath = "UI/Dialog/RelicSelectionDialog";
    static constexpr const char* OpenSoundPath = "Resources/SoundEffects/MenuOpen.wav";
    static constexpr double AutoOpenAvailableAfterSeconds = 14400.0;
    static constexpr int MinNumberOfOptions = 1, DefaultNumberOfOptions = 3, MaxNumberOfOptions = 5;
    static constexpr double SlideSeconds = 0.33;
    static constexpr float SlideStartScreens = 2.75f;

    // Receives the picked record, or nothing after a skip.
    using Callback = std::function<void(const std::optional<RelicData>& relic)>;

    RelicSelectionDialog();
    ~RelicSelectionDialog() override;

    // Builds the window for a chest of that rarity and reroll count (-1: the run's pool),
    // attaches it to the main interface layer and sets the dialog flag. Null, with an error
    // line and the flag untouched, when it cannot be built or attached.
    static RelicSelectionDialog* Show(RelicRarity rarity = RelicRarity::Any, Callback callback = nullptr, int rerolls = -1);
    // 3, 7 and 15 free chest rolls for a Common, Uncommon or Rare offer; 3 for anything else.
    static int SkipFreeRollCompensation(RelicRarity rarity);

    // Clamped to 1..5; shows exactly the first that many relic buttons.
    void SetNumberOfRelicsOffered(int number);
    int GetNumberOfRelicsOffered() const { return _NumberOfRelicsOffered; }

    RelicRarity Rarity = RelicRarity::Any;
    int Rerolls = -1;
    bool CustomRerollCount = false;

    RelicSelectorButton* GetSelectedButton() const { return _Selected; }
    int GetSkipCompensation() const { return _SkipCompensation; }
    const std::vector<std::string>& GetBannedKeys() const { return _BannedKeys; }
    bool IsClosed() const { return _Closed; }

    // The actions of the three buttons (and of their hit areas).
    void _OnSkipPressed();
    void _OnRerollPressed();
    void _OnSelectPressed();
    void _OnAutoOpenToggled(bool on);

    Engine::Signal<const RelicData&> Selected;

    // Parts of the layout.
    Engine::Control* SlidingPanel = nullptr;
    std::array<RelicSelectorButton*, MaxNumberOfOptions> RelicButtons{};
    Engine::ScrollContainer* DescriptionScroll = nullptr;
    Engine::RichTextLabel* Description = nullptr;
    Engine::CheckBox* AutoOpenCheckBox = nullptr;
    Engine::Button* SkipButton = nullptr;
    Engine::Label* CompensationLabel = nullptr;
    Engine::Button* RerollButton = nullptr;
    Engine::Button* SelectButton = nullptr;
    Engine::Control* SkipHitArea = nullptr;
    Engine::Control* RerollHitArea = nullptr;
    Engine::Control* SelectHitArea = nullptr;
    UISFXPlayer* OpenSound = nullptr;

protected:
    void EnterTree() override;
    void Ready() override;
    void Input(Engine::InputEvent& event) override;
    void OnVisibilityChanged() override;

private:
    void BindLayout();
    void SetUp();
    void FillOptions();
    void MoveFocus();
    void SlideIn();
    void RefreshDescription();
    void RefreshRerollButton();
    void RefreshCompensationLabel();
    void Pick(RelicSelectorButton* button);
    void Close();
    void _OnRelicFocused(RelicSelectorButton* button);
    void _OnRelicHovered(RelicSelectorButton* button);
    void _OnRelicPressed(RelicSelectorButton* button);
    void _OnHitArea(Engine::InputEvent* event, Engine::Control* area, void (RelicSelectionDialog::*action)());

    int _NumberOfRelicsOffered = DefaultNumberOfOptions;
    RelicSelectorButton* _Selected = nullptr;
    bool _MuteFocusSounds = true;
    int _SkipCompensation = 3;
    std::vector<std::string> _BannedKeys;
    bool _IsPhone = false;
    bool _SkipHovered = false;
    bool _SetUpDone = false;
    bool _Closed = false;
    bool _HideHandled = false;
    bool _SavedDialogOpen = false;
    bool _EmptyOffer = false;
    Callback _Callback;
    std::unique_ptr<DragScroller> _DragScroller;
    std::shared_ptr<Engine::Tween> _SlideTween;
};
