// The objective: the power source in the middle of the map that the creatures attack; its
// death ends the run. For now its frame: health, damage intake with the death handlers that
// may prevent a death, the creatures that hurt it, and the animations the match starts. Its
// armour, shield, immunity and sounds grow here.
//
// Run-save block (written by SaveState inside the match's block, little-endian, 31 bytes):
// MaxHealth real32, Health real32, IsImmune u8, Armor u64 (a whole number), Shield real32, the
// immunity timer's time left real32, the living-walls timer's time left real32, ExtraLives u16
// (clamped to 0..65535 when written; files before version 5 end the block before it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class Creature;

class InfinitePowerSource : public Engine::Node2D {
public:
    InfinitePowerSource();

    static constexpr std::size_t SaveBlockBytes = 31;
    // The first file version whose block holds the extra lives.
    static constexpr std::uint16_t ExtraLivesVersion = 5;

    double MaxHealth = 100.0;
    double Health = 100.0;
    bool IsImmune = false;
    // A whole number.
    std::int64_t Armor = 0;
    double Shield = 0.0;
    double ImmunityTimeLeft = 0.0;
    double LivingWallsTimeLeft = 0.0;
    std::int64_t ExtraLives = 0;

    void SaveState(Engine::BinaryWriter& file) const;
    // A block cut short, or health that is no number, gives InvalidData and leaves the objective
    // unchanged; files before version 5 keep the extra lives as they are.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);

    // A hit from a creature (none for other sources). A hit that would kill asks the death
    // handlers, highest priority first (a copy of the chain, so a handler may unregister itself);
    // the first that returns true keeps the objective alive. With the Immunity cheat on, such a
    // hit restores full health instead.
    void InflictDamage(double damage, Creature* source = nullptr);

    using DeathHandler = std::function<bool()>;
    // Returns a token for UnregisterOnDeathHandler (callables cannot be compared).
    int RegisterOnDeathHandler(DeathHandler handler, int priority = 0);
    void UnregisterOnDeathHandler(int token);

    // The creatures that have hurt the objective and still live, in the order of their first
    // hit (the dead are dropped every frame).
    const std::vector<CreatureRef>& NearbyCreatures() const { return _NearbyCreatures; }

    void PlayAnimation(const std::string& name) { CurrentAnimation = name; }
    void StartAnimation() { Animating = true; }
    // The dying sequence the match starts after Killed (its explosion grows here).
    void PlayDyingAnimation() { PlayAnimation("dead"); }
    std::string CurrentAnimation;
    bool Animating = false;

    // A creature's hit that hurt without killing.
    Engine::Signal<Creature*> Attacked;
    // Health reached 0 and no handler prevented it.
    Engine::Signal<> Killed;
    Engine::Signal<> DeathPrevented;

protected:
    void Process(double delta) override;

private:
    struct Handler {
        int id;
        int priority;
        DeathHandler call;
    };
    std::vector<Handler> _DeathHandlers;
    std::vector<CreatureRef> _NearbyCreatures;
    int _NextHandlerId = 1;
    bool _Dead = false;
};
