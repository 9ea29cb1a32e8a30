// The loot fairy: never attacks; flies from corner to corner along the screen's edges (corners
// jittered afresh on every look), turns every hit into bursts of eight gold gems, and after 180 s
// of active life leaves through the creatures' spawn path, killed without reward. A player's
// kill earns one of three rewards (a relic chest, the chest price halved, gem value x 10).
//
// Save block (little-endian, from file version 4): u8 FairyState (0..2), u8 target corner
// (0..3, none as 255), f32 start x, start y, target x, target y, f32 leaving timer, f32
// CreateGemsTimerSeconds, string DamageBuffer, string TotalGoldGenerated (base-10 text, u32
// length first). A state, a corner or a number out of range is refused (InvalidData). Read back,
// a moving or leaving fairy restarts its leg from where it stands toward the saved target; the
// wait timer starts again from 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"
#include "Util/GoldTracker.h"
#include "Util/LargeNumber.h"

namespace Engine {
class Sprite2D;
}
class Debuff;

class LootFairyCustomCreatureBehavior : public CustomCreatureBehavior {
public:
    static constexpr double MaxMovementSpeed = 35.0;
    static constexpr double ScreenEdgeOffsetMin = -50.0;
    static constexpr double ScreenEdgeOffsetMax = 150.0;
    static constexpr double DropInterval = 0.25;
    static constexpr double TimeToWaitSeconds = 2.0;
    static constexpr double MaxTimeSeconds = 180.0;
    static constexpr double ArmorPerLootFairyKilled = 0.05;
    static constexpr int GemsPerPayout = 8;
    static constexpr double ExitOffset = 150.0;
    static constexpr double ShadowOffset = 50.0;
    static constexpr const char* ShadowTexturePath = "Resources/Sprites/Objects/RockShadow.png";
    static constexpr const char* SpawnSoundPath = "Resources/SoundEffects/FairySpawn.wav";
    static constexpr const char* HitSoundPath = "Resources/SoundEffects/FairyHit.wav";
    // The outline colour "#6efafa".

    enum class FairyBehaviorState : std::uint8_t { Waiting = 0, Moving = 1, Leaving = 2 };

    ~LootFairyCustomCreatureBehavior() override;
    std::unique_ptr<CustomCreatureBehavior> Clone() const override {
        return std::make_unique<LootFairyCustomCreatureBehavior>();
    }

    bool Update(double delta) override;
    void ApplyScaling(double difficultyScaling) override;
    void SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

    // The gold that damage pays now, in whole numbers throughout (each real factor truncates):
    // the damage times the health factor h = (2 - health ratio) x (1 + whole hours), times
    // 11^L / 10^L for enemy level L, times (T + 60) x 10^(T / 5400) / 60 for the whole seconds T,
    // times the chest price's and the gold's digit counts (the gold's less 6 before two hours,
    // at least 1) each to the power of the whole hours (1..6), times (gem value / 100 + 1), and
    // times h again; at least 1000, or 0 for no damage or with the gold at its cap.
    LargeNumber CalculateTotalGoldValueFromDamage(const LargeNumber& damage) const;
    // Pays out the damage buffer as eight gems (or their gold), now.
    void SpawnGems();

    void OnDamageReceived(double amount);
    void OnKilled();
    void OnMoveSpeedChanged();
    void OnDebuffChanges(Debuff* debuff);

    // The four corners drawn afresh (top-left, top-right, bottom-left, bottom-right).
    void GenerateCorners();
    int NearestCornerIndex() const;
    int NextCornerIndex();
    void StartLeg(Engine::Vector2 target);
    void HeadForExit();

    FairyBehaviorState FairyState = FairyBehaviorState::Moving;
    std::array<Engine::Vector2, 4> FourCorners{};
    int TargetCornerIdx = -1;
    Engine::Vector2 LegStart{};
    Engine::Vector2 LegTarget{};
    double LegDuration = 0.0;
    double LegTimer = 0.0;
    double WaitTimer = 0.0;
    double LeavingTimer = 0.0;
    LargeNumber DamageBuffer;
    LargeNumber TotalGoldGenerated;
    GoldTracker Meter;
    double CreateGemsTimerSeconds = DropInterval;
    bool Expired = false;

private:
    // Immunities, the speed cap, the five handlers, the draw layer and the outline.
    void SetUpCreature();
    void SetOutline(bool on);
    void PayOutAtEndOfFrame();
    void Expire();

    Engine::WeakRef<Engine::Sprite2D> _Shadow;
    bool _PayoutQueued = false;
    Engine::Connection _Damaged, _Killed, _Speed, _Applied, _Removed;
};
