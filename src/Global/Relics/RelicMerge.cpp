/*
 * Trades a complete set of ingredient relics for one merged relic, and two carriage kinds for one.
 * Merge first runs the checks that can refuse, the last being the catalogue change itself; after
 * that it goes on to the end, and trouble with the bar or the train is only logged. The bar is
 * changed before the train, and the notices come last, when both are settled.
 */
#include "Global/Relics/RelicMerge.h"

#include <algorithm>

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/CarriagesMergedNotification.h"

namespace {

// The merges speak with the voice of the relics.
const Log& Logger() {
    static const Log log("Relic");
    return log;
}

// A set with only two ingredients gets an empty third name here instead of an index past the end.
std::string NameAt(const std::vector<std::string>& names, std::size_t i) {
    return i < names.size() ? Engine::Tr(names[i]) : std::string();
}

} // namespace

// The deferred check compares the pointer, not just the key, so another relic that has since been
// acquired under the same key does not count as this one.
void RelicMerge::Schedule(Relic& ingredient, void (*merge)()) {
    ingredient.Defer([merge](Relic& relic) {
        if (Relic::FindOwned(relic.Key) == &relic) merge();
    });
}

// True is no promise that Merge succeeds: an owned merged relic or a banished kind still makes it
// refuse.
bool RelicMerge::CanMerge(const CarriageSet& set) {
    const RelicManager* relics = Global::Relics();
    return relics && relics->HasAll(set.Ingredients);
}

// Levels 4 and 3 give 7 / 2 = 3; levels 1 and 0 give 0, raised to 1.
std::int64_t RelicMerge::MergedLevel(std::int64_t highest_a, std::int64_t highest_b) {
    return std::max<std::int64_t>((highest_a + highest_b) / 2, 1);
}

// The reset is written through the reference, so the remembered level is really lost, not just
// hidden.
std::int64_t RelicMerge::StartingLevelToShow(std::int64_t& level) {
    const GameScene* scene = GameScene::Instance();
    if (!scene || !scene->started) level = 1;
    return level;
}

bool RelicMerge::Merge(const CarriageSet& set) {
    RelicManager* relics = Global::Relics();
    if (!relics || !relics->HasAll(set.Ingredients)) {
        Logger().Error("Failed to merge relics for {}: missing at least one relic.", set.Name);
        return false;
    }
    if (relics->Has(set.MergedRelic)) {
        Logger().Error("Failed to merge relics for {}: player already has {} relic!", set.Name, set.Name);
        return false;
    }
    // The catalogue would refuse these too, but a refusal must leave every list as it was, so
    // they are asked first.
    const bool blocked = TrainDb::IsBanished(set.CarriageA) || TrainDb::IsBanished(set.CarriageB) ||
                         TrainDb::IsBanished(set.MergedCarriage) || TrainDb::IsPlayableMergeCarriage(set.MergedCarriage);
    if (blocked || !TrainDb::MergeCarriages(set.MergedCarriage, {set.CarriageA, set.CarriageB})) {
        Logger().Error("Failed to merge relics for {}: TrainDb.MergeCarriages failed!", set.Name);
        return false;
    }
    // Read while the ingredients are still owned, since the callback is handed the bar; a negative
    // result counts as 0.
    const std::int64_t extra = set.ExtraLevels ? std::max<std::int64_t>(set.ExtraLevels(*relics), 0) : 0;

    const std::vector<Relic*> removed = relics->RemoveAll(set.Ingredients);
    if (removed.size() != set.Ingredients.size())
        Logger().Warn("Failed to remove all relics! Expected size = {}, got {}", set.Ingredients.size(), removed.size());
    const bool added = relics->AddRelic(set.MergedRelic);

    // The highest levels must be read before the loop below removes the carriages they come from.
    Train* train = Global::Player();
    const std::int64_t highest_a = train ? train->GetHighestStarLevelByKey(set.CarriageA) : 0;
    const std::int64_t highest_b = train ? train->GetHighestStarLevelByKey(set.CarriageB) : 0;
    const std::int64_t level = MergedLevel(highest_a, highest_b) + extra;
    if (set.StartingLevel) *set.StartingLevel = level;

    bool carriage_added = false;
    if (train) {
        // Runs from the back so a removal does not shift carriages still to be visited, and stops
        // before index 0: with three carriages it visits 2, then 1. The size is checked again in
        // case Remove shortens the list by more than one.
        for (std::size_t i = train->Carriages.size(); i-- > 1;) {
            TrainCarriage* carriage = i < train->Carriages.size() ? train->Carriages[i] : nullptr;
            if (carriage && (carriage->Key == set.CarriageA || carriage->Key == set.CarriageB)) train->Remove(carriage);
        }
        carriage_added = train->AddUntilUpgrade(CarriageDetails::FromKey(set.MergedCarriage, 1), level);
    }
    if (!carriage_added)
        Logger().Error("Merge of relics for {}: could not add the {} carriage at star level {}; the merge goes on without it.",
                       set.Name, set.MergedCarriage, level);

    GameScene::ShowRelicsMerged(NameAt(set.IngredientNameKeys, 0), NameAt(set.IngredientNameKeys, 1), NameAt(set.IngredientNameKeys, 2));
    CarriagesMergedNotification::Show(set.CarriageA, set.CarriageB, set.MergedCarriage);
    if (PlatformAPI* platform = PlatformAPI::Instance()) (void)platform->SetAchieved(set.Achievement);
    return added;
}
