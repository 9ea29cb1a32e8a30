// A timed effect on a creature: frozen or stunned, slowed, pulled by a gravity well, cursed to
// take more damage, bleeding or burning. A small sprite (the effect's image, if any) that
// becomes a child of its creature and leaves when it expires; the creature advances its
// debuffs with the frame's game time in one pass (DebuffClock.h), and keeps the list, each
// debuff's time (TimeEntry) and the combined values its walk and intake read (Creature.h). A
// debuff on no creature counts its own time.
// Relies on the creature's intake for the damage ticks and on the match for their numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/Core/Variant.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class Creature;

class Debuff : public Engine::Sprite2D {
public:
    // The kinds; the same numbers name the kinds in a creature's immunity counter.
    static constexpr int Frozen = 0;
    static constexpr int Burning = 1;
    static constexpr int Slowed = 2;
    static constexpr int Displace = 3;
    static constexpr int Knockback = 4;
    static constexpr int Stunned = 5;
    static constexpr int GravPull = 6;
    static constexpr int Poison = 7; // reserved: Create refuses it
    static constexpr int Cursed = 8;
    static constexpr int Bleed = 9;

    static constexpr double BossDurationPenalty = 0.25;
    static constexpr double BleedTickDamageEverySeconds = 1.0;
    static constexpr double BurnTickDamageEverySeconds = 0.5;
    static constexpr double BurnDamagePortion = 0.25;

    static constexpr const char* FrozenTexturePath = "Resources/Sprites/Effects/Frozen.png";
    static constexpr const char* CurseTexturePath = "Resources/Sprites/Effects/Curse.png";

    // One value replacing a kind's default: a number, flag, text or point by data key
    // ("TimeToExpireSecs", "SpeedReductionPercent", "Center", "Name", "Texture", ...), or an
    // image for "Texture". Keys a debuff does not read are ignored.
    struct Override {
        Override(std::string_view key, Engine::Variant value) : Key(key), Value(std::move(value)) {}
        Override(std::string_view key, Engine::TexturePtr texture) : Key(key), Texture(std::move(texture)) {}
        std::string_view Key;
        Engine::Variant Value;
        Engine::TexturePtr Texture;
    };
    using Overrides = std::vector<Override>;
    using SourceRef = Engine::WeakRef<Engine::Object>;

    Debuff();
    ~Debuff() override;

    // A new debuff of the kind: its defaults, each override replacing the default of its key, and
    // the source. Poison and unknown kinds are refused with a logged error (none).
    static std::unique_ptr<Debuff> Create(int kind, const Overrides& overrides = {}, SourceRef source = {});
    // Whether Create makes a debuff of the kind (Poison and unknown kinds are refused).
    static constexpr bool IsKnownKind(int kind) { return kind >= Frozen && kind <= Bleed && kind != Poison; }
    // A debuff given as the kind comes back unchanged.
    static std::unique_ptr<Debuff> Create(std::unique_ptr<Debuff> debuff) { return debuff; }

    // ---- what the applier sets ----
    int Type = -1;
    // The creature owns it (freed when it expires or is removed); an unmanaged debuff is only
    // detached and stays its applier's.
    bool Managed = true;
    // For HasDebuff by name ("SlimePit", "TurretOffenseCurse").
    std::string Name;
    // The applier, for HasDebuffFromSource and RemoveDebuffsFromSource (same instance id).
    SourceRef Source;

    // ---- time (game seconds) ----
    // Read by its creature when it is put on (and after each frame it runs in full): set it
    // before the debuff is applied.
    double TimeToExpireSecs = 1.0;
    // The base of the slow's interpolation (the time to expire once attached).
    double Duration = 1.0;
    // The time it has been on. While it is on a creature, the creature keeps this (see
    // TimeEntry); both calls see and change the current value at any moment.
    double GetElapsed() const;
    void SetElapsed(double elapsed);

    // Adds bleed stacks and recomputes the tick damage from the creature's maximum health;
    // with refresh the full time starts again. The new stack count.
    std::int64_t AddBleed(std::int64_t stacks = 1, bool refresh = true);
    // Adds burn stacks and the damage to the tick damage; with refresh the full time starts
    // again. The new stack count.
    std::int64_t AddBurn(double damage, std::int64_t stacks = 1, bool refresh = true);

    bool IsDisabled() const { return _Disabled || Type == Knockback || Type == Displace; }
    bool IsSlowed() const { return _Slowed; }
    double GetSpeedReductionPercent() const { return _SpeedReductionPercent; }
    double GetIncreasedDamageTakenPercent() const { return _DamageIncreasePercent; }
    std::int64_t GetBleedStacks() const { return _BleedStacks; }
    double GetBleedTickDamage() const { return _BleedTickDamage; }
    std::int64_t GetBurningStacks() const { return _BurnStacks; }
    double GetBurnTickDamage() const { return _BurnTickDamage; }
    Engine::Vector2 GetGravityCenter() const { return _GravityCenter; }
    double GetGravityMaxRange() const { return _GravityRange; }

    // The bleed tick of that many stacks on a creature of that maximum health.
    static double BleedTickDamage(double maxHealth, std::int64_t stacks);

    // ---- over a creature's list ----
    // Nearly the sum of the slows: 100 x (1 - product of (1 - r / 100)), held to 0..0.95.
    static double GetTotalSpeedReductionPercent(std::span<Debuff* const> debuffs);
    // The largest increase in full, the i-th after it 1 / (i + 1) of its value.
    static double GetTotalIncreasedDamageTaken(std::span<Debuff* const> debuffs);
    static bool IsAnyDisabling(std::span<Debuff* const> debuffs);
    static bool IsAnyGravity(std::span<Debuff* const> debuffs);

    // One frame of the debuff's life, with the frame's game time: a debuff on no creature calls
    // it itself. Its creature's debuff pass runs the same frame from the first frame after it
    // came (as the tree would have called the debuff's own node), with the time it keeps for
    // it; called from outside on a debuff on a creature, it takes its time back first.
    void Advance(double delta);

    // The creature it is on, or none.
    Creature* GetCreature() const { return _Creature; }

    Engine::Signal<Debuff*> Expired;
    // After each damage tick: the creature, the tick's damage, whether it killed.
    Engine::Signal<Creature*, double, bool> BleedDamageInflicted;
    Engine::Signal<Creature*, double, bool> BurnDamageInflicted;

protected:
    void Process(double delta) override { Advance(delta); }

private:
    friend class Creature;
    friend class DebuffTestAccess;
    // What a creature keeps of each of its debuffs, beside its list (index for index), so that
    // its debuff pass reads a few bytes per debuff instead of the debuff: the pass it came in or
    // was last advanced in, and the debuff's clock. While the debuff is on the creature its
    // elapsed time and its tick timer live here, and a frame with nothing else to do (no
    // expiry, no tick, no slow still easing, no pull) changes only this. The two clocks lie
    // side by side, and the two values they run to side by side in the same order, so that such
    // a frame counts and tests both at once (CountTimeOnly).
    struct TimeEntry {
        // The tree's process pass in which it came to its creature or was last advanced: it is
        // advanced from the next one on, once a pass.
        std::uint64_t lastPass = 0;
        double elapsed = 0.0;
        // The bleed's or burn's tick timer (not read for a debuff without ticks).
        double timer = 0.0;
        // The elapsed time at which it expires, or -inf while each of its frames runs in full.
        double expireAt = 0.0;
        // The timer's value at which it ticks (+inf for a debuff without ticks).
        double tickAt = 0.0;
    };
    // The frame of a debuff whose frame only counts time: its time is counted in the entry and
    // true comes back. Anything more (a tick, an expiry, a slow still easing, a pull) is left
    // to the debuff's own frame: false, the entry unchanged. (Most debuffs' frame in most
    // frames: both clocks are counted and tested at once, the same sums and tests as
    // CountTimeOnlyOneByOne makes.)
    static bool CountTimeOnly(TimeEntry& t, double delta) {
#if defined(__SSE2__)
        static_assert(offsetof(TimeEntry, timer) == offsetof(TimeEntry, elapsed) + sizeof(double));
        static_assert(offsetof(TimeEntry, tickAt) == offsetof(TimeEntry, expireAt) + sizeof(double));
        // {elapsed, timer} + delta, each below {expireAt, tickAt} (false for a NaN, as `<` is).
        const __m128d counted = _mm_add_pd(_mm_loadu_pd(&t.elapsed), _mm_set1_pd(delta));
        if (_mm_movemask_pd(_mm_cmplt_pd(counted, _mm_loadu_pd(&t.expireAt))) != 0b11) return false;
        _mm_storeu_pd(&t.elapsed, counted);
        return true;
#else
        return CountTimeOnlyOneByOne(t, delta);
#endif
    }
    static bool CountTimeOnlyOneByOne(TimeEntry& t, double delta) {
        const double elapsed = t.elapsed + delta;
        const double timer = t.timer + delta;
        if (!(elapsed < t.expireAt) || !(timer < t.tickAt)) return false;
        t.elapsed = elapsed;
        t.timer = timer;
        return true;
    }
    // From entry i on, the run of debuffs whose frame only counts their time (or that came in
    // this pass, and wait for the next): counted, each marked as advanced in this pass. Where
    // the run ends: the first entry with more to do, or the end.
    static std::size_t CountTimesOnly(TimeEntry* times, std::size_t count, std::size_t i, std::uint64_t pass, double delta) {
        for (; i < count; ++i) {
            TimeEntry& t = times[i];
            if (t.lastPass >= pass) continue;
            if (!CountTimeOnly(t, delta)) break;
            t.lastPass = pass;
        }
        return i;
    }
    // The creature attaches and detaches it (and forgets it when it is freed first). On a
    // creature it does not run in the frame itself; an applier's own debuff taken off alive
    // counts its own time again wherever it goes next.
    void AttachTo(Creature* creature);
    void DetachFromCreature();
    void Expire();
    // One frame on the debuff's own fields, its time with them: the time, the expiry, the
    // easing slow, the pull, the ticks.
    void Step(double delta);
    // Its time handed to the creature's entry (all but lastPass), or taken back from it.
    void WriteTime(TimeEntry& t) const;
    void ReadTime(const TimeEntry& t);
    // Its time taken back from its creature's entry, where the entry holds it; and handed to it.
    void TakeTimeBack(const TimeEntry& t) {
        if (!_TimeOnCreature) return;
        ReadTime(t);
        _TimeOnCreature = false;
    }
    void HandTimeTo(TimeEntry& t) {
        WriteTime(t);
        _TimeOnCreature = true;
    }
    // The easing slow at that time (from its start to its end value over the duration).
    double EasedSlowAt(double elapsed) const;
    // The gravity pull of this frame; false when the creature left the range.
    bool PullStep();
    // The pull's slow at that time for its walking creature, into `slow`; false (and `slow`
    // unchanged) when the creature is beyond the range.
    bool PullSlow(const Creature& creature, double elapsed, double& slow) const;
    // The share of the pull's strength left at that exponent of its ease-out (the decay times the
    // share of its full time gone): max(3/4, 2^exponent).
    static double PullEasing(double exponent);
    // The frame of a pull on its creature whose frame changes only the pull itself (it neither
    // expires nor lets its creature go): its time counted in the entry, its slow set as Step
    // would set it, and true. Otherwise false with nothing changed, for the frame to run in full.
    bool StepPullQuietly(TimeEntry& t, double delta);
    void TickBleed(double delta);
    void TickBurn(double delta);

    Creature* _Creature = nullptr;
    double _Elapsed = 0.0;
    // Its creature's entry holds its time (_Elapsed and the tick timer here are behind): set
    // while it is on a creature, except while it runs its own frame.
    bool _TimeOnCreature = false;
    bool _Expired = false;
    bool _Disabled = false;
    bool _Slowed = false;
    double _DamageIncreasePercent = 0.0;
    double _SpeedReductionPercent = 0.0;
    double _SpeedReductionStart = 0.0;
    double _SpeedReductionEnd = 0.0;
    Engine::Vector2 _GravityCenter{};
    double _GravityRange = 0.0;
    double _GravityRangeSq = 0.0;
    double _GravityMaxSlow = 0.0;
    double _EaseOutDecay = -5.0;
    double _FullTimeValue = 1.0;
    // Read from the data but changing nothing.
    double _PullStrength = 1.0;
    double _DirectionalMultiplier = 2.5;
    std::int64_t _BleedStacks = 1;
    double _BleedTickDamage = 0.0;
    double _BleedTimer = 0.0;
    std::int64_t _BurnStacks = 1;
    double _BurnTickDamage = 1.0;
    double _BurnTimer = 0.0;
};
