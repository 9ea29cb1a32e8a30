// The boss damage reports of the current world, one per boss id (a splitting boss and all its
// pieces share the report of the boss they came from). It registers itself as Reports of
// Global while it is in the world; the creatures' damage intake feeds it and the match takes a
// report out when its boss dies.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "Engine/Core/Node.h"
#include "Util/Effects/DamageReport.h"

class Creature;

class DamageReportManager : public Engine::Node {
public:
    DamageReportManager() : Engine::Node("DamageReportManager") {}

    // One reported hit on a boss-type creature (or one of its split-off pieces).
    void ReportDamage(const Creature& creature, double amount, std::string_view source);
    // The report of the creature's boss id, taken out of the manager; none when it has none.
    std::shared_ptr<DamageReport> GetReportAndRemove(const Creature& creature);

    const std::unordered_map<std::int64_t, std::shared_ptr<DamageReport>>& Reports() const { return _Reports; }

    void EnterTree() override;
    void ExitTree() override;

private:
    std::unordered_map<std::int64_t, std::shared_ptr<DamageReport>> _Reports;
};
