/*
 * Takes one chest at a time from payment to its end. Roll() pays, draws the cards and opens the
 * chest; a pick that takes a card, a skip or DropChest() ends it through _EndChest(), while a
 * banish leaves it open. Prices, free rolls, banishes and the all-in cooldown live in GameVars;
 * the session itself holds just the cards, the cost paid and its flags. MatchKeyAction() turns an
 * input event into an action, and PlanKey() turns that action into steps without changing
 * anything, so the view has to carry them out.
 */
#include "UI/Dialog/ChestRollSession.h"

#include <algorithm>
#include <memory>

#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/Relics/OnTheHouseRelic.h"
#include "Global/Relics/SweetenedDealRelic.h"
#include "Global/Sounds.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Components/ToastRunner.h"

namespace {
const Log& Logger() {
    static const Log log("ChestRollSession");
    return log;
}
} // namespace

bool ChestRollSession::CanAffordToOpenChest() {
    // Gold equal to the price is enough: with 100 gold and a price of 100, "less than" is false
    // and the chest can be bought.
    return GameVars::FreeRolls.is_greater_than_zero() || !GameVars::GoldCount.is_less_than(GameVars::GoldRequiredToOpenChest);
}

LargeNumber ChestRollSession::GoldRequired() {
    return GameVars::FreeRolls.is_greater_than_zero() ? LargeNumber() : GameVars::GoldRequiredToOpenChest;
}

int ChestRollSession::CarriageCount() {
    const Train* train = Global::Player();
    return train ? train->CarriageCount() : 0;
}

int ChestRollSession::CardsPerChest() { return static_cast<int>(std::max<std::int64_t>(GameVars::NumberOfCardsInRollDialog, 3)); }

int ChestRollSession::MiddleSlot() {
    // NumberOfCardsInRollDialog / 2 rounded half away from zero, as a 1-based slot.
    const std::int64_t n = std::max<std::int64_t>(GameVars::NumberOfCardsInRollDialog, 0);
    // A count of 5 gives 3 and so slot 2; 4 gives 2 and so slot 1. The lower bound of 1 keeps a
    // count of 0 at slot 0 instead of -1.
    return static_cast<int>(std::max<std::int64_t>((n + 1) / 2, 1)) - 1;
}

const char* ChestRollSession::SkipCaptionKey(bool free_roll, Global::Difficulty difficulty) {
    if (free_roll) return "UI_SKIP_NEXT_CHEST";
    switch (difficulty) {
    case Global::Difficulty::Easy: return "UI_SKIP_NEXT_CHEST";
    case Global::Difficulty::Normal: return "UI_SKIP_NEXT_CHEST_NORMAL";
    case Global::Difficulty::Hard: return "UI_SKIP_NEXT_CHEST_HARD";
    case Global::Difficulty::Insane: return "UI_SKIP_NEXT_CHEST_INSANE";
    case Global::Difficulty::Impossible: return "UI_SKIP_NEXT_CHEST_IMPOSSIBLE";
    }
    // Reached only by a value outside the listed difficulties.
    return "UI_SKIP_NEXT_CHEST";
}

bool ChestRollSession::IsAllInUnlocked() { return Global::Meta().IsFeatureUnlocked(MetaData::Feature_AllIn); }

bool ChestRollSession::IsAllInReady() { return GameVars::AllInCooldownRemainingSeconds <= 0.0; }

bool ChestRollSession::Roll() {
    if (_ChestOpened || !CanAffordToOpenChest()) return false;
    // The kind of payment is remembered in _FreeRoll because Pick() and Skip() need it later, when
    // the free roll just used may have been the last.
    if (GameVars::FreeRolls.is_greater_than_zero()) {
        _FreeRoll = true;
        _Cost = LargeNumber();
        GameVars::FreeRolls.mutable_decrement();
    } else {
        _FreeRoll = false;
        _Cost = GameVars::GoldRequiredToOpenChest;
        // Counted only when a card is taken; the price stays until then.
        GameVars::SubtractGoldCountLargeNumber(_Cost);
    }
    Sounds::PlayUISoundEffect(std::string(Sounds::Fanfare));
    _ChestOpened = true;

    const Train* train = Global::Player();
    // With no train, or a Count() of at most 1, the draw asks for Defensive carriages and is
    // marked as a first pick.
    const bool firstPick = !train || train->Count() <= 1;
    const std::vector<CarriageDetails> drawn =
        TrainDb::RandomCarriagesByRarity(CardsPerChest(), firstPick ? CarriageType::Defensive : CarriageType::None, firstPick);
    // Whether the train is full and which cards complete a merge is read once, at the draw.
    // Afterwards only a banish changes Enabled, so the flags describe the train as it was when the
    // chest opened.
    const bool full = train && train->IsFull();
    _Cards.clear();
    _Cards.reserve(drawn.size());
    for (const CarriageDetails& record : drawn) {
        Card card{record};
        card.IsUpgrade = RollResultButton::CompletesMerge(record);
        // On a full train only cards that complete a merge stay enabled; with room left, all cards
        // start enabled.
        card.Enabled = !(full && !card.IsUpgrade);
        _Cards.push_back(std::move(card));
    }
    return true;
}

ChestRollSession::PickResult ChestRollSession::Pick(int index) {
    if (!_ChestOpened || index < 0 || index >= static_cast<int>(_Cards.size())) return PickResult::Ignored;
    if (!_Cards[static_cast<std::size_t>(index)].Enabled) return PickResult::Ignored;
    const Card picked = _Cards[static_cast<std::size_t>(index)];

    if (_BanishMode) {
        // An empty train must keep a card it can take: skipping is refused for it and the
        // close button waits for the chest, so banishing the last one would leave no way out.
        const bool leavesOne = std::any_of(_Cards.begin(), _Cards.end(),
                                           [&](const Card& card) { return card.Enabled && card.Record.Key != picked.Record.Key; });
        // With cards A, A, B, banishing A passes because B remains. Once B is banished, A is
        // refused although two cards are enabled, since both share one key. A refusal spends no
        // banish and leaves banish mode on.
        if (CarriageCount() == 0 && !leavesOne) {
            Sounds::PlayUISoundEffect(std::string(Sounds::MenuCancelOption));
            return PickResult::BanishRefused;
        }
        // The count is tested again so that it cannot drop below zero if it changed after the mode
        // was turned on.
        if (GameVars::Banishes > 0) --GameVars::Banishes;
        if (!TrainDb::Banish(picked.Record.Key)) Logger().Warn("Banish: {} was banished already", picked.Record.Key);
        // One chest can hold the same kind more than once, so each card with this key is disabled,
        // not just the pressed one.
        for (Card& card : _Cards)
            if (card.Record.Key == picked.Record.Key) card.Enabled = false;
        // Each banish needs the mode turned on anew; the next pick takes a card.
        _BanishMode = false;
        Sounds::PlayUISoundEffect(std::string(Sounds::Banish));
        return PickResult::Banished;
    }

    // A card that completes a merge has no chance of the extra star. At a chance of 0 the test
    // below stops before Rand::Chance(), so no random roll is made.
    const double chance = picked.IsUpgrade ? 0.0 : SweetenedDealRelic::GetChanceToUpgrade();
    bool accepted = false;
    Train* train = Global::Player();
    if (chance > 0.0 && Rand::Chance(chance)) {
        Sounds::PlayUISoundEffect(std::string(Sounds::CarriageUpgrade));
        // One star level above the card's.
        accepted = train && train->AddUntilUpgrade(picked.Record, picked.Record.StarLevel + 1);
    } else if (train) {
        std::unique_ptr<TrainCarriage> carriage = TrainDb::CreateCarriageFromDetails(picked.Record);
        accepted = carriage && train->Add(std::move(carriage));
    }
    // A refusal ends the chest like a success does: it is counted below by the same rule, and the
    // cards are gone.
    if (!accepted) {
        Logger().Info("The train took no carriage {} from the chest", picked.Record.Key);
        ToastRunner::Show(Engine::Tr("TOAST_CANT_ADD_CARRIAGE"));
    }
    // A paid card that completes no merge is counted; a paid one that does is counted unless the
    // relic is owned; a free roll is not counted. This must come before _EndChest(), which clears
    // _FreeRoll.
    if (!_FreeRoll && !(picked.IsUpgrade && OnTheHouseRelic::IsOwned())) GameVars::AddOpenedChest();
    _EndChest();
    return accepted ? PickResult::Taken : PickResult::RefusedByTrain;
}

bool ChestRollSession::Skip(bool with_sound) {
    if (!CanSkip()) return false;
    if (with_sound) Sounds::PlayUISoundEffect(std::string(Sounds::MenuCancelOption));
    // The gold paid for the chest stays spent.
    if (!_FreeRoll) GameVars::SkipChest();
    // Comes last because it clears _FreeRoll, which decides whether the skip is counted.
    _EndChest();
    return true;
}

bool ChestRollSession::ToggleBanishMode() {
    // The conditions apply only to turning the mode on; turning it off works even with no banishes
    // left.
    if (!_BanishMode && (!_ChestOpened || GameVars::Banishes <= 0)) return false;
    _BanishMode = !_BanishMode;
    Sounds::PlayUISoundEffect(std::string(_BanishMode ? Sounds::BanishSelect : Sounds::MenuCancelOption));
    return true;
}

int ChestRollSession::FocusSlot() const {
    const int middle = MiddleSlot();
    // The middle comes from the configured count, not from the cards drawn, so it is checked
    // against the real size first.
    if (middle < static_cast<int>(_Cards.size()) && _Cards[static_cast<std::size_t>(middle)].Enabled) return middle;
    for (std::size_t i = 0; i < _Cards.size(); ++i)
        if (_Cards[i].Enabled) return static_cast<int>(i);
    return -1;
}

void ChestRollSession::OnAllInStarted() { GameVars::AllInCooldownRemainingSeconds = GameVars::AllInCooldownSeconds; }

void ChestRollSession::DropChest() { _EndChest(); }

bool ChestRollSession::MatchKeyAction(const Engine::InputEvent& event, KeyAction& action, bool& shift) {
    struct Binding {
        const char* name;
        KeyAction action;
        bool exact;
    };
    // The first match wins, so a press bound to two of these actions runs the earlier one.
    // "open_chest" is matched loosely because PlanKey() gives it another meaning with Shift held.
    static constexpr Binding bindings[] = {
        {"ui_cancel", KeyAction::Cancel, true},
        {"open_chest", KeyAction::OpenChest, false},
        {"skip_and_buy_chest", KeyAction::SkipAndBuyChest, true},
        {"pause_game", KeyAction::Pause, true},
    };
    const Engine::InputMap& map = Engine::InputMap::Get();
    for (const Binding& binding : bindings) {
        if (!map.EventIsActionPressed(event, binding.name, false, binding.exact)) continue;
        const auto* key = dynamic_cast<const Engine::InputEventKey*>(&event);
        // An event that is not a key press, such as a controller button, reports no Shift.
        shift = key && key->ShiftPressed;
        action = binding.action;
        return true;
    }
    return false;
}

ChestRollSession::KeyPlan ChestRollSession::PlanKey(KeyAction action, bool shift) const {
    KeyPlan plan;
    switch (action) {
    case KeyAction::Cancel:
    case KeyAction::Pause:
        // One press undoes one layer: banish mode first, then the open chest, then the dialog.
        // With a chest open and no carriage on the train, no step is set and Acts() is false, so a
        // card has to be taken.
        if (_BanishMode)
            plan.LeaveBanishMode = true;
        else if (CanSkip())
            plan.Skip = plan.SkipSound = true;
        else if (SafeToClose())
            plan.Close = true;
        break;
    case KeyAction::OpenChest:
        // Without Shift, the key does nothing while a chest is open, so pressing it again cannot
        // throw the cards away.
        if (_ChestOpened && shift) {
            if (CanSkip()) {
                plan.Skip = plan.SkipSound = true;
                plan.RollAtFrameEnd = true;
            }
        } else if (!_ChestOpened && CanAffordToOpenChest()) {
            plan.RollNow = true;
        }
        break;
    case KeyAction::SkipAndBuyChest:
        if (_ChestOpened) {
            // Differs from Shift with "open_chest" only in leaving out the cancel sound.
            // Affordability is not tested here, as Roll() tests it itself after the skip.
            if (CanSkip()) {
                plan.Skip = true;
                plan.RollAtFrameEnd = true;
            }
        } else if (CanAffordToOpenChest()) {
            plan.RollNow = true;
        }
        break;
    }
    return plan;
}

void ChestRollSession::_EndChest() {
    // _Cost is left alone, so Cost() still gives the last chest's price until the next Roll().
    _Cards.clear();
    _ChestOpened = false;
    _FreeRoll = false;
}
