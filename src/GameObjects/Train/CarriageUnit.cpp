/*
 * Supplies the fallback bodies for operations a derived unit does not override: the setters
 * discard their arguments, and FillDetails leaves the record as it came.
 */
#include "GameObjects/Train/CarriageUnit.h"

#include "Engine/Files/BinaryReader.h"

CarriageUnit::CarriageUnit(std::string name) : Engine::Node2D(std::move(name)) {
    SetProcessMode(Engine::ProcessMode::Pausable);
}

void CarriageUnit::SetAttackStats(const std::string&, const AttackRecord&) {}
void CarriageUnit::ApplyStarLevelScaling(std::int64_t) {}
void CarriageUnit::SetMoneyGenerated(const LargeNumber&) {}
void CarriageUnit::SetKills(std::int64_t) {}
void CarriageUnit::SetBossKills(std::int64_t) {}
void CarriageUnit::SetWeaponMergeState(const WeaponMergeState&) {}
void CarriageUnit::FillDetails(CarriageDetails&) const {}

// Writes no bytes, matching LoadState, which reads none. A unit that overrides one needs the other
// to match, or later reads from the save would shift.
Engine::ErrorCode CarriageUnit::SaveState(Engine::BinaryWriter&) const { return Engine::ErrorCode::Ok; }

Engine::ErrorCode CarriageUnit::LoadState(Engine::BinaryReader& file, std::uint16_t) {
    return file.HasFailed() ? Engine::ErrorCode::InvalidData : Engine::ErrorCode::Ok;
}
