// A quiet field for the shots of the shooting carriages: standing creatures put where a test
// wants them, and shots made from their layouts and added under the match, as carriages do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Audio/AudioStream.h"

#include "Engine/Core/Random.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/InGameSFXCollection.h"
#include "Support/QuietFieldMatchTest.h"

class ShotFieldTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        Engine::RandomGenerator::Global().SetSeed(53);
    }
    // An orc that stands where it is put, ready to fight once the frame has ended.
    Creature* StandingOrc(Engine::Vector2 at) {
        Creature* orc = match->Spawn("orc", CreatureType::Weak, at, 1000.0);
        if (!orc) return nullptr;
        orc->MoveSpeed = 0.0;
        orc->RecalculateDirectionSpeed();
        return orc;
    }
    template <class T>
    T* Make() {
        const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(T::LayoutPath);
        if (!layout) return nullptr;
        return static_cast<T*>(scene->AddChild(layout->InstantiateAs<T>().release()));
    }
    // Whether the match's in-game sound players have played that sound (so it also exists).
    bool Played(const std::string& path) const {
        const auto stream = Global::Resources().GetAs<Engine::AudioStream>(path);
        return stream && scene->in_game_sfx && scene->in_game_sfx->Streams.count(stream) > 0;
    }
    // Frames until the condition holds, at most `limit`; limit + 1 when it never did.
    template <class F>
    int StepUntil(F done, int limit = 1200) {
        for (int frames = 1; frames <= limit; ++frames) {
            match->Step();
            if (done()) return frames;
        }
        return limit + 1;
    }
};
