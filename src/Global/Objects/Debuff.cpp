#include "Global/Objects/Debuff.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Creatures/DamageSourceKey.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("Debuff");
    return log;
}

constexpr Engine::Color BleedNumberColor = Engine::Color::FromRgb(0xDC143C); // crimson
constexpr Engine::Color BurnNumberColor = Engine::Color::FromRgb(0xFF4500);  // orange red

// What a debuff reads from its data, before and after the kind's defaults and the overrides.
struct Data {
    double timeToExpire = 1.0;
    bool disabled = false;
    bool slowed = false;
    double damageIncrease = 0.0;
    double speedReduction = 0.0;
    std::optional<double> speedReductionStart, speedReductionEnd;
    std::string name;
    std::string texturePath;
    Engine::TexturePtr texture;
    Engine::Vector2 center{};
    double maxRange = 0.0;
    double easeOutDecay = -5.0;
    std::optional<double> fullTimeValue;
    double pullStrength = 1.0;
    double directionalMultiplier = 2.5;
    std::int64_t stacks = 1;
    double damage = 1.0;

    // One value by its key; unknown keys and values of the wrong kind change nothing.
    void Set(std::string_view key, const Engine::Variant& v) {
        const auto number = [&](double& out) {
            if (std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v)) out = Engine::VariantToDouble(v);
        };
        const auto flag = [&](bool& out) {
            if (const auto* b = std::get_if<bool>(&v)) out = *b;
        };
        if (key == "TimeToExpireSecs") number(timeToExpire);
        else if (key == "Disabled") flag(disabled);
        else if (key == "Slowed") flag(slowed);
        else if (key == "DamageIncreasePercent") number(damageIncrease);
        else if (key == "SpeedReductionPercent") number(speedReduction);
        else if (key == "SpeedReductionPercentStart") { double d = 0.0; number(d); if (IsNumber(v)) speedReductionStart = d; }
        else if (key == "SpeedReductionPercentEnd") { double d = 0.0; number(d); if (IsNumber(v)) speedReductionEnd = d; }
        else if (key == "Name") { if (const auto* s = std::get_if<std::string>(&v)) name = *s; }
        else if (key == "Texture") {
            if (const auto* s = std::get_if<std::string>(&v)) {
                texturePath = *s;
                texture.reset();
            }
        } else if (key == "Center") { if (const auto* p = std::get_if<Engine::Vector2>(&v)) center = *p; }
        else if (key == "MaxRange") number(maxRange);
        else if (key == "EaseOutDecay") number(easeOutDecay);
        else if (key == "FullTimeValue") { double d = 0.0; number(d); if (IsNumber(v)) fullTimeValue = d; }
        else if (key == "PullStrength") number(pullStrength);
        else if (key == "DirectionalMultiplier") number(directionalMultiplier);
        else if (key == "Stacks") {
            if (IsNumber(v)) stacks = static_cast<std::int64_t>(Engine::VariantToDouble(v));
        } else if (key == "Damage") number(damage);
    }
    static bool IsNumber(const Engine::Variant& v) {
        return std::holds_alternative<double>(v) || std::holds_alternative<std::int64_t>(v);
    }
};

// The kind's defaults; false for a kind without any.
bool KindDefaults(int kind, Data& d) {
    switch (kind) {
        case Debuff::Frozen:
            d.timeToExpire = 3.0;
            d.disabled = true;
            d.texturePath = Debuff::FrozenTexturePath;
            return true;
        case Debuff::Burning:
            d.timeToExpire = 10.0;
            d.stacks = 1;
            d.damage = 1.0;
            return true;
        case Debuff::Slowed:
            d.timeToExpire = 3.0;
            d.speedReduction = 0.33;
            return true;
        case Debuff::Displace:
        case Debuff::Knockback:
            d.timeToExpire = 1.0;
            return true;
        case Debuff::Stunned:
            d.timeToExpire = 2.0;
            d.disabled = true;
            return true;
        case Debuff::GravPull:
            d.timeToExpire = 5.0;
            d.disabled = false;
            d.center = {-999.0f, -999.0f};
            d.maxRange = 125.0;
            d.speedReduction = 0.8;
            d.easeOutDecay = -5.0;
            return true;
        case Debuff::Cursed:
            d.timeToExpire = 5.0;
            d.damageIncrease = 0.3;
            d.texturePath = Debuff::CurseTexturePath;
            return true;
        case Debuff::Bleed:
            d.timeToExpire = 10.0;
            d.stacks = 1;
            return true;
        default: return false;
    }
}
} // namespace

Debuff::Debuff() : Engine::Sprite2D("Debuff") { SetProcess(true); }

Debuff::~Debuff() {
    // Freed while still listed (an applier freeing its own unmanaged debuff): the creature
    // forgets it, so its list never holds a freed debuff.
    if (_Creature) _Creature->ForgetDebuff(this);
}

std::unique_ptr<Debuff> Debuff::Create(int kind, const Overrides& overrides, SourceRef source) {
    Data d;
    if (!KindDefaults(kind, d)) {
        Logger().Error("Invalid variable type for 'Debuff.Create': {} ({})", kind, "int");
        return nullptr;
    }
    for (const Override& o : overrides) {
        if (o.Key == "Texture" && o.Texture) {
            d.texture = o.Texture;
            d.texturePath.clear();
        } else {
            d.Set(o.Key, o.Value);
        }
    }
    auto debuff = std::make_unique<Debuff>();
    Debuff& b = *debuff;
    b.Type = kind;
    b.Source = source;
    b.Name = d.name;
    b.TimeToExpireSecs = d.timeToExpire;
    b.Duration = d.timeToExpire;
    b._Disabled = d.disabled;
    b._Slowed = d.slowed;
    b._DamageIncreasePercent = d.damageIncrease;
    b._SpeedReductionPercent = d.speedReduction;
    b._SpeedReductionStart = d.speedReductionStart.value_or(d.speedReduction);
    b._SpeedReductionEnd = d.speedReductionEnd.value_or(b._SpeedReductionStart);
    if (kind == GravPull) {
        b._GravityCenter = d.center;
        b._GravityRange = d.maxRange;
        b._GravityRangeSq = d.maxRange * d.maxRange;
        b._GravityMaxSlow = d.speedReduction;
        b._EaseOutDecay = d.easeOutDecay;
        b._FullTimeValue = d.fullTimeValue.value_or(d.timeToExpire);
        b._PullStrength = d.pullStrength;
        b._DirectionalMultiplier = d.directionalMultiplier;
    }
    if (kind == Bleed) b._BleedStacks = d.stacks;
    if (kind == Burning) {
        b._BurnStacks = d.stacks;
        b._BurnTickDamage = d.damage;
    }
    b._SpeedReductionPercent = b._SpeedReductionStart;
    if (b._SpeedReductionPercent > 0.0) b._Slowed = true;
    if (d.texture) {
        b.SetTexture(d.texture);
    } else if (!d.texturePath.empty()) {
        // Cached after the first debuff of its kind, so this is at once from then on.
        Global::Resources().Stream(d.texturePath, [self = Engine::WeakRef<Debuff>(debuff.get())](const Loader::ResourcePtr& r) {
            Debuff* target = self.Get();
            if (target) target->SetTexture(std::dynamic_pointer_cast<Engine::Texture>(r));
        });
    }
    return debuff;
}

double Debuff::BleedTickDamage(double maxHealth, std::int64_t stacks) {
    return std::max(maxHealth * 0.04 * (1.0 - std::exp(-0.003 * static_cast<double>(stacks))), 1.0);
}

std::int64_t Debuff::AddBleed(std::int64_t stacks, bool refresh) {
    Debuff::TimeEntry* const kept = _TimeOnCreature ? _Creature->FindDebuffTime(this) : nullptr;
    if (kept) ReadTime(*kept);
    _BleedStacks += stacks;
    _BleedTickDamage = BleedTickDamage(_Creature ? _Creature->MaxHealth : 0.0, _BleedStacks);
    if (refresh) _Elapsed = 0.0;
    // The stacks decide whether it ticks.
    if (kept) WriteTime(*kept);
    return _BleedStacks;
}

std::int64_t Debuff::AddBurn(double damage, std::int64_t stacks, bool refresh) {
    Debuff::TimeEntry* const kept = _TimeOnCreature ? _Creature->FindDebuffTime(this) : nullptr;
    if (kept) ReadTime(*kept);
    _BurnStacks += stacks;
    _BurnTickDamage += damage;
    if (refresh) _Elapsed = 0.0;
    if (kept) WriteTime(*kept);
    return _BurnStacks;
}

double Debuff::GetElapsed() const {
    if (_TimeOnCreature)
        if (const TimeEntry* kept = _Creature->FindDebuffTime(this)) return kept->elapsed;
    return _Elapsed;
}

void Debuff::SetElapsed(double elapsed) {
    _Elapsed = elapsed;
    if (!_TimeOnCreature) return;
    if (TimeEntry* kept = _Creature->FindDebuffTime(this)) kept->elapsed = elapsed;
}

void Debuff::WriteTime(TimeEntry& t) const {
    constexpr double never = std::numeric_limits<double>::infinity();
    t.elapsed = _Elapsed;
    t.timer = Type == Bleed ? _BleedTimer : Type == Burning ? _BurnTimer : 0.0;
    t.tickAt = Type == Bleed && _BleedStacks > 0      ? BleedTickDamageEverySeconds
               : Type == Burning && _BurnStacks > 0 ? BurnTickDamageEverySeconds
                                                    : never;
    // A pull, a slow still easing and a kind outside the table run every frame in full.
    const bool everyFrame = _Expired || Type < 0 || Type >= 32 || Type == GravPull || _SpeedReductionPercent != _SpeedReductionEnd;
    t.expireAt = everyFrame ? -never : TimeToExpireSecs;
}

void Debuff::ReadTime(const TimeEntry& t) {
    _Elapsed = t.elapsed;
    if (t.tickAt == std::numeric_limits<double>::infinity()) return;
    if (Type == Bleed) _BleedTimer = t.timer;
    else if (Type == Burning) _BurnTimer = t.timer;
}

double Debuff::GetTotalSpeedReductionPercent(std::span<Debuff* const> debuffs) {
    double remaining = 1.0;
    for (const Debuff* d : debuffs) remaining *= 1.0 - d->_SpeedReductionPercent / 100.0;
    return std::clamp(100.0 * (1.0 - remaining), 0.0, 0.95);
}

double Debuff::GetTotalIncreasedDamageTaken(std::span<Debuff* const> debuffs) {
    // A creature carries a handful of debuffs: the increases are sorted on the stack.
    constexpr std::size_t Inline = 32;
    std::array<double, Inline> held;
    std::vector<double> many;
    std::size_t n = 0;
    for (const Debuff* d : debuffs) {
        const double v = d->_DamageIncreasePercent;
        if (!(v > 0.0)) continue;
        if (n < Inline) held[n] = v;
        else {
            if (many.empty()) many.assign(held.begin(), held.end());
            many.push_back(v);
        }
        ++n;
    }
    const std::span<double> values = n <= Inline ? std::span<double>(held.data(), n) : std::span<double>(many);
    std::sort(values.begin(), values.end(), std::greater<>());
    double total = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) total += values[i] / static_cast<double>(i + 1);
    return total;
}

bool Debuff::IsAnyDisabling(std::span<Debuff* const> debuffs) {
    return std::any_of(debuffs.begin(), debuffs.end(), [](const Debuff* d) { return d->IsDisabled(); });
}

bool Debuff::IsAnyGravity(std::span<Debuff* const> debuffs) {
    return std::any_of(debuffs.begin(), debuffs.end(), [](const Debuff* d) { return d->Type == GravPull; });
}

void Debuff::Advance(double delta) {
    // Advanced by someone else than its creature's pass: it takes its time back, and the
    // creature's entry runs the next frame in full, which hands the time back to it.
    if (_TimeOnCreature) {
        if (TimeEntry* kept = _Creature->FindDebuffTime(this)) {
            ReadTime(*kept);
            kept->expireAt = -std::numeric_limits<double>::infinity();
        }
        _TimeOnCreature = false;
    }
    Step(delta);
}

double Debuff::EasedSlowAt(double elapsed) const {
    const double f = Duration > 0.0 ? std::min(elapsed / Duration, 1.0) : 1.0;
    return _SpeedReductionStart + (_SpeedReductionEnd - _SpeedReductionStart) * f;
}

void Debuff::Step(double delta) {
    if (_Expired) return;
    _Elapsed += delta;
    if (_Elapsed >= TimeToExpireSecs) {
        Expire();
        return;
    }
    if (_SpeedReductionPercent != _SpeedReductionEnd) {
        _SpeedReductionPercent = EasedSlowAt(_Elapsed);
        _Slowed = _SpeedReductionPercent > 0.0;
    }
    switch (Type) {
        case GravPull:
            if (!PullStep()) Expire();
            break;
        case Bleed: TickBleed(delta); break;
        case Burning: TickBurn(delta); break;
        default: break;
    }
}

void Debuff::Expire() {
    if (_Expired) return;
    _Expired = true;
    SetProcess(false);
    Expired.Emit(this);
    // The creature's handler took it off the list. A debuff on no creature is owned by whoever
    // holds it and is only marked.
    Engine::Node* parent = GetParent();
    if (!parent) return;
    if (Managed) QueueFree();
    else (void)parent->RemoveChild(this); // pooled: the applier keeps owning it
}

bool Debuff::PullStep() {
    const Creature* c = _Creature;
    // Only a walking creature feels the pull weaken or leaves it; otherwise it stands at its
    // maximum (the interpolation's start).
    if (!c || c->GetState() != CreatureState::Moving) return true;
    double slow = 0.0;
    if (!PullSlow(*c, _Elapsed, slow)) return false;
    _SpeedReductionPercent = slow;
    _Slowed = _SpeedReductionPercent > 0.0;
    return true;
}

bool Debuff::PullSlow(const Creature& creature, double elapsed, double& slow) const {
    const Engine::Vector2 to = creature.MapPosition() - _GravityCenter;
    const double distSq = static_cast<double>(to.x) * to.x + static_cast<double>(to.y) * to.y;
    if (distSq > _GravityRangeSq) return false;
    const double timeFactor = _FullTimeValue > 0.0 ? std::clamp(elapsed / _FullTimeValue, 0.0, 1.0) : 1.0;
    const double distance = _GravityRangeSq > 0.0 ? std::clamp(1.0 - distSq / _GravityRangeSq, 0.0, 1.0) : 0.0;
    slow = _GravityMaxSlow * distance * PullEasing(_EaseOutDecay * timeFactor);
    return true;
}

double Debuff::PullEasing(double exponent) {
    // The pull eases out to three quarters of its strength and stays there: 2^exponent falls
    // below 3/4 at exponent log2(3/4) = -0.41504 (to five places), and from a little below that
    // on the power cannot come out at 3/4 or above, so it is not worked out. The margin (six in
    // the fifth place, about 4e-5 of the power's value) is far beyond exp2's rounding.
    constexpr double SurelyBelowThreeQuarters = -0.4151;
    if (exponent < SurelyBelowThreeQuarters) return 0.75;
    return std::max(0.75, std::exp2(exponent));
}

bool Debuff::StepPullQuietly(TimeEntry& t, double delta) {
    if (Type != GravPull || _Expired || !_TimeOnCreature) return false;
    // What Step does from the kept time, without touching anything until it is sure nothing
    // but the pull changes.
    const double elapsed = t.elapsed + delta;
    if (elapsed >= TimeToExpireSecs) return false;
    double slow = _SpeedReductionPercent;
    bool eased = false;
    if (slow != _SpeedReductionEnd) {
        slow = EasedSlowAt(elapsed);
        eased = true;
    }
    const Creature* c = _Creature;
    if (c && c->GetState() == CreatureState::Moving) {
        if (!PullSlow(*c, elapsed, slow)) return false;
        eased = true;
    }
    t.elapsed = elapsed;
    if (eased) {
        _SpeedReductionPercent = slow;
        _Slowed = slow > 0.0;
    }
    return true;
}

void Debuff::TickBleed(double delta) {
    if (_BleedStacks <= 0) return;
    _BleedTimer += delta;
    if (_BleedTimer < BleedTickDamageEverySeconds) return;
    _BleedTimer = std::max(0.0, _BleedTimer - BleedTickDamageEverySeconds);
    Creature* c = _Creature;
    if (!c || !c->IsAlive()) return;
    const double amount = _BleedTickDamage;
    const bool killed = c->InflictDamage(amount, false, {}, DamageSourceKey::Bleed(), false);
    GameScene::ShowDamageNumbers(CreatureRef(c), GameScene::DamageSource::Player, amount, false, true, BleedNumberColor);
    BleedDamageInflicted.Emit(c, amount, killed);
}

void Debuff::TickBurn(double delta) {
    if (_BurnStacks <= 0) return;
    _BurnTimer += delta;
    if (_BurnTimer < BurnTickDamageEverySeconds) return;
    _BurnTimer = std::max(0.0, _BurnTimer - BurnTickDamageEverySeconds);
    Creature* c = _Creature;
    if (!c || !c->IsAlive()) return;
    const double amount = _BurnTickDamage;
    const bool killed = c->InflictDamage(amount, false, {}, DamageSourceKey::Burn(), true);
    GameScene::ShowDamageNumbers(CreatureRef(c), GameScene::DamageSource::Player, amount, false, true, BurnNumberColor);
    BurnDamageInflicted.Emit(c, amount, killed);
}

void Debuff::AttachTo(Creature* creature) {
    _Creature = creature;
    // The creature's pass advances it, from the first pass begun after now (a creature out of
    // the world runs no pass before it is back, and then its debuffs with it).
    SetProcess(false);
    // An unmanaged debuff is its applier's: the creature's going never frees it.
    SetPooled(!Managed);
}

void Debuff::DetachFromCreature() {
    // The creature took its time back before it let it go.
    _TimeOnCreature = false;
    _Creature = nullptr;
    if (!Managed && !_Expired) SetProcess(true);
}
