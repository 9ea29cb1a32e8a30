// The boss damage reports of the current world. For now a bare object the registry can point
// at, which keeps no reports yet: the damage tracking grows here.
#pragma once

#include <cstdint>
#include <optional>

#include "Engine/Core/Node.h"

class DamageReportManager : public Engine::Node {
public:
    // What a boss took, by source; filled by the damage tracking.
    struct Report {
        std::int64_t creature_id = -1;
    };
    DamageReportManager() : Engine::Node("DamageReportManager") {}
    // The creature's report, taken out of the manager; none when it has none.
    std::optional<Report> GetReportAndRemove(std::int64_t creature_id) {
        (void)creature_id;
        return std::nullopt;
    }
};
