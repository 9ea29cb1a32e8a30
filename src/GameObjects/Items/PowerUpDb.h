// The table of the seven power-up kinds, in table order: each kind's key, its duration (none:
// the power-up's default, 60 s) and the hooks that give it its effect. Hooks are optional; each
// takes the power-up it runs for (and the frame time or the killed creature).
//
// A `PowerUpRecord` is also what `PowerUp::LoadData` reads: a kind's record, or a saved or
// hand-made one whose missing fields and hooks are taken from the kind's record.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Creature;
class PowerUp;

struct PowerUpRecord {
    using Hook = std::function<void(PowerUp&)>;
    using ProcessHook = std::function<void(PowerUp&, double delta)>;
    using KillHook = std::function<void(PowerUp&, Creature&)>;

    std::optional<std::string> Key;
    std::optional<std::string> TexturePath;
    std::optional<double> Duration;
    std::optional<double> Elapsed;
    std::optional<bool> IsActivated;
    std::optional<bool> ApplyBonuses;
    std::optional<float> x, y;
    Hook OnActivated;
    Hook OnDeactivated;
    ProcessHook OnProcess;
    KillHook OnKill;

    // The record as one line for the log: {"Key": "...", "Duration": 45.0, "OnKill": "<hook>"}.
    std::string ToText() const;
};

class PowerUpDb {
public:
    // The seven kinds, in table order.
    static const std::vector<PowerUpRecord>& Kinds();
    // The kind's record, or none.
    static const PowerUpRecord* Find(std::string_view key);
};
