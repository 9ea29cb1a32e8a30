// The common design of the collection screens that list cards (achievements, unlocks): a
// titled panel over a dimmed screen with a vertical, scrollable list of focusable cards and a
// Close button. The first card takes the focus silently when the list is built; focus moves
// play "MenuChangeOption"; the tab-switch actions jump five cards; "ui_cancel" closes the screen
// and is marked handled, so the screen below does not react to the same press; a drag (a
// finger, or the mouse held down) anywhere on the screen scrolls the list by its distance.
#pragma once

#include <memory>
#include <string>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "UI/Components/DragScroller.h"

namespace Engine {
class Button;
class ScrollContainer;
class VBoxContainer;
}

class CardListScreen : public Engine::Control {
public:
    static constexpr int NumberOfCardsToJump = 5;

    // Emitted once the screen has closed and is being freed.
    Engine::Signal<> Closed;
    // Hides the screen, frees it and emits Closed.
    void Close();
    bool IsClosed() const { return _Closed; }

    // Moves the focus by `direction` cards from the entry at `start`: the target is clamped to
    // the list and entries that are no card are stepped over in the direction's sign.
    void JumpCardFocus(int start, int direction);
    // The list index of the focused card, -1 when no card has the focus.
    int GetFocusedCardIndex() const;

    Engine::ScrollContainer* ScrollArea = nullptr;
    Engine::VBoxContainer* CardList = nullptr;
    Engine::Button* CloseButton = nullptr;
    DragScroller Scroller{true, false};

    // For the screens' layouts: the frame with the title (a translation key) under `root`.
    static void BuildFrame(CardListScreen& root, const char* title);

protected:
    explicit CardListScreen(std::string name);

    // Clears the list and fills it with the screen's cards.
    virtual void BuildList() = 0;
    // Whether the first card takes the focus in touch mode too.
    virtual bool FocusFirstCardInTouchMode() const = 0;
    // The sound of the Close button before it closes ("" for none).
    virtual const char* CloseButtonSound() const = 0;
    // Adds a card to the list: focusable, with the focus sound.
    void AddCard(std::unique_ptr<Engine::Control> card);
    void ClearList();
    static bool IsCard(const Engine::Node* entry);

    void Ready() override;
    void Input(Engine::InputEvent& event) override;
    void GuiInput(Engine::InputEvent& event) override;

    bool _SuppressSounds = true;

private:
    void PlayFocusSound();
    bool FeedScroller(Engine::InputEvent& event);

    bool _Closed = false;
};
