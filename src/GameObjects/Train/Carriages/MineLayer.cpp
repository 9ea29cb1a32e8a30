/*
 * Every cooldown lays a batch of mines, each aimed at a creature not yet taken in that batch where
 * one is found. The mines then act on their own and report back through two signals: Explode leads
 * to the area damage and the slow, and both Explode and Expired lower the live count that LayMine
 * checks against the limit.
 */
#include "GameObjects/Train/Carriages/MineLayer.h"

#include <algorithm>
#include <memory>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/Mine.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Relics/MineMasterRelic.h"
#include "Scenes/GameScripts/GameScene.h"

MineLayer::MineLayer() : DefensiveCarriage("MineLayer") { SetIsEffectOpacityConfigurable(true); }

// The carriage shell's star level wins; the unit's own copy serves only when the parent is no
// TrainCarriage.
std::int64_t MineLayer::StarLevel() const {
    const auto* shell = dynamic_cast<const TrainCarriage*>(GetParent());
    return shell ? shell->StarLevel : _StarLevel;
}

void MineLayer::EnterTree() {
    // Taken on entering the tree, where the parent shell can be asked: star 3 gives max(1, 1 x 3)
    // = 3 mines.
    MinesPerAttack = std::max<std::int64_t>(InitialMineCount, MinesPerStarLevel * StarLevel());
    DefensiveCarriage::EnterTree();
}

void MineLayer::OnRelicsChanged() { UpdateRelics(); }

void MineLayer::UpdateRelics() { MineMasterHeld = MineMasterRelic::IsOwned(); }

void MineLayer::ApplyStarLevelScaling(std::int64_t star_level) {
    _StarLevel = star_level;
    if (star_level < 2) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + 0.33 * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + 1.0 * m));
    const double base_area = _base_stats.AreaOfEffect.value_or(0.0);
    SetAreaOfEffect(base_area * (1.0 + 0.25 * m));
    const float scale = static_cast<float>(1.0 + AreaOfEffect() / base_area);
    MineScaling = {scale, scale};
}

void MineLayer::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!CanAttack() || !GameScene::Instance()) return;
    // The cooldown starts before any mine is laid, so it runs even without a target or at the mine
    // limit.
    TriggerAttackTimer(false);
    std::vector<CreatureRef> taken;
    for (std::int64_t i = 0; i < MinesPerAttack; ++i) {
        Creature* target = AcquireTarget(taken);
        // A null target is passed on deliberately: the mine then lands near the carriage.
        LayMine(target);
        if (MinesPerAttack > 1 && target) AddExclusion(taken, target);
    }
}

// A mine is counted once when laid but lowered on each blast, so three blasts take off 3 for 1
// added; the floor keeps the count from going negative.
void MineLayer::LowerLiveCount() { LiveMines = std::max<std::int64_t>(0, LiveMines - 1); }

void MineLayer::LayMine(Creature* creature) {
    GameScene* scene = GameScene::Instance();
    // With 199 live mines one more is laid; with 200 none.
    if (!scene || LiveMines + 1 > HardMineLimit) return;
    if (!_MineLayout) _MineLayout = Global::Resources().GetAs<Engine::Layout>(Mine::LayoutPath);
    std::unique_ptr<Mine> mine = _MineLayout ? _MineLayout->InstantiateAs<Mine>() : nullptr;
    if (!mine) return;
    ++LiveMines;
    mine->SetScale(MineScaling);
    if (MineMasterHeld) mine->number_of_explosions = 1 + static_cast<int>(MineMasterRelic::HeldNumberOfExplosions());
    // Connected before the mine is placed and enters the scene, so no signal is missed. Explode
    // stays connected for repeated blasts, while Expired counts once.
    mine->Explode.Connect(this, [this](Creature* struck) { OnMineExploded(struck); });
    mine->Expired.Connect(this, &MineLayer::LowerLiveCount, Engine::ConnectOneShot);
    const Mine::Placer placer{GetGlobalPosition(), StarLevel(), MinRange(), MaxRange(), EffectOpacity};
    Mine::Target target;
    if (creature) target = creature;
    mine->Place(placer, GetGlobalPosition(), target, true, LowEffectMode);
    // The scene takes ownership here, so the mine must be fully set up before this line.
    scene->AddChild(std::move(mine));
}

std::vector<Creature*> MineLayer::OnMineExploded(Creature* creature) {
    // Lowered before the null check, so a blast without a creature still counts.
    LowerLiveCount();
    if (!creature) return {};
    std::vector<Creature*> struck = InflictAreaOfEffectDamage(creature->MapPosition());
    if (!MineMasterHeld) return struck;
    // Creatures come from the pool and stay in memory; those the blast killed are skipped.
    for (Creature* hit : struck)
        if (hit && hit->IsAlive()) hit->ApplySlow(MineMasterRelic::SlowAmount, MineMasterRelic::SlowTimeSeconds);
    return struck;
}
