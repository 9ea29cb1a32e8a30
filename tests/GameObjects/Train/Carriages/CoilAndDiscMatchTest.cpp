// The electric coil and the disc carriages over a busy little field, frame by frame for six
// seconds: every creature's health, position, debuffs and disabling, the discs' lightning lines
// (their points and fade), the damage numbers asked for and made, the carriages' reported hits
// and kills, and the process-wide generator the bolts and cut sounds draw from, all folded into
// one number per field. The numbers below are what the game did before the coil's and the
// discs' hit paths were made cheaper; any change to those paths must keep them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/Random.h"
#include "GameObjects/Projectiles/Types/DiscProjectile.h"
#include "GameObjects/Train/Carriages/Disc.h"
#include "GameObjects/Train/Carriages/ElectricCoil.h"
#include "Global/Relics/ChargedDiscsRelic.h"
#include "Global/Relics/RelicManager.h"
#include "ShootingArenaTest.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/Lightning.h"

namespace {

class CoilAndDiscMatchTest : public ShootingArenaTest {
protected:
    template <class T>
    void Fold(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    }
    void FoldLine(const Lightning* line) {
        if (!line) return;
        Fold(line->GetPointCount());
        for (const Engine::Vector2 p : line->GetPoints()) Fold(p);
        Fold(line->GetModulate().a);
        Fold(line->IsVisible());
    }
    void FoldFrame(const std::vector<DefensiveCarriage*>& units) {
        for (const Creature* c : scene->creatures) {
            Fold(c->IsAlive());
            Fold(c->Health);
            Fold(c->MapPosition());
            Fold(c->IsDisabled);
            Fold(c->Debuffs.size());
            for (const Debuff* d : c->Debuffs)
                if (d) Fold(d->Type);
        }
        for (const DefensiveCarriage* unit : units)
            for (const DiscProjectile* disc : Disc::DiscsOf(*unit)) {
                Fold(disc->GetGlobalPosition());
                Fold(disc->Charges);
                Fold(disc->IsFullyCharged);
                if (disc->Sprite) Fold(disc->Sprite->GetModulate());
                FoldLine(disc->Lightning1);
                FoldLine(disc->Lightning2);
            }
        if (scene->damage_numbers) {
            Fold(scene->damage_numbers->Count(DamageNumbers::Kind::EnemyDamageTaken));
            Fold(scene->damage_numbers->DamageNumbersCreatedThisFrame);
        }
        Fold(match->ArenaEvents().size());
        Fold(Engine::RandomGenerator::Global().GetState());
    }

    struct Outcome {
        std::uint64_t hash;
        std::size_t kills;
        std::int64_t damageNumbers;
        std::size_t hits;
        bool operator==(const Outcome&) const = default;
    };

    Outcome Run(bool charged) {
        if (charged && scene->relic_manager) scene->relic_manager->AddRelic(ChargedDiscsRelic::Key);
        const Engine::Vector2 centre = GameScene::GetObjectivePosition() + Engine::Vector2{0.0f, -900.0f};
        std::vector<DefensiveCarriage*> units;
        units.push_back(Place<ElectricCoil>("electric_coil", 4, centre + Engine::Vector2{-260.0f, 0.0f}));
        units.push_back(Place<Disc>("disc", 4, centre + Engine::Vector2{260.0f, 0.0f}));
        for (DefensiveCarriage* unit : units) EXPECT_NE(unit, nullptr);
        if (!units[0] || !units[1]) return {};
        std::mt19937 random(7);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        std::uniform_real_distribution<float> distance(80.0f, 760.0f);
        std::uniform_real_distribution<double> health(150.0, 2500.0);
        for (int i = 0; i < 140; ++i) {
            const float a = angle(random), r = distance(random);
            const Engine::Vector2 at = centre + Engine::Vector2{r * std::cos(a), r * std::sin(a)};
            // Some stand, the rest walk through the orbits toward the objective.
            match->PlaceCreature(at, i % 5 == 0 ? CreatureType::Strong : CreatureType::Weak, health(random), "orc",
                                 i % 3 == 0 ? CreatureState::Idle : CreatureState::Moving);
        }
        for (int frame = 0; frame < 360; ++frame) {
            match->Step();
            FoldFrame(units);
        }
        Outcome out{hash, 0, 0, 0};
        out.kills = match->ArenaEventsOf(MatchHarness::ArenaEvent::Kind::CreatureKilled).size();
        out.hits = match->ArenaEventsOf(MatchHarness::ArenaEvent::Kind::SingleTargetDamage).size();
        if (scene->damage_numbers) out.damageNumbers = scene->damage_numbers->Count(DamageNumbers::Kind::EnemyDamageTaken);
        return out;
    }

    std::uint64_t hash = 14695981039346656037ull;
};

TEST_F(CoilAndDiscMatchTest, ZapsCutsKillsLinesAndNumbersFrameByFrameAsTheyAlwaysCame) {
    const Outcome got = Run(false);
    const Outcome expected{0x79314979b9cf97d3ull, 45, 1275, 2041};
    EXPECT_EQ(got, expected) << std::hex << "0x" << got.hash << std::dec << " kills " << got.kills << " numbers "
                             << got.damageNumbers << " hits " << got.hits;
}

TEST_F(CoilAndDiscMatchTest, ChargedDiscsTintStrikeAndCutHarderFrameByFrameAsTheyAlwaysCame) {
    const Outcome got = Run(true);
    const Outcome expected{0x4b88846cc3450992ull, 46, 1276, 2017};
    EXPECT_EQ(got, expected) << std::hex << "0x" << got.hash << std::dec << " kills " << got.kills << " numbers "
                             << got.damageNumbers << " hits " << got.hits;
}

} // namespace
