// The mecha-hunter relic ("mecha_hunter"), made by merging penetrating bullets, serrated rounds
// and dual wield: the machine guns and bounty hunters give way to one mecha hunter carriage,
// whose bullets pierce three creatures and bleed twice a hit; shotgun pellets pass through three
// creatures while penetrating bullets is not held. The set's merge lives here.
#pragma once

#include <cstdint>
#include <string>

#include "Global/Relics/Relic.h"

class MechaHunterRelic : public Relic {
public:
    static constexpr const char* Key = "mecha_hunter";
    static constexpr const char* CarriageKey = "mecha_hunter";
    static constexpr const char* MachineGunKey = "machine_gun";
    static constexpr const char* BountyHunterKey = "bounty_hunter";
    static constexpr std::int64_t PenetrateNumber = 3;
    static constexpr std::int64_t NumberOfBleeds = 2;
    // The star level of the last mecha hunter carriage a merge made; for the process, not saved.
    static inline std::int64_t StartingLevel = 1;

    MechaHunterRelic();

    static bool IsOwned() { return IsKeyOwned(Key); }

    // Whether penetrating bullets, serrated rounds and dual wield are all owned.
    static bool CanMergeRelicsForMechaHunter();
    // The set's merge (see RelicMerge); true when the mecha hunter relic joined the bar.
    static bool MergeRelicsForMechaHunter();

    std::string DescribeAt(std::int64_t count, bool preview) const override;
};
