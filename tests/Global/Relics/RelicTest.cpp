/*
 * Checks what relics do apart from saving: their texts and colours, button setup and icon loading,
 * and the static helpers that reach the train and the carriage catalogue. The fixture swaps the
 * thorns kind for ScalingRelic, whose numbers are simple enough to check by hand, and empties the
 * translations around each test. Tests that need a bar or a train build a RelicWorld and step it
 * with Frame, because icon loading and the freeing of removed objects finish only as frames run.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "Engine/Canvas/Texture.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/LogCapture.h"
#include "Global/Relics/RelicTestSupport.h"
#include "Util/TextUtil.h"

namespace {

// A kind whose description shows its count-scaled value, with the next stack as a preview.
class ScalingRelic : public Relic {
public:
    // The value starts at 10 and grows by 5 with each further stack. At count 2 the preview shows
    // 15 >> 20; at count 0 EffectiveCount makes it 1, so the preview's second number is the one
    // for two stacks.
    std::string DescribeAt(std::int64_t count, bool preview) const override {
        const auto value = [](std::int64_t n) { return fmt::format("{}", ScaledValue(10.0, 5.0, n)); };
        return "Deals " + (preview ? PreviewValue(value(count), value(EffectiveCount(count) + 1)) : WrapValueColor(value(count)));
    }
    std::string GainTextAt(std::int64_t count) const override { return CreateGainOneText("sniper", 2, EffectiveCount(count)); }
};

class RelicTest : public ::testing::Test {
protected:
    // Translations and kind factories are shared by the whole process, so they are set here and
    // undone in TearDown, or later tests would see them.
    void SetUp() override {
        Engine::TranslationServer::Get().Clear();
        RelicDb::SetKindFactory("thorns", [] { return std::make_unique<ScalingRelic>(); });
    }
    void TearDown() override {
        RelicDb::SetKindFactory("thorns", nullptr);
        Engine::TranslationServer::Get().Clear();
    }
};

TEST_F(RelicTest, ColoursGoIntoTextAsLowerCaseHexRoundedToNearest) {
    // 0.72 * 255 is 183.6, which rounds to 184, or b8. The half alpha below gives 127.5 and rounds
    // up to 128, or 80.
    EXPECT_EQ(TextUtil::ColorToHex({1.0f, 0.72f, 0.0f, 1.0f}), "ffb800");
    EXPECT_EQ(TextUtil::ColorToHex({1.0f, 0.72f, 0.0f, 1.0f}, true), "ffb800ff");
    EXPECT_EQ(TextUtil::ColorToHex(Engine::Color::FromRgb(0x009fff).WithAlpha(0.5f), true), "009fff80");
    EXPECT_EQ(TextUtil::ColorToHex({2.0f, -1.0f, 0.5f, 1.0f}), "ff0080") << "channels clamp";
}

TEST_F(RelicTest, RecordsRenderTheTemplateAtAnyCountWithoutChangingIt) {
    const RelicData thorns = *RelicData::FromKey("thorns");
    EXPECT_EQ(thorns.GetFormattedDescription(), "Deals [color=green]10[/color]") << "count 0 reads as one stack";
    EXPECT_EQ(thorns.GetFormattedDescription(true, 2), "Deals [color=green]15 >> 20[/color]");
    // The record was asked for counts 0 and 2, yet the shared template must still hold 1, since
    // other records of the kind render from it.
    EXPECT_EQ(RelicDb::GetTemplate("thorns")->Count, 1) << "the template keeps its count";
    EXPECT_EQ(Relic::ScaledValue(10.0, 5.0, 0), 10.0);
    EXPECT_EQ(Relic::ScaledValue(10.0, 5.0, 3), 20.0);

    Engine::TranslationServer::Get().AddText("en_US", "RELIC_GAIN_ONE", "Gain {how_many} [color={color}]L{level}[/color] {what}");
    Engine::TranslationServer::Get().AddText("en_US", "CARRIAGE_NAME_SNIPER", "Sniper");
    Engine::TranslationServer::Get().SetLocale("en_US");
    const std::string hex = TextUtil::ColorToHex(Relic::GetCarriageQualityColorByCarriageKey("sniper"));
    // The count passed in fills how_many, while level 2 comes from ScalingRelic. The quality
    // colour wraps both the level and the carriage name.
    EXPECT_EQ(thorns.GetGainText(3), fmt::format("Gain 3 [color={0}]L2[/color] [color={0}]Sniper[/color]", hex));
    EXPECT_EQ(RelicData().GetGainText(), "");
}

TEST_F(RelicTest, RarityNamesReadStartingAndAnyAsCommon) {
    using R = RelicRarity;
    const std::vector<std::pair<R, const char*>> cases = {{R::Any, "RELIC_RARITY_COMMON"},       {R::Common, "RELIC_RARITY_COMMON"},
                                                          {R::Uncommon, "RELIC_RARITY_UNCOMMON"}, {R::Rare, "RELIC_RARITY_RARE"},
                                                          {R::Starting, "RELIC_RARITY_COMMON"}};
    // With false as second argument the translation key comes back, so no text has to be loaded;
    // the default used further down translates it.
    for (const auto& [rarity, key] : cases) EXPECT_EQ(Relic::RarityToString(rarity, false), key);
    Engine::TranslationServer::Get().AddText("en_US", "RELIC_RARITY_RARE", "Rare");
    Engine::TranslationServer::Get().SetLocale("en_US");
    EXPECT_EQ(Relic::RarityToString(RelicRarity::Rare), "Rare");
}

TEST_F(RelicTest, ARelicIsAFlatPausableIconButton) {
    const auto relic = RelicDb::CreateRelicByKey("assassin");
    ASSERT_TRUE(relic);
    EXPECT_EQ(relic->GetCustomMinimumSize(), (Engine::Vector2{48, 48}));
    EXPECT_EQ(relic->GetFocusMode(), Engine::FocusMode::None);
    EXPECT_EQ(relic->GetThemeTypeVariation(), "RelicHotBarButton");
    EXPECT_EQ(relic->GetProcessMode(), Engine::ProcessMode::Pausable);
    EXPECT_EQ(relic->IconPath(), "Resources/Sprites/Relics/assassin.png");
    EXPECT_EQ(relic->IconPath(true), "Resources/Sprites/Relics/assassin_disabled.png");
}

TEST_F(RelicTest, TheIconArrivesOnceTheRelicStandsOnTheBarWithThePlaceholderForAMissingPicture) {
    RelicWorld w;
    ASSERT_TRUE(w.bar->AddRelic("assassin"));
    Relic* assassin = w.bar->GetRelicByKey("assassin");
    EXPECT_EQ(assassin->Button::GetIcon(), nullptr) << "asked for at the end of the frame";
    // The icon request is deferred, so frames must run before the button has a picture.
    w.Frame();
    w.Frame();
    ASSERT_NE(assassin->Button::GetIcon(), nullptr);
    EXPECT_EQ(assassin->Button::GetIcon(), assassin->GetIcon());
    EXPECT_NE(assassin->GetIcon(), Global::Resources().GetAs<Engine::Texture>(Relic::PlaceholderPath)) << "its own picture";
    const auto placeholder = Global::Resources().GetAs<Engine::Texture>(Relic::DisabledPlaceholderPath);
    ASSERT_NE(placeholder, nullptr);
    // The fallback follows the requested state: a missing disabled picture gives the disabled
    // placeholder, not the normal one.
    EXPECT_EQ(assassin->GetIcon(true), placeholder) << "no disabled picture for this kind";
    EXPECT_NE(Global::Resources().GetAs<Engine::Texture>("Resources/Sprites/Relics/phoenix_feather_disabled.png"), nullptr);
    // A direct load of a missing file must end in the same placeholder, set on the button itself.
    assassin->StreamLoadTexture("Resources/Sprites/Relics/missing_disabled.png");
    w.Frame();
    EXPECT_EQ(assassin->Button::GetIcon(), placeholder);
}

TEST_F(RelicTest, CarriageOperationsGoThroughTheTrain) {
    RelicWorld w;
    EXPECT_FALSE(Relic::AddCarriageToTrain("sniper")) << "no train";
    EXPECT_FALSE(Relic::UpgradeOrAddCarriage("sniper"));
    Train* train = w.MakeTrain();
    w.Frame();

    ASSERT_TRUE(Relic::AddCarriageToTrain("cannon", 3));
    ASSERT_EQ(train->CarriageCount(), 1);
    // The first added carriage sits at index 1 while CarriageCount is 1, so slot 0 is not counted
    // as a carriage.
    EXPECT_EQ(train->Carriages[1]->Key, "cannon");
    EXPECT_EQ(train->Carriages[1]->StarLevel, 3);

    ASSERT_TRUE(Relic::AddCarriageToTrain("sniper", 2));
    ASSERT_TRUE(Relic::AddCarriageToTrain("sniper", 2));
    ASSERT_EQ(train->CarriageCount(), 3);
    TrainCarriage* nearer = train->Carriages[2];
    ASSERT_EQ(Relic::GetStrongestCarriageOfType("sniper"), nearer) << "the first in train order on a tie";
    // Both snipers have 2 stars, so the tie goes to the one at index 2. Only that one rises to 3,
    // and the last carriage keeps 2.
    ASSERT_TRUE(Relic::UpgradeCarriage("sniper"));
    EXPECT_EQ(train->GetHighestStarLevelByKey("sniper"), 3);
    EXPECT_EQ(Relic::GetStrongestCarriageOfType("sniper")->StarLevel, 3);
    EXPECT_EQ(train->Carriages.back()->StarLevel, 2) << "the one further back stays";

    EXPECT_FALSE(Relic::UpgradeCarriage("laser")) << "not on the train";
    EXPECT_EQ(Relic::GetStrongestCarriageOfType("laser"), nullptr);
    // With no laser to upgrade this falls back to adding one, which starts at 1 star.
    ASSERT_TRUE(Relic::UpgradeOrAddCarriage("laser"));
    EXPECT_EQ(train->GetHighestStarLevelByKey("laser"), 1);
    EXPECT_TRUE(Relic::IsCarriageOwnedByPlayer("laser"));
    EXPECT_FALSE(Relic::IsCarriageOwnedByPlayer("disc"));
}

TEST_F(RelicTest, CarriageFiltersAskTheCatalogue) {
    // Building and destroying the world each start a new TrainDb game, on either side of the
    // Banish call below.
    RelicWorld w;
    // Damage comes from the kinds' units; a kind whose unit reports none deals none.
    EXPECT_FALSE(Relic::IsCarriageDamageDealing("income"));
    EXPECT_TRUE(Relic::IsCarriageMoneyGenerating("income"));
    EXPECT_FALSE(Relic::IsCarriageMoneyGenerating("sniper"));
    ASSERT_TRUE(Relic::IsCarriageAvailable("sniper"));
    ASSERT_TRUE(TrainDb::Banish("sniper"));
    EXPECT_FALSE(Relic::IsCarriageAvailable("sniper"));
}

TEST_F(RelicTest, DeferredCallsAndHandlesSkipWhatIsGone) {
    RelicWorld w;
    ASSERT_TRUE(w.bar->AddRelic("assassin"));
    int calls = 0;
    // The returned pointer is good only until the frame ends, so Defer has to be called on it
    // before Frame runs.
    Relic* removed = w.bar->RemoveRelic("assassin"); // freed at the end of this frame
    removed->Defer([&calls](Relic&) { ++calls; });
    w.Frame();
    w.Frame();
    EXPECT_EQ(calls, 0) << "the relic was freed first";

    Train* train = w.MakeTrain();
    ASSERT_TRUE(Relic::AddCarriageToTrain("cannon"));
    ASSERT_TRUE(Relic::AddCarriageToTrain("sniper"));
    std::vector<Engine::WeakRef<TrainCarriage>> held = {train->Carriages[1], train->Carriages[2]};
    ASSERT_TRUE(train->Remove(train->Carriages[1]));
    w.Frame();
    std::vector<std::string> seen;
    // ForEachLive also erases dead handles from the list it is given: the removed cannon is
    // skipped and held shrinks from 2 to 1.
    Relic::ForEachLive(held, [&seen](TrainCarriage& c) { seen.push_back(c.Key); });
    EXPECT_EQ(seen, (std::vector<std::string>{"sniper"}));
    EXPECT_EQ(held.size(), 1u);
    // A default CreatureRef points at nothing, so the callback must not run and the list ends up
    // empty.
    std::vector<CreatureRef> creatures = {CreatureRef()};
    Relic::ForEachLive(creatures, [](Creature&) { ADD_FAILURE(); });
    EXPECT_TRUE(creatures.empty());
}

} // namespace
