// The unlock display; see UnlockDisplay.h.
#include "UI/Scenes/UnlockDisplay.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Sounds.h"
#include "Util/NumberFormat.h"

namespace {
// The display showing now, its caller's callback, and the callbacks of later calls made while
// it showed, run after it in call order.
struct Showing {
    // Weak because the scene tree owns the display; it reads as null once the display has been
    // freed.
    Engine::WeakRef<UnlockDisplay> display;
    std::function<void()> finished;
    std::vector<std::function<void()>> waiting;
};
// The one record shared by ShowUnlockedItems and OnDisplayFinished, which is what keeps a second
// display from opening over the first. When the display has left the tree, the record is replaced
// by an empty one and its callbacks are dropped without being run.
Showing& Current() {
    static Showing showing;
    // a display whose tree has gone (the process ended a game) shows nothing any more
    if (UnlockDisplay* display = showing.display.Get(); display && !display->IsInsideTree()) showing = Showing{};
    return showing;
}

// Above the dialogs of the main interface layer (98..100 with their controls), below the toast
// column's cards.
constexpr int CatcherZIndex = Global::Z_Tooltip + 50;

// The names form the paths that Ready looks up. The card and everything in it ignore the mouse, so
// a press on the card reaches the display behind it, whose GuiInput handles presses anywhere on
// the screen.
std::unique_ptr<Engine::Node> BuildUnlockDisplay() {
    auto display = std::make_unique<UnlockDisplay>();
    auto* card = display->AddNew<Engine::PanelContainer>("Card");
    card->SetMouseFilter(Engine::MouseFilter::Ignore);
    card->SetCustomMinimumSize(UnlockDisplay::CardSize);
    auto style = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.11f, 0.12f, 0.16f, 1.0f));
    style->SetBorderWidthAll(3);
    style->SetBorderColor(Engine::Color(0.95f, 0.78f, 0.25f));
    style->SetCornerRadiusAll(8);
    style->SetContentMarginAll(24);
    card->AddThemeStyleboxOverride("panel", style);
    auto* column = card->AddNew<Engine::VBoxContainer>("Column");
    column->SetMouseFilter(Engine::MouseFilter::Ignore);
    column->AddThemeConstantOverride("separation", 12);
    auto* title = column->AddNew<Engine::RichTextLabel>("Title");
    title->SetMouseFilter(Engine::MouseFilter::Ignore);
    title->SetFitContent(true);
    title->AddThemeFontSizeOverride("normal_font_size", 44);
    auto* name = column->AddNew<Engine::Label>("Name");
    name->SetMouseFilter(Engine::MouseFilter::Ignore);
    name->SetAutoTranslate(false);
    name->SetFontSize(34);
    name->SetAutowrap(true);
    name->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    auto* type = column->AddNew<Engine::Label>("Type");
    type->SetMouseFilter(Engine::MouseFilter::Ignore);
    type->SetAutoTranslate(false);
    type->SetFontSize(26);
    type->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    type->AddThemeColorOverride("font_color", Engine::Color(0.75f, 0.78f, 0.85f));
    auto* picture = column->AddNew<Engine::TextureRect>("Picture");
    picture->SetMouseFilter(Engine::MouseFilter::Ignore);
    // With the texture's own size ignored, an image of any size is fitted into the space given
    // here and can't stretch the card.
    picture->SetIgnoreTextureSize(true);
    picture->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    picture->SetCustomMinimumSize({0, 160});
    auto* description = column->AddNew<Engine::RichTextLabel>("Description");
    description->SetMouseFilter(Engine::MouseFilter::Ignore);
    description->SetAutoTranslate(false);
    description->SetAutowrap(true);
    description->SetFitContent(true);
    description->AddThemeFontSizeOverride("normal_font_size", 26);
    return display;
}
CLATTERMOOR_REGISTER_LAYOUT(UnlockDisplay::LayoutPath, BuildUnlockDisplay);

const Log& Logger() {
    static const Log log("UnlockableDisplay");
    return log;
}

std::string Upper(std::string text) {
    // Works byte by byte. The unsigned char matters, because toupper is undefined for negative
    // values, which bytes above 127 would give where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Where the display goes: the shell's unlock overlay, else its main interface layer.
Engine::Node* DisplayParent() {
    // Null when there is no running game or no main layer; ShowUnlockedItems then logs an error
    // and shows nothing.
    Game* game = Game::Instance();
    if (!game || !game->MainCanvas) return nullptr;
    if (Engine::Node* overlay = game->MainCanvas->GetNode("UnlockOverlay")) return overlay;
    return game->MainCanvas;
}

// Runs when the display emits Finished: it queues the display for freeing, empties the shared
// record and then calls back, first the caller that opened the display and then the later ones in
// order.
void OnDisplayFinished() {
    Showing& showing = Current();
    if (UnlockDisplay* display = showing.display.Get()) display->QueueFree();
    showing.display.Reset();
    // Both are moved out and the record is cleared before any callback runs, because a callback
    // may call ShowUnlockedItems and fill the record again. Clearing it afterwards would lose that
    // new display.
    std::function<void()> finished = std::move(showing.finished);
    std::vector<std::function<void()>> waiting = std::move(showing.waiting);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    showing.finished = nullptr;
    showing.waiting.clear();
    if (finished) finished();
    for (auto& call : waiting)
        if (call) call();
}
} // namespace

UnlockDisplay::UnlockDisplay() : Engine::Control("UnlockDisplay") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetFocusMode(Engine::FocusMode::All);
    SetZIndex(CatcherZIndex);
    SetProcessMode(Engine::ProcessMode::Always);
}

// The leading :: picks the file's own function; without it the name would mean this method.
UnlockDisplay* UnlockDisplay::Current() { return ::Current().display.Get(); }

// Returns the display that is showing or has just been opened, or null when there is nothing to
// show or it can't be shown. On each of these paths `finished` is kept or scheduled, so a caller
// can wait for it without checking the result.
UnlockDisplay* UnlockDisplay::ShowUnlockedItems(std::function<void()> finished) {
    Showing& showing = ::Current();
    if (UnlockDisplay* display = showing.display.Get()) {
        // No second display is opened; the callback joins the queue and runs after that of the
        // first caller.
        if (finished) showing.waiting.push_back(std::move(finished));
        return display;
    }
    if (Global::Meta().GetPendingUnlockableNotifications().empty()) {
        // Put off to the next frame, so that the callback does not run while the caller is still
        // inside this call.
        if (finished) Engine::CallNextFrame(std::move(finished));
        return nullptr;
    }
    Engine::Node* parent = DisplayParent();
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<UnlockDisplay> display = layout ? layout->InstantiateAs<UnlockDisplay>() : nullptr;
    if (!display || !parent) {
        // The pending notifications have not been touched at this point, so they are still there
        // for a later call.
        Logger().Error("Cannot show the unlocked items: {}", display ? "no interface layer to show them on" : "the layout failed");
        if (finished) Engine::CallNextFrame(std::move(finished));
        return nullptr;
    }
    // The record and the connection are set up before AddChild, since Ready may run inside it and
    // reach Finish at once if every item is skipped. OnDisplayFinished would otherwise find no
    // callback to run.
    showing.display = Engine::WeakRef<UnlockDisplay>(display.get());
    showing.finished = std::move(finished);
    display->Finished.Connect(display.get(), &OnDisplayFinished);
    auto* raw = static_cast<UnlockDisplay*>(parent->AddChild(std::move(display)));
    return raw;
}

// Stays true through the wait after the card has arrived, because _PendingItemVisible is set only
// when that wait ends. It is true again while the card slides out, as HideItem clears the flag.
bool UnlockDisplay::IsSliding() const { return _Tween && _Tween->IsValid() && !_PendingItemVisible; }

void UnlockDisplay::Ready() {
    Card = GetNode<Engine::PanelContainer>("Card", true);
    Title = GetNode<Engine::RichTextLabel>("Card/Column/Title", true);
    ItemName = GetNode<Engine::Label>("Card/Column/Name", true);
    ItemType = GetNode<Engine::Label>("Card/Column/Type", true);
    Picture = GetNode<Engine::TextureRect>("Card/Column/Picture", true);
    Description = GetNode<Engine::RichTextLabel>("Card/Column/Description", true);
    SetProcess(true);
    GrabFocus();

    // A copy to work through: items are marked as viewed in the profile while the queue is being
    // emptied, and that must not disturb the queue.
    const std::vector<UnlockableNotification> pending = Global::Meta().GetPendingUnlockableNotifications();
    PendingItems.assign(pending.begin(), pending.end());
    if (Title) Title->SetText("[center][rainbow]" + Upper(Engine::Tr("UNLOCKED")) + "[/rainbow][/center]");
    if (Card) {
        Card->SetSize(CardSize);
        Card->SetPosition(OffScreenRight());
    }
    // Before the first card, so that the queue already holds the single merged ticket item when
    // showing starts.
    MergeTickets();
    ShowNextItem();
}

// Up to MergeTicketsAbove items the queue stays as it is; beyond that all ticket items become one.
// Past MaxPendingItems everything is discarded, in the saved profile too, and no card is shown.
void UnlockDisplay::MergeTickets() {
    if (PendingItems.size() <= MergeTicketsAbove) return;
    MetaData& meta = Global::Meta();
    if (PendingItems.size() > MaxPendingItems) {
        Logger().Error("User had WAY too many pending items (size={}), clearing the file.", PendingItems.size());
        PendingItems.clear();
        meta.ClearPendingUnlockableNotifications();
        meta.Save();
        return;
    }
    UnlockableNotification merged = UnlockableNotification::FromTickets(0, 0);
    // Runs from the back so that an erase moves only items already visited. The test comes before
    // the decrement, so the unsigned index goes from size - 1 down to 0 and the loop ends without
    // using a wrapped value.
    for (std::size_t i = PendingItems.size(); i-- > 0;) {
        if (PendingItems[i].Type != UnlockableType::Tickets) continue;
        merged.Amount += PendingItems[i].Amount;
        // Must come before the erase, which destroys the item it reads.
        meta.MarkUnlockableNotificationAsViewed(PendingItems[i]);
        PendingItems.erase(PendingItems.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The sum goes to the end of the queue: tickets 5, a boon, tickets 10 and a relic become the
    // boon, the relic and tickets 15. A sum of zero adds no card.
    if (merged.Amount > 0) PendingItems.push_back(std::move(merged));
}

// Takes items from the front until one fills the card, then returns and leaves the rest to
// HideItem, which calls this again once the card has slid out. An empty queue ends the display.
void UnlockDisplay::ShowNextItem() {
    while (!PendingItems.empty()) {
        UnlockableNotification item = std::move(PendingItems.front());
        PendingItems.pop_front();
        if (FillCard(item)) {
            // Kept before sliding in, because the callback at the end of the slide reads it to
            // mark the item as viewed.
            _NowShowing = std::move(item);
            SlideIn();
            return;
        }
        // A ticket card without tickets would stop the display at every start and hold back
        // every unlock behind it: it is put away unseen and the next card follows.
        _logger.Warn("Skipped a ticket unlock without tickets (amount={}, unlock level={})", item.Amount, item.UnlockLevel);
        Global::Meta().MarkUnlockableNotificationAsViewed(item);
    }
    Finish();
}

// Returns false only for tickets without an amount, and does so before the card or its number has
// changed. In every other case the texts are set and the picture is requested.
bool UnlockDisplay::FillCard(const UnlockableNotification& item) {
    if (item.Type == UnlockableType::Tickets && item.Amount <= 0) return false;
    // Identifies this card to the picture callback below, which may run after the next card has
    // been filled.
    ++_CardNumber;
    std::string name = item.GetDisplayName();
    std::string description = item.GetDescription();
    std::string type;
    switch (item.Type) {
        case UnlockableType::Tickets:
            name = fmt::format("{} ({})", name, NumberFormat::FormatNumberWithSeparators(static_cast<double>(item.Amount), false));
            break;
        // Boons leave the type line empty.
        case UnlockableType::Boons: break;
        case UnlockableType::Carriage:
        case UnlockableType::PowerUp: type = UnlockableNotification::GetTypeDisplayString(item.Type); break;
        case UnlockableType::Relic:
            type = UnlockableNotification::GetTypeDisplayString(item.Type);
            // Filling the card is enough to count the relic as seen in the collection; this does
            // not wait for the slide to end.
            Global::Seen().MarkRelicAsSeen(item.Key);
            // Replaces the item's own description with one of two fixed texts, chosen by whether
            // the relic is a Starting one.
            description = Engine::Tr(RelicDb::GetRelicRarity(item.Key) == RelicRarity::Starting ? "RELIC_STARTING_UNLOCKED"
                                                                                               : "RELIC_UNLOCKED");
            break;
        case UnlockableType::Feature:
            type = UnlockableNotification::GetTypeDisplayString(item.Type);
            // This text has a placeholder for the cooldown in whole minutes; a setting of 300
            // seconds would read as 5.
            if (item.Key == MetaData::Feature_AllIn)
                description = Engine::TrFormat(
                    "FEATURE_DESC_ALL_IN",
                    {{"minutes", NumberFormat::FormatFloat(GameVars::DefaultAllInStartingCooldownSeconds / 60.0, 0)}});
            break;
        default: type = UnlockableNotification::GetTypeDisplayString(item.Type); break;
    }
    if (ItemName) ItemName->SetText(name);
    if (ItemType) ItemType->SetText(type);
    if (Description) Description->SetText("[center]" + description + "[/center]");
    if (Picture) {
        // Cleared first, so that the previous card's picture does not stay while the new one loads
        // or when the item has none.
        Picture->SetTexture(nullptr);
        if (!item.ResourcePath.empty()) {
            Global::Resources().Stream(item.ResourcePath,
                                       [self = Engine::WeakRef<UnlockDisplay>(this), card = _CardNumber](Engine::ResourcePtr resource) {
                                           UnlockDisplay* display = self.Get();
                                           // Drops a picture that comes too late: if the one for
                                           // card 3 arrives when card 4 is up, the numbers differ
                                           // and nothing is set. The weak reference covers a
                                           // display that has already been freed.
                                           if (!display || display->_CardNumber != card || !display->Picture) return;
                                           // A resource that is not a texture casts to null and
                                           // leaves the picture blank.
                                           display->Picture->SetTexture(std::dynamic_pointer_cast<Engine::Texture>(resource));
                                       });
        }
    }
    return true;
}

Engine::Vector2 UnlockDisplay::OffScreenRight() const {
    const Engine::Rect2 screen = Game::ScreenRect();
    // A full card width and one more unit past the right edge. On a screen from 0 to 1920 with a
    // card 600 wide, the card starts at x = 2521.
    return {screen.position.x + screen.size.x + CardSize.x + 1.0f, TargetPosition.y};
}

Engine::Vector2 UnlockDisplay::OffScreenLeft() const {
    // The card's position is its left edge, so its whole width has to be taken off. A card 600
    // wide on a screen starting at 0 stops at x = -601, with its right edge at -1.
    return {Game::ScreenRect().position.x - CardSize.x - 1.0f, TargetPosition.y};
}

// One tween carries the whole entrance: travel to the target, sound and viewed mark, the wait, and
// then the permission to dismiss.
void UnlockDisplay::SlideIn() {
    if (!Card) return;
    // A tween still running would go on moving the same card against the new one.
    if (_Tween) _Tween->Kill();
    Card->SetPosition(OffScreenRight());
    _Tween = CreateTween();
    // Slow motion and a paused game do not hold the card up.
    _Tween->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Tween->TweenProperty(Card, "position", TargetPosition, DisplayContainerTravelTimeSeconds);
    _Tween->TweenCallback([self = Engine::WeakRef<UnlockDisplay>(this)] {
        UnlockDisplay* display = self.Get();
        if (!display || !display->_NowShowing) return;
        Sounds::PlayUISoundEffect(std::string(Sounds::Unlock));
        // Marked on arrival and not at the start, so an item whose display goes away during the
        // slide is still pending for the next time.
        Global::Meta().MarkUnlockableNotificationAsViewed(*display->_NowShowing);
    });
    _Tween->TweenInterval(DismissDelaySeconds);
    _Tween->TweenCallback([self = Engine::WeakRef<UnlockDisplay>(this)] {
        UnlockDisplay* display = self.Get();
        if (!display) return;
        // From here GuiInput accepts a press. The wait before it keeps a press meant for the game
        // from dismissing a card the player has not read.
        display->_PendingItemVisible = true;
        display->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    });
}

// The flag is cleared first, so further presses during the slide out are ignored and can't skip
// the next item.
void UnlockDisplay::HideItem() {
    _PendingItemVisible = false;
    _NowShowing.reset();
    SetDefaultCursorShape(Engine::CursorShape::Arrow);
    // Without a card there is no tween to bring up the next item, so it is called directly.
    if (!Card) {
        ShowNextItem();
        return;
    }
    if (_Tween) _Tween->Kill();
    _Tween = CreateTween();
    _Tween->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Tween->TweenProperty(Card, "position", OffScreenLeft(), DisplayContainerTravelTimeSeconds);
    _Tween->TweenCallback([self = Engine::WeakRef<UnlockDisplay>(this)] {
        // The next item is filled in only when the card is off the screen, so its texts don't
        // change in view.
        if (UnlockDisplay* display = self.Get()) display->ShowNextItem();
    });
}

void UnlockDisplay::Finish() {
    if (_Finished) return;
    // Guards against a second Finished and also stops Process from taking the focus back, so it
    // has to be set before the focus is released below.
    _Finished = true;
    _PendingItemVisible = false;
    _NowShowing.reset();
    Hide();
    if (HasFocus()) ReleaseFocus();
    // Comes last, because OnDisplayFinished queues this display for freeing and runs the callers'
    // callbacks, which may open other screens.
    Finished.Emit();
}

void UnlockDisplay::Process(double) {
    // A dialog opened below would take the focus and with it the keys: take it back.
    if (!_Finished && IsVisibleInTree() && !HasFocus()) GrabFocus();
}

void UnlockDisplay::GuiInput(Engine::InputEvent& event) {
    // Done before any test, so that events which do not dismiss the card are used up as well and
    // nothing underneath reacts to them.
    event.SetHandled();
    if (_Finished || !_PendingItemVisible || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    // Each cast gives null when the event is of another kind, so the tests below check the pointer
    // first.
    const auto* button = dynamic_cast<const Engine::InputEventMouseButton*>(&event);
    const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event);
    // any button but the wheel, whose turns are no presses
    const bool click = button && button->Pressed && button->ButtonIndex != Engine::MouseButton::WheelUp &&
                       button->ButtonIndex != Engine::MouseButton::WheelDown &&
                       button->ButtonIndex != Engine::MouseButton::WheelLeft &&
                       button->ButtonIndex != Engine::MouseButton::WheelRight;
    // Only presses count, not releases, so one click or tap dismisses at most one card.
    if (click || (touch && touch->Pressed) || map.EventIsActionPressed(event, "ui_accept") ||
        map.EventIsActionPressed(event, "ui_cancel") || map.EventIsActionPressed(event, "pause_game"))
        HideItem();
}
