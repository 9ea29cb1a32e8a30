/*
 * Files each hit under the creature's ParentId and opens a report on the first one. MaxHealth
 * grows as further pieces are hit, and taking the report out ends it, so a later hit under the
 * same id starts a new one.
 */
#include "Util/Effects/DamageReportManager.h"

#include <algorithm>

#include "Engine/Core/Deferred.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "Global/Global.h"

void DamageReportManager::EnterTree() { Global::SetReports(this); }

void DamageReportManager::ExitTree() {
    // Clears the global only if it still points here, so a manager registered since then stays in
    // place.
    if (Global::Reports() == this) Global::SetReports(nullptr);
}

void DamageReportManager::ReportDamage(const Creature& creature, double amount, std::string_view source) {
    const std::int64_t key = creature.ParentId;
    std::shared_ptr<DamageReport>& slot = _Reports[key];
    if (!slot) {
        slot = std::make_shared<DamageReport>();
        slot->Id = key;
        slot->Key = creature.Key;
        // A piece that opens the report is counted below, as a piece, not twice.
        slot->MaxHealth = creature.Id != creature.ParentId ? 0.0 : creature.MaxHealth;
        // The opener's maximum health once the frame's scaling is done; a piece counted in the
        // meantime keeps its share.
        Engine::CallDeferred([report = std::weak_ptr<DamageReport>(slot), ref = CreatureRef(const_cast<Creature*>(&creature)),
                              opened = creature.MaxHealth] {
            // Adds only the change since opening: opened at 100 and scaled to 250 adds 150, so a
            // piece of 40 counted in between leaves 290. Nothing happens once the report or
            // creature is gone.
            std::shared_ptr<DamageReport> open = report.lock();
            const Creature* opener = ref.Get();
            if (open && opener) open->MaxHealth += opener->MaxHealth - opened;
        });
    }
    // Ids stops a piece that is hit repeatedly from adding its health again.
    if (creature.Id != creature.ParentId && std::find(slot->Ids.begin(), slot->Ids.end(), creature.Id) == slot->Ids.end()) {
        slot->Ids.push_back(creature.Id);
        slot->MaxHealth += creature.MaxHealth;
    }
    slot->ReportDamageInflicted(amount, source);
}

std::shared_ptr<DamageReport> DamageReportManager::GetReportAndRemove(const Creature& creature) {
    auto it = _Reports.find(creature.ParentId);
    if (it == _Reports.end()) return nullptr;
    std::shared_ptr<DamageReport> report = std::move(it->second);
    _Reports.erase(it);
    return report;
}
