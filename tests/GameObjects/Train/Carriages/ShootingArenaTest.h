// The fixture of the shooting carriages' arena tests: a quiet field at 60 frames a second, kinds
// placed by catalogue key, creatures placed around a point far from the objective, the shots of
// a kind lying in the match, and stepping until something holds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Random.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Objects/Debuff.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"

class ShootingArenaTest : public QuietFieldMatchTest {
protected:
    static constexpr Engine::Vector2 Origin{3000.0f, 3000.0f};
    // Beyond every kind's range from Origin: creatures here are struck only by handlers called
    // directly.
    static constexpr Engine::Vector2 Far{6000.0f, 3000.0f};

    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        Engine::RandomGenerator::Global().SetSeed(62);
    }
    void TearDown() override {
        Global::Config().SetValue("low_effects_mode", false, "Display");
        QuietFieldMatchTest::TearDown();
    }
    template <class T>
    T* Place(const std::string& key, std::int64_t star, Engine::Vector2 at = Origin) {
        return dynamic_cast<T*>(match->PlaceWeapon(key, star, at));
    }
    Creature* At(Engine::Vector2 at, double health = 1e6, CreatureType type = CreatureType::Weak) {
        return match->PlaceCreature(at, type, health);
    }
    template <class T>
    std::vector<T*> Shots() const {
        std::vector<T*> shots;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* shot = dynamic_cast<T*>(child); shot && !shot->IsQueuedForDeletion()) shots.push_back(shot);
        return shots;
    }
    // Frames until the condition holds, at most `limit`.
    template <class F>
    bool StepUntil(F done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            match->Step();
            if (done()) return true;
        }
        return false;
    }
    static double Taken(const Creature* creature) { return creature->MaxHealth - creature->Health; }
    static const Debuff* DebuffOf(const Creature* creature, int kind) {
        for (const Debuff* debuff : creature->Debuffs)
            if (debuff && debuff->Type == kind) return debuff;
        return nullptr;
    }
};
