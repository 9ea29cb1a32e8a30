// Shows the profile's pending unlock notifications one card at a time: a card titled
// "UNLOCKED" slides in from the right, stands until a key press or a click, and slides out to
// the left; each shown notification is marked viewed in the profile. With more than five
// pending, the ticket notifications are merged into one card shown last. The display lies in
// the shell's unlock overlay (above menus and dialogs, below the toast column) as a full-screen
// catcher that holds the focus and takes every event, so nothing behind it reacts. Slides and
// waits run in real time, also while the game is paused.
//
// One display at a time: a second ShowUnlockedItems while one shows makes no second display;
// its callback runs after the first one's when the display finishes.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Global/Log.h"
#include "Global/UnlockableNotification.h"

namespace Engine {
class Label;
class PanelContainer;
class RichTextLabel;
class TextureRect;
class Tween;
}

class UnlockDisplay : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Scenes/UnlockDisplay";
    static constexpr Engine::Vector2 TargetPosition{545.0f, 175.0f};
    static constexpr Engine::Vector2 CardSize{590.0f, 520.0f};
    static constexpr double DisplayContainerTravelTimeSeconds = 0.25;
    static constexpr double DismissDelaySeconds = 0.15;
    static constexpr std::size_t MergeTicketsAbove = 5;
    static constexpr std::size_t MaxPendingItems = 10000;

    UnlockDisplay();

    // With nothing pending, calls `finished` one frame later and returns null. Otherwise makes
    // the display (or, while one shows, keeps that one) and returns it; `finished` runs once
    // the display has finished.
    static UnlockDisplay* ShowUnlockedItems(std::function<void()> finished = nullptr);
    // The display now showing, or null.
    static UnlockDisplay* Current();

    // Emitted when no card is left.
    Engine::Signal<> Finished;

    std::deque<UnlockableNotification> PendingItems;
    const std::optional<UnlockableNotification>& NowShowing() const { return _NowShowing; }
    // A card stands still and may be dismissed.
    bool IsPendingItemVisible() const { return _PendingItemVisible; }
    bool IsSliding() const;

    Engine::PanelContainer* Card = nullptr;
    Engine::RichTextLabel* Title = nullptr;
    Engine::Label* ItemName = nullptr;
    Engine::Label* ItemType = nullptr;
    Engine::TextureRect* Picture = nullptr;
    Engine::RichTextLabel* Description = nullptr;

protected:
    void Ready() override;
    void Process(double delta) override;
    void GuiInput(Engine::InputEvent& event) override;

private:
    void MergeTickets();
    void ShowNextItem();
    // False when the entry cannot be shown (a ticket card without tickets).
    bool FillCard(const UnlockableNotification& item);
    void SlideIn();
    void HideItem();
    void Finish();
    Engine::Vector2 OffScreenRight() const;
    Engine::Vector2 OffScreenLeft() const;

    std::optional<UnlockableNotification> _NowShowing;
    bool _PendingItemVisible = false;
    bool _Finished = false;
    // Counts the cards, so a picture that arrives late lands only on its own card.
    unsigned _CardNumber = 0;
    std::shared_ptr<Engine::Tween> _Tween;
    Log _logger{"UnlockableDisplay"};
};
