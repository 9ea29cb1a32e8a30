/*
 * Discs are child nodes of the carriage, created once through a deferred call and then found again
 * by scanning the children instead of being kept in a list. Their signals drive the combat: a hit
 * deals damage, and a full charge attempts a lightning strike. A strike that finds no target puts
 * its disc in PendingDischarge, which Process retries each frame while charge mode is on. Star
 * level, width and orbit values are read when the discs are made, so scaling has to come before
 * that to shape them, whereas damage is read at each hit.
 */
#include "GameObjects/Train/Carriages/Disc.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "Engine/Core/Deferred.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/DiscProjectile.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Relics/ChargedDiscsRelic.h"
#include "Scenes/GameScripts/GameScene.h"

Disc::Disc() : DefensiveCarriage("Disc") { SetIsEffectOpacityConfigurable(true); }

// Levels below 1 count as 1, so there is always at least one disc. Star 5 gives 1 + 2 x 4 = 9;
// star 17 reaches 33 and higher levels stay there.
std::int64_t Disc::DiscCount(std::int64_t star_level) {
    const std::int64_t star = std::max<std::int64_t>(star_level, 1);
    return std::min(BaseDiscCount + DiscsPerStarLevel * (star - 1), MaxDiscs);
}

// Star 1 and below use a multiplier of 0 and keep the base width of 48. A multiplier of 4 gives 48
// x 2 = 96.
double Disc::DiscWidthFor(std::int64_t star_level) {
    const double m = star_level <= 1 ? 0.0 : GetDefaultMultiplier(star_level);
    return std::min(BaseDiscWidth * (1.0 + AreaOfEffectScaling * m), MaxDiscWidth);
}

// Discs queued for deletion are still children until they are freed, so they are filtered out
// here.
std::vector<DiscProjectile*> Disc::DiscsOf(const Engine::Node& unit) {
    std::vector<DiscProjectile*> discs;
    for (Engine::Node* child : unit.GetChildren())
        if (auto* disc = dynamic_cast<DiscProjectile*>(child); disc && !disc->IsQueuedForDeletion()) discs.push_back(disc);
    return discs;
}

// Only builds and places the discs; connecting signals, opacity and size are left to the caller.
// Without the layout the result is empty.
std::vector<DiscProjectile*> Disc::MakeDiscs(DefensiveCarriage& unit, std::int64_t star_level) {
    std::vector<DiscProjectile*> made;
    const std::shared_ptr<Engine::Layout> layout = Engine::LayoutRegistry::Get().Make(DiscLayoutPath);
    if (!layout) return made;
    const std::int64_t count = DiscCount(star_level);
    // The count is at least 1, so the division is sound; three discs at star 2 stand 120 degrees
    // apart.
    const double step = 2.0 * std::numbers::pi / static_cast<double>(count);
    // Fixed now: a later change of the attack rate leaves the orbit as it is.
    const double orbit_speed = unit.AttackSpeed();
    // No extra spin at star 1; star 3 gives 2 x 30 = 60 degrees a second.
    const double spin = RotationSpeedPerStarLevel * static_cast<double>(std::max<std::int64_t>(star_level, 1) - 1);
    made.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        std::unique_ptr<DiscProjectile> disc = layout->InstantiateAs<DiscProjectile>();
        if (!disc) break;
        // Ownership moves to the unit here, so the returned pointers only borrow the discs.
        auto* placed = static_cast<DiscProjectile*>(unit.AddChild(std::move(disc)));
        placed->StartOrbit(static_cast<double>(i) * step, orbit_speed, unit.MaxRange(), spin, star_level);
        made.push_back(placed);
    }
    return made;
}

void Disc::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    _StarLevel = star_level;
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    // A base range of 500 with a multiplier of 2 would be 500 x 1.3 = 650 and is held at 600.
    SetMaxRange(std::min(_base_stats.MaxRange.value_or(0.0) * (1.0 + MaxRangeScaling * m), RangeCap));
    _DiscWidth = DiscWidthFor(star_level);
}

void Disc::EnterTree() {
    DefensiveCarriage::EnterTree();
    // Dropping the old connection first keeps a carriage that enters the tree again from being
    // notified twice.
    _ConfigConnection.Disconnect();
    // Only in a running game (a unit made to read its stats, or shown outside a run, has none).
    if (!GameScene::Instance() || !Global::Relics()) return;
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &Disc::OnConfigUpdated);
    // The carriage may be freed or taken out of the tree before the deferred call runs, hence the
    // weak reference and the tree check.
    Engine::CallDeferred([self = Engine::WeakRef<Disc>(this)] {
        Disc* unit = self.Get();
        if (!unit || !unit->IsInsideTree()) return;
        // Discs live as long as the unit: entering again keeps the ones it has.
        if (unit->Discs().empty()) unit->CreateDiscs();
        // Brings discs kept from an earlier stay in line with the relic as it is now; freshly made
        // ones already match.
        unit->_OnRelicsUpdated();
    });
}

void Disc::ExitTree() {
    _ConfigConnection.Disconnect();
    DefensiveCarriage::ExitTree();
}

double Disc::_Opacity() const { return std::min(LowEffectMode ? LowEffectsOpacity : 1.0, EffectOpacity); }

void Disc::CreateDiscs() {
    _ChargeMode = ChargedDiscsRelic::IsOwned();
    // Growth is added to the scale the disc already has: a width of 72 gives 72 / 48 - 1 = 0.5,
    // turning a scale of 1 into 1.5.
    const double grow = _DiscWidth / BaseDiscWidth - 1.0;
    for (DiscProjectile* disc : MakeDiscs(*this, _StarLevel)) {
        disc->SetOpacity(_Opacity());
        disc->Engine::Area2D::SetScale(disc->GetScale() + Engine::Vector2{static_cast<float>(grow), static_cast<float>(grow)});
        disc->Hit.Connect(this, [this, disc](Creature* creature) { OnDiscHit(creature, disc); });
        // Deferred, so the strike runs after the disc has finished emitting the signal, not in the
        // middle of it.
        disc->FullyCharged.Connect(this, [this, disc] { OnChargedStrikeReady(disc); }, Engine::ConnectDeferred);
        disc->IsChargeMode = _ChargeMode;
        disc->SetLightningLinesToUse(1);
    }
}

// An uncharged disc takes the shared projectile path. A charged one raises the damage before the
// attack calculation and inflicts it directly.
void Disc::OnDiscHit(Creature* creature, DiscProjectile* disc) {
    if (!creature) return;
    if (!disc || !disc->IsFullyCharged) {
        OnProjectileHitHandler(creature);
        return;
    }
    InflictDamage(creature, CalculateAttackDamage(true, Damage() * (1.0 + ChargedDiscsRelic::DamageIncrease)));
}

// Tries at once and queues the disc only if the strike has to wait; the search keeps a disc from
// being listed twice.
void Disc::OnChargedStrikeReady(DiscProjectile* disc) {
    if (!disc || TryDischarge(disc)) return;
    const Engine::WeakRef<DiscProjectile> ref(disc);
    if (std::find(PendingDischarge.begin(), PendingDischarge.end(), ref) == PendingDischarge.end()) PendingDischarge.push_back(ref);
}

bool Disc::TryDischarge(DiscProjectile* disc) {
    // A vanished disc or a lapsed charge counts as done, so the caller drops it from the list.
    // False means keep waiting.
    if (!disc || !disc->IsFullyCharged) return true;
    GameScene* scene = GameScene::Instance();
    if (!scene) return false;
    // Inflicting damage can remove the disc or the target, so both are held through handles and
    // the target's position is copied beforehand.
    const Engine::WeakRef<DiscProjectile> keep(disc);
    Creature* target = scene->GetStrongestCreatureFromPoint(disc->GetGlobalPosition(), 0.0,
                                                            ChargedDiscsRelic::Radius * ChargedDiscsRelic::Radius);
    if (!target || !target->IsAlive() || !target->ReadyToFight) return false;
    const Engine::Vector2 at = target->GetGlobalPosition();
    const CreatureRef struck(target);
    const double damage = CalculateAttackDamage(true, Damage() * ChargedDiscsRelic::LightningDamageStrikeFactor);
    // InflictDamage returns true on a kill, so only a survivor that still exists is stunned.
    if (!InflictDamage(target, damage))
        if (Creature* still = struck.Get()) still->ApplyStun(ChargedDiscsRelic::StunTimeSeconds);
    // The strike leaves the charge as it is: the disc cuts harder until it lapses.
    if (DiscProjectile* alive = keep.Get()) alive->LightningStrike(at);
    return true;
}

void Disc::_OnRelicsUpdated() {
    const bool owned = ChargedDiscsRelic::IsOwned();
    // Without a change there is nothing to pass on to the discs, which makes repeated calls cheap.
    if (owned == _ChargeMode) return;
    _ChargeMode = owned;
    for (DiscProjectile* disc : Discs()) disc->IsChargeMode = owned;
}

// Opacity is worked out again because it depends on the low effect mode as well as the carriage's
// own setting.
void Disc::OnConfigUpdated() {
    const double opacity = _Opacity();
    for (DiscProjectile* disc : Discs()) disc->SetOpacity(opacity);
}

void Disc::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!_ChargeMode || PendingDischarge.empty()) return;
    // Last to first, so that a disc leaving the list leaves the rest in place.
    for (std::size_t i = PendingDischarge.size(); i-- > 0;) {
        if (i >= PendingDischarge.size()) continue; // a strike's listeners changed the list
        // A disc that has been freed yields null here, which TryDischarge reports as done, so its
        // entry is erased.
        DiscProjectile* disc = PendingDischarge[i].Get();
        if (TryDischarge(disc) && i < PendingDischarge.size()) PendingDischarge.erase(PendingDischarge.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
