// The test field carriage: a weapon unit that stands in for the carriages that put objects on
// the field (clouds, columns, fields, mines, turrets, beams, chains, discs, blasts). It answers what those objects read of their
// carriage (star level, its multiplier, effect opacity, the range ring) and records every report
// they send, in order, dealing no damage itself unless a test asks it to (DealOnReport). Put it
// in the match with Place; objects connect to it through Connect, so their reports die with it.
// Test-only.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Math.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "Scenes/GameScripts/GameScene.h"

class TestFieldCarriage : public DefensiveCarriage {
public:
    TestFieldCarriage() : DefensiveCarriage("TestFieldCarriage") {
        SetMinRange(0.0);
        SetMaxRange(400.0);
    }

    // A new carriage at the point, child of the running match; none without one.
    static TestFieldCarriage* Place(Engine::Vector2 at, std::int64_t star = 1) {
        GameScene* scene = GameScene::Instance();
        if (!scene) return nullptr;
        auto* carriage = new TestFieldCarriage();
        carriage->StarLevel = star;
        carriage->SetPosition(at);
        scene->AddChild(carriage);
        return carriage;
    }

    // What the placed objects read.
    std::int64_t StarLevel = 1;
    double GetDefaultMultiplier() const { return DefensiveCarriage::GetDefaultMultiplier(StarLevel); }

    // Connects every report signal the object has to this carriage's recorders.
    template <class Object>
    void Connect(Object& object) {
        if constexpr (requires { object.Hit; }) object.Hit.Connect(this, &TestFieldCarriage::OnHit);
        if constexpr (requires { object.Tick; }) object.Tick.Connect(this, &TestFieldCarriage::OnTick);
        if constexpr (requires { object.Explode; }) object.Explode.Connect(this, &TestFieldCarriage::OnExplode);
        if constexpr (requires { object.MissileHit; })
            object.MissileHit.Connect(this, &TestFieldCarriage::OnMissileHit);
        if constexpr (requires { object.Expired; }) object.Expired.Connect(this, &TestFieldCarriage::OnExpired);
        if constexpr (requires { object.ChainLightningTargetsHit; })
            object.ChainLightningTargetsHit.Connect(this, &TestFieldCarriage::OnChainLightningTargetsHit);
        if constexpr (requires { object.ElectricCoilHit; })
            object.ElectricCoilHit.Connect(this, &TestFieldCarriage::OnElectricCoilHit);
        if constexpr (requires { object.FullyCharged; })
            object.FullyCharged.Connect(this, &TestFieldCarriage::OnFullyCharged);
        if constexpr (requires { object.Blasted; }) object.Blasted.Connect(this, &TestFieldCarriage::OnBlasted);
        if constexpr (requires { object.BeamStarted; })
            object.BeamStarted.Connect(this, &TestFieldCarriage::OnBeamStarted);
        if constexpr (requires { object.BeamEnded; }) object.BeamEnded.Connect(this, &TestFieldCarriage::OnBeamEnded);
    }

    void OnHit(Creature* creature) { Deal(creature), Hits.emplace_back(creature); }
    void OnTick(const std::vector<CreatureRef>& creatures) {
        Ticks.push_back(creatures);
        for (const CreatureRef& ref : creatures) Deal(ref.Get());
    }
    void OnExplode(Creature* creature) { Deal(creature), Explosions.emplace_back(creature); }
    void OnMissileHit(Creature* creature) { Deal(creature), MissileHits.emplace_back(creature); }
    void OnExpired() { ++Expirations; }
    void OnChainLightningTargetsHit(const std::vector<CreatureRef>& targets) {
        ChainHits.push_back(targets);
        for (const CreatureRef& ref : targets) Deal(ref.Get());
    }
    void OnElectricCoilHit(Creature* creature) { Deal(creature), CoilHits.emplace_back(creature); }
    void OnFullyCharged() { ++FullCharges; }
    void OnBlasted(const std::vector<CreatureRef>& creatures) {
        Blasts.push_back(creatures);
        for (const CreatureRef& ref : creatures) Deal(ref.Get());
    }
    void OnBeamStarted() { ++BeamStarts; }
    void OnBeamEnded() { ++BeamEnds; }

    // Above 0: every reported creature takes that much through InflictDamage.
    double DealOnReport = 0.0;

    std::vector<CreatureRef> Hits;
    std::vector<std::vector<CreatureRef>> Ticks;
    std::vector<CreatureRef> Explosions;
    std::vector<CreatureRef> MissileHits;
    int Expirations = 0;
    std::vector<std::vector<CreatureRef>> ChainHits;
    std::vector<CreatureRef> CoilHits;
    int FullCharges = 0;
    std::vector<std::vector<CreatureRef>> Blasts;
    int BeamStarts = 0;
    int BeamEnds = 0;

private:
    void Deal(Creature* creature) {
        if (DealOnReport > 0.0 && creature && creature->IsAlive()) InflictDamage(creature, DealOnReport, false);
    }
};
