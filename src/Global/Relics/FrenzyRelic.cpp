/*
 * Gives one carriage of the selected kind a damage bonus that grows with its kills and lapses when
 * they stop. UpdateFrenzy picks the carriage and listens to its weapon, OnFrenziedKill raises
 * Stacks and restarts the timer, and Process clears them when it runs out. Stacks is the wanted
 * state and LastStacks the part already written into the weapon's bonus; the two have to be kept
 * apart so that exactly the old share can be taken back.
 */
#include "Global/Relics/FrenzyRelic.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("Relic");
    return log;
}

} // namespace

FrenzyRelic::FrenzyRelic() : Relic(Key) {
    Rarity = RelicRarity::Uncommon;
    PromptForCarriage = true;
    SetProcess(true);
}

std::vector<Relic::CarriageFilter> FrenzyRelic::GetPromptForCarriageFilters() const {
    return {IsCarriageAvailable, IsCarriageDamageDealing, IsCarriageOwnedByPlayer};
}

void FrenzyRelic::OnAcquired() {
    if (!Global::Player()) return;
    // The choice has to be stored before the relic is acquired; without it nothing is connected.
    if (SelectedCarriage.empty()) {
        Logger().Error("Frenzy: SelectedCarriage not set!");
        return;
    }
    _Listen();
    UpdateFrenzy();
}

Engine::ErrorCode FrenzyRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    if (code != Engine::ErrorCode::Ok) return code;
    if (!Global::Player()) return code;
    _Listen();
    UpdateFrenzy();
    return code;
}

void FrenzyRelic::OnLost() {
    // Runs before the resets below, as it needs both the carriage and LastStacks to know what to
    // take back.
    if (TrainCarriage* carriage = FrenziedCarriage.Get()) _TakeOff(carriage->DefCarriage());
    _KillConnection.Disconnect();
    FrenziedCarriage = {};
    Stacks = LastStacks = 0;
}

void FrenzyRelic::_Listen() {
    Train* train = Global::Player();
    // The flag keeps a second call from connecting the train's signals twice.
    if (!train || _Listening) return;
    _Listening = true;
    // A relic replaced by a load stays connected until it is freed; only the bar's own reacts.
    train->CarriageAdded.Connect(this, [this](TrainCarriage* carriage) {
        if (FindOwned(Key) == this) UpdateFrenzy(carriage, false);
    });
    train->CarriageRemoved.Connect(this, [this](TrainCarriage* carriage) {
        if (FindOwned(Key) == this) UpdateFrenzy(carriage, true);
    });
}

// Takes back only this relic's share and leaves LastStacks as it is, so callers must zero it
// afterwards or the share would be subtracted again.
void FrenzyRelic::_TakeOff(DefensiveCarriage* weapon) {
    if (!weapon || LastStacks == 0) return;
    weapon->_bonus_pct_damage_from_relics = std::max(0.0, weapon->_bonus_pct_damage_from_relics - BonusOf(LastStacks));
}

// Called with no carriage for a plain refresh, or with the carriage that was just added or
// removed. It can be repeated freely: an unchanged choice keeps its stacks and its connection.
void FrenzyRelic::UpdateFrenzy(TrainCarriage* carriage, bool removed) {
    Train* train = Global::Player();
    if (!train) return;
    // a.
    if (removed && carriage && carriage == FrenziedCarriage.Get()) {
        Logger().Debug("Frenzy - UpdateFrenzy: Previously frenzied carriage ({}) was removed.", carriage->Key);
        _TakeOff(carriage->DefCarriage());
        _KillConnection.Disconnect();
        FrenziedCarriage = {};
        Stacks = LastStacks = 0;
    }
    // b.
    TrainCarriage* candidate = FrenziedCarriage.Get();
    for (std::size_t i = 1; i < train->Carriages.size(); ++i) {
        TrainCarriage* c = train->Carriages[i];
        // The removed carriage may still be in the list and must not be chosen again.
        if (c == carriage && removed) continue;
        if (c->Key != SelectedCarriage || !c->DefCarriage()) continue;
        if (!candidate) {
            candidate = c;
        } else if (c->StarLevel > candidate->StarLevel) {
            candidate = c;
        } else if (candidate->DefCarriage() && c->DefCarriage()->Damage() > candidate->DefCarriage()->Damage()) {
            candidate = c;
        }
    }
    // c.
    if (!candidate) {
        Logger().Warn("Frenzy: no selected carriage or selected carriage does not exist!");
        return;
    }
    TrainCarriage* current = FrenziedCarriage.Get();
    if (!current) {
        // d.
        FrenziedCarriage = candidate;
        Logger().Info("FrenziedCarriage set to {} ({})", candidate->ToString(), candidate->Key);
    } else if (current != candidate) {
        // e.
        _TakeOff(current->DefCarriage());
        _KillConnection.Disconnect();
        Stacks = LastStacks = 0;
        FrenzyTimer = 0.0;
        FrenziedCarriage = candidate;
        Logger().Info("FrenziedCarriage set to {} ({})", candidate->ToString(), candidate->Key);
    }
    // f.
    DefensiveCarriage* weapon = candidate->DefCarriage();
    // Connects only for a new weapon or a lost connection, so that a kill isn't counted twice.
    if (weapon && (_KillWeapon.Get() != weapon || !_KillConnection.IsConnected())) {
        _KillConnection.Disconnect();
        _KillWeapon = weapon;
        _KillConnection = weapon->CreatureKilled.Connect(this, [this](Creature*) {
            if (FindOwned(Key) == this) OnFrenziedKill();
        });
    }
}

void FrenzyRelic::OnFrenziedKill() {
    // Each kill restarts the full duration, even when the stacks are already at the cap.
    FrenzyTimer = FrenzyTimerDurationSeconds;
    Stacks = std::min(Stacks + 1, MaxStacks);
    _Apply();
}

void FrenzyRelic::_Apply() {
    TrainCarriage* carriage = FrenziedCarriage.Get();
    if (!carriage) {
        LastStacks = 0;
        return;
    }
    // Nothing to write, as with further kills at the cap.
    if (Stacks == LastStacks) return;
    if (DefensiveCarriage* weapon = carriage->DefCarriage()) {
        // Going from 2 to 3 stacks subtracts BonusOf(2) and then adds BonusOf(3), so shares from
        // elsewhere in the same field remain.
        weapon->_bonus_pct_damage_from_relics = std::max(0.0, weapon->_bonus_pct_damage_from_relics - BonusOf(LastStacks));
        weapon->_bonus_pct_damage_from_relics += BonusOf(Stacks);
    }
    LastStacks = Stacks;
}

void FrenzyRelic::Process(double delta) {
    Relic::Process(delta);
    // A timer at 0 means no frenzy is running.
    if (FrenzyTimer <= 0.0) return;
    FrenzyTimer -= delta;
    if (FrenzyTimer > 0.0) return;
    FrenzyTimer = 0.0;
    // All stacks lapse at once, not one by one; _Apply then removes the whole bonus from the
    // weapon.
    Stacks = 0;
    _Apply();
}

std::string FrenzyRelic::DescribeAt(std::int64_t count, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"bonus", WrapValueColor(NumberFormat::FormatPercent(GetAttackSpeedAndDamageBonusPerStack(count)))},
                                                  {"stacks", WrapValueColor(std::to_string(MaxStacks))}});
}

// Adds the chosen carriage's name, which the description itself doesn't show.
std::string FrenzyRelic::GetTooltipText() const {
    return fmt::format("{}\n\n{}: {}", GetFormattedDescription(false), Engine::Tr("SELECTED_CARRIAGE"), GetCarriageDisplayName(SelectedCarriage));
}
