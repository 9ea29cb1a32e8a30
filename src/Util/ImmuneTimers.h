// A creature's memory of the debuffs it was hit with, per debuff kind: how often each kind was
// applied lately, which kinds it shrugs off for good, and whether its "immune" text was shown.
// A child node of the creature, so its clock is game time and stands still with the creature.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Core/Node.h"

// A kind's count falls back to 0 once 10 s of game time pass without an apply_debuff of that
// kind; every call counts as an application for that wait, the refused ones too. Immunities and
// shown flags stay until clear(). Kinds are the small non-negative integers of the debuff table;
// any other kind is refused with a logged error (apply_debuff gives 0 and the caller refuses).
class ImmuneTimers : public Engine::Node {
public:
    static constexpr double ForgetAfterSeconds = 10.0;
    static constexpr int MaxKinds = 64;

    explicit ImmuneTimers(std::string name = "ImmuneTimers");

    // The count from which the creature refuses knockback and displacement.
    int number_of_debuffs_until_immune = 3;

    int get_debuff_count(int type) const;
    // One more application; the new count, or 0 when the creature is immune to that kind.
    int apply_debuff(int type);
    void make_immune(int type);
    bool get_showed(int type) const;
    void set_showed(int type, bool showed);
    void clear();

    // Advances the forgetting clock by that much game time (the tree calls it every frame).
    void Advance(double delta);

protected:
    void Process(double delta) override { Advance(delta); }

private:
    struct Kind {
        int count = 0;
        bool immune = false;
        bool showed = false;
    };
    Kind* Find(int type, const char* operation);
    const Kind* Find(int type) const;

    std::vector<Kind> _Kinds;
    // One bit per kind whose count is above 0. Beside it, each kind's game time since its last
    // application (meaningful only while the kind counts): a frame moves on the waits of the
    // debuff table's kinds (all below LowKinds) together, counting or not, in a few wide
    // additions, and those of higher kinds only while they count.
    static constexpr std::size_t LowKinds = 10;
    alignas(64) std::uint64_t _Counting = 0;
    std::array<double, MaxKinds> _Idle{};
    // At or above every counting kind's wait: the kinds are looked at only once it is due.
    double _LongestWait = 0.0;
};
