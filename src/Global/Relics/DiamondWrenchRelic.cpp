/*
 * Counts bosses through the BossKilled signal and raises random carriages once enough have fallen.
 * Pickup upgrades at once, while a boss kill defers the upgrade. Pickup and loading both enable
 * the counter and connect the signal, but loading grants no upgrade.
 */
#include "Global/Relics/DiamondWrenchRelic.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "Engine/Core/Random.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("DiamondWrenchRelic");
    return log;
}

} // namespace

DiamondWrenchRelic::DiamondWrenchRelic() : Relic(Key) { Rarity = RelicRarity::Rare; }

// With NumberOfBosses at 2, a count of 1 needs 2 bosses and a count of 2 needs 1; a count of 3
// would give 0 and is held at 1.
std::int64_t DiamondWrenchRelic::BossesRequired() const { return std::max<std::int64_t>(1, NumberOfBosses - (Count - 1)); }

void DiamondWrenchRelic::UpgradeCarriages() {
    // Cleared first, so a pass that raises nothing leaves no stale name in the tooltip.
    LastCarriageUpgraded.clear();
    Train* train = Global::Player();
    if (!train) return;
    // Index 0 is the engine and is never a candidate, so a train of one has nothing to upgrade.
    if (train->Carriages.size() <= 1) {
        Logger().Error("Player somehow killed a boss but has no train carriages!");
        return;
    }
    const auto carriages = static_cast<std::int64_t>(train->Carriages.size());
    // Capped at the number of candidates, which keeps the indexing below within the list. With 4
    // carriages at most 3 can be raised.
    const std::int64_t number = std::min(NumberToUpgrade * EffectiveCount(Count), carriages - 1);
    std::vector<int> indices;
    for (int i = 1; i < carriages; ++i) indices.push_back(i);
    Engine::RandomGenerator& generator = Engine::RandomGenerator::Global();
    // A Fisher-Yates shuffle: i runs from the last position down to 1 and swaps with a random
    // position from 0 to i. Taking the first entries afterwards yields distinct carriages, so none
    // is picked twice in one pass.
    for (std::size_t i = indices.size(); i-- > 1;) {
        const auto j = static_cast<std::size_t>(generator.RandiRange(0, static_cast<std::int64_t>(i)));
        std::swap(indices[i], indices[j]);
    }
    for (std::int64_t k = 0; k < number; ++k) {
        const int index = indices[static_cast<std::size_t>(k)];
        if (TrainCarriage* upgraded = train->UpgradeCarriage(index)) {
            Logger().Info("Upgraded '{}' to star level {}.", upgraded->Key, upgraded->StarLevel);
            // When several carriages are raised, the last successful one is the name that stays.
            LastCarriageUpgraded = upgraded->Key;
        } else {
            Logger().Error("Failed to upgrade carriage at index {}! (available_indices={}, carriages size={})", index,
                           fmt::format("[{}]", fmt::join(indices, ", ")), train->Carriages.size());
        }
    }
}

void DiamondWrenchRelic::OnBossKilled(Creature* /*boss*/) {
    if (!_Enabled) return;
    // The count rises before the comparison. With 2 required, the first boss leaves it at 1 and
    // returns; the second reaches 2, resets it and queues the upgrade.
    if (++_BossesKilled < BossesRequired()) return;
    _BossesKilled = 0;
    // The upgrade is queued, so the train is not changed while the BossKilled signal is still
    // being handled.
    Defer([](Relic& relic) { static_cast<DiamondWrenchRelic&>(relic).UpgradeCarriages(); });
}

void DiamondWrenchRelic::_Connect() {
    GameScene* scene = GetGameScene();
    // Guards against a double connection, which would count each boss twice.
    if (scene && !scene->BossKilled.IsConnected(this, &DiamondWrenchRelic::OnBossKilled))
        scene->BossKilled.Connect(this, &DiamondWrenchRelic::OnBossKilled);
}

void DiamondWrenchRelic::OnAcquired() {
    _Enabled = true;
    _Connect();
    UpgradeCarriages();
}

// The counter is enabled only after the base record loads; on failure the relic stays unconnected
// by this call.
Engine::ErrorCode DiamondWrenchRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    _Enabled = true;
    _Connect();
    return Engine::ErrorCode::Ok;
}

std::string DiamondWrenchRelic::DescribeAt(std::int64_t count, bool preview) const {
    const auto number = [](std::int64_t per) {
        return [per](std::int64_t n) { return NumberFormat::FormatNumberWithSeparators(static_cast<double>(per * n), false); };
    };
    return Engine::TrFormat(DescriptionKey(Key), {{"number", CountedValue(count, preview, number(NumberToUpgrade))},
                                                  {"boss_number", CountedValue(count, preview, number(NumberOfBosses))}});
}

std::string DiamondWrenchRelic::GetTooltipText() const {
    std::string text = GetFormattedDescription(false);
    if (!LastCarriageUpgraded.empty())
        text += fmt::format("\n\n{}: {}", Engine::Tr("CONTRACT_WORK_LAST_UPGRADED"), GetCarriageDisplayNameWithRarityColor(LastCarriageUpgraded));
    return text;
}
