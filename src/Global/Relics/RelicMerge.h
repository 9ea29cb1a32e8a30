// The carriage merge shared by the three merge sets that replace two carriage kinds by a
// merge-only one (electric coil, flameturret, mecha hunter). Owning every ingredient relic of a
// set lets the set merge once per run: the carriage catalogue banishes the two kinds and makes
// the merged kind available, the ingredients leave the relic bar for the merged relic, every
// carriage of the two kinds leaves the train and one carriage of the merged kind joins it, at
// half the summed highest star levels of the two kinds (at least 1). The merge text, the
// carriage notice and the set's achievement follow. Every refusal changes nothing and says why
// in the log (the "Relic" logger). Main thread only; the ingredients run it deferred, after the
// relic that completed the set has been announced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Relic;
class RelicManager;

class RelicMerge {
public:
    struct CarriageSet {
        // The set's name in the log lines ("Electric Coil").
        std::string Name;
        std::string MergedRelic;
        // The ingredient relics in merge order, and the translation keys of their names.
        std::vector<std::string> Ingredients;
        std::vector<std::string> IngredientNameKeys;
        std::string CarriageA;
        std::string CarriageB;
        std::string MergedCarriage;
        std::string Achievement;
        // Where the star level of the merged carriage is remembered for the process.
        std::int64_t* StartingLevel = nullptr;
        // Stars added to the merged carriage, read before the ingredients leave; none adds 0.
        std::function<std::int64_t(const RelicManager&)> ExtraLevels;
    };

    // Runs the merge at the end of the frame through the relic's own deferral, unless the relic
    // has left the bar by then (a relic taken and lost in one frame completes nothing).
    static void Schedule(Relic& ingredient, void (*merge)());
    // Whether the current world's relic bar owns every ingredient.
    static bool CanMerge(const CarriageSet& set);
    // The merge; true when the merged relic has joined the bar.
    static bool Merge(const CarriageSet& set);
    // floor((highest_a + highest_b) / 2), at least 1.
    static std::int64_t MergedLevel(std::int64_t highest_a, std::int64_t highest_b);
    // The remembered level as a description shows it: first set back to 1 while no run has
    // started, so menus and the collection show level 1.
    static std::int64_t StartingLevelToShow(std::int64_t& level);
};
