// The six carriage relics in the real match (a quiet field, the process generator seeded, 60
// frames a second): the carriage each hands out or raises, the mine and blade volleys from the
// objective with their timers, caps, skips and hand-offs to the strongest carriage, a loaded run
// firing at once, and the train's carriages reading the relics they were handed out for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Projectiles/Types/Mine.h"
#include "GameObjects/Projectiles/Types/SawProjectile.h"
#include "GameObjects/Train/Carriages/Beam.h"
#include "GameObjects/Train/Carriages/Cannon.h"
#include "GameObjects/Train/Carriages/Grenade.h"
#include "GameObjects/Train/Carriages/MineLayer.h"
#include "GameObjects/Train/Carriages/Saw.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"
#include "Global/Relics/MineMasterRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/RustyBladesRelic.h"
#include "GameObjects/Train/Carriages/ShootingArenaTest.h"

namespace {

// Runs a real match frame by frame and checks what the carriage relics do to the train and what
// they throw from the objective. The tests add relics through the relic bar, step the match, and
// then read the relic's fields, the train and the shots on the field. The fixture tells a volley
// from other shots by remembering the shot ids it has looked at, so each look reports a shot at
// most once and marks it as seen. That makes the order of calls matter: shots have to be collected
// in the frame they leave, before they fly out of the ring around the objective. Most tests place
// a creature before the first step, because a volley that finds none is skipped.
class CarriageRelicsInTheMatch : public ShootingArenaTest {
protected:
    RelicManager& Bar() { return *scene->relic_manager; }
    Train& TheTrain() { return *Global::Player(); }
    Engine::Vector2 Centre() const { return GameScene::GetObjectivePosition(); }
    // Instance ids of the shots looked at so far, shared by both kinds of projectile. The set is
    // never cleared within a test, and googletest builds a new fixture for each test, so it starts
    // empty every time.
    std::set<std::uint64_t> _Seen;
    template <class T>
    T* Take(const char* key, int stacks = 1) {
        // A failed add is recorded but does not stop the test, since a fatal assertion cannot be
        // used in a function that returns a value. The cast below gives null when the held relic
        // is of another type, so callers assert the result before they use it.
        for (int i = 0; i < stacks; ++i) EXPECT_TRUE(Bar().AddRelic(key));
        return dynamic_cast<T*>(Bar().GetRelicByKey(key));
    }
    // The train's carriages of the kind, in train order.
    std::vector<TrainCarriage*> OnTrain(const std::string& key) {
        std::vector<TrainCarriage*> found;
        // Starts at 1, so the entry at index 0 is never returned, whatever its key.
        for (std::size_t i = 1; i < TheTrain().Carriages.size(); ++i)
            if (TheTrain().Carriages[i]->Key == key) found.push_back(TheTrain().Carriages[i]);
        return found;
    }
    // A creature that stays far from the objective, the track and every landing point.
    Creature* Bystander() { return At(Far); }
    // Shots of the kind that left the objective since the last look (a carriage's own shots
    // leave from the track, and nothing flies 20 units in one frame).
    template <class T>
    std::vector<T*> JustThrown() {
        // The insert comes first in the condition below, so a shot far from the objective is
        // marked as seen as well. A carriage's shot first noticed on the track can therefore not
        // be taken for a volley shot if it later crosses the middle.
        std::vector<T*> fresh;
        for (T* shot : Shots<T>())
            if (_Seen.insert(shot->GetInstanceId()).second && (shot->GetGlobalPosition() - Centre()).Length() < 20.0f)
                fresh.push_back(shot);
        return fresh;
    }
    // Frames until the next volley of the kind leaves the objective (kept in `volley`); how
    // many were stepped, or -1 when none came within the limit.
    template <class T>
    int FramesUntilVolley(int limit, std::vector<T*>* volley = nullptr) {
        // Marks the shots already in the air as seen, so a volley thrown before this call is not
        // reported as the next one.
        JustThrown<T>();
        for (int i = 1; i <= limit; ++i) {
            match->Step();
            std::vector<T*> fresh = JustThrown<T>();
            if (fresh.empty()) continue;
            // Written only when a volley comes; after a -1 the caller's vector still holds the
            // earlier volley.
            if (volley) *volley = std::move(fresh);
            return i;
        }
        return -1;
    }
    static double Angle(Engine::Vector2 v) { return std::atan2(static_cast<double>(v.y), static_cast<double>(v.x)); }
};

// ---- acquisition ----

TEST_F(CarriageRelicsInTheMatch, EachRelicHandsOutOrRaisesItsCarriageOnceAndFurtherStacksHandOutNothing) {
    // The grenade and the beam are on the train beforehand, so their relics raise them: 1 to 2 and
    // 2 to 3. The other four kinds are absent and are handed out, the cannon at star 2 and the
    // rest at star 1.
    ASSERT_TRUE(Relic::AddCarriageToTrain("grenade", 1));
    ASSERT_TRUE(Relic::AddCarriageToTrain("beam", 2));
    struct Row {
        const char* relic;
        const char* carriage;
        std::int64_t star;
        bool stacks;
    };
    for (const Row& row : {Row{"cannon_napalm", "cannon", 2, true}, Row{"midas_touch", "midas", 1, false},
                           Row{"mine_master", "mine_layer", 1, true}, Row{"sharpened_blades", "saw", 1, true},
                           Row{"shrapnel", "grenade", 2, false}, Row{"spinning_beams", "beam", 3, true}}) {
        SCOPED_TRACE(row.relic);
        ASSERT_TRUE(Bar().AddRelic(row.relic));
        const std::vector<TrainCarriage*> carriages = OnTrain(row.carriage);
        ASSERT_EQ(carriages.size(), 1u);
        EXPECT_EQ(carriages[0]->StarLevel, row.star);
        // The two relics that do not stack stop here. For the others a second copy must change
        // neither the length of the train nor the star of the carriage.
        if (!row.stacks) continue;
        const int before = TheTrain().Count();
        ASSERT_TRUE(Bar().AddRelic(row.relic));
        EXPECT_EQ(TheTrain().Count(), before);
        EXPECT_EQ(OnTrain(row.carriage)[0]->StarLevel, row.star);
    }
}

TEST_F(CarriageRelicsInTheMatch, CannonNapalmsStarTwoCannonMergesWithTwoStarTwoCannonsIntoAStarThree) {
    ASSERT_TRUE(Relic::AddCarriageToTrain("cannon", 2));
    ASSERT_TRUE(Relic::AddCarriageToTrain("cannon", 2));
    // Two cannons of the same star stay apart, so the merge below is brought about by the third
    // one, which comes from the relic.
    ASSERT_EQ(OnTrain("cannon").size(), 2u);
    ASSERT_TRUE(Bar().AddRelic("cannon_napalm"));
    const std::vector<TrainCarriage*> cannons = OnTrain("cannon");
    ASSERT_EQ(cannons.size(), 1u);
    EXPECT_EQ(cannons[0]->StarLevel, 3);
}

// ---- mine volleys ----

TEST_F(CarriageRelicsInTheMatch, OneStackThrowsEightMinesAtOnceThatLandEvenlyOnOneCircle) {
    Engine::RandomGenerator::Global().SetSeed(9);
    ASSERT_NE(Bystander(), nullptr);
    auto* relic = Take<MineMasterRelic>("mine_master");
    ASSERT_NE(relic, nullptr);
    ASSERT_EQ(OnTrain("mine_layer").size(), 1u);
    // The relic's first try comes in the first frame after it is taken, not one period later.
    match->Step();
    const std::vector<Mine*> volley = JustThrown<Mine>();
    ASSERT_EQ(volley.size(), 8u);
    EXPECT_EQ(relic->NumberOfMinesActive, 8);
    // The match runs on for up to 600 frames below and a mine may be gone by then. A weak
    // reference then reads null, where a plain pointer would dangle.
    std::vector<Engine::WeakRef<Mine>> mines(volley.begin(), volley.end());
    const double aim = volley[0]->total_distance;
    EXPECT_GE(aim, MineMasterRelic::MinDistance);
    EXPECT_LE(aim, MineMasterRelic::MaxDistance);
    // Brought into the range from -pi to pi, so that it can be subtracted from the other angles
    // below.
    const double offset = std::remainder(Angle(volley[0]->direction), 2.0 * std::numbers::pi);
    for (std::size_t i = 0; i < volley.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(volley[i]->total_distance, aim, 1e-3);
        EXPECT_EQ(volley[i]->number_of_explosions, 1);
        // Mine i flies out at 2 pi i / 8 past the volley's one offset.
        const double step = std::remainder(Angle(volley[i]->direction) - offset - 2.0 * std::numbers::pi * static_cast<double>(i) / 8.0,
                                           2.0 * std::numbers::pi);
        EXPECT_NEAR(step, 0.0, 1e-4);
    }
    // Moves the offset into the range from 0 to 2 pi, so a slightly negative angle of -0.1 becomes
    // 6.18 and fails the upper bound instead of slipping under it. The offset has to lie within
    // the first radian.
    const double first = std::fmod(offset + 2.0 * std::numbers::pi, 2.0 * std::numbers::pi);
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
    // Where they come down: one circle, evenly spread.
    ASSERT_TRUE(StepUntil([&] { return std::all_of(mines.begin(), mines.end(), [](const auto& m) { return m.Get() && !m.Get()->traveling; }); }, 600));
    const float landed = (mines[0].Get()->GetGlobalPosition() - Centre()).Length();
    EXPECT_GT(landed, 0.0f);
    for (const auto& mine : mines) EXPECT_NEAR((mine.Get()->GetGlobalPosition() - Centre()).Length(), landed, 1.0f);

}

TEST_F(CarriageRelicsInTheMatch, TheVolleyPeriodIsGameTime) {
    Engine::RandomGenerator::Global().SetSeed(9);
    ASSERT_NE(Bystander(), nullptr);
    auto* relic = Take<MineMasterRelic>("mine_master");
    ASSERT_NE(relic, nullptr);
    // Frames of 0.7 s: the first volley in the first frame, and what each frame overshoots
    // the period by counts toward the next (30 s after the first frame's start is frame 43).
    const auto volley_frame = [&](int limit) {
        // Drops what earlier steps left near the objective, so the frame returned belongs to a
        // volley thrown inside this loop.
        JustThrown<Mine>();
        for (int i = 1; i <= limit; ++i) {
            match->Step(1, 0.7);
            if (!JustThrown<Mine>().empty()) return i;
        }
        return -1;
    };
    ASSERT_EQ(volley_frame(1), 1) << "the first volley in the first frame";
    // The first frame already uses 0.7 of the 30 s, which leaves 29.3, and 42 frames of 0.7 s make
    // 29.4. A timer set back to a full 30 would need 43 frames here.
    EXPECT_EQ(volley_frame(50), 42);
    // The last volley came 0.1 s late, so 29.9 s remain; 42 frames give 29.4 and are too few, 43
    // give 30.1.
    EXPECT_EQ(volley_frame(50), 43);
    ASSERT_GT(FramesUntilVolley<Mine>(1801), 0) << "back to 60 frames a second";
    match->SetSpeed(3.0);
    // 30 s of game time are 10 s of real time at 3x.
    const int frames = FramesUntilVolley<Mine>(1801);
    // 10 s at 60 frames a second are 600 frames; one frame either way allows for the overshoot
    // carried over and for rounding.
    EXPECT_GE(frames, 599);
    EXPECT_LE(frames, 601);
    // Five volleys of 8: the first frame, the two long-frame waits, the one at 60 frames a second
    // and the one at triple speed. None of the mines may have been spent in between.
    EXPECT_EQ(relic->NumberOfMinesActive, 40);
}

TEST_F(CarriageRelicsInTheMatch, ThreeStacksThrowTwentyFourMinesEveryTwentySecondsAndEveryMineExplodesThrice) {
    ASSERT_NE(Bystander(), nullptr);
    auto* relic = Take<MineMasterRelic>("mine_master", 3);
    ASSERT_NE(relic, nullptr);
    match->Step();
    const std::vector<Mine*> volley = JustThrown<Mine>();
    ASSERT_EQ(volley.size(), 24u);
    for (const Mine* mine : volley) EXPECT_EQ(mine->number_of_explosions, 3);
    const int frames = FramesUntilVolley<Mine>(1300);
    // 20 s are 1200 frames, and the first volley's own frame already counts toward them, so 1199
    // is the middle of the range.
    EXPECT_GE(frames, 1198);
    EXPECT_LE(frames, 1200);
    EXPECT_EQ(relic->NumberOfMinesActive, 48);
    // The mine layer's own mines explode three times too.
    bool seen_own = false;
    for (const Mine* mine : Shots<Mine>()) {
        // The second volley left in this very frame, so its mines are still within 20 units and
        // are passed over here. The first volley has flown out and is ruled out by the search in
        // the next line. What remains was laid from the track.
        if ((mine->GetGlobalPosition() - Centre()).Length() < 20.0f || mine->exploded_so_far) continue;
        if (std::find(volley.begin(), volley.end(), mine) != volley.end()) continue;
        seen_own = true;
        EXPECT_EQ(mine->number_of_explosions, 3);
    }
    // Without this the loop would also pass if the mine layer had laid nothing.
    EXPECT_TRUE(seen_own);
}

TEST_F(CarriageRelicsInTheMatch, WithOneHundredSixtyOutTheVolleyWaitsUntilMinesAreSpent) {
    ASSERT_NE(Bystander(), nullptr);
    // Seven stacks: 56 mines every 5 s; the cap is looked at once, before a volley.
    auto* relic = Take<MineMasterRelic>("mine_master", 7);
    ASSERT_NE(relic, nullptr);
    std::vector<Engine::WeakRef<Mine>> thrown;
    std::vector<Mine*> volley;
    // A limit of one frame makes this check that the first volley comes at once.
    ASSERT_EQ(FramesUntilVolley<Mine>(1, &volley), 1);
    thrown.assign(volley.begin(), volley.end());
    for (int i = 0; i < 2; ++i) {
        // A period of 5 s is 300 frames, so 330 leave room for exactly one more volley.
        ASSERT_GT(FramesUntilVolley<Mine>(330, &volley), 0);
        thrown.insert(thrown.end(), volley.begin(), volley.end());
    }
    // Before the third volley 112 mines are out, which is below 160, so the whole 56 are thrown
    // and the count goes past the cap to 168.
    ASSERT_EQ(thrown.size(), 168u) << "the third volley passes 160";
    ASSERT_EQ(relic->NumberOfMinesActive, 168);
    EXPECT_EQ(FramesUntilVolley<Mine>(330), -1) << "the fourth is skipped";
    EXPECT_EQ(relic->NumberOfMinesActive, 168);
    // Ten of them run out of time.
    for (std::size_t i = 0; i < 10; ++i) {
        ASSERT_NE(thrown[i].Get(), nullptr);
        // A thousandth of a second is shorter than one frame, so the mines are gone within the two
        // steps below.
        thrown[i].Get()->SetTimeToLiveSeconds(0.001);
    }
    match->Step(2);
    ASSERT_EQ(relic->NumberOfMinesActive, 158);
    // With 158 out the next try is allowed again and adds 56, which makes 214. The skipped try
    // started a new period, so this one comes about 300 frames after it, within the limit.
    ASSERT_GT(FramesUntilVolley<Mine>(330), 0);
    EXPECT_EQ(relic->NumberOfMinesActive, 214);
}

TEST_F(CarriageRelicsInTheMatch, WithoutACreatureTheVolleyIsSkippedAndTheNextTryComesAFullPeriodLater) {
    auto* relic = Take<MineMasterRelic>("mine_master");
    ASSERT_NE(relic, nullptr);
    // The try made in this frame finds no creature and throws nothing, yet it still starts the
    // next period.
    match->Step();
    EXPECT_EQ(relic->NumberOfMinesActive, 0);
    ASSERT_NE(Bystander(), nullptr);
    match->Step();
    // A creature that arrives right after the skip does not bring the volley forward.
    EXPECT_TRUE(JustThrown<Mine>().empty());
    const int frames = FramesUntilVolley<Mine>(1801);
    // The skipped try's frame and the empty frame after it both count toward the 1800, which
    // leaves about 1798.
    EXPECT_GE(frames, 1797);
    EXPECT_LE(frames, 1799);
}

TEST_F(CarriageRelicsInTheMatch, WithoutTheMineLayoutNoVolleyUntilTheLayoutArrives) {
    ASSERT_NE(Bystander(), nullptr);
    Loader& cache = Global::Resources();
    // A failed load stays cached as an empty entry; the real layout is back for the next tests.
    struct Restore {
        Loader& cache;
        // A destructor also runs when a failed assertion leaves the test early, so the empty entry
        // cannot stay in the global loader.
        ~Restore() { cache.UnloadResource(Mine::LayoutPath); }
    } restore{cache};
    // Has to stand before the relic is taken: taking it already asks for the layout, as the log
    // line checked below shows.
    cache.loaded[Mine::LayoutPath] = nullptr;
    auto* relic = Take<MineMasterRelic>("mine_master");
    ASSERT_NE(relic, nullptr);
    EXPECT_GT(match->Log().Count("could not be loaded"), 0);
    match->Step();
    EXPECT_EQ(relic->NumberOfMinesActive, 0);
    // Removes the empty entry, since otherwise the loader would go on answering with null instead
    // of reading the layout again.
    cache.UnloadResource(Mine::LayoutPath);
    ASSERT_NE(cache.Get(Mine::LayoutPath), nullptr);
    // The try without a layout started a full period, so 29 s later there is still nothing. The
    // further 1.1 s pass the 30 s mark and the second try throws.
    match->RunFor(29.0);
    EXPECT_EQ(relic->NumberOfMinesActive, 0);
    match->RunFor(1.1);
    EXPECT_EQ(relic->NumberOfMinesActive, 8);
}

TEST_F(CarriageRelicsInTheMatch, WithoutAMineLayerNoVolleyAndTheNextOneOnTheTrainTakesOver) {
    ASSERT_NE(Bystander(), nullptr);
    auto* relic = Take<MineMasterRelic>("mine_master");
    ASSERT_NE(relic, nullptr);
    ASSERT_TRUE(TheTrain().Remove(OnTrain("mine_layer").at(0)));
    // The relic lets go of the carriage on removal, before another frame has run.
    EXPECT_EQ(relic->StrongestMineLayer.Get(), nullptr);
    match->Step();
    EXPECT_EQ(relic->NumberOfMinesActive, 0);

    ASSERT_TRUE(Relic::AddCarriageToTrain("mine_layer", 1));
    // Stars 1 and 3 do not merge, so two layers stay on the train, and the stronger one is the
    // second in train order. Picking the first one found would fail below.
    ASSERT_TRUE(Relic::AddCarriageToTrain("mine_layer", 3));
    const std::vector<TrainCarriage*> layers = OnTrain("mine_layer");
    ASSERT_EQ(layers.size(), 2u);
    auto* strongest = dynamic_cast<MineLayer*>(layers[1]->TopNode());
    EXPECT_EQ(relic->StrongestMineLayer.Get(), strongest);
    // The step without a layer started a new period; setting the timer to zero makes the next
    // frame try again instead of 30 s later.
    relic->MineTimer = 0.0;
    match->Step();
    const std::vector<Mine*> volley = JustThrown<Mine>();
    ASSERT_EQ(volley.size(), 8u);
    EXPECT_EQ(volley[0]->GetScale(), strongest->MineScaling);
    // Shows that the comparison above says something: a mine left at the plain scale of 1 would
    // not pass it.
    EXPECT_NE(strongest->MineScaling, (Engine::Vector2{1.0f, 1.0f}));

    ASSERT_TRUE(TheTrain().Remove(layers[1]));
    // With the star 3 layer gone the relic falls back at once to the star 1 layer that is still on
    // the train.
    EXPECT_EQ(relic->StrongestMineLayer.Get(), dynamic_cast<MineLayer*>(layers[0]->TopNode()));
}

TEST_F(CarriageRelicsInTheMatch, AVolleyMineGoesOffThroughTheMineLayerAndASpentMineLeavesTheCount) {
    ASSERT_NE(Bystander(), nullptr);
    auto* relic = Take<MineMasterRelic>("mine_master");
    ASSERT_NE(relic, nullptr);
    match->Step();
    std::vector<Engine::WeakRef<Mine>> mines;
    for (Mine* mine : JustThrown<Mine>()) mines.emplace_back(mine);
    ASSERT_EQ(mines.size(), 8u);
    // The creature is placed once the mine lies still, so that it stands on the spot where the
    // mine will go off.
    ASSERT_TRUE(StepUntil([&] { return mines[0].Get() && !mines[0].Get()->traveling; }, 600));
    auto* layer = relic->StrongestMineLayer.Get();
    ASSERT_NE(layer, nullptr);
    // The layer lays mines of its own as well, so the kill is measured against the count before
    // the blast.
    const std::int64_t kills_before = layer->Kills();
    Creature* victim = At(mines[0].Get()->GetGlobalPosition(), 1.0);
    ASSERT_NE(victim, nullptr);
    const CreatureRef ref(victim);
    // One of the eight is spent, and the relic's count follows without a new volley.
    ASSERT_TRUE(StepUntil([&] { return relic->NumberOfMinesActive == 7; }, 60));
    EXPECT_EQ(layer->Kills(), kills_before + 1) << "the blast is the mine layer's";
}

TEST_F(CarriageRelicsInTheMatch, VolleyMinesAreFaintWithLowEffectsOrAboveStarFive) {
    ASSERT_NE(Bystander(), nullptr);
    struct Row {
        std::int64_t star;
        bool low_setting;
        double fade_seconds;
    };
    for (const Row& row : {Row{5, false, 1.25}, Row{6, false, 0.33}, Row{1, true, 0.33}}) {
        SCOPED_TRACE(row.star);
        // Both the carriage and the relic go before each row. The next copy is then a first stack
        // again, which is the one that hands out or raises a layer.
        for (TrainCarriage* layer : OnTrain("mine_layer")) TheTrain().Remove(layer);
        Bar().RemoveRelic("mine_master");
        match->Step();
        Global::Config().SetValue("low_effects_mode", row.low_setting, "Display");
        // The relic adds the last star itself: a layer of star 4 becomes 5 and one of star 5
        // becomes 6. For star 1 the train stays without a layer and the relic hands one out.
        if (row.star > 1) {
            ASSERT_TRUE(Relic::AddCarriageToTrain("mine_layer", row.star - 1));
        }
        ASSERT_TRUE(Bar().AddRelic("mine_master"));
        ASSERT_EQ(OnTrain("mine_layer").at(0)->StarLevel, row.star);
        match->Step();
        const std::vector<Mine*> volley = JustThrown<Mine>();
        ASSERT_FALSE(volley.empty());
        EXPECT_DOUBLE_EQ(volley[0]->FadeSeconds, row.fade_seconds);
    }
}

// ---- blade volleys ----

TEST_F(CarriageRelicsInTheMatch, ThreeStacksThrowThreeBladesAtThreeDistinctTargetsEveryHalfSecond) {
    // The nearest three (no strong creature, no boss); the fourth is farther than all of them.
    std::vector<Creature*> creatures;
    // The angle grows with the distance (1.8, 2.0, 2.2 and 2.8 radians), so each creature lies in
    // a direction of its own and a blade's angle tells which one it was thrown at.
    for (const float r : {900.0f, 1000.0f, 1100.0f, 1400.0f}) creatures.push_back(At(Centre() + Engine::Vector2{0.0f, -r}.Rotated(r / 500.0f)));
    for (Creature* c : creatures) ASSERT_NE(c, nullptr);
    auto* relic = Take<RustyBladesRelic>("sharpened_blades", 3);
    ASSERT_NE(relic, nullptr);
    ASSERT_NE(relic->StrongestSaw.Get(), nullptr);
    match->Step();
    const std::vector<SawProjectile*> blades = JustThrown<SawProjectile>();
    ASSERT_EQ(blades.size(), 3u);
    for (std::size_t i = 0; i < blades.size(); ++i) {
        SCOPED_TRACE(i);
        const Engine::Vector2 towards = (creatures[i]->GetGlobalPosition() - Centre()).Normalized();
        // Blade i goes to creature i, so the targets are taken from the nearest outwards and none
        // is taken twice. The directions are 0.2 radians apart, far more than the tolerance.
        EXPECT_NEAR(Angle(blades[i]->velocity), Angle(towards), 1e-3);
        EXPECT_FLOAT_EQ(blades[i]->GetScale().x, relic->StrongestSaw.Get()->ProjectileScale.x);
        EXPECT_NEAR(blades[i]->GetModulate().a, relic->StrongestSaw.Get()->GetSawProjectileOpacity(), 1e-6);
    }
    const int next = FramesUntilVolley<SawProjectile>(40);
    // Three stacks fire every 0.5 s, which is 30 frames, and the first volley's own frame may
    // count as one of them.
    EXPECT_GE(next, 29) << "0.5 s";
    EXPECT_LE(next, 30);
}

TEST_F(CarriageRelicsInTheMatch, ABladeHitIsTheSawsHitWithNineBleedsOnASurvivor) {
    auto* relic = Take<RustyBladesRelic>("sharpened_blades", 3);
    ASSERT_NE(relic, nullptr);
    Saw* saw = relic->StrongestSaw.Get();
    ASSERT_NE(saw, nullptr);
    Creature* tough = At(Far);
    Creature* control = At(Far + Engine::Vector2{0.0f, 200.0f});
    ASSERT_TRUE(tough && control);
    // Called directly, so damage and bleeds are checked without a blade having to fly and hit.
    relic->OnBladeHit(tough);
    EXPECT_NEAR(Taken(tough), saw->Damage(), saw->Damage() * 1e-9 + 1e-9);
    const Debuff* bleed = DebuffOf(tough, Debuff::Bleed);
    ASSERT_NE(bleed, nullptr);
    // The control creature gets nine bleeds by hand. Comparing the two debuffs keeps the test
    // independent of how the stacks are counted; nine is 3 bleeds for each of the 3 relic stacks.
    EXPECT_EQ(bleed->GetBleedStacks(), control->ApplyBleed(9)->GetBleedStacks());
    // The saw's own blades bleed as much.
    EXPECT_EQ(saw->_NumberOfBleedsToApply, 9);
}

TEST_F(CarriageRelicsInTheMatch, NoSawNoBladesAndTheFirstBladeWithoutATargetEndsTheVolley) {
    ASSERT_NE(At(Far), nullptr);
    ASSERT_NE(At(Far + Engine::Vector2{0.0f, 300.0f}), nullptr);
    auto* relic = Take<RustyBladesRelic>("sharpened_blades", 3);
    ASSERT_NE(relic, nullptr);
    ASSERT_TRUE(TheTrain().Remove(OnTrain("saw").at(0)));
    // Runs the try that would have thrown the first volley, now without a saw.
    match->Step();
    EXPECT_TRUE(JustThrown<SawProjectile>().empty());
    ASSERT_TRUE(Relic::AddCarriageToTrain("saw", 1));
    // The new saw is taken up when it joins the train, with no frame in between.
    EXPECT_NE(relic->StrongestSaw.Get(), nullptr);
    std::vector<SawProjectile*> volley;
    ASSERT_GT(FramesUntilVolley<SawProjectile>(40, &volley), 0);
    // Three blades are due, but the third finds no creature that has not been aimed at already,
    // and the volley ends there.
    EXPECT_EQ(volley.size(), 2u) << "two creatures, two blades";
}

// ---- a loaded run ----

TEST_F(CarriageRelicsInTheMatch, ALoadedRunFindsItsCarriagesAndFiresBothVolleysAtOnce) {
    ASSERT_NE(Bystander(), nullptr);
    ASSERT_NE(Take<MineMasterRelic>("mine_master"), nullptr);
    ASSERT_NE(Take<RustyBladesRelic>("sharpened_blades", 2), nullptr);
    match->Step();
    match->RunFor(0.5);
    // Marks the blades thrown before the save as seen, so the count at the end covers the loaded
    // relics alone.
    JustThrown<SawProjectile>();
    Engine::BinaryWriter writer;
    ASSERT_EQ(Bar().SaveState(writer), Engine::ErrorCode::Ok);
    Engine::BinaryReader reader(writer.GetBuffer());
    ASSERT_EQ(Bar().LoadState(reader), Engine::ErrorCode::Ok);
    // Looked up again, since pointers fetched before the load need not be valid after it.
    auto* mines = dynamic_cast<MineMasterRelic*>(Bar().GetRelicByKey("mine_master"));
    auto* blades = dynamic_cast<RustyBladesRelic*>(Bar().GetRelicByKey("sharpened_blades"));
    ASSERT_TRUE(mines && blades);
    EXPECT_EQ(blades->NumberOfBladesFired, 2);
    EXPECT_EQ(mines->StrongestMineLayer.Get(), dynamic_cast<MineLayer*>(OnTrain("mine_layer").at(0)->TopNode())) << "at once";
    EXPECT_EQ(blades->StrongestSaw.Get(), nullptr) << "at the end of the frame";
    EXPECT_EQ(OnTrain("saw").size(), 1u) << "a load hands out nothing";
    EXPECT_EQ(OnTrain("mine_layer").size(), 1u);
    match->Step();
    EXPECT_EQ(blades->StrongestSaw.Get(), dynamic_cast<Saw*>(OnTrain("saw").at(0)->TopNode()));
    // Eight mines were thrown before the save as well. A count of 8 rather than 16 shows that the
    // loaded relic counts just its own volley.
    EXPECT_EQ(mines->NumberOfMinesActive, 8);
    EXPECT_EQ(JustThrown<SawProjectile>().size(), 1u) << "one creature on the field";
}

// ---- the carriages read the relics they were handed out for ----

TEST_F(CarriageRelicsInTheMatch, TheHandedOutCarriagesReadTheirRelics) {
    ASSERT_TRUE(Bar().AddRelic("cannon_napalm"));
    auto* cannon = dynamic_cast<Cannon*>(OnTrain("cannon").at(0)->TopNode());
    ASSERT_NE(cannon, nullptr);
    // The cannon finds the very relic the bar holds, not a template or a copy.
    EXPECT_EQ(cannon->NapalmRelic(), Bar().GetRelicByKey("cannon_napalm"));

    ASSERT_TRUE(Bar().AddRelic("midas_touch"));
    auto* midas = OnTrain("midas").at(0)->DefCarriage();
    ASSERT_NE(midas, nullptr);
    EXPECT_DOUBLE_EQ(midas->BaseAttackSpeed(), 0.5);

    ASSERT_TRUE(Bar().AddRelic("shrapnel"));
    auto* grenade = dynamic_cast<Grenade*>(OnTrain("grenade").at(0)->TopNode());
    ASSERT_NE(grenade, nullptr);
    // No grenade was on the train, so the relic hands out one of star 1, and its 100 is added to
    // the carriage's own 150.
    EXPECT_DOUBLE_EQ(grenade->AreaOfEffect(), 250.0) << "150 + 100 at star 1";

    ASSERT_TRUE(Bar().AddRelic("sharpened_blades"));
    ASSERT_TRUE(Bar().AddRelic("sharpened_blades"));
    auto* saw = dynamic_cast<Saw*>(OnTrain("saw").at(0)->TopNode());
    ASSERT_NE(saw, nullptr);
    // 3 bleeds for each of the two stacks.
    EXPECT_EQ(saw->_NumberOfBleedsToApply, 6);

    ASSERT_TRUE(Bar().AddRelic("spinning_beams"));
    auto* beam = dynamic_cast<Beam*>(OnTrain("beam").at(0)->TopNode());
    ASSERT_NE(beam, nullptr);
    EXPECT_TRUE(beam->SpinningMode());
    EXPECT_EQ(beam->_SpinningBeams, 1);
    ASSERT_TRUE(Bar().AddRelic("spinning_beams"));
    // The same beam pointer is read again: the second copy changes the carriage already on the
    // train and does not replace it.
    EXPECT_EQ(beam->_SpinningBeams, 2) << "the second copy, the second beam";

    ASSERT_TRUE(Bar().AddRelic("mine_master"));
    ASSERT_TRUE(Bar().AddRelic("mine_master"));
    auto* layer = dynamic_cast<MineLayer*>(OnTrain("mine_layer").at(0)->TopNode());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->MineMasterHeld);
    ASSERT_NE(At(Far), nullptr);
    ASSERT_TRUE(StepUntil([&] {
        for (const Mine* mine : Shots<Mine>())
            if ((mine->GetGlobalPosition() - Centre()).Length() >= 20.0f && mine->number_of_explosions == 2) return true;
        return false;
    }, 300)) << "the mine layer's own mines explode once more";
}

} // namespace
