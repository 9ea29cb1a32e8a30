// An enemy unit, reduced for now to the kind facts that scoring and the run statistics read.
// The creature's own issue turns it into the full scene object; these names stay.
#pragma once

enum class CreatureType : int { Any = -1, Weak = 0, Strong = 1, Boss = 2, Special = 3 };
// Alt marks the alternative weak spawn.
enum class CreatureSpawnType : int { Default = 0, Alt = 1 };

class Creature {
public:
    CreatureType Type = CreatureType::Weak;
    CreatureSpawnType SpawnType = CreatureSpawnType::Default;
    bool DropsGem = true;

    // What the carriages' contact test reads; the creature's own issue gives it its life.
    virtual ~Creature() = default;
    double Health = 1.0;
    bool IsAlive() const { return Health > 0.0; }
};
