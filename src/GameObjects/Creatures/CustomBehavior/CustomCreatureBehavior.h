// What a boss (or the loot fairy) does beyond walking to the objective and striking it. A row of
// the creature table may hold a prototype; each creature that loads the row gets its own fresh
// copy (Clone), attached to it, and calls the hooks below at fixed points of its life:
//
//   HandleLoaded()        end of every row load (each lease, each saved block read)
//   HandleSpawn()         each time the creature enters the world, before a boss marker
//   ApplyScaling(d)       inside SetScale, after the size and before the score
//   Update(delta)         every fixed-rate step before the state's own handling; true: the
//                         creature does nothing else in that step
//   Attack(delta)         a fixed-rate step in Attacking, ready and not disabled; true: the
//                         creature starts no blow of its own in that step
//   SaveState(file)       end of the creature's save block (the behaviour's own block)
//   LoadState(file)       end of the creature's load, only for files of version 4 or later
//   BeforeKilled()        the killing hit, just before the creature reports its death (Killed),
//                         so it runs ahead of everyone listening to Killed, the match included
//
// The hooks run inside the creature's fixed-rate step, so a behaviour runs only while the world
// is not paused. The copy dies when the creature leaves the world. A prototype is never
// attached and never changes: it only makes copies.
//
// First frame: once the copy is in the world (entered with its creature, or attached to a
// creature already in the world by a saved block's load), a kind's OnFirstFrame runs at the end
// of that frame, after the match has placed and scaled the creature. A copy whose block was read
// back (Restored) keeps the values it read; each kind's OnFirstFrame sets up again only what it
// lists for a restore.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Math.h"
#include "Global/Global.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class Creature;
class InfinitePowerSource;
enum class CreatureState : int;

class CustomCreatureBehavior {
public:
    // The default collision box a behaviour measures on screen, before the creature's scale.
    static constexpr float DefaultBoxSize = 32.0f;

    virtual ~CustomCreatureBehavior() = default;

    // A new behaviour of the same kind at its initial values (not a copy of this one's state).
    virtual std::unique_ptr<CustomCreatureBehavior> Clone() const = 0;

    // The prototype of a creature kind's row, or none for kinds without a behaviour.
    static std::shared_ptr<const CustomCreatureBehavior> PrototypeFor(const std::string& key);

    // The creature that carries this copy (set when the copy is attached).
    void Attach(Creature* creature) { _Creature = creature; }
    Creature* GetCreature() const { return _Creature; }
    Creature* Parent() const { return _Creature; }

    // ---- read-through properties ----
    // The creature's state (Idle without a creature); writing goes through its state setter.
    CreatureState GetState() const;
    void SetState(CreatureState state);
    // The animation the creature's sprite shows ("" without a sprite); writing plays it.
    std::string GetCurrentAnimationName() const;
    void SetCurrentAnimationName(const std::string& name) { PlayAnimation(name); }
    // The difficulty of the run in play.
    static Global::Difficulty GameDifficulty();
    Engine::Vector2 GetPosition() const;
    void SetPosition(Engine::Vector2 position);
    Engine::Vector2 GetGlobalPosition() const;
    void SetGlobalPosition(Engine::Vector2 position);

    // ---- hooks ----
    virtual bool Update(double delta) {
        (void)delta;
        return false;
    }
    virtual bool Attack(double delta) {
        (void)delta;
        return false;
    }
    // Plays the animation on the creature's sprite, if it has one.
    void PlayAnimation(const std::string& name);
    virtual void ApplyScaling(double difficultyScaling) { (void)difficultyScaling; }
    virtual void BeforeKilled() {}
    // Mirrors the sprite exactly when the creature stands right of the objective.
    void FaceTowardObjective();
    // Leases a creature of the key from the match's pool (not yet in the world); none for an
    // unknown key, without a match or when the pool refuses.
    Creature* CreateCreature(const std::string& key) const;
    Engine::Vector2 GetObjectivePosition() const;
    InfinitePowerSource* GetObjective() const;
    bool IsDead() const;
    bool ShouldUpdate() const;
    bool IsDisabled() const;
    virtual void SaveState(Engine::BinaryWriter& file) const { (void)file; }
    virtual Engine::ErrorCode LoadState(Engine::BinaryReader& file) {
        (void)file;
        return Engine::ErrorCode::Ok;
    }
    // The creature's box (32 x 32 scaled, top-left at its position) lies inside the playable
    // screen.
    bool IsFullyOnScreen() const;
    virtual void HandleLoaded();
    virtual void HandleSpawn();
    // (maximum health, damage) after the director's super-boss scaling; (0, 0) without one.
    std::pair<double, double> GetSuperBossScaling(double maxHealth, double damage) const;
    static Engine::Vector2 GetClosestTrackPointTo(Engine::Vector2 point);
    // count points on the edge of the playable screen, the first at the middle of its right
    // edge, going round with growing angle (y grows downward).
    static std::vector<Engine::Vector2> GenerateScreenEdgeSpawnPositions(std::int64_t count);
    // The same on a given rectangle.
    static std::vector<Engine::Vector2> GenerateScreenEdgeSpawnPositions(std::int64_t count, Engine::Rect2 rect);

    // Whether the block of a run save was read into this copy.
    bool IsRestored() const { return _Restored; }
    // Marks the copy as read back from a save (the creature's load calls it after LoadState).
    void MarkRestored() { _Restored = true; }

protected:
    // Runs the call at the end of the frame if this copy is then still its creature's behaviour.
    void Defer(std::function<void(CustomCreatureBehavior&)> call);
    // The kind's end-of-first-frame set-up (see the top of this file).
    virtual void OnFirstFrame() {}

private:
    void ScheduleFirstFrame();

    Creature* _Creature = nullptr;
    bool _Restored = false;
    bool _FirstFrameScheduled = false;
    // Distinguishes this copy from a later one at the same address.
    std::uint64_t _Serial = NextSerial++;
    static inline std::uint64_t NextSerial = 1;
};
