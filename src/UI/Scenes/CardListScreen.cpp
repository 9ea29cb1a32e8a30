// The common design of the card-list screens; see CardListScreen.h.
#include "UI/Scenes/CardListScreen.h"

#include <algorithm>

#include "Engine/Core/Deferred.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Global/Global.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Scenes/ScreenFrame.h"

// Covers the whole parent, stops pointer events from reaching what lies below and keeps running
// while the game is paused.
CardListScreen::CardListScreen(std::string name) : Engine::Control(std::move(name)) {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetZIndex(Global::Z_UIControl);
    SetProcessMode(Engine::ProcessMode::Always);
}

// Builds the shared frame under the root. The node names form the paths that Ready looks up, so
// both must change together.
void CardListScreen::BuildFrame(CardListScreen& root, const char* title) {
    auto* column = ScreenFrame::AddWithTitle(root, title);
    auto* scroll = column->AddNew<Engine::ScrollContainer>("ScrollContainer");
    scroll->SetCustomMinimumSize({860, 620});
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    // Scrolls a card into view when it takes the focus, which JumpCardFocus relies on for cards
    // outside the visible part.
    scroll->SetFollowFocus(true);
    scroll->SetMouseFilter(Engine::MouseFilter::Pass);
    auto* list = scroll->AddNew<Engine::VBoxContainer>("CardList");
    list->SetHSizeFlags(Engine::SizeExpandFill);
    // Pass, here and on the cards, lets a drag that starts on a card travel up to the scroll area,
    // where the scroller picks it up.
    list->SetMouseFilter(Engine::MouseFilter::Pass);
    list->AddThemeConstantOverride("separation", 10);
    auto* close = column->AddNew<Engine::Button>("CloseButton", "UI_BUTTON_CLOSE");
    close->SetFocusMode(Engine::FocusMode::All);
    close->SetCustomMinimumSize({240, 64});
    close->AddThemeFontSizeOverride("font_size", 28);
    close->SetHSizeFlags(Engine::SizeShrinkCenter);
}

void CardListScreen::Ready() {
    ScrollArea = GetNode<Engine::ScrollContainer>("Center/Panel/Column/ScrollContainer", true);
    CardList = GetNode<Engine::VBoxContainer>("Center/Panel/Column/ScrollContainer/CardList", true);
    CloseButton = GetNode<Engine::Button>("Center/Panel/Column/CloseButton", true);
    SetProcessInput(true);
    Scroller.SetScrollContainer(ScrollArea);
    // Drags that start over the list reach the scroller before the scroll area's own dragging.
    if (ScrollArea)
        ScrollArea->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            if (FeedScroller(*event)) event->SetHandled();
        });
    if (CloseButton) {
        CloseButton->FocusEntered.Connect(this, [this] { PlayFocusSound(); });
        CloseButton->Pressed.Connect(this, [this] {
            // A derived screen silences the close sound by returning null or an empty name.
            if (const char* sound = CloseButtonSound(); sound && *sound && !_SuppressSounds) ButtonSounds::PlayUISound(sound);
            Close();
        });
    }

    // Must come before the list is built and the first card takes the focus, since cards added by
    // AddCard play a sound on FocusEntered.
    _SuppressSounds = true;
    BuildList();
    // In touch mode nothing is focused unless the derived screen asks for it. Entries that can't
    // take the focus are passed over.
    if (CardList && (FocusFirstCardInTouchMode() || !Engine::ControllerGlyphs::Get().IsTouchMode()))
        for (Engine::Node* entry : CardList->GetChildren())
            if (IsCard(entry)) {
                static_cast<Engine::Control*>(entry)->GrabFocus();
                break;
            }
    // Sounds come back at the end of this frame: the first focus is silent.
    Engine::CallDeferred([self = Engine::WeakRef<CardListScreen>(this)] {
        // The screen may be destroyed before the deferred call runs, hence the weak reference.
        if (CardListScreen* screen = self.Get()) screen->_SuppressSounds = false;
    });
}

void CardListScreen::ClearList() {
    if (!CardList) return;
    // A copy, because RemoveChild changes the live child list and would upset a loop running over
    // it.
    const std::vector<Engine::Node*> entries = CardList->GetChildren();
    for (Engine::Node* entry : entries) CardList->RemoveChild(entry);
}

// Whatever can take the focus counts as a card. AddCard makes its entries focusable, while a plain
// heading put into the list is skipped by navigation.
bool CardListScreen::IsCard(const Engine::Node* entry) {
    const auto* control = dynamic_cast<const Engine::Control*>(entry);
    return control && control->GetFocusMode() != Engine::FocusMode::None;
}

void CardListScreen::AddCard(std::unique_ptr<Engine::Control> card) {
    if (!card || !CardList) return;
    card->SetFocusMode(Engine::FocusMode::All);
    card->SetMouseFilter(Engine::MouseFilter::Pass);
    card->FocusEntered.Connect(this, [this] { PlayFocusSound(); });
    CardList->AddChild(std::move(card));
}

void CardListScreen::PlayFocusSound() {
    if (!_SuppressSounds) ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
}

// The index counts all entries of the list, not only cards. It is -1 when the focus is elsewhere,
// for instance on the Close button.
int CardListScreen::GetFocusedCardIndex() const {
    Engine::Gui* gui = GetGui();
    const Engine::Control* focus = gui ? gui->GetFocusOwner() : nullptr;
    if (!focus || !CardList) return -1;
    const auto& entries = CardList->GetChildren();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == focus) return static_cast<int>(i);
    return -1;
}

void CardListScreen::JumpCardFocus(int start, int direction) {
    if (!CardList) return;
    const auto& entries = CardList->GetChildren();
    const int n = static_cast<int>(entries.size());
    if (n == 0) return;
    const int step = direction < 0 ? -1 : 1;
    // The target is clamped to the list, so with 20 entries a jump of 5 from index 17 lands on 19,
    // not 22. From there the search goes on in the same direction until it meets a card; if it
    // leaves the list, the focus stays put.
    for (int target = std::clamp(start + direction, 0, n - 1); target >= 0 && target < n; target += step) {
        if (IsCard(entries[std::size_t(target)])) {
            static_cast<Engine::Control*>(entries[std::size_t(target)])->GrabFocus();
            return;
        }
    }
}

void CardListScreen::Input(Engine::InputEvent& event) {
    if (_Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel")) {
        event.SetHandled();
        Close();
    } else if (map.EventIsActionPressed(event, "switch_tab_left")) {
        event.SetHandled();
        // Index 0 has nothing before it and -1 means no focused card, so neither jumps.
        if (const int i = GetFocusedCardIndex(); i > 0) JumpCardFocus(i, -NumberOfCardsToJump);
    } else if (map.EventIsActionPressed(event, "switch_tab_right")) {
        event.SetHandled();
        if (const int i = GetFocusedCardIndex(); i >= 0) JumpCardFocus(i, NumberOfCardsToJump);
    }
}

// Pointer events outside the list end here (the screen stops them from reaching what lies
// below); they still drag the list.
void CardListScreen::GuiInput(Engine::InputEvent& event) {
    if (_Closed || PlatformAPI::GetShouldIgnoreInputs()) return;
    FeedScroller(event);
}

// Shared by the scroll area's signal and GuiInput. The result tells whether the scroller used the
// event, and the signal handler marks the event as handled only then.
bool CardListScreen::FeedScroller(Engine::InputEvent& event) {
    if (_Closed || PlatformAPI::GetShouldIgnoreInputs()) return false;
    return Scroller.ProcessInput(event);
}

// Closes once, guarded by the flag. Unlike the boons screen it frees itself: QueueFree only
// schedules the deletion, so Closed can still be emitted afterwards and listeners needn't free the
// screen.
void CardListScreen::Close() {
    if (_Closed) return;
    _Closed = true;
    Scroller.Stop();
    Hide();
    SetProcessInput(false);
    QueueFree();
    Closed.Emit();
}
