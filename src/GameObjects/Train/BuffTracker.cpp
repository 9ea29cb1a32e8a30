/*
 * Keeps track of a unit's place on the train and totals the relic bonuses for it. Entering the
 * tree reads the unit's key, finds the index and connects to the relics, the weapon and the train,
 * whose signals then keep the fields up to date. RecalculateBonuses works from the index and the
 * boss count as they stand when it runs. Leaving the tree drops all connections.
 */
#include "GameObjects/Train/BuffTracker.h"

#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Relics/AssassinRelic.h"
#include "Global/Relics/GemSupportRelic.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicManager.h"

BuffTracker::BuffTracker(std::string name) : Engine::Node(std::move(name)) {}

BuffTracker::~BuffTracker() { _Disconnect(); }

void BuffTracker::_Disconnect() {
    for (Engine::Connection& connection : _Connections) connection.Disconnect();
    _Connections.clear();
}

// The tracker sits under the unit and the unit under the carriage, so the carriage is the
// grandparent. Any other arrangement gives null.
TrainCarriage* BuffTracker::_OwnCarriage() const {
    Engine::Node* unit = GetParent();
    return unit ? dynamic_cast<TrainCarriage*>(unit->GetParent()) : nullptr;
}

void BuffTracker::EnterTree() {
    Engine::Node::EnterTree();
    // Clearing first keeps a second entry from connecting twice, which would count each boss kill
    // double.
    _Disconnect();
    auto* unit = dynamic_cast<CarriageUnit*>(GetParent());
    DefensiveCarriage* weapon = unit ? unit->AsDefensive() : nullptr;
    IsDefensive = weapon != nullptr;
    if (weapon) Key = weapon->Key;
    else if (const TrainCarriage* carriage = _OwnCarriage()) Key = carriage->Key;
    FindCarriageIndex();

    if (RelicManager* relics = Global::Relics())
        _Connections.push_back(relics->RelicsChanged.Connect(this, &BuffTracker::RecalculateBonuses));
    if (weapon) _Connections.push_back(weapon->CreatureKilled.Connect(this, &BuffTracker::_OnCreatureKilled));
    if (Train* train = Global::Player()) {
        _Connections.push_back(train->CarriageAdded.Connect(this, [this](TrainCarriage*) { FindCarriageIndex(); }));
        _Connections.push_back(train->CarriageRemoved.Connect(this, [this](TrainCarriage*) { FindCarriageIndex(); }));
        _Connections.push_back(train->CarriageSwapped.Connect(this, [this](TrainCarriage*, TrainCarriage*) { FindCarriageIndex(); }));
    }
}

void BuffTracker::ExitTree() {
    _Disconnect();
    // Off the world means off the train (removed, replaced or merged): no place to follow.
    CarriageIndex = -1;
    Engine::Node::ExitTree();
}

void BuffTracker::_OnCreatureKilled(Creature* creature) {
    if (creature && creature->IsBoss() && creature->DropsGem) ++BossesKilled;
}

void BuffTracker::FindCarriageIndex() {
    // Reset before the search, so every early return and a failed search leave -1.
    CarriageIndex = -1;
    const Train* train = Global::Player();
    const TrainCarriage* own = _OwnCarriage();
    if (!train || !own) return;
    // Starts at 1 because place 0 belongs to the engine.
    for (std::size_t i = 1; i < train->Carriages.size(); ++i) {
        if (train->Carriages[i] == own) {
            CarriageIndex = static_cast<int>(i);
            return;
        }
    }
}

TrainCarriage* BuffTracker::GetPreviousCarriage() const {
    const Train* train = Global::Player();
    // Covers both an unknown place (-1) and the first carriage (1), which has only the engine
    // ahead. Index 3 gives the carriage at 2.
    if (!train || CarriageIndex - 1 <= 0) return nullptr;
    const auto index = static_cast<std::size_t>(CarriageIndex - 1);
    return index < train->Carriages.size() ? train->Carriages[index] : nullptr;
}

void BuffTracker::RecalculateBonuses() {
    // The totals start from zero each time, so repeated calls do not pile up.
    BonusDamage = 0;
    BonusPercentDamage = 0.0;
    if (const RelicManager* relics = Global::Relics()) {
        for (const Relic* relic : relics->Relics()) {
            if (!relic) continue;
            if (const auto* assassin = dynamic_cast<const AssassinRelic*>(relic)) {
                BonusPercentDamage += assassin->GetDamagePercentIncrease(BossesKilled);
            } else if (relic->Key == GemSupportRelic::Key) {
                const TrainCarriage* previous = GetPreviousCarriage();
                // Only an income carriage directly ahead counts, and its own star level sets the
                // share.
                if (previous && previous->Key == "income")
                    BonusPercentDamage += GemSupportRelic::CalculateBonusDamageFromIncomeCarriage(previous->StarLevel);
            }
        }
    }
    // Emitted even when there are no relics, so that listeners also see the totals fall back to
    // zero.
    BonusesRecalculated.Emit();
}
