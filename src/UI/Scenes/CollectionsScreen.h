// The collections hub outside a run: the player's level line and experience bar, and six
// buttons that open the boons, relics, carriages, records, achievements and unlocks screens as
// child screens. While a child is open the hub is hidden and takes no input; when the child
// closes the hub comes back and gives the focus, silently, to the button that opened it (not in
// touch mode). Close or "ui_cancel" leaves the hub, which frees itself and emits Closed.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class BaseButton;
class Button;
class Label;
class Layout;
class ProgressBar;
} // namespace Engine
class UISFXPlayer;

class CollectionsScreen : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Scenes/CollectionsScreen";
    static constexpr const char* BoonsScreenSceneResourcePath = "UI/Scenes/BoonsScreen";

    CollectionsScreen();
    ~CollectionsScreen() override;

    // The hub from its layout, for the caller to add to a layer; null when the layout fails.
    static std::unique_ptr<CollectionsScreen> CreateScreen();
    // The process-wide boons layout: loaded at once when no stream has filled it yet.
    static std::shared_ptr<Engine::Layout> BoonsLayout();
    // Forgets the cached boons layout (tests).
    static void ClearBoonsLayoutCache();

    Engine::Signal<> Closed;

    void ShowBoons();
    void ShowRelics();
    void ShowCarriages();
    void ShowRecords();
    void ShowAchievements();
    void ShowUnlocks();
    void Close();

    // The buttons' enabled state, the level line and the bar.
    void Update();
    // "Level 3        Total EXP 1,234".
    static std::string LevelLine(std::int64_t level, std::int64_t exp);

    // The open child screen, or null.
    Engine::Control* GetChild() const { return _Child.Get(); }
    bool IsClosed() const { return _Closed; }

    Engine::Label* LevelLabel = nullptr;
    Engine::ProgressBar* ExpBar = nullptr;
    Engine::Label* ProgressText = nullptr;
    Engine::Button* BoonsButton = nullptr;
    Engine::Button* RelicsButton = nullptr;
    Engine::Button* CarriagesButton = nullptr;
    Engine::Button* RecordsButton = nullptr;
    Engine::Button* AchievementsButton = nullptr;
    Engine::Button* UnlocksButton = nullptr;
    Engine::Button* CloseButton = nullptr;
    UISFXPlayer* FocusSound = nullptr;
    UISFXPlayer* SelectSound = nullptr;
    UISFXPlayer* CancelSound = nullptr;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    std::array<Engine::Button*, 6> RowButtons() const;
    void OpenChild(std::unique_ptr<Engine::Control> child, Engine::Signal<>* closed, Engine::Button* opener);
    void OnChildClosed(Engine::Button* opener);
    void Suspend();
    void Resume();
    void FocusSilently(Engine::Button* button);

    Engine::WeakRef<Engine::Control> _Child;
    bool _SuppressSounds = false;
    bool _Closed = false;
};
