/*
 * Runs a timer that throws saw blades from the objective and routes their hits to the strongest
 * saw on the train. Process counts down and calls FireVolley, which needs both the layout
 * requested in EnterTree and a saw from _KnownSaw. Each blade's Hit signal returns to OnBladeHit,
 * which hands the creature and this relic to the saw. The stack values are cached by _Compute, so
 * it must run after each change of Count.
 */
#include "Global/Relics/RustyBladesRelic.h"

#include <vector>

#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/SawProjectile.h"
#include "GameObjects/Train/Carriages/Saw.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("RustyBladesRelic");
    return log;
}

} // namespace

RustyBladesRelic::RustyBladesRelic() : Relic(Key) {
    Rarity = RelicRarity::Uncommon;
    IsUnique = false;
    MaxCount = MaxStacks;
    CarriagesTargeted = {SawKey};
    SetProcess(true);
    _Compute();
}

std::int64_t RustyBladesRelic::HeldCount() {
    // The clamp keeps a held relic within 1 to 5, so a Count of 0 reads as 1 and a Count of 7 as
    // 5; 0 is left to mean that none is held.
    return OwnedValue<std::int64_t>(Key, 0, [](const Relic& relic) { return std::clamp<std::int64_t>(relic.Count, 1, MaxStacks); });
}

// With Count 3 this gives 3 blades, 9 bleeds and a period of max(2.0 - 2.0, 0.5) = 0.5 seconds.
void RustyBladesRelic::_Compute() {
    NumberOfBladesFired = GetNumberOfBladesFired(Count);
    NumberOfBleedsApplied = GetNumberOfBleedsApplied(Count);
    BladeAttackSpeed = GetBladeAttackSpeedSeconds(Count);
}

void RustyBladesRelic::OnAcquired() {
    _Compute();
    if (!Global::Player()) return;
    AddCarriageToTrain(SawKey, 1);
    _ListenToTrain();
    // The train signals are connected only after the saw is handed out, so its arrival need not
    // reach the handler; this call looks for it directly.
    RefreshStrongestSaw();
}

Engine::ErrorCode RustyBladesRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    if (code != Engine::ErrorCode::Ok) return code;
    _Compute();
    BladeTimer = 0.0;
    _ListenToTrain();
    // The train's carriages may still be settling in this frame.
    Defer([](Relic& relic) { static_cast<RustyBladesRelic&>(relic).RefreshStrongestSaw(); });
    return code;
}

void RustyBladesRelic::_ListenToTrain() {
    Train* train = Global::Player();
    // The flag is set only once a train exists, so a call made without one can be repeated later.
    if (!train || _ListeningToTrain) return;
    _ListeningToTrain = true;
    train->CarriageAdded.Connect(this, [this](TrainCarriage*) { RefreshStrongestSaw(); });
    train->CarriageRemoved.Connect(this, [this](TrainCarriage*) { RefreshStrongestSaw(); });
}

void RustyBladesRelic::RefreshStrongestSaw() {
    TrainCarriage* carriage = GetStrongestCarriageOfType(SawKey);
    // Without a saw carriage the reference is cleared, so an earlier saw is not kept.
    StrongestSaw = carriage ? dynamic_cast<Saw*>(carriage->TopNode()) : nullptr;
}

// Looks again once if the kept saw is no longer usable. The result can still be null, and callers
// must check it.
Saw* RustyBladesRelic::_KnownSaw() {
    if (!StrongestSaw.IsUsable()) RefreshStrongestSaw();
    return StrongestSaw.IsUsable() ? StrongestSaw.Get() : nullptr;
}

void RustyBladesRelic::EnterTree() {
    Relic::EnterTree();
    // Entering the tree again does not repeat the request. After a failed request the flag stays
    // set, and the cache check in FireVolley decides whether there is a layout.
    if (_LayoutRequested) return;
    _LayoutRequested = true;
    if (Global::Resources().BackgroundLoad(SawProjectile::LayoutPath) != Engine::ErrorCode::Ok)
        Logger().Error("The saw blade layout '{}' could not be loaded; the relic throws no blades of its own", SawProjectile::LayoutPath);
}

void RustyBladesRelic::Process(double delta) {
    Relic::Process(delta);
    BladeTimer -= delta;
    if (BladeTimer > 0.0) return;
    // Adding the period instead of assigning it carries the overshoot over: 0.05 left minus a 0.1
    // frame is -0.05, and the next wait is 1.95 of 2.0 seconds. The timer is renewed before the
    // volley, so one that throws nothing still costs a full period.
    BladeTimer += BladeAttackSpeed;
    FireVolley();
}

void RustyBladesRelic::FireVolley() {
    // The layout is kept once the cache holds it.
    if (!BladeLayout && _LayoutRequested && Global::Resources().IsCached(SawProjectile::LayoutPath))
        BladeLayout = Global::Resources().GetAs<Engine::Layout>(SawProjectile::LayoutPath);
    if (!BladeLayout) return;
    Saw* saw = _KnownSaw();
    GameScene* scene = GetGameScene();
    if (!saw || !scene) return;
    const Engine::Vector2 centre = GetObjectivePosition();
    std::vector<CreatureRef> aimed;
    aimed.reserve(static_cast<std::size_t>(NumberOfBladesFired));
    for (std::int64_t i = 0; i < NumberOfBladesFired; ++i) {
        // The creatures already aimed at are passed along so that each blade gets another target.
        // With 3 blades and 2 creatures in reach, two blades fly and the third ends the volley.
        Creature* target = scene->GetStrongestCreatureFromPoint(centre, 0.0, GameScene::MaxFloat, aimed);
        if (!target) return;
        aimed.emplace_back(target);
        std::unique_ptr<SawProjectile> made = BladeLayout->InstantiateAs<SawProjectile>();
        if (!made) {
            Logger().Error("The saw blade layout '{}' did not make a blade", SawProjectile::LayoutPath);
            return;
        }
        // Kept because made is empty after the move into AddChild, while the blade still has to be
        // fired.
        SawProjectile* blade = made.get();
        Engine::Color tint = blade->GetModulate();
        tint.a = static_cast<float>(saw->GetSawProjectileOpacity());
        blade->SetModulate(tint);
        blade->SetScale(saw->ProjectileScale);
        // Connected before Fire, so a hit right at the start is not missed.
        blade->Hit.Connect(this, &RustyBladesRelic::OnBladeHit);
        scene->AddChild(std::move(made));
        blade->Fire(centre, target);
    }
}

void RustyBladesRelic::OnBladeHit(Creature* creature) {
    // The saw is looked up at the moment of the hit, not when the blade was thrown; if the train
    // has none by then, the hit does nothing.
    if (Saw* saw = _KnownSaw()) saw->HandleRustyBladesSawHit(creature, *this);
}

std::string RustyBladesRelic::DescribeAt(std::int64_t count, bool preview) const {
    const std::int64_t n = EffectiveCount(count);
    const auto cooldown_text = [](std::int64_t c) { return NumberFormat::FormatFloat(GetBladeAttackSpeedSeconds(c), 1); };
    std::string cooldown = WrapValueColor(cooldown_text(n));
    // Compares the formatted texts, so the preview shows a change only where the player would see
    // one: 2 to 3 stacks goes from 1.0 to 0.5, while 3 to 4 stays at 0.5 and shows a single value.
    if (preview && cooldown_text(n) != cooldown_text(n + 1)) cooldown = PreviewValue(cooldown_text(n), cooldown_text(n + 1));
    return Engine::TrFormat(
        DescriptionKey(Key),
        {{"blades", CountedValue(count, preview, [](std::int64_t c) { return NumberFormat::Format(static_cast<double>(GetNumberOfBladesFired(c))); })},
         {"bleeds", CountedValue(count, preview, [](std::int64_t c) { return NumberFormat::Format(static_cast<double>(GetNumberOfBleedsApplied(c))); })},
         {"cooldown", cooldown}});
}

std::string RustyBladesRelic::GainTextAt(std::int64_t) const { return CreateGainOneText(SawKey, 1, 1); }
