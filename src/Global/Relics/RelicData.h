// The light record of one relic kind that offers, the choice window and other screens pass
// around before any relic instance exists. Its texts come from the catalogue's template of the
// key, rendered for a given stack count without changing the template.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Global/Relics/Relic.h"

namespace Engine {
class Texture;
}

class RelicData {
public:
    std::string Key;
    bool IsUnique = true;
    RelicRarity Rarity = RelicRarity::Common;
    // Stacks the player owns at the moment of the offer (0 when not owned).
    std::int64_t Count = 0;
    bool AppearsInShop = true;
    bool HeroRelic = false;
    std::vector<std::string> CarriagesTargeted;
    bool PromptForCarriage = false;
    // The carriage choice offers only the kinds that pass all of them.
    std::vector<Relic::CarriageFilter> CarriageFilters;
    std::string SelectedCarriage;
    std::string MergeKey;

    // The record of a catalogue key (Count 0), or none for a key outside the catalogue.
    static std::optional<RelicData> FromKey(const std::string& key);

    std::string DisplayName() const;
    std::string Description() const;
    std::string IconResourcePath() const;
    // The image, or the placeholder when it is missing.
    std::shared_ptr<Engine::Texture> Icon() const;

    // The template's description at the stack count (the record's Count when negative); empty
    // for a key outside the catalogue.
    std::string GetFormattedDescription(bool preview = false, std::int64_t stack_count = -1) const;
    std::string GetGainText(std::int64_t current_count = -1) const;
    // False for an empty list; else whether every targeted kind is banished this run.
    bool AreAllTargetedCarriagesBanished() const;

    // "%s (%d): unique=%s, rarity=%s" with the untranslated rarity.
    std::string to_string() const;
};
