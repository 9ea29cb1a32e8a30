/*
 * Turns a weapon's overkill into chained explosions and counts their damage in a DPS meter.
 * Acquiring or loading the relic computes its figures and hooks the train's weapons; a hooked
 * weapon's kill then leads through OnCreatureKilled to Explode. Enabled is held false while a
 * chain runs, so kills made by the blasts feed the work list and don't start chains of their own.
 */
#include "Global/Relics/ExplosiveOverkill.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/MinorExplosion.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

ExplosiveOverkill::ExplosiveOverkill() : Relic(Key) {
    Rarity = RelicRarity::Rare;
    SetProcess(true);
}

// Must run again whenever Count changes. GetAreaOfEffectRadius gives a diameter, so 125 becomes a
// Radius of 62.5.
void ExplosiveOverkill::_Compute() {
    DamageRate = GetDamageRate(Count);
    Radius = GetAreaOfEffectRadius(Count) / 2.0;
}

void ExplosiveOverkill::OnAcquired() {
    _Compute();
    _Listen();
}

Engine::ErrorCode ExplosiveOverkill::LoadState(Engine::BinaryReader& file) {
    // The base state loads first because _Compute reads Count. On an error nothing is computed or
    // connected.
    const Engine::ErrorCode code = Relic::LoadState(file);
    if (code != Engine::ErrorCode::Ok) return code;
    _Compute();
    _Listen();
    return code;
}

void ExplosiveOverkill::_Listen() {
    Train* train = Global::Player();
    // Without a train the flag stays false, so a later call can still connect; once it is set,
    // further calls do nothing.
    if (!train || _Listening) return;
    _Listening = true;
    train->CarriageAdded.Connect(this, [this](TrainCarriage* carriage) { Hook(carriage); });
    for (std::size_t i = 1; i < train->Carriages.size(); ++i) Hook(train->Carriages[i]);
}

void ExplosiveOverkill::Hook(TrainCarriage* carriage) {
    DefensiveCarriage* weapon = carriage ? carriage->DefCarriage() : nullptr;
    // Written as a negated comparison so that a NaN damage is turned away too.
    if (!weapon || !(weapon->Damage() > 0.0)) return;
    // Entries of freed weapons go first, which keeps the list from growing as carriages come and
    // go.
    std::erase_if(_Hooked, [](const Engine::WeakRef<DefensiveCarriage>& ref) { return ref.Get() == nullptr; });
    if (std::any_of(_Hooked.begin(), _Hooked.end(), [weapon](const auto& ref) { return ref.Get() == weapon; })) return;
    _Hooked.emplace_back(weapon);
    // The handler holds a weak reference, not the raw pointer, and drops the kill if the weapon is
    // gone.
    weapon->CreatureKilled.Connect(this, [this, ref = Engine::WeakRef<DefensiveCarriage>(weapon)](Creature* creature) {
        // A relic replaced by a load stays connected until it is freed; only the bar's own reacts.
        if (DefensiveCarriage* w = ref.Get(); w && FindOwned(Key) == this) OnCreatureKilled(creature, w);
    });
}

void ExplosiveOverkill::OnCreatureKilled(Creature* creature, DefensiveCarriage* weapon) {
    if (!Enabled || !creature || !weapon) return;
    const double overkill = creature->Overkill();
    if (!(overkill > 0.0)) return;
    Enabled = false;
    // The victim is excluded from the start, so its own explosion can't strike it.
    std::vector<CreatureRef> exclude{CreatureRef(creature)};
    const double total = Explode(*weapon, creature->GetGlobalPosition(), overkill * DamageRate, exclude);
    if (std::abs(total) > 1e-9) DPS.AddDamage(total);
    Enabled = true;
}

// An overkill of 40 at rate 1.25 arrives here as 50 damage. If that blast kills a creature with 20
// overkill, a blast of 25 is queued at that creature's position.
double ExplosiveOverkill::Explode(DefensiveCarriage& first_weapon, Engine::Vector2 at, double damage, std::vector<CreatureRef>& exclude) {
    GameScene* scene = GetGameScene();
    if (!scene) return 0.0;
    const Engine::WeakRef<DefensiveCarriage> weapon_ref(&first_weapon);
    // One pending explosion: where the creature died and the overkill it took then.
    struct Blast {
        Engine::Vector2 at;
        double damage;
    };
    std::vector<Blast> pending{{at, damage}};
    std::vector<Blast> ring_chain;
    double total = 0.0;
    while (!pending.empty()) {
        // Copied, since pop_back destroys the element.
        const Blast blast = pending.back();
        pending.pop_back();
        DefensiveCarriage* weapon = weapon_ref.Get();
        if (!weapon) break;
        MinorExplosion::Create(blast.at, Radius);
        const std::vector<Creature*> found = scene->GetCreaturesInRadius(blast.at, Radius, exclude);
        // Held as references because a hit in this loop can remove creatures that come later in
        // the ring.
        std::vector<CreatureRef> ring(found.begin(), found.end());
        ring_chain.clear();
        for (const CreatureRef& ref : ring) {
            Creature* creature = ref.Get();
            // Gone since the ring was taken (killed by an earlier hit of this ring, perhaps
            // back in its pool and leased again).
            if (!creature || !creature->IsAlive()) continue;
            weapon = weapon_ref.Get();
            // Leaves the ring only; the check at the top of the outer loop then ends the chain,
            // and the damage dealt so far is still returned.
            if (!weapon) break;
            const bool killed = weapon->InflictDamage(creature, blast.damage);
            total += weapon->LastTotalDamage;
            if (killed && creature->Overkill() > 0.0) {
                // Later blasts skip this creature. A kill without overkill is neither excluded nor
                // chained.
                exclude.push_back(ref);
                ring_chain.push_back({creature->GetGlobalPosition(), creature->Overkill() * DamageRate});
            }
        }
        // Depth first in the ring's kill order: the first kill's chain runs before the second's.
        for (auto it = ring_chain.rbegin(); it != ring_chain.rend(); ++it) pending.push_back(*it);
    }
    return total;
}

void ExplosiveOverkill::Process(double delta) {
    Relic::Process(delta);
    DPS.UpdateGameTime(delta);
}

std::string ExplosiveOverkill::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"damage_rate", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::FormatPercent(GetDamageRate(n)); })},
                             {"radius", CountedValue(count, preview, [](std::int64_t n) {
                                  // Shows the full diameter, not the halved Radius that the blasts
                                  // use.
                                  return NumberFormat::FormatFloat(GetAreaOfEffectRadius(n), 1);
                              })}});
}

std::string ExplosiveOverkill::GetTooltipText() const {
    return fmt::format("{}\n\n{}: {}", GetFormattedDescription(false), Engine::Tr("UI_DPS_METER"), NumberFormat::Format(DPS.GetDamagePerSecond()));
}
