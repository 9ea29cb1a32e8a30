// Carries a creature leased from the match's pool from one point to another and then releases
// it into the match: thrown on an arc with a shadow (the satyr's minions, MoveTowardsAndThenSpawn)
// or slid outward from a dying splitter (its pieces, Start). The creature is leased at once and
// handed back to the caller, who may still change it before it lands. A spawner freed before it
// releases its creature (its safety timer, or its world ending) gives the creature back to its
// pool; a splitter piece that never landed also counts its family down.
//
// The layout "Util/SplitterSplitSpawner": this node with a sprite ("Sprite") and a shadow
// sprite ("Shadow"). Pauses with the game: the flight is a tween and the timers run in its
// fixed steps.
#pragma once

#include <cstdint>
#include <string>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"

namespace Engine {
class Sprite2D;
} // namespace Engine
class Creature;

class SplitterSplitSpawner : public Engine::Node2D {
public:
    static constexpr const char* LayoutPath = "Util/SplitterSplitSpawner";
    static constexpr double MinDistanceFromCenter = 100.0;
    static constexpr double MaxDistanceFromCenter = 200.0;
    static constexpr double TimeToSpawn = 0.5;
    static constexpr double MaxArcHeight = 150.0;
    static constexpr double FadeSeconds = 0.1;
    // The least a spawner lives before its safety timer frees it, and the margin after a flight.
    static constexpr double MinSafetySeconds = TimeToSpawn + 3.0;
    static constexpr double SafetyMarginSeconds = 2.0;

    SplitterSplitSpawner() : Engine::Node2D("SplitterSplitSpawner") {}
    ~SplitterSplitSpawner() override;

    // A spawner made from its layout (not yet in the world), or none (logged).
    static SplitterSplitSpawner* Make();
    // Whether the match's creature pool would lend a creature now: a caller asks first, so a
    // full field makes and drops no spawner per refused creature.
    static bool CanLease();

    // The thrown flight: leases a creature of the key, flies it from start to end over the
    // flight time and releases it there with the bonuses and scale override (each used when above
    // 0). Adds itself to the match. The leased creature, or none when the pool refuses (the
    // spawner then frees itself without flying).
    Creature* MoveTowardsAndThenSpawn(const std::string& key, Engine::Vector2 start, Engine::Vector2 end,
                                      Engine::TexturePtr texture = nullptr, double flightTime = TimeToSpawn,
                                      double bonusHealth = 0.0, double bonusMoveSpeed = 0.0, double scaleOverride = 0.0);
    // The slide: the end point lies 100 to 200 px from the centre (process-wide random source)
    // along the direction from the objective to the centre turned by the angle. The creature's
    // boss-tag and gem flags are set, and a behaviour with a family (the splitter) gets the
    // level, group id and parent id. The leased creature, or none when the pool refuses.
    Creature* Start(Engine::Vector2 center, double angle, const std::string& key, std::int64_t nextLevel,
                    std::int64_t groupId = -1, std::int64_t parentId = -1, bool dropsGem = true, bool createBossTag = true);

    // Emitted once the carried creature has been released into the match.
    Engine::Signal<Creature*> Spawned;

    // Builds the layout's children (the layout calls it).
    void BuildParts();

    Creature* SpawnCreature() const { return _Creature.Get(); }
    Engine::Vector2 SpawnPosition() const { return _End; }
    double SpawnTime() const { return _SpawnTime; }
    double SafetyTimeLeft() const { return _SafetyTimer; }
    bool HasReleased() const { return _Released; }
    Engine::Sprite2D* Sprite() const { return _Sprite; }
    Engine::Sprite2D* Shadow() const { return _Shadow; }

    std::int64_t SpawnLevel = 1;
    bool DropsGem = true;
    std::int64_t GroupId = -1;
    std::int64_t ParentId = -1;

    // Spawners added to a match and not yet freed (tests and benchmarks).
    static int LiveCount() { return _Live; }

protected:
    void EnterTree() override;
    void PhysicsProcess(double delta) override;

private:
    bool Lease(const std::string& key);
    void AddToMatch();
    void Release();
    // Hands a creature that never landed back to its pool (and counts a splitter piece down).
    void GiveBack();

    Engine::WeakRef<Creature> _Creature;
    Engine::TexturePtr _Texture;
    Engine::Vector2 _Start{};
    Engine::Vector2 _End{};
    double _SpawnTime = TimeToSpawn;
    double _ArcTimer = 0.0;
    double _SafetyTimer = MinSafetySeconds;
    double _BonusHealth = 0.0;
    double _BonusMoveSpeed = 0.0;
    double _ScaleOverride = 0.0;
    bool _DrawShadow = false;
    bool _Released = false;
    bool _Flying = false;
    bool _Counted = false;
    Engine::Sprite2D* _Sprite = nullptr;
    Engine::Sprite2D* _Shadow = nullptr;
    static inline int _Live = 0;
};
