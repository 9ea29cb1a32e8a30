// One relic option of the relic choice window: a button with the relic's icon and, below it,
// its name coloured by rarity. It also holds the relic rarity colour table that every screen
// uses to colour relic names.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/UI/Button.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicData.h"

namespace Engine {
class Label;
}

class RelicSelectorButton : public Engine::Button {
public:
    static constexpr float IconSize = 96.0f;

    // Any white, Common #d3d3d3, Uncommon #009fff, Rare #df8900, Starting #d3d3d3.
    static const std::map<RelicRarity, Engine::Color>& RelicRarityColors();
    // "CommonRelicLabel", "UncommonRelicLabel" or "RareRelicLabel"; "CommonRelicLabel" for
    // any other rarity. The three looks join the game's theme on first use.
    static std::string GetLabelThemeTypeVariationByRelicRarity(RelicRarity rarity);

    explicit RelicSelectorButton(std::string name = "RelicSelectorButton", bool phone = false);

    // The record shown, or none: sets the name (empty for none), the rarity (Common for none)
    // and the icon (none for none).
    void SetStoredRelic(std::optional<RelicData> relic);
    const std::optional<RelicData>& GetStoredRelic() const { return _StoredRelic; }
    std::optional<RelicData>& StoredRelic() { return _StoredRelic; }

    void SetRelicName(const std::string& name);
    const std::string& GetRelicName() const { return _RelicName; }
    void SetRarity(RelicRarity rarity);
    RelicRarity GetRarity() const { return _Rarity; }

    Engine::Label* NameLabel() const { return _NameLabel.Get(); }

private:
    std::optional<RelicData> _StoredRelic;
    std::string _RelicName;
    RelicRarity _Rarity = RelicRarity::Common;
    Engine::WeakRef<Engine::Label> _NameLabel;
};
