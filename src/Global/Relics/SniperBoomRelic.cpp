/*
 * Turns a sniper's kill into a blast around the victim and tracks the damage it deals. Acquiring
 * and loading compute the stack values and call _Listen, which hooks the snipers on the train and
 * those added later. A hooked sniper's CreatureKilled signal leads to OnCreatureKilled, which
 * damages the creatures in reach through that sniper. Enabled is the shared gate that stops those
 * hits from starting another blast.
 */
#include "Global/Relics/SniperBoomRelic.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/MinorExplosion.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

SniperBoomRelic::SniperBoomRelic() : Relic(Key) {
    IsUnique = false;
    SetProcess(true);
}

// With 3 stacks this is 0.75 x (1 + 0.5 x 2) = 1.5, or 150 % of the sniper's last damage.
double SniperBoomRelic::CalculateDamagePercent(std::int64_t count) {
    return BasePercentDamagePerCount * (1.0 + DamageScaling * static_cast<double>(EffectiveCount(count) - 1));
}

double SniperBoomRelic::CalculateAreaOfEffectRadius(std::int64_t count) {
    return BaseAreaOfEffect * (1.0 + AreaOfEffectScaling * static_cast<double>(EffectiveCount(count) - 1));
}

void SniperBoomRelic::_Compute() {
    DamagePercent = CalculateDamagePercent(Count);
    // The formula yields a diameter, while the creature search takes a radius: 125 becomes 62.5 at
    // one stack, and 187.5 becomes 93.75 at three.
    AreaOfEffect = CalculateAreaOfEffectRadius(Count) / 2.0;
}

void SniperBoomRelic::_RefreshOpacity() { EffectOpacity = Global::Config().GetCarriageEffectOpacity(SniperKey); }

void SniperBoomRelic::OnAcquired() {
    if (!Global::Player()) return;
    _Compute();
    Enabled = true;
    UpgradeOrAddCarriage(SniperKey);
    // Called after the sniper is handed out; the loop in _Listen picks up carriages already on the
    // train, and the signal covers later ones.
    _Listen();
}

Engine::ErrorCode SniperBoomRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    if (code != Engine::ErrorCode::Ok) return code;
    _Compute();
    Enabled = true;
    _Listen();
    return code;
}

void SniperBoomRelic::_Listen() {
    Train* train = Global::Player();
    if (!train || _Listening) return;
    _Listening = true;
    Global::Config().ConfigUpdated.Connect(this, [this] { _RefreshOpacity(); });
    // The signal only reports later config changes, so the present opacity is read once here.
    _RefreshOpacity();
    train->CarriageAdded.Connect(this, [this](TrainCarriage* carriage) { Hook(carriage); });
    // Walks a copy of the list, so a change to Carriages during the loop cannot invalidate the
    // iteration.
    for (TrainCarriage* carriage : std::vector<TrainCarriage*>(train->Carriages)) Hook(carriage);
}

// Can be called repeatedly for the same carriage. A second connection to one sniper would set off
// two blasts per kill, as Enabled is true again when the first has finished.
void SniperBoomRelic::Hook(TrainCarriage* carriage) {
    if (!carriage || carriage->Key != SniperKey) return;
    DefensiveCarriage* sniper = carriage->DefCarriage();
    if (!sniper) return;
    // Drops references to freed snipers so that the list does not keep growing.
    std::erase_if(_Hooked, [](const Engine::WeakRef<DefensiveCarriage>& ref) { return ref.Get() == nullptr; });
    if (std::any_of(_Hooked.begin(), _Hooked.end(), [sniper](const auto& ref) { return ref.Get() == sniper; })) return;
    _Hooked.emplace_back(sniper);
    sniper->CreatureKilled.Connect(this, [this, ref = Engine::WeakRef<DefensiveCarriage>(sniper)](Creature* creature) {
        // A relic replaced by a load stays connected until it is freed; only the bar's own reacts.
        if (DefensiveCarriage* s = ref.Get(); s && FindOwned(Key) == this) OnCreatureKilled(creature, s);
    });
}

void SniperBoomRelic::OnCreatureKilled(Creature* creature, DefensiveCarriage* sniper) {
    GameScene* scene = GetGameScene();
    if (!Enabled || !creature || !sniper || !scene) return;
    // InflictDamage below can kill and so bring control back here; the nested call then returns at
    // the check above. Every way out after this line must reach the reset at the end, or the relic
    // would stay silent.
    Enabled = false;
    const Engine::Vector2 at = creature->GetGlobalPosition();
    MinorExplosion::Create(at, AreaOfEffect, EffectOpacity);
    const CreatureRef victim(creature);
    // The victim is excluded, so only the creatures around it are hit.
    const std::vector<Creature*> found = scene->GetCreaturesInRadius(at, AreaOfEffect, std::span<const CreatureRef>(&victim, 1));
    // Weak references, because a hit may free a creature that is still waiting in the list.
    const std::vector<CreatureRef> ring(found.begin(), found.end());
    const Engine::WeakRef<DefensiveCarriage> sniper_ref(sniper);
    // Taken once before the loop, so the blast's own hits cannot alter the amount for later
    // targets. A last damage of 200 at one stack gives 150.
    const double damage = sniper->LastDamage * DamagePercent;
    double total = 0.0;
    for (const CreatureRef& ref : ring) {
        Creature* target = ref.Get();
        DefensiveCarriage* s = sniper_ref.Get();
        // Leaves the loop instead of returning, so the damage so far is still counted and Enabled
        // is set again.
        if (!s) break;
        if (!target || !target->IsAlive()) continue;
        s->InflictDamage(target, damage);
        // Read straight after each hit, before the next one can replace it.
        total += s->LastTotalDamage;
    }
    DPS.AddDamage(total);
    Enabled = true;
}

void SniperBoomRelic::Process(double delta) {
    Relic::Process(delta);
    // Advances the tracker's clock by game time, also in frames without a blast.
    DPS.UpdateGameTime(delta);
}

std::string SniperBoomRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"aoe", CountedValue(count, preview, [](std::int64_t n) {
                                  // Shows the full diameter, not the halved value used for the
                                  // search.
                                  return NumberFormat::FormatNumberWithSeparators(CalculateAreaOfEffectRadius(n), false);
                              })},
                             {"percent_damage", CountedValue(count, preview, [](std::int64_t n) {
                                  return NumberFormat::FormatPercent(CalculateDamagePercent(n));
                              })}});
}

std::string SniperBoomRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(SniperKey); }

std::string SniperBoomRelic::GetTooltipText() const {
    return fmt::format("{}\n\n{}: {}", GetFormattedDescription(false), Engine::Tr("UI_DPS_METER"), NumberFormat::Format(DPS.GetDamagePerSecond()));
}
