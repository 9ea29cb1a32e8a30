// The promotion relic ("promotion", unique, asks for a carriage kind): kills by the strongest
// carriage of the chosen kind are counted; at 1000 the strongest carriage of the kind gains a
// star (at the end of that frame) and the relic's work is done for the run. When the counted
// carriage is merged, upgraded or removed, the relic follows the new strongest of the kind
// within a frame. While the kind is absent from the train, the error is logged once, and again
// only after a carriage of the kind has been found in between.
//
// Own save fields, after the base record of Relic (little-endian):
//   enabled  uint8 (1 while counting)
//   Kills    uint16
#pragma once

#include <cstdint>
#include <vector>

#include "Global/Relics/Relic.h"

class DefensiveCarriage;

class PromotionRelic : public Relic {
public:
    static constexpr const char* Key = "promotion";
    static constexpr std::int64_t KillsRequired = 1000;

    PromotionRelic();

    std::int64_t Kills = 0;
    bool Enabled = false;

    // 1000 / n, rounded.
    static std::int64_t GetKillsRequired(std::int64_t count);
    // The weapons whose kills count (stale handles dropped each frame).
    const std::vector<Engine::WeakRef<DefensiveCarriage>>& Listened() const { return _Listened; }

    void Attach();
    void OnKill();

    std::vector<CarriageFilter> GetPromptForCarriageFilters() const override;
    void OnAcquired() override;
    std::string DescribeAt(std::int64_t count, bool preview) const override;
    std::string GetTooltipText() const override;
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

protected:
    void Process(double delta) override;

private:
    // The strongest weapon of the kind, with the errors of a failed search (each logged once per
    // absence when quiet_repeats).
    DefensiveCarriage* _FindWeapon(bool quiet_repeats);
    void _Promote();
    std::vector<Engine::WeakRef<DefensiveCarriage>> _Listened;
    std::vector<std::pair<Engine::WeakRef<DefensiveCarriage>, Engine::Connection>> _Connections;
    bool _AbsenceLogged = false;
};
