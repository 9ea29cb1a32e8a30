// The carriage collection and its detail popup: the grid order on the real catalogue, unknown
// cells, navigation between known kinds, the statistics rows and the star-level preview (with
// a stand-in unit that scales with its star level), the effect-opacity slider stored in
// "game.cfg", and keyboard, controller and mouse play through the screen harness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Files/ConfigValue.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/SpinBox.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameConfig.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/CarriageSelectorButton.h"
#include "UI/Components/CarriageViewPopup.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Scenes/CarriagesScreen.h"
#include "UI/Scenes/PreviewCarriageUnit.h"
#include "Util/NumberFormat.h"

namespace {

// Drives the carriage screen on a booted game with simulated input. See() writes the profile, then
// Open() shows the screen and keeps it in `screen` for CellOf() and Popup(), so tests call them in
// that order. `closed` counts the calls of the close callback, which tells closing the popup from
// closing the screen.
class CarriagesScreenTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // A fatal failure here ends SetUp() and makes GoogleTest skip the test body, so the tests
        // use the profile and the canvas without checking the boot again.
        ASSERT_NE(Boot(), nullptr);
        Global::Meta().UnlockThingsForCurrentLevel(60);
    }
    // A highest level of 1 is enough to make a kind known. Kinds left out, such as shotgun in the
    // navigation test, stay unknown despite the unlock in SetUp().
    static void See(std::initializer_list<const char*> keys) {
        for (const char* key : keys) Global::Meta().SetHighestLevelOfCarriage(key, 1);
    }
    // The callback counts instead of setting a flag, so a second call for one close would show.
    // Callers assert the result, which is null when Show() gives null.
    CarriagesScreen* Open(const std::string& key = "") {
        screen = CarriagesScreen::Show(key, [this] { ++closed; });
        Frames(2);
        return screen;
    }
    CarriageSelectorButton* CellOf(const std::string& key) const { return screen->GetCarriageSelectorButtonByKey(key); }
    // A popup that the screen still holds but that has closed counts as none, so null means that
    // nothing is open. A step to a neighbour may put up another object, so tests fetch the pointer
    // again after it.
    CarriageViewPopup* Popup() const { return screen->GetPopup() && !screen->GetPopup()->IsClosed() ? screen->GetPopup() : nullptr; }
    // The value label of a statistics row, "" when the row is absent.
    static std::string Row(const CarriageViewPopup* popup, const std::string& key) {
        // Value labels are found by node name, "Value_" plus the row's key. An existing row with
        // an empty text gives the same result as a missing one.
        const auto* value = popup->StatsGrid->GetNode<Engine::Label>("Value_" + key);
        return value ? value->GetText() : "";
    }
    bool Pad(const std::string& action) {
        // The button comes from the input map, so the tests follow the bindings. The cast passes
        // over keys and other events, and the first joypad button found is pressed.
        for (const auto& bound : Engine::InputMap::Get().ActionGetEvents(action))
            if (const auto* b = dynamic_cast<const Engine::InputEventJoypadButton*>(bound.get())) return PadButton(b->ButtonIndex);
        ADD_FAILURE() << action << " has no controller button";
        return false;
    }

    CarriagesScreen* screen = nullptr;
    int closed = 0;
};

std::vector<std::string> Keys(const std::vector<CarriageDetails>& records) {
    std::vector<std::string> keys;
    for (const auto& r : records) keys.push_back(r.Key);
    return keys;
}

} // namespace

TEST_F(CarriagesScreenTest, GridRunsByRarityRollableBeforeMergeOnlyThenByKey) {
    ASSERT_NE(Open(), nullptr);
    std::vector<std::string> keys;
    for (const CarriageSelectorButton* cell : screen->GetCells()) keys.push_back(cell->GetKey());
    ASSERT_EQ(keys.size(), TrainDb::Carriages().size());
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 7),
              (std::vector<std::string>{"cannon", "disc", "income", "machine_gun", "shotgun", "sniper", "turret"}));
    EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()), (std::vector<std::string>{"electric_coil", "mecha_hunter"}));
    const auto flameturret = std::find(keys.begin(), keys.end(), "flameturret");
    ASSERT_NE(flameturret, keys.end());
    // By key alone beam would stand before flameturret. Finding it right after shows that the
    // merge-only flag is compared before the key.
    EXPECT_EQ(*(flameturret + 1), "beam") << "the merge-only kind closes its rarity";
    // the same from any starting order: one composite key, a strict weak order
    std::vector<CarriageDetails> records;
    // The catalogue goes in backwards, so kinds that the comparison left tied could come out in
    // another order than in the grid.
    for (auto it = TrainDb::Carriages().rbegin(); it != TrainDb::Carriages().rend(); ++it) records.push_back(CarriageDetails::FromKey(it->Key));
    CarriagesScreen::SortRecords(records);
    EXPECT_EQ(Keys(records), keys);
    EXPECT_EQ(Focus(), screen->CloseButton);
}

TEST_F(CarriagesScreenTest, AnUnknownKindIsADisabledFocusableSilhouetteNamedUnknownWhosePressOnlySounds) {
    See({"sniper"});
    ASSERT_NE(Open(), nullptr);
    Frame();
    CarriageSelectorButton* cell = CellOf("machine_gun");
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->IsUnlockedAndSeen());
    EXPECT_TRUE(cell->IsDisabled());
    EXPECT_EQ(cell->GetFocusMode(), Engine::FocusMode::All);
    ASSERT_NE(cell->Icon->GetMaterial(), nullptr);
    EXPECT_EQ(cell->Icon->GetMaterial()->Kind(), Engine::EffectKind::Silhouette);
    EXPECT_EQ(CellOf("sniper")->Icon->GetMaterial(), nullptr);
    cell->GrabFocus();
    EXPECT_EQ(screen->NameLabel->GetText(), "[color=ffffff]???[/color]");
    // a rarer unknown kind in its own name colour, six digits and no "#"
    CellOf("beam")->GrabFocus();
    EXPECT_EQ(screen->NameLabel->GetText(), "[color=ffd996]???[/color]");
    CellOf("sniper")->GrabFocus();
    EXPECT_EQ(screen->NameLabel->GetText(), "[color=ffffff]" + Engine::Tr("CARRIAGE_NAME_SNIPER") + "[/color]");

    cell->GrabFocus();
    // Cleared after the cell has taken the focus, so its focus sound isn't counted. One press by
    // key and one by mouse follow: two select sounds in a total of two.
    sounds.clear();
    Action("ui_accept");
    Click(Centre(cell));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(CountSound(Sounds::MenuSelectOption), 2);
    EXPECT_EQ(sounds.size(), 2u) << "nothing else";
}

TEST_F(CarriagesScreenTest, NavigationSkipsUnknownKindsAndStopsAtTheLastKnownOne) {
    // In grid order the known kinds are disc, machine_gun, sniper and mecha_hunter, the last also
    // being the end of the whole grid. Both steps to the right from machine_gun therefore have to
    // jump over unknown kinds.
    See({"disc", "machine_gun", "sniper", "mecha_hunter"});
    ASSERT_NE(Open(), nullptr);
    Frame();
    // keyboard: the cell opens its popup; the tab actions walk; Escape comes back to the cell
    CellOf("machine_gun")->GrabFocus();
    Action("ui_accept");
    CarriageViewPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKey(), "machine_gun");
    EXPECT_EQ(popup->GetPreviousKey(), "disc");
    EXPECT_EQ(popup->GetNextKey(), "sniper") << "shotgun is unknown";
    EXPECT_EQ(Focus(), popup->CloseButton);
    EXPECT_TRUE(Action("switch_tab_right"));
    popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKey(), "sniper");
    EXPECT_EQ(popup->GetLevel(), 1);
    EXPECT_EQ(Focus(), popup->RightArrow) << "the way it came";
    // controller: the right arrow with "ui_right", then the shoulder
    Pad("ui_right");
    popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKey(), "mecha_hunter");
    EXPECT_EQ(popup->GetNextKey(), "");
    EXPECT_TRUE(popup->RightArrow->IsDisabled());
    // At the end the arrow can't hold the focus at all, unlike an unknown cell, which is disabled
    // but keeps FocusMode::All.
    EXPECT_EQ(popup->RightArrow->GetFocusMode(), Engine::FocusMode::None);
    EXPECT_EQ(popup->RightArrow->GetDefaultCursorShape(), Engine::CursorShape::Arrow);
    EXPECT_EQ(popup->LeftArrow->GetDefaultCursorShape(), Engine::CursorShape::PointingHand);
    Pad("switch_tab_right");
    // Compares the objects, not the keys: the same popup is still up, so the press did not even
    // build it anew.
    EXPECT_EQ(Popup(), popup) << "no next kind";
    Action("switch_tab_left");
    popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKey(), "sniper");
    EXPECT_EQ(Focus(), popup->LeftArrow);

    // Escape closes only the popup and gives the cell the focus; a second Escape the screen
    EXPECT_TRUE(Action("ui_cancel"));
    Frames(2);
    EXPECT_EQ(Popup(), nullptr);
    // The popup was opened from machine_gun, but the focus goes to the cell of the kind shown
    // last.
    EXPECT_EQ(Focus(), CellOf("sniper"));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(Action("ui_cancel"));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(screen->IsClosed());
}

TEST_F(CarriagesScreenTest, NavigationKeysOutsideTheCatalogueAreKeptEmpty) {
    std::unique_ptr<CarriageViewPopup> popup = CarriageViewPopup::Create("machine_gun", "no_such_kind", "sniper");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetPreviousKey(), "");
    EXPECT_EQ(popup->GetNextKey(), "sniper");
    // AddChild() takes the ownership and leaves `popup` empty, so the test goes on with the
    // returned pointer.
    auto* shown = static_cast<CarriageViewPopup*>(Game::Instance()->MainCanvas->AddChild(std::move(popup)));
    Frame();
    EXPECT_TRUE(shown->LeftArrow->IsDisabled());
    EXPECT_FALSE(shown->RightArrow->IsDisabled());
    // The setter filters as Create() does, and it updates the arrow at once: no frame runs before
    // the check.
    shown->SetNextKey("bogus");
    EXPECT_TRUE(shown->RightArrow->IsDisabled());
}

TEST(CarriageViewPopupRows, RangeCritAndCustomFieldsInTheirOrder) {
    // A zero drops its part. With a maximum of 450, a minimum of 0 gives "450" and one of 100
    // gives "100 - 450"; with a maximum of 0 there is no range row even though the minimum is 100.
    // Damage and crit rows appear only in the case that sets them.
    struct Case {
        const char* name;
        double damage, min, max, crit;
        std::vector<std::pair<std::string, std::string>> rows;
    } cases[] = {
        {"range without a minimum", 0, 0, 450, 0, {{"UI_RANGE_LABEL", "450"}}},
        {"range with a minimum", 0, 100, 450, 0, {{"UI_RANGE_LABEL", "100 - 450"}}},
        {"no maximum: no range", 0, 100, 0, 0, {}},
        {"damage and crit", 12.5, 0, 0, 0.25,
         {{"UI_DAMAGE_LABEL", NumberFormat::FormatFloat(12.5, 2)}, {"UI_CRIT_LABEL", NumberFormat::FormatPercent(0.25, 2, false)}}},
    };
    for (const Case& c : cases) {
        CarriageDetails d;
        // With no unit behind the key, only the record's own fields make rows, so the whole list
        // can be compared exactly.
        d.Key = "no_unit_behind_it";
        d.Damage = c.damage;
        d.MinRange = c.min;
        d.MaxRange = c.max;
        d.CriticalStrikeChance = c.crit;
        EXPECT_EQ(CarriageViewPopup::DataRows(d), c.rows) << c.name;
    }
}

TEST_F(CarriagesScreenTest, ThePreviewRecomputesDamageRangeAndThePlateUpToStarSevenAndStaysFiniteAt999) {
    // A named local, so it stays in place until the test body ends; a temporary would be gone
    // before the popup opens.
    ScopedPreviewUnit unit("machine_gun");
    See({"machine_gun"});
    // Raised above the preview's starting star level of 1, so the label below can only pass by
    // showing the profile's value.
    Global::Meta().SetHighestLevelOfCarriage("machine_gun", 4);
    ASSERT_NE(Open(), nullptr);
    screen->ShowCarriage("machine_gun");
    Frame();
    CarriageViewPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->NameLabel->GetText(), Engine::Tr("CARRIAGE_NAME_MACHINE_GUN"));
    EXPECT_EQ(popup->HighestLevelLabel->GetText(), NumberFormat::Format(4.0));
    // the kind's own fields replace a row of the same key in place and add theirs at the end
    const auto rows = CarriageViewPopup::DataRows(*popup->GetCarriage());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].first, "UI_DAMAGE_LABEL");
    EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"UI_ATKSPD_LABEL", "steady"}));
    EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"UI_RANGE_LABEL", "450"}));
    EXPECT_EQ(rows[3].first, "UI_CARD_GOLD_CAP");
    EXPECT_EQ(popup->StatsGrid->GetChildCount(), 8u);

    Engine::LineEdit* box = popup->LevelSpinBox->GetLineEdit();
    box->GrabFocus();
    EXPECT_EQ(popup->LevelLeftIcon->GetModulate().a, 1.0f) << "both hints while the field has the focus";
    std::string damage = Row(popup, "UI_DAMAGE_LABEL");
    Engine::TexturePtr plate = popup->BottomImage->GetTexture();
    for (int star = 2; star <= 8; ++star) {
        sounds.clear();
        EXPECT_TRUE(Action("ui_right"));
        EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 1);
        ASSERT_EQ(popup->GetLevel(), star);
        EXPECT_NE(Row(popup, "UI_DAMAGE_LABEL"), damage) << star;
        EXPECT_EQ(Row(popup, "UI_RANGE_LABEL"), NumberFormat::FormatFloat(440.0 + 10.0 * star, 0));
        EXPECT_EQ(Row(popup, "UI_CARD_GOLD_CAP"), NumberFormat::FormatLargeNumber(LargeNumber::from_int(3 * star)));
        if (star <= 7) {
            EXPECT_NE(popup->BottomImage->GetTexture(), plate) << star;
        } else {
            EXPECT_EQ(popup->BottomImage->GetTexture(), plate) << "the seventh plate stays";
        }
        // The baseline moves on with each pass, so every star is compared with the one before it
        // and not with star 1.
        damage = Row(popup, "UI_DAMAGE_LABEL");
        plate = popup->BottomImage->GetTexture();
    }
    Action("ui_left");
    EXPECT_EQ(popup->GetLevel(), 7);
    // typed to the top of the field: every value still a finite number
    popup->LevelSpinBox->SetValue(5000);
    EXPECT_EQ(popup->GetLevel(), CarriageViewPopup::MaxLevel);
    for (const Engine::Node* n : popup->StatsGrid->GetChildren()) {
        const std::string text = static_cast<const Engine::Label*>(n)->GetText();
        EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    }
    EXPECT_EQ(popup->LevelRightIcon->GetModulate().a, 0.0f) << "at the maximum";
    // a neighbour's popup starts at star level 1
    popup->Close();
    Frame();
    screen->ShowCarriage("machine_gun");
    Frame();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->GetLevel(), 1);
}

TEST_F(CarriagesScreenTest, OpacityIsStoredOnFocusLossClampedAndFoundInTheSettingsFileAfterTheFrame) {
    ScopedPreviewUnit unit("machine_gun");
    See({"machine_gun", "sniper"});
    ASSERT_NE(Open(), nullptr);
    // The cases share one profile, so their order matters: 0.35 creates an entry that 1.0 then has
    // to remove, and the second 0.35 sets it up again for 1.7. That value clamps to full opacity,
    // which also leaves no entry, while -0.2 clamps to 0.0, which is stored.
    struct Case {
        double slider;
        double stored; // -1: no entry
    } cases[] = {{0.35, 0.35}, {1.0, -1}, {0.35, 0.35}, {1.7, -1}, {-0.2, 0.0}};
    for (const Case& c : cases) {
        screen->ShowCarriage("machine_gun");
        Frame();
        CarriageViewPopup* popup = Popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->OpacityRow->IsVisible());
        // Focus comes first because the value is stored when the slider loses it; until then
        // SetValue() only changes the icon panel's preview.
        popup->OpacitySlider->GrabFocus();
        popup->OpacitySlider->SetValue(c.slider);
        EXPECT_FLOAT_EQ(popup->IconPanel->GetModulate().a, float(std::clamp(c.slider, 0.0, 1.0))) << "previewed";
        popup->CloseButton->GrabFocus();
        EXPECT_EQ(popup->IconPanel->GetModulate().a, 1.0f);
        // The settings file is written within the frame, so one must pass before the file is read
        // again below.
        Frame();
        // The default of 0.5 is no case's value, so reading it back proves that the entry is
        // missing. A default of 1.0 could not tell that from a stored 1.0.
        const double expected = c.stored < 0 ? 0.5 : c.stored;
        EXPECT_DOUBLE_EQ(Global::Config().GetCarriageEffectOpacity("machine_gun", 0.5), expected) << c.slider;
        // A separate object that loads the file, so the answer can't come from the values in
        // memory.
        GameConfig reread;
        ASSERT_EQ(reread.LoadFromFile(), Engine::ErrorCode::Ok);
        EXPECT_DOUBLE_EQ(reread.GetCarriageEffectOpacity("machine_gun", 0.5), expected) << c.slider << " in game.cfg";
        Action("ui_cancel");
        Frame();
    }
    // a kind whose effects take no opacity (a money carriage) has no slider to focus
    screen->ShowCarriage("income");
    Frame();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_FALSE(Popup()->OpacityRow->IsVisible());
    EXPECT_EQ(Popup()->OpacitySlider->GetFocusMode(), Engine::FocusMode::None);
}

TEST_F(CarriagesScreenTest, TheSliderStepsByKeysShowsAHandEditedValueClampedAndIsStoredWhenThePopupCloses) {
    ScopedPreviewUnit unit("machine_gun");
    See({"machine_gun"});
    Engine::ConfigDictionary edited;
    edited.emplace_back("machine_gun", 1.7);
    ASSERT_TRUE(Global::Config().SetValue("carriage_effect_opacity", Engine::ConfigValue(edited), "Gameplay"));
    ASSERT_NE(Open(), nullptr);
    screen->ShowCarriage("machine_gun");
    Frames(2);
    CarriageViewPopup* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_DOUBLE_EQ(popup->OpacitySlider->GetValue(), 1.0) << "shown clamped";
    EXPECT_EQ(popup->OpacityLeftIcon->GetModulate().a, 0.0f);
    sounds.clear();
    popup->OpacitySlider->GrabFocus();
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 1);
    EXPECT_EQ(popup->OpacityLeftIcon->GetModulate().a, 1.0f);
    EXPECT_EQ(popup->OpacityRightIcon->GetModulate().a, 0.0f) << "at the maximum";
    Action("ui_left");
    Pad("ui_left");
    // Steps of 0.05, one by key and one by controller, lead from 1.0 to 0.9; the next one to the
    // right gives 0.95.
    EXPECT_NEAR(popup->OpacitySlider->GetValue(), 0.9, 1e-9);
    Action("ui_right");
    EXPECT_NEAR(popup->OpacitySlider->GetValue(), 0.95, 1e-9);
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 4);
    // the mouse: a press at the track's left end drags the value to 0
    const Engine::Rect2 track = popup->OpacitySlider->GetGlobalRect();
    MouseDrag(track.position + Engine::Vector2(track.size.x * 0.5f, track.size.y * 0.5f),
              track.position + Engine::Vector2(1.0f, track.size.y * 0.5f));
    EXPECT_NEAR(popup->OpacitySlider->GetValue(), 0.0, 1e-9);
    EXPECT_TRUE(Action("ui_cancel")) << "closing with the slider focused stores its value";
    Frame();
    // A stored 0.0 is told from a missing entry, which would give 0.5.
    EXPECT_DOUBLE_EQ(Global::Config().GetCarriageEffectOpacity("machine_gun", 0.5), 0.0);
    EXPECT_EQ(closed, 0);
}

TEST_F(CarriagesScreenTest, MouseOpensAKnownCellAndTheBackgroundClosesThePopupAndShowOpensAKnownKey) {
    See({"machine_gun"});
    ASSERT_NE(Open(), nullptr);
    Frame();
    Click(Centre(CellOf("machine_gun")));
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->GetKey(), "machine_gun");
    Click({20.0f, 20.0f});
    Frame();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(closed, 0);
    screen->Close();
    Frames(2);
    EXPECT_EQ(closed, 1);

    ASSERT_NE(Open("machine_gun"), nullptr);
    ASSERT_NE(Popup(), nullptr) << "a known key opens its popup once the screen is ready";
    EXPECT_EQ(Popup()->GetKey(), "machine_gun");
    screen->Close();
    Frames(2);
    ASSERT_NE(Open("sniper"), nullptr);
    // The screen itself still opens; only the popup is left out for a kind that See() did not
    // mark.
    EXPECT_EQ(Popup(), nullptr) << "an unknown kind stays closed";
}
