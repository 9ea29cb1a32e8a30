// The carriage collection: every kind of the catalogue as a cell in a scrolling grid (by
// rarity, rollable kinds before merge-only ones, then by key), a strip naming the focused cell
// (not on phones) and Close. A known kind opens its detail popup; the popup's arrows walk to
// the nearest known neighbours. Opened as a child screen of the collections hub.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "UI/Components/DragScroller.h"

namespace Engine {
class Button;
class FlowContainer;
class RichTextLabel;
class ScrollContainer;
} // namespace Engine
class CarriageDetails;
class CarriageSelectorButton;
class CarriageViewPopup;

class CarriagesScreen : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Scenes/CarriagesScreen";

    CarriagesScreen();

    // Adds the screen to `parent` (the main interface layer when none); when it closes it is
    // freed and `on_closed` is called. A known kind's key opens its popup once the screen is
    // ready.
    static CarriagesScreen* Show(const std::string& key = "", std::function<void()> on_closed = nullptr, Engine::Node* parent = nullptr);

    Engine::Signal<> Closed;

    // The records in grid order.
    static void SortRecords(std::vector<CarriageDetails>& records);
    void Refresh();
    void Clear();
    void FocusInitial();
    void FocusByKey(const std::string& key);
    CarriageSelectorButton* GetCarriageSelectorButtonByKey(const std::string& key) const;
    std::vector<CarriageSelectorButton*> GetCells() const;
    // Opens the popup of the key's cell (or remembers the key until the screen is ready).
    void ShowCarriage(const std::string& key, bool focus_left_button = false, bool focus_right_button = false);
    void Close();
    bool IsClosed() const { return _Closed; }
    CarriageViewPopup* GetPopup() const { return _Popup.Get(); }

    Engine::ScrollContainer* ScrollArea = nullptr;
    Engine::FlowContainer* Grid = nullptr;
    Engine::Control* NameStrip = nullptr;
    Engine::RichTextLabel* NameLabel = nullptr;
    Engine::Button* CloseButton = nullptr;
    DragScroller Scroller{true, false};

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    void PlaySound(const char* sound) const;

    std::string _PendingKey;
    Engine::WeakRef<CarriageViewPopup> _Popup;
    bool _SuppressSound = true;
    bool _Ready = false;
    bool _Closed = false;
};
