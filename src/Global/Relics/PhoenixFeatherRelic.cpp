/*
 * Saves the objective from one death. While the relic is held, a handler registered with GameScene
 * waits for the objective's death; it then restores the health, grants immunity, sets off a nova
 * and marks the relic as spent. _Token tracks the registration and _Enabled the unused charge, and
 * only the charge is saved. Acquiring and loading both register the handler, while losing,
 * spending or destroying the relic removes it.
 */
#include "Global/Relics/PhoenixFeatherRelic.h"

#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Items/PhoenixNova.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Relics/RelicSaveFields.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

PhoenixFeatherRelic::PhoenixFeatherRelic() : Relic(Key) {
    Rarity = RelicRarity::Rare;
    IsUnique = true;
}

PhoenixFeatherRelic::~PhoenixFeatherRelic() { _Unregister(); }

void PhoenixFeatherRelic::EnterTree() {
    Relic::EnterTree();
    Global::Resources().BackgroundLoad(NovaSound);
    // After the base's request for the normal picture: a relic loaded spent shows its disabled one.
    Defer([](Relic& relic) {
        auto& self = static_cast<PhoenixFeatherRelic&>(relic);
        if (!self._Enabled) self.StreamLoadTexture(self.IconPath(true));
    });
}

void PhoenixFeatherRelic::_Register() {
    // Drops an earlier registration first, so that repeated calls leave one handler and no lost
    // token.
    _Unregister();
    // The handler holds a weak reference, so a call after the relic is gone returns false and does
    // not touch freed memory.
    _Token = GameScene::RegisterOnObjectiveDeathHandler([self = Engine::WeakRef<PhoenixFeatherRelic>(this)] {
        PhoenixFeatherRelic* relic = self.Get();
        return relic && relic->OnObjectiveDeath();
    });
}

void PhoenixFeatherRelic::_Unregister() {
    // 0 means that no handler is registered, which makes repeated calls harmless, such as the
    // destructor's after OnLost.
    if (_Token == 0) return;
    GameScene::UnregisterOnObjectiveDeathHandler(_Token);
    _Token = 0;
}

void PhoenixFeatherRelic::OnAcquired() {
    _Enabled = true;
    _Register();
}

void PhoenixFeatherRelic::OnLost() { _Unregister(); }

bool PhoenixFeatherRelic::OnObjectiveDeath() {
    if (!_Enabled) return false;
    // Without an objective the healing is skipped, but the nova still fires and the charge is
    // still spent.
    if (InfinitePowerSource* objective = GetObjective()) {
        objective->SetHealth(objective->MaxHealth);
        objective->MakeImmune(ImmuneTime);
    }
    ActivateNova();
    _Enabled = false;
    StreamLoadTexture(IconPath(true));
    // Inside the objective's own call: it walks a copy of its handlers.
    _Unregister();
    return true;
}

void PhoenixFeatherRelic::ActivateNova() {
    GameScene* scene = GetGameScene();
    if (!scene) return;
    Sounds::PlayInGameSoundEffect(std::string(NovaSound));
    // The base damage is twice the current maximum health of a weak enemy of the Alt spawn type,
    // or of the Default type when the first yields nothing above 0.
    double base = 2.0 * GameScene::GetCurrentMaxHealthOfEnemyType(CreatureType::Weak, CreatureSpawnType::Alt);
    if (base <= 0.0) base = 2.0 * GameScene::GetCurrentMaxHealthOfEnemyType(CreatureType::Weak, CreatureSpawnType::Default);
    if (base < 0.0) base = 0.0;
    const Engine::Vector2 centre = GetObjectivePosition();
    // A snapshot: the damage below may kill, free and lease creatures again.
    std::vector<CreatureRef> targets;
    for (Creature* creature : scene->creatures)
        if (creature && creature->IsAlive()) targets.emplace_back(creature);
    for (const CreatureRef& ref : targets) {
        Creature* creature = ref.Get();
        // Tested again for each target, because damage to an earlier one may have ended this one
        // too.
        if (!creature || !creature->IsAlive()) continue;
        const Engine::Vector2 at = creature->GetGlobalPosition();
        const Engine::Vector2 away = at - centre;
        const double d2 = static_cast<double>(away.x) * away.x + static_cast<double>(away.y) * away.y;
        if (d2 > NovaMaxRangeSquared) continue;
        // Runs from 0 at the centre to 1 at the edge of the range, with the square of the
        // distance. At half the range it is 0.25, so the push there has 75 % of NovaMaxStrength.
        const double f = d2 / NovaMaxRangeSquared;
        creature->Displace(at + away, NovaMaxStrength * (1.0 - f), false, false);
        // The push may have freed the creature or leased it again; the damage must not reach
        // whatever now stands in its place.
        if (ref.Get() != creature) continue;
        creature->InflictDamage(base * f, false, {}, DamageSource);
    }
    PhoenixNova::Create(centre);
}

std::string PhoenixFeatherRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"immune", WrapValueColor(NumberFormat::FormatFloat(ImmuneTime, 0))}});
}

Engine::ErrorCode PhoenixFeatherRelic::SaveState(Engine::BinaryWriter& file) const {
    if (const Engine::ErrorCode code = Relic::SaveState(file); code != Engine::ErrorCode::Ok) return code;
    file.WriteBool(_Enabled);
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode PhoenixFeatherRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    RelicSaveFields fields(file, Key);
    const bool enabled = fields.Bool();
    // An invalid record returns before the charge is changed or a handler registered.
    if (!fields.Ok()) return Engine::ErrorCode::InvalidData;
    _Enabled = enabled;
    StreamLoadTexture(_Enabled ? std::string() : IconPath(true));
    // Also runs for a spent relic, whose handler then returns false at the _Enabled test.
    _Register();
    return Engine::ErrorCode::Ok;
}
