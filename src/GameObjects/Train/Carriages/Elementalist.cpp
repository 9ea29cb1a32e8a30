/*
 * Casts fire and ice fields and deals their ticks. Each frame in which it can attack, Process
 * either throws a whole-map field or settles on a target, announces a fresh pick through
 * AcquiredTarget and casts ahead of it. MakeField puts the field in the scene and ties its Tick to
 * one of two handlers, which work out damage and debuff and hand a strike to ForEachTickTarget.
 * The relic flags steer both the order of elements and the numbers of a tick. Carriages of this
 * type coordinate through signal connections made in pairs on entering the tree and dropped on
 * leaving it.
 */
#include "GameObjects/Train/Carriages/Elementalist.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Objects/Debuff.h"
#include "Global/Rand.h"
#include "Global/Relics/ElementalistFireRelic.h"
#include "Global/Relics/ElementalistIceRelic.h"
#include "Global/Relics/FireAndIceRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"

Elementalist::Elementalist() : DefensiveCarriage("Elementalist") { SetIsEffectOpacityConfigurable(true); }

void Elementalist::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* staff = FindChild("StaffPoint", false)) _CastSprite = dynamic_cast<Engine::AnimatedSprite2D*>(staff->FindChild("Cast", false));
    for (Engine::Connection& connection : _ElementalistConnections) connection.Disconnect();
    _ElementalistConnections.clear();
    // Both ways with those already out there; each side keeps both handles so that either one
    // leaving the world ends the pair.
    if (Engine::SceneTree* tree = GetTree())
        for (Engine::Node* node : tree->GetNodesInGroup(NodeGroup)) {
            auto* other = dynamic_cast<Elementalist*>(node);
            if (!other || other == this) continue;
            const Engine::Connection to_me = other->AcquiredTarget.Connect(this, &Elementalist::OnOtherElementalistAcquiredTarget);
            const Engine::Connection to_other = AcquiredTarget.Connect(other, &Elementalist::OnOtherElementalistAcquiredTarget);
            for (const Engine::Connection& c : {to_me, to_other}) {
                _ElementalistConnections.push_back(c);
                other->_ElementalistConnections.push_back(c);
            }
        }
    // Joining after the walk means each pair is wired once, by whichever of the two enters later.
    AddToGroup(NodeGroup);
    UpdateAreaScale();
    // Picks heard under the old targeting no longer count once it changes.
    _ElementalistConnections.push_back(TargetingChanged.Connect(this, [this] { ExcludedCreatures.clear(); }));
    if (RelicManager* relics = Global::Relics()) {
        _ElementalistConnections.push_back(relics->RelicAdded.Connect(this, [this](Relic*) { CheckRelics(); }));
        _ElementalistConnections.push_back(relics->RelicRemoved.Connect(this, [this](Relic*) { CheckRelics(); }));
        CheckRelics();
    }
}

void Elementalist::ExitTree() {
    for (Engine::Connection& connection : _ElementalistConnections) connection.Disconnect();
    _ElementalistConnections.clear();
    RemoveFromGroup(NodeGroup);
    DefensiveCarriage::ExitTree();
}

// Hears another carriage's pick. Without sticky targeting it is ignored, so several carriages may
// then settle on the same creature.
void Elementalist::OnOtherElementalistAcquiredTarget(Creature* creature) {
    if (!StickyTargeting || !creature) return;
    AddExclusion(ExcludedCreatures, creature);
}

// The field's scale is the area relative to its base plus 0.5: an area equal to the base gives
// 1.5, twice the base gives 2.5. A base of zero cannot be divided by and falls back to 1.5.
void Elementalist::UpdateAreaScale() {
    const double base_area = _base_stats.AreaOfEffect.value_or(0.0);
    AreaOfEffectScale = base_area > 0.0 ? AreaOfEffect() / base_area + 0.5 : 1.5;
}

void Elementalist::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level < 2) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + 0.33 * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + 1.6 * m));
    // Longer casts stop growing at 4 s, whatever the star level.
    CastDurationSeconds = std::min(ElementalistProjectile::BaseDuration * (1.0 + 0.25 * m), MaxDurationSeconds);
    SetAreaOfEffect(_base_stats.AreaOfEffect.value_or(0.0) * (1.0 + 0.5 * m));
    UpdateAreaScale();
    FullMap = star_level >= MaxAreaLevelThreshold;
    // Star 5 gives 1 - 0.92 * 0.2 = 0.816, star 10 gives 0.632, and from star 25 it stays at 0.08.
    // Below star 5 the limit is left as it was.
    if (star_level >= 5) _MaxOpacity = std::lerp(1.0, 0.08, std::min(static_cast<double>(star_level) / 25.0, 1.0));
}

void Elementalist::CheckRelics() {
    const RelicManager* relics = Global::Relics();
    FireRelicActive = relics && relics->Has(ElementalistFireRelic::Key);
    IceRelicActive = relics && relics->Has(ElementalistIceRelic::Key);
    // The element of the one relic held applies from the very next cast, the first one too.
    if (IceRelicActive) NextElement = ElementalType::Ice;
    else if (FireRelicActive) NextElement = ElementalType::Fire;
    // This method runs on every relic added or removed; testing the flag keeps the area bonus from
    // being added again each time.
    if (relics && relics->Has(FireAndIceRelic::Key) && !CombinedRelicActive) {
        CombinedRelicActive = true;
        FireRelicActive = false;
        IceRelicActive = false;
        SetAreaOfEffect(AreaOfEffect() + 1.0 + FireAndIceRelic::BonusAreaOfEffect);
        UpdateAreaScale();
    }
}

// A creature that is gone resolves to null, so its entry cannot match the live creature asked
// about.
bool Elementalist::IsExcluded(const Creature* creature) const {
    return std::any_of(ExcludedCreatures.begin(), ExcludedCreatures.end(),
                       [creature](const CreatureRef& ref) { return ref.Get() == creature; });
}

void Elementalist::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!CanAttack()) return;
    if (FullMap) {
        CastNoTarget();
        return;
    }
    Creature* target = GetCurrentTarget();
    // A current target that another carriage has since claimed is given up here too, not just a
    // missing one.
    if (!target || IsExcluded(target)) {
        // The dead and the gone are never picked nor fallen back on, so dropping them changes no
        // pick under any targeting; kept, they would pile up under LargestClump for the
        // carriage's whole life.
        std::erase_if(ExcludedCreatures, [](const CreatureRef& ref) { return !ref.Get() || !ref.Get()->IsAlive(); });
        target = AcquireTarget(ExcludedCreatures);
        if (!target) {
            // With nothing unclaimed to pick, the first claimed creature in range is taken, in
            // list order, so that exclusions do not leave the carriage idle.
            for (const CreatureRef& ref : ExcludedCreatures)
                if (Creature* creature = ref.Get(); creature && IsInRangeOfTarget(creature)) {
                    target = creature;
                    break;
                }
            if (!target) return;
        }
        const CreatureRef picked(target);
        AcquiredTarget.Emit(target);
        // A listener may have struck or removed it.
        target = picked.Get();
    }
    // Returning here does not start the attack timer, so the next frame tries again at once.
    if (!target || !IsInRangeOfTarget(target)) return;
    LookAt(target->GetGlobalPosition());
    Cast(target, delta);
}

// Builds a field, hands its ownership to the scene, scales it and connects its ticks. It returns
// null when the scene, the layout or the instance is lacking; the callers then stop before
// Launched, so a failed cast uses up neither the element nor the attack timer.
ElementalistProjectile* Elementalist::MakeField() {
    GameScene* scene = GameScene::Instance();
    if (!scene) return nullptr;
    if (!_FieldLayout) _FieldLayout = Global::Resources().GetAs<Engine::Layout>(ElementalistProjectile::LayoutPath);
    if (!_FieldLayout) return nullptr;
    std::unique_ptr<ElementalistProjectile> made = _FieldLayout->InstantiateAs<ElementalistProjectile>();
    if (!made) return nullptr;
    // The raw pointer is taken before the move, which leaves the owning pointer empty.
    ElementalistProjectile* field = made.get();
    scene->AddChild(std::move(made));
    const float scale = static_cast<float>(AreaOfEffectScale);
    field->SetScale({scale, scale});
    Engine::WeakRef<ElementalistProjectile> ref(field);
    // The handler is chosen when the field is made: one already out keeps its handler even if the
    // combined relic arrives before its last tick.
    if (CombinedRelicActive)
        field->Tick.Connect(this, [this, ref](const std::vector<CreatureRef>& creatures) {
            if (ElementalistProjectile* f = ref.Get()) OnCombinedFieldTick(creatures, f);
        });
    else
        field->Tick.Connect(this, [this, ref](const std::vector<CreatureRef>& creatures) {
            if (ElementalistProjectile* f = ref.Get()) OnFieldTick(creatures, f);
        });
    return field;
}

// A relic flag pins the element, with ice tested first; with neither set, the element flips after
// each cast.
void Elementalist::AdvanceElement() {
    if (IceRelicActive) NextElement = ElementalType::Ice;
    else if (FireRelicActive) NextElement = ElementalType::Fire;
    else NextElement = NextElement == ElementalType::Ice ? ElementalType::Fire : ElementalType::Ice;
}

// Must come after the field is fired: Fire and FireHitFullMap take NextElement as it stands, and
// advancing it earlier would launch the wrong element.
void Elementalist::Launched(ElementalistProjectile&) {
    AdvanceElement();
    if (_CastSprite) {
        _CastSprite->Show();
        _CastSprite->Play(CastAnimation);
    }
    TriggerAttackTimer();
}

void Elementalist::Cast(Creature* target, double delta) {
    if (!target) return;
    ElementalistProjectile* field = MakeField();
    if (!field) return;
    // About a second ahead at any game speed: the frame time already counts game time.
    const double speed = Global::GetGameSpeed();
    // At 60 frames a second and game speed 2 the delta is 1/30, so 1/30 * 60 / 2 = 1. A speed of
    // zero or less is replaced by 1 to avoid dividing by it.
    const double look_ahead = delta * LookAheadFrames / (speed > 0.0 ? speed : 1.0);
    field->Fire(PredictPosition(target, look_ahead), CastDurationSeconds, NextElement,
                std::min(EffectOpacity, LowEffectMode ? 0.05 : _MaxOpacity));
    Launched(*field);
}

void Elementalist::CastNoTarget() {
    ElementalistProjectile* field = MakeField();
    if (!field) return;
    // Outside low effect mode a random draw lets some whole-map fields reach 0.07 while the rest
    // stay at 0.01. EffectOpacity can only lower this further.
    const double cap = LowEffectMode ? 0.02 : (Rand::Chance1In5() ? 0.07 : 0.01);
    field->FireHitFullMap(CastDurationSeconds, NextElement, std::min(EffectOpacity, cap));
    Launched(*field);
}

void Elementalist::_OnCastAnimationFinished() {
    if (_CastSprite) _CastSprite->Hide();
}

// The time the field has left plus one tick, so a debuff laid now reaches past the field's end.
// Late ticks would give very little, so 3 s is the least.
double Elementalist::DebuffSeconds(const ElementalistProjectile& field) {
    return std::max(field.Duration - field.TimeElapsedSeconds + ElementalistProjectile::TickTime, MinimumFreezeDuration);
}

template <class Strike>
void Elementalist::ForEachTickTarget(const std::vector<CreatureRef>& creatures, Strike&& strike) {
    _TickTargets.clear();
    if (FullMap) {
        if (GameScene* scene = GameScene::Instance())
            for (Creature* creature : scene->creatures.Slots())
                if (creature && creature->ReadyToFight && creature->IsAlive()) _TickTargets.emplace_back(creature);
    } else {
        _TickTargets.assign(creatures.begin(), creatures.end());
    }
    // A strike may kill, and a kill may bring creatures or take them away: the list is a copy
    // and each entry is looked up again.
    const double area = AreaOfEffect();
    SetAreaOfEffect(0.0);
    for (const CreatureRef& ref : _TickTargets) {
        Creature* creature = ref.Get();
        if (!creature || !creature->IsInsideTree() || !creature->IsAlive()) continue;
        strike(*creature);
    }
    SetAreaOfEffect(area);
}

namespace {
// Damages first, then lays the debuff on a survivor that does not carry it yet, so a running one
// is not renewed. A negative debuff means damage only. The reference is tested before the creature
// is touched again, since the damage may have removed it.
void StrikeAndLay(DefensiveCarriage& carriage, Creature& creature, double damage, int debuff, double seconds) {
    const CreatureRef struck(&creature);
    const bool killed = carriage.InflictDamage(&creature, damage);
    if (killed || debuff < 0 || !struck.Get() || creature.HasDebuff(debuff)) return;
    creature.ApplyDebuff(debuff, {{"TimeToExpireSecs", Engine::Variant(seconds)}});
}
} // namespace

void Elementalist::OnFieldTick(const std::vector<CreatureRef>& creatures, ElementalistProjectile* field) {
    if (!field) return;
    // Rolled once per tick, so all creatures struck by this tick are dealt the same figure. With d
    // = 100, plain fire deals 100 and lays nothing, while plain ice deals 25 and freezes.
    const double d = CalculateAttackDamage();
    const double t = DebuffSeconds(*field);
    double damage = d;
    int debuff = -1;
    double seconds = 0.0;
    if (field->Element == ElementalType::Fire) {
        // The fire relic's stun has a fixed length; the ice freeze below depends on how much of
        // the field is left.
        if (FireRelicActive) {
            damage = d * (1.0 + ElementalistFireRelic::BonusFireDamagePercent);
            debuff = Debuff::Stunned;
            seconds = ElementalistFireRelic::StunDuration;
        }
    } else {
        debuff = Debuff::Frozen;
        damage = 0.25 * d;
        seconds = t;
        if (IceRelicActive) {
            damage = 0.25 * (1.0 + ElementalistIceRelic::BonusIceDamagePercent) * d;
            seconds = t * (1.0 + ElementalistIceRelic::BonusFreezingDuration);
        }
    }
    ForEachTickTarget(creatures, [&](Creature& creature) { StrikeAndLay(*this, creature, damage, debuff, seconds); });
}

// Unlike the plain tick, ice is not cut to a quarter here: both elements deal the same raised
// damage and share one duration, and the element decides only between stun and freeze.
void Elementalist::OnCombinedFieldTick(const std::vector<CreatureRef>& creatures, ElementalistProjectile* field) {
    if (!field) return;
    const double damage = CalculateAttackDamage() * (1.0 + FireAndIceRelic::BonusDamage);
    const double seconds = DebuffSeconds(*field) * (1.0 + FireAndIceRelic::BonusFreezeDurationPercent);
    const int debuff = field->Element == ElementalType::Fire ? Debuff::Stunned : Debuff::Frozen;
    ForEachTickTarget(creatures, [&](Creature& creature) { StrikeAndLay(*this, creature, damage, debuff, seconds); });
}
