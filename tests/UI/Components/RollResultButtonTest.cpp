// The carriage card as the chest dialogs show it: its rows, its disabled look on a full train,
// the upgrade card that stays enabled and sounds no purchase, the pity marker and its sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Canvas/Material.h"
#include "Engine/Core/Deferred.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "Global/Sounds.h"
#include "Support/ArmedDetails.h"
#include "Support/TrainOfferFixture.h"
#include "UI/Components/RollResultButton.h"
#include "Util/TextUtil.h"

namespace {


// A card whose press the test can make as a release on it would.
class PressableCard : public RollResultButton {
public:
    using RollResultButton::OnPressed;
};

// Each test starts from an empty train and a card without a record, and reads two logs: the paths
// of the sounds played and the keys sent by the card's Selected signal. Neither log is cleared
// between steps, so a check that something stayed silent has to come before the step that makes it
// sound.
class RollResultButtonTest : public TrainOfferFixture {
protected:
    void SetUp() override {
        TrainOfferFixture::SetUp();
        while (train->CarriageCount() > 0) train->Remove(train->Carriages.back());
        Global::SetPlayer(train);
        // The sink captures this fixture, so it must not outlive it. TearDown takes it out before
        // the base fixture is torn down.
        Sounds::SetSink([this](const Sounds::Stream&, bool, const std::string& path) { sounds.push_back(path); });
        card = static_cast<PressableCard*>(tree->GetRoot()->AddChild(std::make_unique<PressableCard>()));
        card->Selected.Connect([this](const CarriageDetails& record) { taken.push_back(record.Key); });
    }
    void TearDown() override {
        Sounds::SetSink(nullptr);
        TrainOfferFixture::TearDown();
    }
    // Fills the train with carriages of `key` at rising star levels, none of which merge.
    void FillWith(const std::string& key) {
        // The train's count ends the loop, not i, so carriages put in beforehand stay and only the
        // free places are filled. Integer division gives level 2 for i = 0 and 1, level 3 for i =
        // 2 and 3, so no level is used more than twice.
        for (int i = 0; train->Count() < Train::c_MaxCarriageCount; ++i) Put(key, 2 + i / 2);
        ASSERT_TRUE(train->IsFull());
    }
    bool Played(const char* path) const { return std::find(sounds.begin(), sounds.end(), path) != sounds.end(); }

    // The tree owns the card; this pointer only borrows it.
    PressableCard* card = nullptr;
    std::vector<std::string> sounds;
    std::vector<std::string> taken;
};

TEST_F(RollResultButtonTest, AFullTrainWithoutAMergeGreysTheCardAndItTakesNoFocusOrPress) {
    FillWith("cannon");
    card->SetCarriage(CarriageDetails::FromKey("sniper"));
    EXPECT_TRUE(card->IsDisabled());
    EXPECT_FALSE(card->IsUpgrade());
    EXPECT_EQ(TextUtil::ColorToHex(card->GetModulate()), "a9a9a9");
    EXPECT_EQ(TextUtil::ColorToHex(card->NormalStyle()->GetBgColor()), "a9a9a9");
    EXPECT_EQ(card->GetFocusMode(), Engine::FocusMode::None);
    // Stops the test on a missing material, since the next line dereferences it.
    ASSERT_NE(card->Top->GetMaterial(), nullptr);
    EXPECT_EQ(card->Top->GetMaterial()->Kind(), Engine::EffectKind::Greyscale);
    card->GrabFocus();
    EXPECT_FALSE(card->HasFocus());
    // Called directly, the handler runs without the input path of a real click, so the card itself
    // has to refuse while it is disabled.
    card->OnPressed();
    EXPECT_TRUE(taken.empty());
    EXPECT_FALSE(Played(Sounds::BuyCarriage));
}

TEST_F(RollResultButtonTest, TwoEqualCarriagesMakeAnUpgradeCardThatStaysEnabledOnAFullTrainAndSoundsNoPurchase) {
    // The two snipers go in before FillWith, which leaves no place free. Together with the offered
    // one they make three of a kind, and that is what turns the offer into an upgrade.
    Put("sniper");
    Put("sniper");
    FillWith("cannon");
    card->SetCarriage(CarriageDetails::FromKey("sniper"));
    EXPECT_TRUE(card->IsUpgrade());
    EXPECT_FALSE(card->IsDisabled());
    EXPECT_NE(card->Owned->GetText().find("[rainbow freq=2.0 sat=0.8 val=0.8]"), std::string::npos);
    EXPECT_EQ(TextUtil::ColorToHex(card->GetModulate()), "ffffff");
    EXPECT_EQ(card->Top->GetMaterial(), nullptr);
    EXPECT_EQ(TextUtil::ColorToHex(card->NormalStyle()->GetBgColor()), "808080") << "Common";
    // Hex 99 is 153 and hex 40 is 64, against 128 for the normal style: focus is about a fifth
    // brighter, pressed is half as bright.
    EXPECT_EQ(TextUtil::ColorToHex(card->FocusStyle()->GetBgColor()), "999999");
    EXPECT_EQ(TextUtil::ColorToHex(card->PressedStyle()->GetBgColor()), "404040");
    card->OnPressed();
    // The upgrade still reports its key once through Selected; only the purchase sound is left
    // out.
    EXPECT_EQ(taken, std::vector<std::string>{"sniper"});
    EXPECT_FALSE(Played(Sounds::BuyCarriage));
    EXPECT_TRUE(card->IsPicked());
}

TEST_F(RollResultButtonTest, APlainPressSoundsThePurchaseUnlessSoundsAreSuppressed) {
    card->SetCarriage(CarriageDetails::FromKey("sniper"));
    // The suppressed press comes first because Played searches the whole log: after an audible
    // press the negative check could no longer hold.
    card->SuppressSounds = true;
    card->OnPressed();
    EXPECT_FALSE(Played(Sounds::BuyCarriage));
    card->SuppressSounds = false;
    card->OnPressed();
    EXPECT_TRUE(Played(Sounds::BuyCarriage));
    // Suppressing sounds does not suppress the signal, so both presses are counted.
    EXPECT_EQ(taken.size(), 2u);
    // A cleared card holds no record and takes no press.
    card->Clear();
    EXPECT_FALSE(card->IsPicked());
    EXPECT_EQ(card->Header->GetText(), "");
    card->OnPressed();
    EXPECT_EQ(taken.size(), 2u);
}

TEST_F(RollResultButtonTest, AFocusGivenWithSoundsSuppressedIsSilentAndScalesTheCard) {
    card->SetCarriage(CarriageDetails::FromKey("sniper"));
    card->SuppressSounds = true;
    card->GrabFocus();
    card->SuppressSounds = false;
    ASSERT_TRUE(card->HasFocus());
    EXPECT_FALSE(Played(Sounds::MenuChangeOption));
    EXPECT_FLOAT_EQ(card->GetScale().x, 1.02f);
    // The focus is given up so that the next GrabFocus is a new gain of focus, this time with
    // sounds allowed.
    card->ReleaseFocus();
    EXPECT_FLOAT_EQ(card->GetScale().x, 1.0f);
    card->GrabFocus();
    EXPECT_TRUE(Played(Sounds::MenuChangeOption));
}

// Which detail rows each record shows; a card reused for another record shows its rows again.
TEST_F(RollResultButtonTest, TheDetailRowsFollowTheCarriageType) {
    struct Row {
        const char* key;
        bool damage, range, attackSpeed, crit, goldCap, goldPercent;
    };
    const std::vector<Row> rows = {
        {"income", false, false, false, false, false, false},
        {"sniper", true, true, true, true, false, false},
        {"investment", false, false, false, false, true, true},
        {"machine_gun", true, true, true, false, false, false},
        {"curse", false, true, true, false, false, false},
    };
    // One card serves all records, so the order matters: income hides the rows that sniper must
    // bring back, and investment must hide sniper's rows while showing its own two.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        card->SetCarriage(ArmedDetails(row.key));
        EXPECT_EQ(RollResultButton::IsRowShown(card->DamageValue), row.damage);
        EXPECT_EQ(RollResultButton::IsRowShown(card->RangeValue), row.range);
        EXPECT_EQ(RollResultButton::IsRowShown(card->AttackSpeedValue), row.attackSpeed);
        EXPECT_EQ(RollResultButton::IsRowShown(card->CritValue), row.crit);
        EXPECT_EQ(RollResultButton::IsRowShown(card->GoldCapValue), row.goldCap);
        EXPECT_EQ(RollResultButton::IsRowShown(card->GoldPercentValue), row.goldPercent);
    }
    // A carriage with a minimum range shows both ends, while the sniper below shows a single
    // number.
    card->SetCarriage(ArmedDetails("mine_layer"));
    EXPECT_EQ(card->RangeValue->GetText(), "50 - 650");
    card->SetCarriage(ArmedDetails("sniper", 3));
    EXPECT_EQ(card->RangeValue->GetText(), "500");
    EXPECT_EQ(card->Header->GetText(), ArmedDetails("sniper").DisplayName() + " (3)");
}

TEST_F(RollResultButtonTest, OnlyAPityRecordShowsThePityMarker) {
    CarriageDetails record = CarriageDetails::FromKey("sniper");
    card->SetCarriage(record);
    EXPECT_FALSE(card->PityMarker->IsVisible());
    // The same record is passed again with only the flag changed, so nothing else can account for
    // the marker.
    record.PityFlag = true;
    card->SetCarriage(record);
    EXPECT_TRUE(card->PityMarker->IsVisible());
}

} // namespace
