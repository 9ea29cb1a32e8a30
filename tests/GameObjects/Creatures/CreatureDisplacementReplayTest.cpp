// The carriages that push, pull and knock back the crowd, replayed: a seeded field of standing
// and walking creatures under two carriages of one kind for six seconds of play, its creatures'
// positions, health, states, pushes, debuffs and sprites folded into one number every half
// second. The numbers were taken from the game before the creatures' push, pull and debuff
// frames were made cheaper: any change to what a creature does under these kinds, to the order
// of its events or to a single bit of its floating-point state shows up as a different number at
// the first half second where it differs.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Core/Random.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "Global/GameVars.h"
#include "Global/Objects/Debuff.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

constexpr int Checkpoints = 12;
constexpr int FramesPerCheckpoint = 30;

struct ReplayCase {
    const char* kind;
    double speed;
    // The field's number at the end of each half second.
    std::array<std::uint64_t, Checkpoints> expected;
};

void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.kind << " x" << c.speed; }

class Fold {
public:
    void Add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            _H ^= (v >> (8 * i)) & 0xFFu;
            _H *= 0x100000001B3ull;
        }
    }
    void Add(float v) { Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void Add(double v) { Add(std::bit_cast<std::uint64_t>(v)); }
    void Add(Engine::Vector2 v) {
        Add(v.x);
        Add(v.y);
    }
    std::uint64_t Value() const { return _H; }

private:
    std::uint64_t _H = 0xCBF29CE484222325ull;
};

class CreatureDisplacementReplayTest : public QuietFieldMatchTest, public ::testing::WithParamInterface<ReplayCase> {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        Engine::RandomGenerator::Global().SetSeed(977);
    }

    // The crowd: 360 creatures around a point 500 units from the objective, one in six strong,
    // one in three walking, with healths from a few hits to many.
    void PlaceCrowd() {
        const Engine::Vector2 objective = GameScene::GetObjectivePosition();
        centre = objective + Engine::Vector2{500.0f, 0.0f};
        std::mt19937 random(20240);
        std::uniform_real_distribution<float> coord(-450.0f, 450.0f);
        std::uniform_real_distribution<double> health(150.0, 20000.0);
        for (int i = 0; i < 360; ++i) {
            const Engine::Vector2 at = centre + Engine::Vector2{coord(random), coord(random)};
            const CreatureState state = i % 3 == 0 ? CreatureState::Moving : CreatureState::Idle;
            Creature* c = match->PlaceCreature(at, i % 6 == 0 ? CreatureType::Strong : CreatureType::Weak, health(random),
                                               "orc", state);
            ASSERT_NE(c, nullptr);
            crowd.emplace_back(c);
        }
    }

    std::uint64_t FieldNumber() {
        Fold f;
        for (const CreatureRef& ref : crowd) {
            const Creature* c = ref.Get();
            if (!c) {
                ++dead;
                f.Add(std::uint64_t{0xDEAD});
                continue;
            }
            if (c->GetState() == CreatureState::Knockback) ++knocked;
            if (c->IsUnderGravityPull()) ++slowedByPull;
            if (!c->IsAlive()) ++dead;
            f.Add(c->GetGlobalPosition());
            f.Add(c->MapPosition());
            f.Add(c->Velocity);
            f.Add(c->Health);
            f.Add(static_cast<std::uint64_t>(c->GetState()));
            f.Add(static_cast<std::uint64_t>(c->IsDisabled) | static_cast<std::uint64_t>(c->IsPulled()) << 1 |
                  static_cast<std::uint64_t>(c->IsUnderGravityPull()) << 2);
            f.Add(c->GetPushSeconds());
            f.Add(c->GetPushGuardSeconds());
            f.Add(c->SpeedReductionPercent);
            f.Add(c->IncreasedDamageTakenPercent);
            f.Add(c->GetMoveSpeedReducedByDebuffs());
            f.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(c->Cell.x)) << 32 |
                  static_cast<std::uint32_t>(c->Cell.y));
            f.Add(static_cast<std::uint64_t>(c->Debuffs.size()));
            for (const Debuff* d : c->Debuffs) {
                f.Add(static_cast<std::uint64_t>(d->Type));
                f.Add(d->GetElapsed());
                f.Add(d->GetSpeedReductionPercent());
            }
            if (const Engine::AnimatedSprite2D* sprite = c->AnimatedSprite) {
                f.Add(std::hash<std::string>{}(sprite->GetAnimation()));
                f.Add(static_cast<std::uint64_t>(sprite->GetFrame()) << 1 | static_cast<std::uint64_t>(sprite->IsPlaying()));
                f.Add(sprite->GetFrameProgress());
                f.Add(static_cast<std::uint64_t>(sprite->IsFlippedH()));
            }
        }
        f.Add(static_cast<std::uint64_t>(scene->creatures.Size()));
        return f.Value();
    }

    Engine::Vector2 centre{};
    std::vector<CreatureRef> crowd;
    // Summed over the half seconds: creatures seen pushed, slowed by a pull, dead or gone.
    int knocked = 0, slowedByPull = 0, dead = 0;
};

TEST_P(CreatureDisplacementReplayTest, TheFieldUnderTheKindMatchesItsRecordedHalfSeconds) {
    const ReplayCase& c = GetParam();
    PlaceCrowd();
    // Two carriages at the crowd's edge, one above and one below it.
    for (const float dy : {-380.0f, 380.0f})
        ASSERT_NE(match->PlaceWeapon(c.kind, 10, centre + Engine::Vector2{-300.0f, dy}), nullptr) << c.kind;
    match->SetSpeed(c.speed);
    std::array<std::uint64_t, Checkpoints> got{};
    for (int i = 0; i < Checkpoints; ++i) {
        match->Step(FramesPerCheckpoint);
        got[static_cast<std::size_t>(i)] = FieldNumber();
    }
    // The kind did its work on the crowd (a pull's slow comes only with the gravity ball).
    EXPECT_GT(knocked, 0) << c.kind;
    EXPECT_EQ(slowedByPull > 0, std::string(c.kind) == "gravity") << c.kind;
    // The whole row, ready to be put in the table when a kind is added.
    std::string row;
    for (const std::uint64_t v : got) {
        char text[24];
        std::snprintf(text, sizeof text, "0x%016llXull, ", static_cast<unsigned long long>(v));
        row += text;
    }
    for (int i = 0; i < Checkpoints; ++i)
        ASSERT_EQ(got[static_cast<std::size_t>(i)], c.expected[static_cast<std::size_t>(i)])
            << c.kind << " at x" << c.speed << " first differs after " << (i + 1) * FramesPerCheckpoint
            << " frames; this run: " << row;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CreatureDisplacementReplayTest,
    ::testing::Values(ReplayCase{"gravity", 1.0,
                  {0x09E1FFFF7F936730ull, 0x7EEF0A13F7950AF7ull, 0xBB4397874F8EA83Eull,
                   0x736F2D07CE16BF4Bull, 0xA06946FF74CFA80Full, 0xD09C8E63B2AFD1C3ull,
                   0x3476A5C1583CAA20ull, 0x0408D32A8D8CA5B1ull, 0x8F135891AA363657ull,
                   0xEA7CBC4D442D4DACull, 0x9A4C026B523D42FCull, 0x7FF2BCE6B7C26EBBull}},
        ReplayCase{"gravity", 2.0,
                  {0xD01FA6AED05EE8C9ull, 0x442E5DE9B7465AEFull, 0x6D01F17F5469098Bull,
                   0xC664404B8614B5B4ull, 0x6F3EE52A3A0D1D62ull, 0xBFBB1852E8166BB8ull,
                   0x5C8707B5292B0F5Cull, 0x76BE95056E9168F9ull, 0x7D317ECA80BBEC7Dull,
                   0x78493DA49725A53Cull, 0x460A2619833311CCull, 0xB7ACA720D2830408ull}},
        ReplayCase{"pulsing", 1.0,
                  {0x02C256F28433F3EBull, 0x60899604258D7B3Aull, 0xB879FB2AFD5897F4ull,
                   0xDA6F65BED180F273ull, 0xAAA89C13B4993D20ull, 0xEAF2C10AFA78A86Aull,
                   0xF31863E44B7F83BCull, 0x8C01FF72B6B22580ull, 0x6AB0E3255812E4A9ull,
                   0xC81F0D2E7C612EE3ull, 0xBFA03763E82EAF2Full, 0x7E795064E4628A1Cull}},
        ReplayCase{"pulsing", 2.0,
                  {0xA16C7AA4EAB3E7AAull, 0xBA452C6A7C87E108ull, 0x30937D0C4864B765ull,
                   0x0745ECB3CED96C93ull, 0x50BFD88D68EE3928ull, 0x2F6123AF94AE4772ull,
                   0x2E43E550EF2FD476ull, 0x68C919F827008A4Dull, 0x93B214A3043CC8B9ull,
                   0x7964C9E4F1C8C958ull, 0xB8607A7152274884ull, 0x5A9783ED3E7CF632ull}},
        ReplayCase{"earthbreaker", 1.0,
                  {0x620518345AD5B793ull, 0xF2E4DB98467CF4D7ull, 0xEB7A8E33CB09861Cull,
                   0x9C44EAEAE0DDAEE4ull, 0x150FA7C225230159ull, 0x41B49FF6A461F0F2ull,
                   0xEAD916AC386187C9ull, 0x5C26F1B740F63FB2ull, 0x4C2CB90BBEA0329Aull,
                   0xAE02B8B006C9F75Dull, 0x841B5A02BECC94FEull, 0xD967DA1611992C20ull}},
        ReplayCase{"earthbreaker", 2.0,
                  {0x74E4985D61040298ull, 0x74A7B099971EF4A5ull, 0x9705DF4B22B961F0ull,
                   0x24DD8792A170CD88ull, 0xDC6CC9A863F87CC7ull, 0x0165E331F1704E80ull,
                   0x0EACD29E545859ACull, 0xB39410EB65454E76ull, 0x2BFCF0B758DE2D1Aull,
                   0x194DE2206A790FE9ull, 0x2AF99105766968DBull, 0xA8E24154B3E037D1ull}}),
    [](const ::testing::TestParamInfo<ReplayCase>& info) {
                             return std::string(info.param.kind) + (info.param.speed > 1.0 ? "_fast" : "");
                         });

} // namespace
