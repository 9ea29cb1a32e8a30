// The relic catalogue: one row per relic kind (61, in catalogue order: Common, Uncommon, Rare,
// Starting), the template built from each row once per process, the rarity odds of a chest of
// undecided rarity, the relics the profile has unlocked, and the names, colours, rarities and
// hints that screens show. It holds no run state; templates never enter the tree, connect to
// anything or load pictures, and render descriptions without being changed. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Core/Math.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicData.h"

class RelicManager;

class RelicDb {
public:
    // The flags that shape offers; every other field of a relic keeps the base default.
    struct RelicRow {
        std::string Key;
        // The kind's class: the key in PascalCase followed by "Relic", but for two exceptions.
        std::string Class;
        RelicRarity Rarity = RelicRarity::Common;
        bool IsUnique = true;
        std::int64_t MaxCount = Relic::MaxCountUnlimited;
        bool AppearsInShop = true;
        bool PromptForCarriage = false;
        std::vector<std::string> CarriagesTargeted;
        std::string MergeKey;
        bool HeroRelic = false;
        // Builds the kind's own class; none builds a plain Relic until the kind is written.
        std::function<std::unique_ptr<Relic>()> Own;
        // Set by SetKindFactory (tests put probes here); wins over Own while set.
        std::function<std::unique_ptr<Relic>()> Make;
    };

    // In catalogue order.
    static const std::vector<RelicRow>& Rows();
    static const RelicRow* FindRow(std::string_view key);
    // Key to template, 61 entries.
    static const std::map<std::string, std::unique_ptr<Relic>, std::less<>>& Relics();
    // The template of a catalogue key, or none.
    static const Relic* GetTemplate(std::string_view key);
    static bool HasRelic(std::string_view key) { return FindRow(key) != nullptr; }
    // Ten keys kept for kinds to come; every lookup treats them as outside the catalogue.
    static const std::vector<std::string>& FutureRelics();

    // Common 0.7, Uncommon 0.22, Rare 0.08, in that order.
    using ProbabilityTable = std::vector<std::pair<RelicRarity, double>>;
    static const ProbabilityTable& RelicProbabilityTable();

    // The profile's answer (keys it does not gate are unlocked from the start).
    static bool IsUnlocked(std::string_view key);
    // One record per unlocked, non-Starting kind of the rarity (any for Any), in catalogue
    // order; with a manager, an owned kind's record carries its Count and SelectedCarriage.
    static std::vector<RelicData> GetAvailableRelicsData(RelicRarity rarity = RelicRarity::Any, const RelicManager* manager = nullptr);

    // A new relic of the key's kind in the template's state, or none (with an error line) for a
    // key outside the catalogue.
    static std::unique_ptr<Relic> CreateRelicByKey(std::string_view key);
    // Gives a row another kind (none: the kind's own class again) and rebuilds its template;
    // the row's flags still apply. False for a key outside the catalogue.
    using Factory = std::function<std::unique_ptr<Relic>()>;
    static bool SetKindFactory(std::string_view key, Factory make);

    // Any, white, "???" (or the default) and empty text for a key outside the catalogue.
    static RelicRarity GetRelicRarity(std::string_view key);
    static Engine::Color GetRelicRarityColor(std::string_view key);
    // The name inside "[color=rrggbb]...[/color]" with its rarity colour unless asked without.
    static std::string GetRelicDisplayName(std::string_view key, bool with_color_tag = true, const std::string& default_text = "???");
    // The translation of "RELIC_HINT_" + upper-case key, or "" when there is none.
    static std::string GetRelicHint(std::string_view key);

private:
    static std::vector<RelicRow>& MutableRows();
    static std::map<std::string, std::unique_ptr<Relic>, std::less<>>& Templates();
};
