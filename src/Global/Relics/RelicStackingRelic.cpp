/*
 * Adds a damage and attack speed bonus to the train's weapon carriages, sized by the number of
 * relics the manager counts. Acquiring and loading both connect the listeners and then call Apply;
 * later relic and carriage signals lead back to Apply as well. BonusDamage, BonusAttackSpeed and
 * BonusesApplied record what was last added, and TakeOff subtracts from that record, so the
 * amounts must not change between an Apply and the TakeOff that undoes it.
 */
#include "Global/Relics/RelicStackingRelic.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Relics/RelicManager.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("Relic");
    return log;
}

} // namespace

RelicStackingRelic::RelicStackingRelic() : Relic(Key) { IsUnique = false; }

void RelicStackingRelic::OnAcquired() {
    _Listen();
    Apply();
}

Engine::ErrorCode RelicStackingRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    if (code != Engine::ErrorCode::Ok) return code;
    _Listen();
    Apply();
    return code;
}

// Runs on both acquiring and loading; the flag keeps a second call from connecting the handlers
// twice.
void RelicStackingRelic::_Listen() {
    if (_Listening) return;
    _Listening = true;
    // A relic replaced by a load stays connected until it is freed; only the bar's own reacts.
    if (RelicManager* manager = GetRelicManager())
        manager->RelicsChanged.Connect(this, [this] {
            if (FindOwned(Key) == this) Apply();
        });
    if (Train* train = Global::Player()) {
        train->CarriageAdded.Connect(this, [this](TrainCarriage*) {
            if (FindOwned(Key) == this) Apply();
        });
        train->CarriageRemoved.Connect(this, [this](TrainCarriage* removed) {
            if (FindOwned(Key) == this) Apply(removed);
        });
    }
}

void RelicStackingRelic::TakeOff(const TrainCarriage* skip) {
    Train* train = Global::Player();
    // Without a train the flag stays as it is, since nothing has been subtracted.
    if (!BonusesApplied || !train) return;
    Logger().Trace("RelicStacking: Removing bonuses (count={}, damage={:.2f}, atkspd={:.2f})", RelicCount, BonusDamage, BonusAttackSpeed);
    // Starts at 1, so the carriage at index 0 is left out. Apply walks the same range; the two
    // loops have to match or a bonus would be added and not removed.
    for (std::size_t i = 1; i < train->Carriages.size(); ++i) {
        TrainCarriage* carriage = train->Carriages[i];
        if (carriage == skip) continue;
        if (DefensiveCarriage* weapon = carriage->DefCarriage()) {
            // The floor keeps the slot from going negative where it holds less than is taken off:
            // 0.02 minus 0.03 gives 0.
            weapon->_bonus_pct_damage_from_relics = std::max(0.0, weapon->_bonus_pct_damage_from_relics - BonusDamage);
            weapon->_bonus_pct_atkspd_from_relics = std::max(0.0, weapon->_bonus_pct_atkspd_from_relics - BonusAttackSpeed);
        }
    }
    BonusesApplied = false;
}

void RelicStackingRelic::Apply(const TrainCarriage* skip) {
    Train* train = Global::Player();
    if (!train) return;
    // Has to come before the new values are computed, because TakeOff subtracts the old
    // BonusDamage and BonusAttackSpeed.
    TakeOff(skip);
    const RelicManager* manager = GetRelicManager();
    RelicCount = manager ? manager->Count() : 0;
    // With 2 stacks the bonus per relic is 0.015 + 0.01 = 0.025, so 4 counted relics give 0.10.
    // Without a manager the count is 0 and so are both bonuses.
    BonusDamage = GetBonusDamagePerRelic(Count) * static_cast<double>(RelicCount);
    BonusAttackSpeed = GetBonusAttackSpeedPerRelic(Count) * static_cast<double>(RelicCount);
    Logger().Trace("RelicStacking: Adding bonuses (count={}, damage={:.2f}, atkspd={:.2f})", RelicCount, BonusDamage, BonusAttackSpeed);
    for (std::size_t i = 1; i < train->Carriages.size(); ++i) {
        TrainCarriage* carriage = train->Carriages[i];
        // A carriage on its way out (the removal signal) takes nothing.
        if (carriage == skip) continue;
        if (DefensiveCarriage* weapon = carriage->DefCarriage()) {
            weapon->_bonus_pct_damage_from_relics += BonusDamage;
            weapon->_bonus_pct_atkspd_from_relics += BonusAttackSpeed;
        }
    }
    BonusesApplied = true;
}

// Shows the bonus for one owned relic; the total over all counted relics appears only in the
// tooltip.
std::string RelicStackingRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"damage", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::FormatPercent(GetBonusDamagePerRelic(n), 1); })},
                             {"attack_speed", CountedValue(count, preview, [](std::int64_t n) {
                                  return NumberFormat::FormatPercent(GetBonusAttackSpeedPerRelic(n), 1);
                              })}});
}

std::string RelicStackingRelic::GetTooltipText() const {
    // Equal bonuses print as one percentage, differing ones as damage/attack speed. The tolerance
    // avoids comparing reals for exact equality.
    const std::string bonus = std::abs(BonusDamage - BonusAttackSpeed) < 1e-9
                                  ? NumberFormat::FormatPercent(BonusDamage, 1)
                                  : NumberFormat::FormatPercent(BonusDamage, 1) + "/" + NumberFormat::FormatPercent(BonusAttackSpeed, 1);
    return fmt::format("{}\n\n{}: {}", GetFormattedDescription(false), Engine::Tr("CURRENT_BONUS"), bonus);
}
