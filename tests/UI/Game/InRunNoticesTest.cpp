// The boss introduction, the enemy level-up banner and the ticket pop-up in a running match:
// their texts, their places and their real-time timings at several game speeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/CreatureTooltip.h"
#include "UI/Game/EnemyLevelUpText.h"
#include "UI/Game/InRunNoticesTestSupport.h"
#include "UI/Game/TicketGainedPopup.h"
#include "Util/TextUtil.h"

using NoticeTest::RealSeconds;

namespace {
// Every test gets its own match on a quiet field. `scene` is only borrowed from `match`, and a
// failed assertion in SetUp keeps the test body from running, so the tests use `scene` without
// checking it again.
struct InRunNotices : ::testing::Test {
    MatchHarness match;
    GameScene* scene = nullptr;
    void SetUp() override {
        match.StartQuietField();
        scene = match.Scene();
        ASSERT_NE(scene, nullptr);
    }
    // Runs even when an assertion ended the test early, so a speed of 3.0 set in a test is put
    // back while the match still exists.
    void TearDown() override { match.SetSpeed(1.0); }
    // The cast gives null for a missing node or one of another type, which is why tests assert the
    // result before they read its labels.
    CreatureTooltip* Tooltip() const { return dynamic_cast<CreatureTooltip*>(scene->creature_tooltip); }
    // The cast inside is unchecked: T has to be the type that the nodes in this group really have.
    template <class T>
    std::vector<T*> InGroup(const char* group) const {
        std::vector<T*> found;
        for (Engine::Node* n : match.Scene()->GetTree()->GetNodesInGroup(group)) found.push_back(static_cast<T*>(n));
        return found;
    }
    // Counts over the whole recorded list, so a test takes a count beforehand and checks the
    // difference.
    int CountSound(const char* sound) const {
        int n = 0;
        for (const std::string& s : match.Sounds()) n += s == sound;
        return n;
    }
};
} // namespace

TEST_F(InRunNotices, ABossEnteringTheFieldIsIntroducedOnceAndASuperBossEveryTime) {
    CreatureTooltip* tooltip = Tooltip();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->GetZIndex(), 100);
    // The real way in: a boss announces itself when it enters the world.
    Creature* boss = match.Spawn("orc", CreatureType::Boss, {700, 300});
    // Nothing calls Attach here: spawning with the Boss type must bring up the introduction by
    // itself. The Weak creatures in these tests are attached by hand instead.
    ASSERT_NE(boss, nullptr);
    match.Step();
    EXPECT_EQ(tooltip->GetCreature(), boss);
    EXPECT_EQ(tooltip->DisplayName->GetText(), "[u]" + boss->DisplayName() + "[/u]");
    EXPECT_EQ(tooltip->Description->GetText(), boss->Description());
    RealSeconds(match, 6.0);
    EXPECT_EQ(tooltip->DisplayName->GetText(), "") << "emptied after the fade";

    const float hiddenY = tooltip->GetPosition().y;
    Creature* again = match.Spawn("orc", CreatureType::Weak, {720, 300});
    ASSERT_EQ(CreatureTooltip::Attach(again), tooltip);
    EXPECT_EQ(tooltip->DisplayName->GetText(), "") << "a kind already introduced keeps the texts";
    // y grows downwards, so this accepts any place from one pixel above the position read before
    // the second Attach to anywhere below it.
    EXPECT_GT(tooltip->GetPosition().y, hiddenY - 1) << "the animation starts again from below";

    Creature* super = match.Spawn("orc_rider", CreatureType::Weak, {740, 300});
    ASSERT_NE(super, nullptr);
    super->IsSuperBoss = true;
    // The six seconds at the end of the first pass outlast the introduction and empty the labels,
    // so the second pass finds the texts only if Attach wrote them again.
    for (int i = 0; i < 2; ++i) {
        CreatureTooltip::Attach(super);
        EXPECT_EQ(tooltip->DisplayName->GetText(), "[u][color=#cc4233]SUPER BOSS[/color][/u]");
        EXPECT_EQ(tooltip->Description->GetText(), Engine::Tr("SUPERBOSS_DESC"));
        RealSeconds(match, 6.0);
    }
    // A super boss must not enter its kind in the list of those already introduced, since a listed
    // kind gets no new texts.
    EXPECT_EQ(tooltip->AlreadyShown.count("orc_rider"), 0u);
}

TEST_F(InRunNotices, TheBossIntroductionIsCentredOnThePlayAreaAndKeepsItsRealTimeAtThreeTimesSpeed) {
    CreatureTooltip* tooltip = Tooltip();
    ASSERT_NE(tooltip, nullptr);
    match.SetSpeed(3.0);
    Creature* boss = match.Spawn("orc", CreatureType::Weak, {700, 300});
    CreatureTooltip::Attach(boss);
    // Read before any time passes, so this is where the slide starts, more than 64 pixels below
    // the resting place.
    const float hiddenY = tooltip->GetPosition().y;
    EXPECT_GT(hiddenY, CreatureTooltip::StartY + 64);
    RealSeconds(match, 0.25);
    EXPECT_FLOAT_EQ(tooltip->GetPosition().y, CreatureTooltip::StartY) << "in after 0.2 s of real time";
    EXPECT_FLOAT_EQ(tooltip->GetPosition().x + tooltip->GetSize().x / 2, 720.0f) << "the play area is 1440 wide";
    // Now 5.25 s in: 0.2 s of entry and 5 s of rest are over, and the exit has run for about 0.05
    // s. Timed by the game at 3x, 15.75 s would have passed and the texts would be gone.
    RealSeconds(match, 5.0);
    EXPECT_GT(tooltip->GetPosition().y, CreatureTooltip::StartY) << "leaving after its five seconds";
    EXPECT_NE(tooltip->DisplayName->GetText(), "");
    RealSeconds(match, 0.2);
    EXPECT_EQ(tooltip->DisplayName->GetText(), "");
    EXPECT_FLOAT_EQ(tooltip->GetPosition().y, CreatureTooltip::StartY) << "back at its place, empty";
}

TEST_F(InRunNotices, ABossThatLeavesTheWorldMidIntroductionIsNeverReadAgain) {
    CreatureTooltip* tooltip = Tooltip();
    ASSERT_NE(tooltip, nullptr);
    Creature* boss = match.Spawn("orc", CreatureType::Weak, {700, 300});
    CreatureTooltip::Attach(boss);
    // Kept as a copy, because the creature can't be asked for its name once it is removed.
    const std::string name = tooltip->DisplayName->GetText();
    scene->EmergencyCreatureRemove(boss);
    match.Step();
    EXPECT_EQ(tooltip->GetCreature(), nullptr);
    EXPECT_EQ(tooltip->DisplayName->GetText(), name) << "the texts keep what they had";
    tooltip->DoFade(); // measures its own labels only
    // Two seconds fall well within the five-second stay, so an ordinary exit can't be what changes
    // the texts here.
    RealSeconds(match, 2.0);
    EXPECT_EQ(tooltip->DisplayName->GetText(), name);
    // The old texts lasted only because nothing rebuilt them; an explicit rebuild with a null
    // creature clears them.
    tooltip->UpdateText();
    EXPECT_EQ(tooltip->DisplayName->GetText(), "") << "no creature, no texts";
}

TEST_F(InRunNotices, TheLevelUpBannerSlidesInInRealTimeStaysSixSecondsAndLeavesInGameTime) {
    match.SetSpeed(3.0);
    EnemyLevelUpText* first = EnemyLevelUpText::Show();
    EnemyLevelUpText* second = EnemyLevelUpText::Show();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(InGroup<EnemyLevelUpText>(EnemyLevelUpText::Group).size(), 2u) << "one banner per increase";
    // The banner frees itself at the end, so the weak reference is checked before `first` is used
    // again after a long wait.
    Engine::WeakRef<EnemyLevelUpText> ref(first);
    match.Step();
    const Engine::Vector2 target = first->GetTargetPosition();
    const Engine::Vector2 header = TextUtil::MeasureRichTextLabelText(first->Header, 96);
    const Engine::Vector2 sub = TextUtil::MeasureLabelText(first->SubHeader, 36);
    EXPECT_FLOAT_EQ(target.x + first->GetSize().x / 2, 720.0f) << "centred over the play area";
    EXPECT_GE(first->GetSize().x, header.x);
    // The added 1 tolerates a height up to one pixel short of the two measured texts together.
    EXPECT_GE(first->GetSize().y + 1, header.y + sub.y);
    EXPECT_FLOAT_EQ(target.y, first->GetSize().y + 10);
    EXPECT_LT(first->GetPosition().y, 0.0f) << "it starts above the screen";
    const int sounds = CountSound(Sounds::LevelUp);
    RealSeconds(match, 0.2);
    EXPECT_LT(first->GetPosition().y, target.y);
    EXPECT_EQ(CountSound(Sounds::LevelUp), sounds) << "the sound waits for the slide";
    RealSeconds(match, 0.1);
    EXPECT_EQ(first->GetPosition(), target);
    // Two banners were shown, and each plays the sound once on arrival.
    EXPECT_EQ(CountSound(Sounds::LevelUp), sounds + 2);
    // The waits add up to 5.9 s here, 6.05 s after the next and 6.15 s after the last. The stay
    // therefore counts from Show, not from the end of the slide, and an exit begun at 6.0 s is
    // over by about 6.083 s.
    RealSeconds(match, 5.6);
    ASSERT_TRUE(ref.Get());
    EXPECT_FALSE(first->IsLeaving()) << "six seconds of real time at 3x";
    RealSeconds(match, 0.15);
    ASSERT_TRUE(ref.Get());
    EXPECT_TRUE(first->IsLeaving());
    RealSeconds(match, 0.1);
    EXPECT_EQ(ref.Get(), nullptr) << "0.25 s of game time is about 0.083 s of real time at 3x";
    EXPECT_TRUE(InGroup<EnemyLevelUpText>(EnemyLevelUpText::Group).empty());
}

TEST_F(InRunNotices, TheTicketPopUpReadsTheAmountWithSeparatorsAndFreesItselfInRealTime) {
    struct Case {
        bool farming;
        // The sums are 2.75 s for a normal run and 0.675 s for a farming run.
        double lasts; // fade in while rising, hold, fade out
    } cases[] = {{false, 0.5 + 2.0 + 0.25}, {true, 0.2 + 0.35 + 0.125}};
    match.SetSpeed(3.0);
    // The order matters: the relic added for the second case is not taken away again, so the
    // normal run has to come first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.farming ? "farming run" : "normal run");
        if (c.farming) {
            ASSERT_TRUE(scene->relic_manager->AddRelic("farming_run"));
        }
        TicketGainedPopup* popup = TicketGainedPopup::ShowPopup(1234, {900, 300});
        ASSERT_NE(popup, nullptr);
        Engine::WeakRef<TicketGainedPopup> ref(popup);
        EXPECT_EQ(popup->Text->GetText(), "+1,234");
        EXPECT_EQ(popup->GetZIndex(), 25);
        EXPECT_EQ(popup->GetGlobalPosition(), Engine::Vector2(900, 300));
        EXPECT_FLOAT_EQ(popup->GetModulate().a, 0.0f) << "it starts transparent";
        // Stops at 2.65 s or 0.575 s, during the fade out, when the rise from 300 to 275 is long
        // finished. The next wait ends 0.1 s past the total, when the pop-up must be gone.
        RealSeconds(match, c.lasts - 0.1);
        ASSERT_TRUE(ref.Get());
        EXPECT_NEAR(popup->GetGlobalPosition().y, 275.0f, 0.01f) << "risen 25 pixels";
        RealSeconds(match, 0.2);
        EXPECT_EQ(ref.Get(), nullptr);
    }
}

// A paused match: the real-time pieces run on, the banner's game-time exit waits for the play.
TEST_F(InRunNotices, WhilePausedTheNoticesRunOnAndOnlyTheBannersExitWaits) {
    // Pausing comes first, so all three notices start and run their entry without any game time
    // passing.
    Game::PauseGame();
    TicketGainedPopup* popup = TicketGainedPopup::ShowPopup(3, {800, 400});
    EnemyLevelUpText* banner = EnemyLevelUpText::Show();
    CreatureTooltip::Attach(match.Spawn("orc", CreatureType::Weak, {700, 300}));
    ASSERT_TRUE(popup && banner);
    Engine::WeakRef<TicketGainedPopup> popupRef(popup);
    Engine::WeakRef<EnemyLevelUpText> bannerRef(banner);
    RealSeconds(match, 0.5);
    EXPECT_FLOAT_EQ(Tooltip()->GetPosition().y, CreatureTooltip::StartY) << "the boss introduction rose in";
    EXPECT_EQ(banner->GetPosition(), banner->GetTargetPosition()) << "the banner slid in";
    // 6.5 s in all, past the pop-up's 2.75 s and the banner's six-second stay.
    RealSeconds(match, 6.0);
    EXPECT_EQ(popupRef.Get(), nullptr) << "the pop-up ran its course";
    ASSERT_TRUE(bannerRef.Get());
    EXPECT_TRUE(banner->IsLeaving());
    const Engine::Vector2 held = banner->GetPosition();
    // Four times the 0.25 s the exit needs, yet the banner must neither move nor be freed while
    // paused.
    RealSeconds(match, 1.0);
    ASSERT_TRUE(bannerRef.Get()) << "its way out is game time";
    EXPECT_EQ(banner->GetPosition(), held);
    Game::UnpauseGame();
    // The speed was not raised in this test, so the 0.25 s exit takes as long in real time and
    // fits within 0.4 s.
    RealSeconds(match, 0.4);
    EXPECT_EQ(bannerRef.Get(), nullptr);
}
