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
//
// The copy dies when the creature leaves the world.
#pragma once

#include <memory>

#include "Engine/Core/ErrorCode.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine
class Creature;

class CustomCreatureBehavior {
public:
    virtual ~CustomCreatureBehavior() = default;

    // A new behaviour of the same kind at its initial values (not a copy of this one's state).
    virtual std::unique_ptr<CustomCreatureBehavior> Clone() const = 0;

    // The creature that carries this copy (set when the copy is attached).
    void Attach(Creature* creature) { _Creature = creature; }
    Creature* GetCreature() const { return _Creature; }

    virtual void HandleLoaded() {}
    virtual void HandleSpawn() {}
    virtual void ApplyScaling(double difficultyScaling) { (void)difficultyScaling; }
    virtual bool Update(double delta) {
        (void)delta;
        return false;
    }
    virtual bool Attack(double delta) {
        (void)delta;
        return false;
    }
    virtual void SaveState(Engine::BinaryWriter& file) const { (void)file; }
    virtual Engine::ErrorCode LoadState(Engine::BinaryReader& file) {
        (void)file;
        return Engine::ErrorCode::Ok;
    }

private:
    Creature* _Creature = nullptr;
};
