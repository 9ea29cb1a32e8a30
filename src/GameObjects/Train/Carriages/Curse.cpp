/*
 * Each frame the carriage is ready to attack, it either picks one creature and curses the circle
 * around it, or curses the whole creature registry without picking anyone. The strength and length
 * of a curse live in Overrides, which star-level scaling rewrites and every new curse is applied
 * with. The question whether a creature already carries this carriage's debuff steers both the
 * target search and the cursing itself. Both ways of firing start the attack timer and the active
 * animation, which a loop counter later ends.
 */
#include "GameObjects/Train/Carriages/Curse.h"

#include <algorithm>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/CurseMiasma.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Rand.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

namespace {
constexpr const char* TimeKey = "TimeToExpireSecs";
constexpr const char* IncreaseKey = "DamageIncreasePercent";

// Rewrites an existing entry in place so that each key appears once; GetOverride stops at the
// first match, so a second entry for a key would never be read.
void SetOverride(Debuff::Overrides& overrides, std::string_view key, double value) {
    for (Debuff::Override& entry : overrides)
        if (entry.Key == key) {
            entry.Value = value;
            return;
        }
    overrides.emplace_back(key, Engine::Variant(value));
}

// The fallback serves twice: when the key is absent and as the default handed to the variant
// conversion.
double GetOverride(const Debuff::Overrides& overrides, std::string_view key, double fallback) {
    for (const Debuff::Override& entry : overrides)
        if (entry.Key == key) return Engine::VariantToDouble(entry.Value, fallback);
    return fallback;
}
} // namespace

const std::array<float, 22> Curse::DamageIncreasePercentTable = {
    0.0f,  0.2f,  0.35f, 0.5f,  0.8f,  1.3f,  1.9f,  2.8f,  4.1f,  6.0f,  10.0f,
    14.0f, 17.0f, 20.0f, 23.0f, 26.0f, 29.0f, 33.0f, 37.0f, 41.0f, 45.0f, 50.0f,
};

double Curse::GetDamageIncrease(std::int64_t star_level) {
    if (star_level < 0) return 0.0;
    if (star_level < static_cast<std::int64_t>(DamageIncreasePercentTable.size()))
        return static_cast<double>(DamageIncreasePercentTable[static_cast<std::size_t>(star_level)]);
    return 50.0 + 5.0 * static_cast<double>(star_level);
}

// Both overrides are filled here, so a carriage that is never scaled still curses for 7 seconds
// with an increase of 0.2.
Curse::Curse() : DefensiveCarriage("Curse") {
    SetIsEffectOpacityConfigurable(true);
    SetOverride(Overrides, TimeKey, BaseCurseSeconds);
    SetOverride(Overrides, IncreaseKey, DefaultDamageIncrease);
    IncreasedDamageTaken = DefaultDamageIncrease;
}

double Curse::CurseSeconds() const { return GetOverride(Overrides, TimeKey, BaseCurseSeconds); }
double Curse::CurseDamageIncrease() const { return GetOverride(Overrides, IncreaseKey, DefaultDamageIncrease); }

std::int64_t Curse::StarLevel() const {
    const auto* shell = dynamic_cast<const TrainCarriage*>(GetParent());
    return shell ? shell->StarLevel : 1;
}

// The cast leaves _Sprite null when the child is missing or of another type, which is why the
// animation code tests it before playing.
void Curse::EnterTree() {
    DefensiveCarriage::EnterTree();
    _Sprite = dynamic_cast<Engine::AnimatedSprite2D*>(FindChild("Sprite", false));
}

// Runs in two parts: loop count, curse strength and duration are set for every star level, while
// attack speed, area and HitEveryone change only from star 2.
void Curse::ApplyStarLevelScaling(std::int64_t star_level) {
    // One more loop of the active animation per star: 4 at star 1, 8 at star 5.
    MaxAnimationLoops = 4 + static_cast<int>(star_level - 1);
    const double increase = GetDamageIncrease(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetOverride(Overrides, IncreaseKey, increase);
    // With a multiplier of 2, a curse lasts 7 x (1 + 0.5 x 2) = 14 seconds. Curses already running
    // block a new one from this carriage, so the new values reach a creature with its next curse.
    SetOverride(Overrides, TimeKey, BaseCurseSeconds * (1.0 + 0.5 * m));
    IncreasedDamageTaken = increase;
    if (star_level < 2) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    // Scaled from the base stats, not the current ones, so applying a level again does not
    // compound. A missing base stat counts as 0.
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + 0.33 * m));
    SetAreaOfEffect(_base_stats.AreaOfEffect.value_or(0.0) * (1.0 + 0.8 * m));
    HitEveryone = star_level >= HitEveryoneStarLevel;
}

CustomDataFields Curse::GetCustomDataFields() const {
    return {{DamageIncreaseLabel, NumberFormat::FormatPercent(GetDamageIncrease(StarLevel()), 2, false)}};
}

bool Curse::IsCursedByThis(const Creature* creature) const {
    return creature && creature->HasDebuffFromSource(Debuff::SourceRef(const_cast<Curse*>(this)));
}

void Curse::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!CanAttack()) return;
    // This mode skips the target search, so it fires and restarts the timer even with no creature
    // around. In the other mode a null target leaves the timer alone, and the search runs again on
    // the next ready frame.
    if (HitEveryone) {
        FireNoTarget();
        return;
    }
    if (Creature* target = GetTarget()) Fire(target);
}

void Curse::TrimExclusions() {
    // From the end, as the list grows at its end: the dead, the gone and those whose curse ran out.
    for (std::size_t i = Exclusions.size(); i-- > 0;) {
        const Creature* creature = Exclusions[i].Get();
        if (!creature || !creature->IsAlive() || !IsCursedByThis(creature)) Exclusions.erase(Exclusions.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Smart prefers an uncursed boss in range, then shares the clump search with LargestClump. The
// other targeting types walk through candidates, using Exclusions to get past the ones already
// tried.
Creature* Curse::GetTarget() {
    GameScene* scene = GameScene::Instance();
    if (!scene) return nullptr;
    const TargetingType targeting = Targeting();
    if (targeting == TargetingType::Smart || targeting == TargetingType::LargestClump) {
        if (targeting == TargetingType::Smart && GameScene::IsBossOnMap()) {
            Creature* boss = scene->GetBossInRange(this);
            if (boss && !IsCursedByThis(boss)) return boss;
        }
        Creature* centre = scene->FindLargestClump(this);
        const bool excluded = centre && std::any_of(Exclusions.begin(), Exclusions.end(),
                                                    [centre](const CreatureRef& ref) { return ref.Get() == centre; });
        // A clump centre that is already cursed or excluded would waste the attack, so another
        // creature is sought in range. Trimming first makes creatures whose curse has run out
        // eligible again.
        if (centre && (excluded || IsCursedByThis(centre))) {
            TrimExclusions();
            const Range range = GetRange();
            centre = scene->SmartTargetCreature(this, range.minSq, range.maxSq, Exclusions);
        }
        return centre;
    }
    Creature* last = nullptr;
    // Suppose A is cursed and B is not: A is acquired and excluded, the next try yields B, and the
    // loop ends with B. If every candidate is cursed, the last one found is still returned; null
    // comes back only when the first try finds nobody.
    for (int attempt = 0; attempt < TargetTries; ++attempt) {
        TrimExclusions();
        Creature* t = AcquireTarget(Exclusions);
        if (!t) break;
        last = t;
        AddExclusion(Exclusions, t);
        if (!IsCursedByThis(t)) break;
    }
    return last;
}

// The early return is what keeps a running curse from being refreshed, and it also makes
// overlapping attacks harmless to call twice on one creature.
void Curse::CurseCreature(Creature& creature) {
    if (IsCursedByThis(&creature)) return;
    creature.ApplyDebuff(Debuff::Cursed, Overrides, Debuff::SourceRef(this));
}

void Curse::PlayActive() {
    if (_Sprite) _Sprite->Play(ActiveAnimation);
}

void Curse::Fire(Creature* target) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    const Engine::Vector2 at = target->MapPosition();
    // The cloud takes the full area of effect, while the search for creatures below is capped at
    // MaxStrikeRadius. The lower opacity wins: a setting of 0.5 shows 0.5 normally and 0.15 in low
    // effect mode.
    CurseMiasma::Create(at, AreaOfEffect(), std::min(LowEffectMode ? 0.15 : 1.0, EffectOpacity));
    TriggerAttackTimer();
    PlayActive();
    // A curse kills nobody and moves nobody: the list found stays valid while it is walked.
    for (Creature* creature : scene->GetCreaturesInRadius(at, std::min(AreaOfEffect(), MaxStrikeRadius))) CurseCreature(*creature);
}

void Curse::FireNoTarget() {
    GameScene* scene = GameScene::Instance();
    // The roll decides only whether the cloud appears; the curses below do not depend on it.
    if (Rand::Chance1In4())
        CurseMiasma::Create(GameScene::GetObjectivePosition(), AreaOfEffect(), std::min(LowEffectMode ? 0.05 : 0.12, EffectOpacity));
    TriggerAttackTimer();
    PlayActive();
    if (!scene) return;
    // Applying a curse registers and removes nothing, so the registry's slots hold still.
    for (Creature* creature : scene->creatures.Slots())
        if (creature && creature->IsAlive()) CurseCreature(*creature);
}

void Curse::_OnAnimationLooped() {
    // The count rises before the comparison, so with a maximum of 4 the first three loops return
    // here and the fourth restores the default animation.
    if (++_AnimationLoops < MaxAnimationLoops) return;
    _AnimationLoops = 0;
    if (_Sprite) _Sprite->Play(DefaultAnimation);
}
