// The rules of buying chests and taking their cards, shared by the desktop and the phone chest
// dialogs (each is a view over one session): what a chest costs and how it is paid, which
// cards are drawn, what a pick, a banish and a skip do, which of them count as an opened chest,
// and whether the dialog goes on to the next chest or closes. It holds no interface: it plays
// the interface sounds and shows the toast of a refused carriage itself, and tells its view
// what else to show through its return values. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameObjects/Train/CarriageDetails.h"
#include "Global/Global.h"
#include "Util/LargeNumber.h"

namespace Engine {
class InputEvent;
}

class ChestRollSession {
public:
    // One drawn card and how the dialog must show it.
    struct Card {
        CarriageDetails Record;
        // Taking it completes a merge (two equal carriages wait on the train).
        bool IsUpgrade = false;
        // False once banished, or while the train is full and it completes no merge.
        bool Enabled = true;
    };

    // What a pick did.
    enum class PickResult {
        Ignored,        // no chest open, or no such card, or the card is disabled
        BanishRefused,  // banish mode: it would leave an empty train no card to take
        Banished,       // banish mode: the kind is gone for the run; the chest stays open
        Taken,          // the carriage joined the train
        RefusedByTrain, // the train had no room: the toast was shown; the chest still counts
    };
    // Where the dialog goes after a pick or a skip.
    enum class Next { StayOpen, NextChest, Close };

    // The actions the dialogs bind to keys, in the order they are tested.
    enum class KeyAction { Cancel, OpenChest, SkipAndBuyChest, Pause };
    // What a key action asks the dialog to do (the view runs the steps in this order).
    struct KeyPlan {
        bool LeaveBanishMode = false;
        bool Skip = false;           // skip the open chest
        bool SkipSound = false;      // ... with the cancel sound
        bool RollNow = false;        // roll at once
        bool RollAtFrameEnd = false; // roll at the end of the frame, when one is affordable then
        bool Close = false;
        bool Acts() const { return LeaveBanishMode || Skip || RollNow || RollAtFrameEnd || Close; }
    };

    // ---- derived run values ----
    // A free roll is left, or the gold covers the price.
    static bool CanAffordToOpenChest();
    // The price shown: 0 while a free roll is left.
    static LargeNumber GoldRequired();
    // Carriages of the player's train, engine excluded; 0 without a train.
    static int CarriageCount();
    // Cards drawn per chest: NumberOfCardsInRollDialog, at least 3.
    static int CardsPerChest();
    // The slot (0-based) that takes the focus first: the middle one of the shown cards.
    static int MiddleSlot();
    // The translation key of the skip caption for the run's difficulty.
    static const char* SkipCaptionKey(bool free_roll, Global::Difficulty difficulty);
    // The all-in group is shown: the feature is unlocked in the profile.
    static bool IsAllInUnlocked();
    // The all-in button is enabled: its cooldown is over.
    static bool IsAllInReady();

    // ---- the session ----
    bool ChestOpened() const { return _ChestOpened; }
    bool SafeToClose() const { return !_ChestOpened; }
    bool FreeRoll() const { return _FreeRoll; }
    bool BanishMode() const { return _BanishMode; }
    const std::vector<Card>& Cards() const { return _Cards; }
    // The cost paid for the chest on show (0 for a free roll).
    const LargeNumber& Cost() const { return _Cost; }
    // The chest on show can be skipped (a chest is open and the train holds a carriage).
    bool CanSkip() const { return _ChestOpened && CarriageCount() > 0; }

    // Pays for a chest (a free roll first) and draws its cards; plays the fanfare. False, with
    // nothing changed, when no chest is affordable or one is open already.
    bool Roll();
    // The card at the index pressed: banished in banish mode, else taken.
    PickResult Pick(int index);
    // Where to go after a pick that took a card, or a skip.
    static Next AfterChest() { return CanAffordToOpenChest() ? Next::NextChest : Next::Close; }
    // Skips the open chest (counted as a skip unless it was a free roll). False while no
    // chest is open or the train holds no carriage.
    bool Skip(bool with_sound);
    // Flips banish mode (sounds BanishSelect on, MenuCancelOption off); false, unchanged, when
    // no chest is open or, to turn it on, no banish is left.
    bool ToggleBanishMode();
    // The slot to focus (the middle one when enabled, else the first enabled), -1 for none
    // (then the skip button).
    int FocusSlot() const;
    // The all-in dialog bought its result: the cooldown starts again.
    static void OnAllInStarted();
    // The all-in dialog opened over shown cards closed the dialog: the cards go with it; the
    // chest stays paid and is counted neither as opened nor as skipped.
    void DropChest();
    // The first of the four key actions the press triggers, in their order: "ui_cancel",
    // "skip_and_buy_chest" and "pause_game" with exactly their modifiers, "open_chest" also
    // with further ones held. shift: Shift is held. False for any other event or a release.
    static bool MatchKeyAction(const Engine::InputEvent& event, KeyAction& action, bool& shift);
    // The view for a key action, from the state (shift: Shift is held).
    KeyPlan PlanKey(KeyAction action, bool shift) const;

private:
    void _EndChest();

    std::vector<Card> _Cards;
    LargeNumber _Cost;
    bool _ChestOpened = false;
    bool _FreeRoll = false;
    bool _BanishMode = false;
};
