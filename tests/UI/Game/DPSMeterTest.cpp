// The damage meter: its refresh period, which carriages get rows, the order of the rows, the
// slides and their signals, staying hidden, and rows that outlive their carriage.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/Files/ConfigValue.h"
#include "GameObjects/Train/CarriageEnums.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "UI/Components/DPSMeterEntry.h"
#include "UI/Game/DPSMeter.h"
#include "UI/UiGameFixture.h"

namespace {

using Key = DPSMeter::SortKey;

TEST(DPSMeterPeriod, SettingValuesGiveTheirPeriods) {
    struct Case {
        Engine::ConfigValue value;
        double seconds;
    };
    const std::vector<Case> cases = {
        {Engine::ConfigValue(0.0), 1.0},          {Engine::ConfigValue(-3.0), 1.0},
        {Engine::ConfigValue(std::string("abc")), 1.0}, {Engine::ConfigValue(90.0), 60.0},
        {Engine::ConfigValue(2.5), 2.5},          {Engine::ConfigValue(std::int64_t{90}), 60.0},
        {Engine::ConfigValue(std::int64_t{0}), 1.0}, {Engine::ConfigValue(std::string("2.5")), 2.5},
        {Engine::ConfigValue(), 1.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(DPSMeter::PeriodFromSetting(c.value), c.seconds);
}

std::vector<std::string> Sorted(const std::vector<Key>& keys) {
    std::vector<std::string> names;
    for (std::size_t i : DPSMeter::SortOrder(keys)) names.push_back(keys[i].Name);
    return names;
}

TEST(DPSMeterOrder, TiesGoByStarThenKeyThenNameDescending) {
    // 100 and 100.0005 tie, so the higher star goes first though its damage is lower.
    EXPECT_EQ(Sorted({{100.0005, 1, "sniper", "a"}, {100.0, 2, "sniper", "b"}}), (std::vector<std::string>{"b", "a"}));
    // Same star: key descending, case-sensitive ("Zap" < "sniper" as bytes).
    EXPECT_EQ(Sorted({{50, 1, "Zap", "a"}, {50, 1, "sniper", "b"}}), (std::vector<std::string>{"b", "a"}));
    // Same key: name descending without regard to case.
    EXPECT_EQ(Sorted({{50, 1, "cannon", "Carriage_a"}, {50, 1, "cannon", "carriage_B"}}),
              (std::vector<std::string>{"carriage_B", "Carriage_a"}));
    // A real difference beats everything else.
    EXPECT_EQ(Sorted({{10, 9, "z", "a"}, {11, 1, "a", "b"}}), (std::vector<std::string>{"b", "a"}));
    // Small values tie within the absolute tolerance.
    EXPECT_EQ(Sorted({{0.000001, 1, "a", "x"}, {0.000009, 2, "a", "y"}}), (std::vector<std::string>{"y", "x"}));
}

TEST(DPSMeterOrder, ANonTransitiveTripleSortsWithoutFaultAndTheSameWayEachTime) {
    // a ties b and b ties c, but a beats c; the stars would put them the other way round.
    const double base = 1'000'000.0;
    const std::vector<Key> keys = {{base, 1, "k", "c"}, {base + 8, 2, "k", "b"}, {base + 16, 3, "k", "a"}};
    const std::vector<std::string> first = Sorted(keys);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(Sorted(keys), first);
    // Every row is placed after each row that goes before it when it was placed.
    std::vector<Key> many;
    for (int i = 0; i < 60; ++i) many.push_back({base + 7.0 * (i % 7), i % 3, "k", std::to_string(i)});
    const std::vector<std::size_t> order = DPSMeter::SortOrder(many);
    std::vector<bool> seen(many.size(), false);
    for (std::size_t i : order) seen[i] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 60);
}

TEST(DPSMeterOrder, EachRowIsPlacedAfterEveryEarlierRowThatGoesBeforeIt) {
    // Long chains of ties across stars, keys and names, in a scrambled start order.
    std::vector<Key> keys;
    for (int i = 0; i < 60; ++i)
        keys.push_back({1'000'000.0 + 6.0 * ((i * 37) % 11), (i * 5) % 4, i % 2 ? "cannon" : "Cannon", "c" + std::to_string((i * 13) % 60)});
    const std::vector<std::size_t> order = DPSMeter::SortOrder(keys);
    ASSERT_EQ(order.size(), keys.size());
    std::vector<std::size_t> at(keys.size(), keys.size());
    for (std::size_t p = 0; p < order.size(); ++p) at[order[p]] = p;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_LT(at[i], keys.size()) << "every row is placed once";
        for (std::size_t j = 0; j < i; ++j) {
            if (DPSMeter::GoesBefore(keys[j], keys[i])) {
                EXPECT_LT(at[j], at[i]) << j << " before " << i;
            }
        }
    }
    EXPECT_EQ(DPSMeter::SortOrder(keys), order) << "the same start order, the same result";
}

struct MeterTest : UiTest::GameUiFixture {
    DPSMeter* meter = nullptr;
    std::vector<std::string> events;

    void SetUp() override {
        UiTest::GameUiFixture::SetUp();
        meter = static_cast<DPSMeter*>(tree.GetRoot()->AddChild(std::make_unique<DPSMeter>()));
        meter->Expanding.Connect([this](float x, float w) { events.push_back("expanding " + std::to_string(int(x)) + " " + std::to_string(int(w))); });
        meter->Expanded.Connect([this] { events.push_back("expanded"); });
        meter->Collapsing.Connect([this](float w) { events.push_back("collapsing " + std::to_string(int(w))); });
        meter->Collapsed.Connect([this] { events.push_back("collapsed"); });
        Frame(); // the set-up, one frame after the meter enters, hides it
        EXPECT_FALSE(meter->IsVisible());
    }

    std::unique_ptr<TrainCarriage> Carriage(const std::string& key, CarriageType type, const std::string& name) {
        auto c = std::make_unique<TrainCarriage>();
        c->Key = key;
        c->Type = type;
        c->SetName(name);
        return c;
    }
};

TEST_F(MeterTest, OnlyWeaponCarriagesOutsideTheBannedKindsGetRows) {
    std::vector<std::unique_ptr<TrainCarriage>> train;
    train.push_back(Carriage("", CarriageType::None, "engine"));
    train.push_back(Carriage("miner", CarriageType::Economic, "eco"));
    for (const char* banned : {"pulsing", "curse", "gravity"}) train.push_back(Carriage(banned, CarriageType::Defensive, banned));
    for (const char* weapon : {"sniper", "cannon", "machine_gun"}) train.push_back(Carriage(weapon, CarriageType::Defensive, weapon));
    for (auto& c : train) meter->AddCarriage(c.get());
    ASSERT_EQ(meter->DpsMeterEntries().size(), 3u);
    EXPECT_EQ(meter->Rows().size(), 3u);
    EXPECT_FLOAT_EQ(meter->GetSize().y, 3 * DPSMeterEntry::RowHeight);
    // Removal uses the same filter and frees the row.
    meter->RemoveCarriage(train[3].get()); // banned: nothing happens
    meter->RemoveCarriage(train[6].get());
    EXPECT_EQ(meter->Rows().size(), 2u);
    for (DPSMeterEntry* row : meter->Rows()) EXPECT_NE(row->GetCarriage(), train[6].get());
}

TEST_F(MeterTest, WhileSuspendedNothingIsTrackedAndATotalOfZeroLeavesTheRows) {
    auto a = Carriage("sniper", CarriageType::Defensive, "a");
    meter->AddCarriage(a.get());
    meter->SuspendTracking();
    EXPECT_TRUE(meter->Rows().empty());
    auto b = Carriage("cannon", CarriageType::Defensive, "b");
    meter->AddCarriage(b.get());
    EXPECT_TRUE(meter->DpsMeterEntries().empty());
    meter->UnsuspendTracking(); // rebuilt from the train, which this tree lacks
    EXPECT_FALSE(meter->IsSuspended());
    EXPECT_TRUE(meter->Rows().empty());
    meter->AddCarriage(b.get());
    // Every carriage does 0 damage: the rows keep what they show.
    DPSMeterEntry* row = meter->Rows().at(0);
    row->SetFromKey("sniper", 12.0f, 0.5f);
    const std::string text = row->GetText();
    meter->RefreshRows();
    EXPECT_EQ(row->GetText(), text);
    EXPECT_DOUBLE_EQ(row->GetBarValue(), 50.0);
}

TEST_F(MeterTest, ARowWhoseCarriageWasFreedShowsZero) {
    auto a = Carriage("sniper", CarriageType::Defensive, "a");
    meter->AddCarriage(a.get());
    DPSMeterEntry* row = meter->Rows().at(0);
    EXPECT_EQ(row->GetCarriage(), a.get());
    a.reset();
    EXPECT_EQ(row->GetCarriage(), nullptr);
    EXPECT_FALSE(row->Update(0.5f));
    EXPECT_EQ(row->GetText(), "0");
    EXPECT_DOUBLE_EQ(row->GetBarValue(), 0.0);
    EXPECT_EQ(row->GetTopPicture(), nullptr);
    meter->RefreshRows(); // a gone carriage counts nothing and does not fault
}

TEST_F(MeterTest, SlidesEmitTheirSignalsAndTakeAFifthOfASecond) {
    meter->SetSize({DPSMeter::Width, 120});
    meter->SlideOut();
    EXPECT_TRUE(meter->IsActive());
    EXPECT_TRUE(meter->IsVisible());
    EXPECT_EQ(events, (std::vector<std::string>{"expanding 0 280"}));
    RunFor(0.1);
    EXPECT_LT(meter->GetPosition().x, 0.0f);
    RunFor(0.15);
    EXPECT_FLOAT_EQ(meter->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(meter->GetPosition().y, DPSMeter::BasePositionY);
    EXPECT_EQ(events.back(), "expanded");
    // Open at x = 0: only IsActive, no signals.
    events.clear();
    meter->SlideOut();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(meter->SlideToggle());
    EXPECT_FALSE(meter->IsActive());
    EXPECT_EQ(events, (std::vector<std::string>{"collapsing 280"}));
    RunFor(0.25);
    EXPECT_EQ(events.back(), "collapsed");
    EXPECT_FALSE(meter->IsVisible());
}

TEST_F(MeterTest, StayHiddenBlocksOpeningAndHidesAtOnceWithoutSignals) {
    meter->Show();
    ASSERT_TRUE(meter->IsVisible());
    meter->SetStayHidden(true);
    EXPECT_FALSE(meter->IsVisible());
    EXPECT_TRUE(meter->IsActive()); // left as it was
    events.clear();
    EXPECT_TRUE(meter->SlideToggle());
    meter->SlideOut();
    meter->Show();
    EXPECT_FALSE(meter->IsVisible());
    EXPECT_TRUE(events.empty());
    meter->SetStayHidden(false);
    meter->Show();
    EXPECT_TRUE(meter->IsVisible());
    EXPECT_FLOAT_EQ(meter->GetPosition().x, 0.0f);
    meter->Hide();
    EXPECT_FALSE(meter->IsActive());
    EXPECT_TRUE(events.empty());
}

TEST_F(MeterTest, TheFirstRefreshComesOnTheFirstOpenFrameThenOncePerPeriodOfRealTime) {
    meter->Show();
    EXPECT_DOUBLE_EQ(meter->GetCountdown(), 0.0);
    Frame();
    EXPECT_DOUBLE_EQ(meter->GetCountdown(), meter->GetRefreshPeriod());
    RunFor(0.5);
    EXPECT_NEAR(meter->GetCountdown(), meter->GetRefreshPeriod() - 0.5, 0.02);
    // Closed: the countdown stands still.
    meter->Hide();
    const double held = meter->GetCountdown();
    RunFor(0.5);
    EXPECT_DOUBLE_EQ(meter->GetCountdown(), held);
}

} // namespace
