// Floating combat text: the intensity and number tables, which kind a hit shows, the drop rule
// over the limits, the switches, and motions that count real time at any game speed. The
// entry points are called directly on a small field: a label pool, the combat text and a
// creature standing in as the victim.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/TextUtf.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Pools/FlickeringLabelNodePool.h"
#include "Pools/Pools.h"
#include "UI/Components/FlickeringLabel.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/FastNumberFormat.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

// Another test of this process may have put a stand-in label under the layout's path.
void UseRealLabelLayout() {
    Engine::LayoutRegistry::Get().Register(FlickeringLabel::LayoutPath, &FlickeringLabel::BuildLayout);
    FlickeringLabelNodePool::FlickeringLabelScene.reset();
    Global::Resources().UnloadResource(std::string(FlickeringLabel::LayoutPath));
}

using Engine::Vector2;
constexpr double Frame60 = 1.0 / 60.0;

TEST(DamageNumbersTables, IntensityIsQuartersOfMaximumHealthCappedAtThirty) {
    struct Case {
        double damage, max_health;
        int intensity;
    };
    // The quotient is rounded down: 74.99 of 100 is 2.9996 quarters and gives 2. 1000 of 100 would
    // be 40 and is held at 30. A maximum health of 0 gives the cap, while NaN and negative damage
    // give 0.
    const Case cases[] = {
        {100, 100, 4}, {1000, 100, 30}, {24, 100, 0}, {25, 100, 1}, {74.99, 100, 2},
        {0, 100, 0},   {-50, 100, 0},   {5, 0, 30},   {std::nan(""), 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DamageNumbers::GetIntensity(c.damage, c.max_health), c.intensity) << c.damage << " of " << c.max_health;
}

TEST(DamageNumbersTables, NumbersAreWholeDigitsUpToOneHundredBillion) {
    // The limit itself is still written in plain digits; larger values go to FastNumberFormat.
    // Fractions are cut off, not rounded, so 0.7 shows as 0.
    EXPECT_EQ(DamageNumbers::FormatDamageNumber(100000000000.0), "100000000000");
    EXPECT_EQ(DamageNumbers::FormatDamageNumber(1234.9), "1234");
    EXPECT_EQ(DamageNumbers::FormatDamageNumber(0.7), "0");
    EXPECT_EQ(DamageNumbers::FormatDamageNumber(1.5e11), FastNumberFormat::format_float(1.5e11));
    EXPECT_EQ(DamageNumbers::FormatDamageNumber(1e300), FastNumberFormat::format_float(1e300));
}

// Each test gets its own tree with a label pool and the combat text. Tests request texts, step
// frames by hand, and read the result from the labels the pool has lent out.
class DamageNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Deferred::Restart();
        UseRealLabelLayout();
        Global::Config().SetValue("show_damage_numbers", true, "Gameplay");
        tree = std::make_unique<Engine::SceneTree>();
        pool = tree->GetRoot()->AddNew<FlickeringLabelNodePool>();
        Pools::SetFlickeringLabelPool(pool);
        numbers = tree->GetRoot()->AddNew<DamageNumbers>();
        victim = std::make_unique<Creature>();
        // With 100 health every 25 damage is one step of intensity, so the damage in the tests
        // reads as a percentage.
        victim->MaxHealth = 100.0;
        victim->Health = 100.0;
        victim->SetPosition({400.0f, 300.0f});
        Frame(); // the pool stocks its labels at the end of its first frame
    }
    void TearDown() override {
        // The pool pointer and the setting are global and outlive the fixture's tree. Left alone,
        // the pointer would refer to a destroyed pool in the next test, and a switched-off setting
        // would hide its labels.
        Pools::SetFlickeringLabelPool(nullptr);
        Global::Config().SetValue("show_damage_numbers", true, "Gameplay");
    }
    void Frame(double real = Frame60) { tree->Step(real); }
    // Real seconds of frames at 60 per second.
    void Run(double seconds) {
        // Rounds to the nearest frame, since the division may land just under a whole number and
        // truncation would lose a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / Frame60)); i < n; ++i) Frame();
    }
    // Sums over the animation keys because the pool counts its loans per key. Plain labels count
    // under the empty key.
    std::size_t Leased() const {
        std::size_t n = 0;
        for (std::string_view key : FlickeringLabelNodePool::FlickeringLabelAnimations) n += pool->LeasedCount(key);
        return n;
    }
    // The labels lent now, in the pool's child order.
    std::vector<FlickeringLabel*> Shown() const {
        std::vector<FlickeringLabel*> out;
        for (std::size_t i = 0; i < pool->GetChildCount(); ++i)
            if (auto* label = dynamic_cast<FlickeringLabel*>(pool->GetChild(i)); label && label->IsVisible()) out.push_back(label);
        return out;
    }
    // Null when no label or more than one is showing, so asserting the result also proves that
    // nothing was left over from an earlier step.
    FlickeringLabel* Only() const {
        const auto shown = Shown();
        return shown.size() == 1 ? shown.front() : nullptr;
    }
    // The fully transparent default colour stands for "no colour given".
    void Hit(double damage, bool critical = false, bool tick = false, Engine::Color color = {0, 0, 0, 0}) {
        numbers->EnemyDamageTaken(*victim, DamageNumbers::DamageSource::Player, damage, critical, tick, color);
    }
    // Real seconds from now until every label is back in its pool.
    double SecondsUntilAllBack(double limit = 5.0) {
        double t = 0.0;
        // The limit ends the loop when a label never comes back; the caller then sees a time near
        // the limit instead of a hang.
        while (Leased() > 0 && t < limit) {
            Frame();
            t += Frame60;
        }
        return t;
    }

    std::unique_ptr<Engine::SceneTree> tree;
    // The tree owns the pool and the combat text, so these are plain pointers that must not be
    // used after it is gone.
    FlickeringLabelNodePool* pool = nullptr;
    DamageNumbers* numbers = nullptr;
    std::unique_ptr<Creature> victim;
};

TEST_F(DamageNumbersTest, PlainHitsGrowWithIntensityAndRiseForTheirTimeInRealTimeAtTripleSpeed) {
    struct Case {
        double damage;
        float scale;
        double rise_seconds;
    };
    // The intensities are 0, 2, 4 and 30. The scales fit 0.9 + 0.1 × intensity with a minimum of
    // 1: 30 gives 3.9.
    const Case cases[] = {{10, 1.0f, 0.33}, {50, 1.1f, 0.5}, {100, 1.3f, 0.75}, {1000, 3.9f, 0.75}};
    // At triple speed a motion that counted game time would end in a third of the expected time
    // and fail the "still rising" check.
    ASSERT_TRUE(tree->SetTimeScale(3.0));
    for (const Case& c : cases) {
        Hit(c.damage);
        FlickeringLabel* label = Only();
        ASSERT_NE(label, nullptr) << c.damage;
        EXPECT_EQ(label->AnimationName(), "");
        EXPECT_EQ(label->GetText(), DamageNumbers::FormatDamageNumber(c.damage));
        EXPECT_NEAR(label->GetScale().x, c.scale, 1e-5) << c.damage;
        EXPECT_TRUE(label->GetSelfModulate().IsEqualApprox(DamageNumbers::WhiteSmoke));
        // Read before any frame runs, while the label is still at its starting point.
        const float start_y = label->GetPosition().y;
        // 300 is the victim's position, 10 leads up to the unit centre and 20 is the gap of a
        // plain hit.
        EXPECT_FLOAT_EQ(start_y, 300.0f - 10.0f - 20.0f) << "20 px above the unit centre";
        // Centred over the victim on its drawn width.
        const float width = std::max(label->GetMinimumSize().x, 2.5f) * c.scale;
        EXPECT_NEAR(label->GetPosition().x + width / 2.0f, 400.0f, 0.5f);
        Frame(); // motions start on the frame after the request
        // Stops just short of the end of the rise, and the next Run passes it. For 0.5 s that is
        // 28 frames, then 3 more.
        Run(c.rise_seconds - 2 * Frame60);
        EXPECT_GT(label->GetPosition().y, start_y - 25.0f * c.scale + 1e-4f) << "still rising";
        Run(3 * Frame60);
        EXPECT_NEAR(label->GetPosition().y, start_y - 25.0f * c.scale, 1e-3f) << "risen by 25 x scale";
        // Then a fade of 0.1 s and back to the pool: real time, not a third of it.
        const double rest = SecondsUntilAllBack();
        // About one frame of the fade has already passed. In game time the whole fade would last
        // 0.033 s, below the 0.042 s this tolerance still accepts.
        EXPECT_NEAR(rest, 0.1 - Frame60, 2.5 * Frame60) << c.damage;
        EXPECT_FALSE(label->IsVisible());
        EXPECT_EQ(label->GetPosition(), FlickeringLabel::ParkedPosition);
    }
}

TEST_F(DamageNumbersTest, CriticalsUseTheRedPoolOfTheirIntensityAndEndAtLeastThreeTimesAsLarge) {
    struct Case {
        double damage;
        const char* pool;
        float final_scale;
        double grow_seconds;
    };
    // Intensity 0 uses the first red pool, 2 and 3 the second, 4 and 30 the third. The final scale
    // is 1.25 times the plain one but at least 3: 100 damage gives 1.625 and ends at 3, while 1000
    // gives 4.875.
    const Case cases[] = {
        {10, "flicker_red_1", 3.0f, 0.5}, {50, "flicker_red_2", 3.0f, 0.5}, {75, "flicker_red_2", 3.0f, 0.5},
        {100, "flicker_red_3", 3.0f, 0.75}, {1000, "flicker_red_3", 3.9f * 1.25f, 0.75},
    };
    for (const Case& c : cases) {
        Hit(c.damage, true);
        FlickeringLabel* label = Only();
        ASSERT_NE(label, nullptr) << c.damage;
        EXPECT_EQ(label->AnimationName(), c.pool) << c.damage;
        EXPECT_EQ(pool->LeasedCount(c.pool), 1u);
        ASSERT_NE(label->Player(), nullptr);
        EXPECT_EQ(label->Player()->GetCurrentAnimation(), c.pool) << "its red flicker";
        // A critical starts 40 above the unit centre instead of 20. Its rise of 20, checked below,
        // does not grow with its scale.
        EXPECT_FLOAT_EQ(label->GetPosition().y, 300.0f - 10.0f - 40.0f);
        Frame();
        Run(c.grow_seconds + Frame60);
        EXPECT_NEAR(label->GetScale().x, c.final_scale, 1e-4f) << c.damage;
        EXPECT_GE(label->GetScale().x, 3.0f - 1e-5f);
        EXPECT_NEAR(label->GetPosition().y, 300.0f - 10.0f - 40.0f - 20.0f, 1e-3f) << "rose 20";
        SecondsUntilAllBack();
        EXPECT_EQ(Leased(), 0u);
    }
}

TEST_F(DamageNumbersTest, ZeroIsAMissThenCriticalBeatsTickBeatsPlain) {
    struct Case {
        double damage;
        bool critical, tick;
        const char* pool;
        std::string text;
        std::size_t tick_curves;
    };
    const std::string miss = Engine::Tr("DMG_POPUP_MISS");
    // Without a translation the label and the expected text could both be the bare key, and the
    // comparisons below would prove nothing.
    ASSERT_NE(miss, "DMG_POPUP_MISS") << "the miss text is translated";
    // The first row sets both flags and still shows a plain miss, so zero is decided first. 1e-9
    // counts as zero too. In the third row the critical wins over the tick: a red label and no
    // curve.
    const Case cases[] = {
        {0.0, true, true, "", miss, 0},          {1e-9, false, false, "", miss, 0},
        {30.0, true, true, "flicker_red_1", "30", 0}, {30.7, false, true, "", "30", 1},
        {30.0, false, false, "", "30", 0},
    };
    for (const Case& c : cases) {
        Hit(c.damage, c.critical, c.tick);
        FlickeringLabel* label = Only();
        ASSERT_NE(label, nullptr) << c.damage;
        EXPECT_EQ(label->AnimationName(), c.pool);
        EXPECT_EQ(label->GetText(), c.text);
        EXPECT_EQ(numbers->ActiveTickCurves(), c.tick_curves);
        // Empties the pool before the next row, because Only() accepts a single label.
        SecondsUntilAllBack();
    }
    // The objective's misses too.
    numbers->AllyDamageTaken(*victim, 0.0);
    ASSERT_NE(Only(), nullptr);
    EXPECT_EQ(Only()->GetText(), miss);
    EXPECT_TRUE(Only()->GetSelfModulate().IsEqualApprox(DamageNumbers::DarkGray));
}

TEST_F(DamageNumbersTest, OverSixLabelsAFrameEveryOtherRequestShowsAndTheTurnCarriesOver) {
    // Six is the last count within the frame limit, so the turn is not used yet. The test shows 16
    // labels in all, which keeps the limit of twenty a second out of play.
    for (int i = 0; i < 6; ++i) Hit(10);
    EXPECT_EQ(numbers->DamageNumbersCreatedThisFrame, 6);
    EXPECT_EQ(Leased(), 6u);
    // Over the limit: dropped, shown, dropped.
    Hit(10);
    EXPECT_EQ(Leased(), 6u);
    Hit(10);
    EXPECT_EQ(Leased(), 7u);
    Hit(10);
    EXPECT_EQ(Leased(), 7u);
    // True means that the next request over a limit is shown. Each such request flips it, whether
    // it was shown or dropped.
    EXPECT_TRUE(numbers->DropToggle());
    // Announcements always show and leave the turn alone.
    numbers->DeathPrevented();
    numbers->RelicsMerged("a", "b");
    EXPECT_EQ(pool->LeasedCount("flicker"), 2u);
    EXPECT_TRUE(numbers->DropToggle());

    Frame();
    EXPECT_EQ(numbers->DamageNumbersCreatedLastFrame, 9);
    EXPECT_EQ(numbers->DamageNumbersCreatedThisFrame, 0);
    // The first frame's labels are still up, so the checks below count from here.
    const std::size_t before = Leased();
    for (int i = 0; i < 6; ++i) Hit(10);
    EXPECT_EQ(Leased(), before + 6);
    // The last request over a limit was dropped, so the first one now shows.
    Hit(10);
    EXPECT_EQ(Leased(), before + 7);
    Hit(10);
    EXPECT_EQ(Leased(), before + 7);
}

TEST_F(DamageNumbersTest, MoreThanTwentyASecondAlsoDropsEveryOtherRequest) {
    // Three a frame stays under the frame limit. The 21st label is made in the 7th frame; from
    // then on the requests show by turns, the turn carrying over from frame to frame.
    for (int frame = 0; frame < 12; ++frame) {
        // The 12 frames last 0.2 s, less than the 0.33 s rise of a weak hit. No label has gone
        // back by the end, so the loans equal the labels made.
        for (int i = 0; i < 3; ++i) Hit(1);
        Frame();
    }
    EXPECT_EQ(numbers->Count(DamageNumbers::Kind::EnemyDamageTaken), 36);
    // 21 labels from the first seven frames, then five frames of three requests. Drop, show, drop
    // gives 1 and leaves the turn on show, so the next frame gives 2.
    EXPECT_EQ(Leased(), 21u + 1 + 2 + 1 + 2 + 1);
    // Counts labels made: 28 of the 36 requests.
    EXPECT_EQ(numbers->DamageNumbersCreatedPerSecond(), 28);
}

TEST_F(DamageNumbersTest, SwitchedOffDamageGoldLevelAndGemTextsVanishWhileAnnouncementsShow) {
    ASSERT_TRUE(Global::Config().SetValue("show_damage_numbers", false, "Gameplay"));
    EXPECT_FALSE(numbers->ShowDamageNumbers()) << "read again on every settings change";
    Hit(50);
    Hit(50, true);
    Hit(50, false, true);
    numbers->AllyDamageTaken(*victim, 5.0);
    numbers->Immune({10, 10});
    numbers->AddGold(LargeNumber::from_int(5), {10, 10});
    numbers->AddGold(5.0, {10, 10});
    numbers->GemValueUp(LargeNumber::from_int(5));
    numbers->ChestPriceHalved();
    TrainCarriage carriage;
    numbers->LevelUp(carriage);
    EXPECT_EQ(Leased(), 0u);
    // The request is counted before the switch is looked at, so this count cannot tell whether a
    // label appeared.
    EXPECT_EQ(numbers->Count(DamageNumbers::Kind::EnemyDamageTaken), 3) << "asked for, not shown";

    numbers->PowerUpCollected("Frenzy");
    numbers->DeathPrevented();
    numbers->RelicsMerged("a", "b", "c");
    std::vector<std::string> texts;
    for (FlickeringLabel* label : Shown()) {
        texts.push_back(label->GetText());
        EXPECT_FLOAT_EQ(label->GetScale().x, 1.5f);
        EXPECT_EQ(label->AnimationName(), "flicker");
    }
    // Compared without order, because Shown() follows the pool's child order and not the order of
    // the requests.
    EXPECT_THAT(texts, ::testing::UnorderedElementsAre(Engine::Tr("DMG_POPUP_POWERUP") + "\nFRENZY",
                                                       Engine::TextUtf::ToUpper(Engine::Tr("DEATH_PREVENTED")),
                                                       "A + B + C MERGED!"));

    ASSERT_TRUE(Global::Config().SetValue("show_damage_numbers", true, "Gameplay"));
    numbers->AddGold(LargeNumber::from_int(1234), {10, 10});
    // The three announcements are still up as no frame has run, and the gold text makes four.
    EXPECT_EQ(Shown().size(), 4u);
}

TEST_F(DamageNumbersTest, TickNumbersSwingLeftThenRightAlongTheirCurveInRealTime) {
    ASSERT_TRUE(tree->SetTimeScale(3.0));
    const Engine::Color lime{0.2f, 1.0f, 0.2f, 1.0f};
    Hit(12.9, false, true, lime);
    Hit(7.0, false, true);
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    // Told apart by text, since the child order does not say which label was lent first. The first
    // tick swings left and the second right.
    FlickeringLabel* left = shown[0]->GetText() == "12" ? shown[0] : shown[1];
    FlickeringLabel* right = left == shown[0] ? shown[1] : shown[0];
    EXPECT_EQ(left->GetText(), "12") << "rounded down";
    EXPECT_TRUE(left->GetSelfModulate().IsEqualApprox(lime));
    EXPECT_TRUE(right->GetSelfModulate().IsEqualApprox(DamageNumbers::WhiteSmoke)) << "no colour given";
    // The curve is relative to where each label started, so both starts are kept before the first
    // frame.
    const Vector2 s_left = left->GetPosition(), s_right = right->GetPosition();
    EXPECT_FLOAT_EQ(s_left.y, 290.0f) << "starts at the unit centre";

    // The quadratic curve S -> S + (20d, -80) -> S + (80d, 10) at t = time / 0.5.
    const auto point = [](Vector2 s, float d, float t) {
        // c is the control point and e the end; d is -1 for left and 1 for right. Halfway on the
        // left side the offset is half of (-20, -80) plus a quarter of (-80, 10), which is (-30,
        // -37.5).
        const Vector2 c = s + Vector2{20.0f * d, -80.0f}, e = s + Vector2{80.0f * d, 10.0f};
        return s * ((1 - t) * (1 - t)) + c * (2 * (1 - t) * t) + e * (t * t);
    };
    // One long frame is enough because a curve moves in the first frame after its request, unlike
    // a rise. Game time would count 0.75 s here and finish the curve.
    Frame(0.25); // real time: half of the curve
    EXPECT_TRUE(left->GetPosition().IsEqualApprox(point(s_left, -1.0f, 0.5f), 1e-3f));
    EXPECT_TRUE(right->GetPosition().IsEqualApprox(point(s_right, 1.0f, 0.5f), 1e-3f));
    EXPECT_FLOAT_EQ(left->GetModulate().a, 1.0f) << "fades only after the middle";
    Frame(0.125);
    // 0.375 s is midway between the start of the fade at 0.25 s and the end at 0.5 s.
    EXPECT_NEAR(left->GetModulate().a, 0.5f, 1e-4f);
    // Stops a millionth of a second before the end, while the label is still lent and its end
    // point can be read. The next tiny frame crosses 0.5 s and returns it.
    Frame(0.125 - 1e-6);
    EXPECT_TRUE(left->GetPosition().IsEqualApprox(s_left + Vector2{-80.0f, 10.0f}, 1e-2f));
    Frame(2e-6);
    EXPECT_EQ(Leased(), 0u) << "back at 0.5 s";
    EXPECT_EQ(numbers->ActiveTickCurves(), 0u);

    // The sides go on alternating from where they were.
    Hit(5.0, false, true);
    const Vector2 start = Only()->GetPosition();
    Frame(0.25);
    // Left, right, then left again: finishing all curves does not reset the side.
    EXPECT_LT(Only()->GetPosition().x, start.x);
}

TEST_F(DamageNumbersTest, ALabelTakenBackEarlyEndsItsCurveAndItsRise) {
    Hit(5.0, false, true);
    Hit(5.0);
    ASSERT_EQ(Shown().size(), 2u);
    // Returns both labels while a curve and a rise still hold them. The next frame must drop those
    // motions.
    for (FlickeringLabel* label : Shown()) label->Remove();
    Frame();
    EXPECT_EQ(numbers->ActiveTickCurves(), 0u);
    // Lent again at once to a new text, the label is not sent back by the old motion.
    Hit(5.0);
    FlickeringLabel* again = Only();
    ASSERT_NE(again, nullptr);
    // 0.4 s is short of the 0.33 s rise plus 0.1 s fade, and the further 0.1 s below passes it.
    Run(0.4);
    EXPECT_TRUE(again->IsVisible()) << "its own rise of 0.33 s and fade are not over";
    Run(0.1);
    EXPECT_EQ(Leased(), 0u);
}

TEST_F(DamageNumbersTest, WithoutALabelPoolNothingShows) {
    // Requests must cope with a missing pool: they are still counted, but no label is lent.
    Pools::SetFlickeringLabelPool(nullptr);
    Hit(50);
    numbers->DeathPrevented();
    Frame();
    EXPECT_EQ(Leased(), 0u);
    EXPECT_EQ(numbers->Count(DamageNumbers::Kind::EnemyDamageTaken), 1);
}

TEST_F(DamageNumbersTest, TextsRunOnWhileTheGameIsPaused) {
    tree->SetPaused(true);
    numbers->DeathPrevented();
    Hit(5.0, false, true);
    // Ends the 0.5 s tick curve but not the announcement, which shows that both advance on a
    // paused tree.
    Run(0.5);
    EXPECT_EQ(numbers->ActiveTickCurves(), 0u);
    EXPECT_EQ(pool->LeasedCount("flicker"), 1u);
    // Brings the total to 3.2 s, enough for the 3 s announcement and its fade.
    Run(2.7);
    EXPECT_EQ(Leased(), 0u) << "the 3 s announcement rose and faded";
    tree->SetPaused(false);
}

// In the match: the router's hits come out of the match's own label pool over their victims.
class CombatTextInMatchTest : public QuietFieldMatchTest {};

TEST_F(CombatTextInMatchTest, RoutedHitsShowOverTheCreatureAndTheObjective) {
    ASSERT_NE(scene->flicker_label_pool, nullptr);
    EXPECT_EQ(Pools::FlickeringLabelPool(), scene->flicker_label_pool);
    Creature* orc = match->Spawn("orc", CreatureType::Weak, {900.0f, 300.0f});
    ASSERT_NE(orc, nullptr);
    match->Step();
    // 3 and 2 are chosen as different texts, so the loop below can tell the creature's label from
    // the objective's.
    GameScene::ShowDamageNumbers(CreatureRef(orc), GameScene::DamageSource::Player, 3.0);
    ASSERT_EQ(scene->flicker_label_pool->LeasedCount(""), 1u);
    GameScene::ShowObjectiveDamageNumber(2.0, true);
    EXPECT_EQ(scene->flicker_label_pool->LeasedCount("flicker_red_1"), 1u);
    float orc_label_y = 0.0f, objective_label_y = 0.0f;
    for (std::size_t i = 0; i < scene->flicker_label_pool->GetChildCount(); ++i) {
        auto* label = dynamic_cast<FlickeringLabel*>(scene->flicker_label_pool->GetChild(i));
        // The pool's children include parked, invisible labels, which would overwrite the heights
        // being collected.
        if (!label || !label->IsVisible()) continue;
        (label->GetText() == "3" ? orc_label_y : objective_label_y) = label->GetPosition().y;
    }
    // 30 is the 10 to the unit centre plus the 20 of a plain hit. The objective's hit is critical,
    // so its label stands 10 + 40 = 50 above.
    EXPECT_FLOAT_EQ(orc_label_y, orc->GetGlobalPosition().y - 30.0f);
    EXPECT_FLOAT_EQ(objective_label_y, scene->objective->GetGlobalPosition().y - 50.0f);
    // Long enough for both motions and their fades, after which the match's pool must have its
    // labels back.
    match->RunFor(2.0);
    EXPECT_EQ(scene->flicker_label_pool->LeasedCount(""), 0u);
    EXPECT_EQ(scene->flicker_label_pool->LeasedCount("flicker_red_1"), 0u);
}

} // namespace
