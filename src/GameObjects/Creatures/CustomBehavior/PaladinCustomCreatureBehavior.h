// The paladin: walks a two-stop path toward the objective, casting buffs at each stop (more
// health, more speed, shield pips) on random creatures and those around them, then at the
// objective alternates a short normal attack with a 10-second channel after which its blows
// take 49 % of the objective's maximum health (all of it as a super boss).
//
// Save block (little-endian, 60 bytes plus 8 per path point):
//   u8 IsSuperBoss, u8 _IsChannelingAttack, u8 _BuffEveryoneMode, u8 CurrentPathIdx (0),
//   u8 _TargetCornerIdx (0..3, 255 before the first choice),
//   f32 _TargetPosition x, y, f32 _BuffTimer, _BuffCooldown, _BuffRadius,
//   u32 _CreaturesBuffed, u32 _MaxCreaturesToBuff,
//   f32 _AttackTimer, _AttackCooldown, _AttackChannelingTimer, _AttackChannelingTimeSeconds,
//       _BuffHealthBonus, _BuffMovementSpeedBonus,
//   u8 _BuffShieldBonus, u8 PaladinState, u8 path count, then per point f32 x, f32 y.
// A corner index above 3 other than 255, a state above 3 or a path longer than the bytes left
// is refused (InvalidData). Read back, the state is set through its change (the creature's
// state follows), the buffed list starts empty, and the weight and speed cap of its scaling
// are set again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"

class PaladinCustomCreatureBehavior : public CustomCreatureBehavior {
public:
    enum class PaladinBehaviorState : int { Waiting = 0, Moving = 1, Buffing = 2, Attacking = 3 };

    static constexpr double MaxMovementSpeed = 100.0;
    static constexpr float ScreenEdgeOffset = 150.0f;
    static constexpr float RequiredDistanceToPoint = 35.0f;
    static constexpr double BaseBuffCooldown = 2.0;
    static constexpr std::int64_t BaseNumberOfCreaturesToBuff = 10;
    static constexpr double BaseRadius = 125.0;
    static constexpr double MaxRadius = 400.0;
    static constexpr double BaseAttackCooldown = 3.0;
    static constexpr double BaseHealthBonus = 1.75;
    static constexpr double BaseMovementSpeedBonus = 1.25;
    static constexpr std::int64_t BaseShieldBonus = 1;
    static constexpr double ChannelingTimeSeconds = 10.0;
    static constexpr double Weight = 3.0;
    static constexpr float CornerOffset = 75.0f, PathOffset = 35.0f;
    static constexpr const char* BuffSoundPath = "Resources/SoundEffects/Creatures/paladin_buff.wav";
    static constexpr const char* ShieldTutorial = "TUTORIAL_SHIELD";
    static constexpr std::size_t SaveBlockBytes = 60;
    static constexpr std::uint8_t NoCorner = 255;

    std::unique_ptr<CustomCreatureBehavior> Clone() const override {
        return std::make_unique<PaladinCustomCreatureBehavior>();
    }

    void ApplyScaling(double difficultyScaling) override;
    bool Update(double delta) override;
    bool Attack(double delta) override;
    void SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

    PaladinBehaviorState GetPaladinState() const { return _PaladinState; }
    // Only a real change acts (see the creature's state for each).
    void SetPaladinState(PaladinBehaviorState state);
    // The four stops' corners, inset from the playable screen: top-left, top-right, bottom-left,
    // bottom-right.
    static std::array<Engine::Vector2, 4> ComputeFourCorners();

    // Shared by every paladin of the process: the shield tutorial is still to be asked for.
    static inline bool _CheckShieldTutorial = true;

    std::vector<Engine::Vector2> PathToObjective;
    std::int64_t CurrentPathIdx = 0;
    bool IsSuperBoss = false;
    std::int64_t _TargetCornerIdx = -1;
    Engine::Vector2 _TargetPosition{};
    double _BuffTimer = 0.0;
    double _BuffCooldown = BaseBuffCooldown;
    double _BuffRadius = BaseRadius;
    std::int64_t _CreaturesBuffed = 0;
    std::int64_t _MaxCreaturesToBuff = BaseNumberOfCreaturesToBuff;
    std::vector<CreatureRef> _BuffBlacklist;
    double _AttackTimer = 0.0;
    double _AttackCooldown = BaseAttackCooldown;
    bool _IsChannelingAttack = false;
    double _AttackChannelingTimer = 0.0;
    double _AttackChannelingTimeSeconds = ChannelingTimeSeconds;
    double _BuffHealthBonus = BaseHealthBonus;
    double _BuffMovementSpeedBonus = BaseMovementSpeedBonus;
    std::int64_t _BuffShieldBonus = BaseShieldBonus;
    bool _BuffEveryoneMode = false;

private:
    void PlanPath();
    void MoveToNextPosition();
    void ProcessBuffState(double delta);
    bool AdvanceAttackChannel(double delta);
    void Buff(Creature& creature);
    void ReleaseBlacklist();

    PaladinBehaviorState _PaladinState = PaladinBehaviorState::Waiting;
};
