// One cooldown per target id with a shared length, for weapons that may strike each creature
// only so often (the saw blade, the chain carriage's static strikes). A child node of its owner:
// it counts game time and stands still while the owner is paused.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

// cooldown_ended(id) fires once per cooldown, cooldown_time after add_id of that id.
// Repeating (one_shot false): the id stays on cooldown after that event until remove_id.
// One-shot: the id is off cooldown once the event fires.
// add_id of an id already on cooldown starts its cooldown over. A cooldown_time that is not a
// positive number makes add_id refuse with a logged error. Not saved with the run.
class MultiTargetCooldownTimer : public Engine::Node {
public:
    explicit MultiTargetCooldownTimer(std::string name = "MultiTargetCooldownTimer");

    double cooldown_time = 1.0;
    bool one_shot = false;

    void add_id(std::int64_t id);
    bool is_on_cooldown(std::int64_t id) const;
    void remove_id(std::int64_t id);

    Engine::Signal<std::int64_t> cooldown_ended;

    // Advances every running cooldown by that much game time (the tree calls it every frame).
    void Advance(double delta);

protected:
    void Process(double delta) override { Advance(delta); }

private:
    struct Entry {
        std::int64_t id;
        double left;
        bool running;
    };
    std::vector<Entry> _Entries;
    std::vector<std::int64_t> _Ended; // reused between frames
};
