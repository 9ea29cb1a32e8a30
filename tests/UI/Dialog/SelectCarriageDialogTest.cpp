// The carriage picker: which kinds it offers and in what order, its focus line, closing by a
// pick, Cancel, the cancel key (on release) and the phone's OK, the empty grid, and the way a
// player walks it with keys, a pad and the mouse.
#include <gtest/gtest.h>

#include <algorithm>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputMap.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Game.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Sounds.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Components/RollResultButton.h"
#include "UI/Dialog/SelectCarriageDialog.h"
#include "Util/TextUtil.h"

namespace {

// Opens the carriage picker over a quiet match and checks what it offers, how focus and sounds
// behave, and what it answers. Open clears the recorded results, shows the picker and connects to
// its signals, so that the callback's answers, the picks and the cancels can be compared side by
// side. Input reaches it in several ways: signals sent straight from a button, key events, mouse
// events pushed into the tree, and the harness's actions. A step after closing lets the frame end
// before the picker is opened again. Touch mode and the system's name are global, so TearDown
// resets them for the tests that follow.
class SelectCarriageDialogTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the code would go on with a scene that may not exist.
        if (HasFatalFailure()) return;
        train = scene->GetTrain();
        ASSERT_NE(train, nullptr);
        // Starting the match may already have played sounds; SoundCount begins after these.
        soundMark = match->Sounds().size();
    }
    void TearDown() override {
        // Reset even where a test did not change them, so a phone test that stops early cannot
        // leave its settings behind.
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        Engine::OSTestAccess::Reset();
        QuietFieldMatchTest::TearDown();
    }
    SelectCarriageDialog* Open(const std::vector<SelectCarriageDialog::Filter>& filters = {}, bool can_cancel = true,
                               bool show_level_info = true) {
        // A test may open the picker several times; the results then belong to the latest opening
        // alone.
        answers.clear();
        selected.clear();
        canceled = 0;
        // The callback gets the key of the picked kind, or an empty string on cancel.
        dialog = SelectCarriageDialog::Show(filters, [this](const std::string& key) { answers.push_back(key); }, nullptr,
                                            can_cancel, show_level_info);
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            // Connected after Show has returned, so a signal sent during Show would not be
            // recorded.
            dialog->Selected.Connect([this](const CarriageDetails& d) { selected.push_back(d.Key); });
            dialog->Canceled.Connect([this] { ++canceled; });
        }
        return dialog;
    }
    // Null when the tree has no Gui or when no control has the focus; the phone test relies on the
    // second case.
    Engine::Control* Focus() const {
        const Engine::Gui* gui = Engine::Gui::Find(&match->Tree());
        return gui ? gui->GetFocusOwner() : nullptr;
    }
    // Played since the picker's test began.
    int SoundCount(const char* sound) const {
        const auto& sounds = match->Sounds();
        // Counts exact matches from soundMark to the end of the log. The count runs over the whole
        // test and is not cleared by Open.
        return static_cast<int>(std::count(sounds.begin() + static_cast<std::ptrdiff_t>(soundMark), sounds.end(), std::string(sound)));
    }
    // Goes through the global Input, while the mouse helpers push into the match's tree. Press and
    // release are separate calls because the picker treats them differently.
    void Key(int key, bool pressed) {
        Engine::InputEventKey event(key, pressed, 0);
        Engine::Input::Get().ParseInputEvent(event);
    }
    // Takes the first key bound to the action rather than a fixed one, so the tests hold when the
    // binding changes. Pad bindings are passed over by the cast.
    int CancelKey() const {
        for (const auto& bound : Engine::InputMap::Get().ActionGetEvents("ui_cancel"))
            if (const auto* key = dynamic_cast<const Engine::InputEventKey*>(bound.get())) return key->Keycode;
        ADD_FAILURE() << "ui_cancel has no key";
        return 0;
    }
    void MoveMouseTo(const Engine::Control* control) {
        Engine::InputEventMouseMotion move;
        const Engine::Rect2 r = control->GetGlobalRect();
        // Aims at the middle: a control at 100 with a width of 128 is hit at 164.
        move.Position = r.position + r.size / 2.0f;
        match->Tree().PushInput(move);
    }
    void Click(const Engine::Control* control) {
        // The pointer is moved first, as a real mouse would be, so the control is hovered before
        // the button goes down.
        MoveMouseTo(control);
        const Engine::Rect2 r = control->GetGlobalRect();
        // A click is a press followed by a release at the same point.
        for (const bool pressed : {true, false}) {
            Engine::InputEventMouseButton button(Engine::MouseButton::Left, pressed, r.position + r.size / 2.0f);
            match->Tree().PushInput(button);
        }
    }

    Train* train = nullptr;
    std::size_t soundMark = 0;
    SelectCarriageDialog* dialog = nullptr;
    std::vector<std::string> answers;
    std::vector<std::string> selected;
    int canceled = 0;
};

// Read from the game's own table, so a newly added kind does not break the tests.
std::vector<std::string> CatalogueKeys() {
    std::vector<std::string> keys;
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages()) keys.push_back(row.Key);
    return keys;
}

TEST_F(SelectCarriageDialogTest, TheGridOffersThePassingKindsInCatalogueOrder) {
    // Added out of catalogue order.
    const std::vector<std::string> added = {"grenade", "sniper", "cannon"};
    for (const std::string& key : added) ASSERT_TRUE(train->Add(TrainDb::CreateCarriage(key)));
    // Passes a kind that the train holds at level 1 or higher and that is not banished. It
    // captures the fixture, which outlives the picker.
    const SelectCarriageDialog::Filter inTrain = [this](const std::string& key) {
        return train->GetHighestStarLevelByKey(key) > 0 &&
               std::find(TrainDb::BanishedCarriages.begin(), TrainDb::BanishedCarriages.end(), key) == TrainDb::BanishedCarriages.end();
    };
    Open({inTrain});
    std::vector<std::string> want;
    // Walks the catalogue and not the added list, so the expected keys come out in catalogue order
    // whatever order they were added in.
    for (const std::string& key : CatalogueKeys())
        if (std::find(added.begin(), added.end(), key) != added.end()) want.push_back(key);
    EXPECT_EQ(dialog->GetKindKeys(), want);
    dialog->Cancel();
    // Lets the closed picker's frame end before the next one is opened.
    match->Step();

    // Without filters every kind; a filter that fails stops the test for the key.
    int asked = 0;
    // Both filters raise the same counter. For 40 kinds the total is 40 if the first refusal ends
    // the test of a kind, and 80 if both were asked.
    const SelectCarriageDialog::Filter never = [&](const std::string&) { ++asked; return false; };
    const SelectCarriageDialog::Filter counting = [&](const std::string&) { ++asked; return true; };
    Open();
    EXPECT_EQ(dialog->GetKindKeys(), CatalogueKeys());
    asked = 0;
    dialog->Update({never, counting});
    EXPECT_EQ(asked, static_cast<int>(CatalogueKeys().size())) << "the second filter is never called";
    EXPECT_TRUE(dialog->GetKindKeys().empty());
    dialog->Update();
    // Set by hand, so that Clear has a choice to wipe; otherwise the check for an empty key would
    // prove nothing.
    dialog->SelectedCarriageKey = "sniper";
    dialog->Clear();
    EXPECT_TRUE(dialog->GetKindButtons().empty());
    EXPECT_EQ(dialog->GetFirstButton(), nullptr);
    EXPECT_EQ(dialog->SelectedCarriageKey, "");
    EXPECT_EQ(dialog->SelectedCarriageLabel->GetText(), " ");
}

TEST_F(SelectCarriageDialogTest, KindButtonsWearTheirRaritysColours) {
    Open();
    Engine::Button* curse = dialog->FindKindButton("curse");
    ASSERT_NE(curse, nullptr);
    EXPECT_EQ(curse->GetCustomMinimumSize(), Engine::Vector2(128, 128));
    auto style = std::dynamic_pointer_cast<Engine::StyleBoxFlat>(curse->GetThemeStylebox("normal"));
    ASSERT_NE(style, nullptr);
    // Two colour sources are involved: the border uses the name colour of the kind's rarity, the
    // background the card colour of the rarity.
    const Engine::Color rare = RollResultButton::RarityColors().at(CarriageQuality::Rare);
    EXPECT_EQ(style->GetBorderColor(), TrainDb::GetCarriageNameRarityColor("curse"));
    // The background is the rarity colour darkened to 55 percent, so a channel of 0.8 becomes
    // 0.44. The tolerance allows for float rounding.
    EXPECT_NEAR(style->GetBgColor().r, rare.r * 0.55f, 1e-6);
    EXPECT_NEAR(style->GetBgColor().b, rare.b * 0.55f, 1e-6);
}

TEST_F(SelectCarriageDialogTest, TheFocusLineCountsTowardTheNextStarLevel) {
    // A level 2 cannon counts as 3 single ones and level 3 takes 9, hence 3 / 9 below. The sniper
    // is not in the train, so it stands at 0 of the 1 that level 1 needs.
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("cannon", 2)));
    const std::string cannon = CarriageDetails::FromKey("cannon").DisplayName();
    const std::string sniper = CarriageDetails::FromKey("sniper").DisplayName();
    const std::string curse = CarriageDetails::FromKey("curse").DisplayName();
    const std::string cannonColour = TextUtil::ColorToHex(TrainDb::GetCarriageNameRarityColor("cannon"));
    const std::string sniperColour = TextUtil::ColorToHex(TrainDb::GetCarriageNameRarityColor("sniper"));
    EXPECT_EQ(SelectCarriageDialog::FocusLineText("cannon", true),
              "[color=" + cannonColour + "]" + cannon + "[/color] (level 2) [color=#c9c58f](3 / 9)[/color]");
    EXPECT_EQ(SelectCarriageDialog::FocusLineText("sniper", true),
              "[color=" + sniperColour + "]" + sniper + "[/color] (level 0) [color=#c9c58f](0 / 1)[/color]");
    // A Rare kind without the level line: its name in the Rare name colour, nothing else.
    EXPECT_EQ(SelectCarriageDialog::FocusLineText("curse", false), "[color=bfd6ff]" + curse + "[/color]");
}

TEST_F(SelectCarriageDialogTest, TheFirstFocusIsSilentAndLaterOnesNameTheKind) {
    Open({}, true, false);
    // The first focus is in place once a frame has passed.
    match->Step();
    ASSERT_EQ(Focus(), dialog->GetFirstButton()) << "the first kind of the final grid, not of the first one";
    EXPECT_EQ(SoundCount(Sounds::MenuChangeOption), 0);
    const std::string first = dialog->GetKindKeys().front();
    EXPECT_EQ(dialog->SelectedCarriageLabel->GetText(), SelectCarriageDialog::FocusLineText(first, false));
    // The first focus made no sound, so this one brings the count to 1.
    dialog->GetKindButtons()[1]->GrabFocus();
    EXPECT_EQ(SoundCount(Sounds::MenuChangeOption), 1);
    // Cancel is no kind, so the line goes back to a single space, yet the move still plays the
    // option sound.
    dialog->CancelButton->GrabFocus();
    EXPECT_EQ(dialog->SelectedCarriageLabel->GetText(), " ");
    EXPECT_EQ(SoundCount(Sounds::MenuChangeOption), 2);
}

TEST_F(SelectCarriageDialogTest, APickClosesAtOnceAndCancelAnswersNothing) {
    Open();
    EXPECT_FALSE(dialog->OkButton->IsVisible()) << "OK is for phones";
    // Sends the button's signal directly, which tests the pick without hover or focus. The answer
    // is there before any step.
    dialog->FindKindButton("sniper")->Pressed.Emit();
    EXPECT_EQ(answers, std::vector<std::string>{"sniper"});
    EXPECT_EQ(selected, std::vector<std::string>{"sniper"});
    EXPECT_EQ(SoundCount(Sounds::MenuSelectOption), 1);
    match->Step();

    Open();
    dialog->CancelButton->Pressed.Emit();
    // Cancelling still calls the callback, once and with an empty key, so a caller can tell it
    // from a pick.
    EXPECT_EQ(answers, std::vector<std::string>{""});
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(SoundCount(Sounds::MenuCancelOption), 1);
    match->Step();
    EXPECT_FALSE(Game::IsDialogOpen) << "the picker leaves the flag to its callers";
}

TEST_F(SelectCarriageDialogTest, TheCancelKeyActsOnReleaseAndNeverWhileCancellingIsOff) {
    Open();
    match->Step();
    Key(CancelKey(), true);
    EXPECT_TRUE(answers.empty()) << "a press alone does nothing";
    // The same key's release is what closes the picker.
    Key(CancelKey(), false);
    EXPECT_EQ(answers, std::vector<std::string>{""});
    match->Step();

    // The second argument turns cancelling off: the button is hidden and cannot take the focus.
    Open({}, false);
    match->Step();
    EXPECT_FALSE(dialog->CancelButton->IsVisible());
    EXPECT_EQ(dialog->CancelButton->GetFocusMode(), Engine::FocusMode::None);
    Key(CancelKey(), true);
    Key(CancelKey(), false);
    // A direct call is refused as well, so the rule does not rest on the hidden button or the key
    // alone.
    dialog->Cancel();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(canceled, 0);
    // A pick is still possible and is the way out of this picker.
    dialog->GetFirstButton()->Pressed.Emit();
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(SelectCarriageDialogTest, AnEmptyGridCanBeClosedEvenWhereCancellingIsOff) {
    const SelectCarriageDialog::Filter none = [](const std::string&) { return false; };
    // With no kind to pick and cancelling off, the player would be stuck, so an empty grid
    // overrides the false given here.
    Open({none}, false);
    match->Step();
    EXPECT_TRUE(dialog->GetKindButtons().empty());
    EXPECT_TRUE(dialog->CancelButton->IsVisible());
    EXPECT_FALSE(dialog->CancelButton->IsDisabled());
    // The focus falls to Cancel because there is no first kind to take it.
    EXPECT_EQ(Focus(), dialog->CancelButton);
    Key(CancelKey(), true);
    Key(CancelKey(), false);
    EXPECT_EQ(answers, std::vector<std::string>{""});
    EXPECT_EQ(canceled, 1);
}

TEST_F(SelectCarriageDialogTest, OnAPhoneATapChoosesAndOkOrThePauseKeyConfirms) {
    // The picker is put on a phone by both the system's name and touch mode.
    Engine::OSTestAccess::SetName("Android");
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    // The first round confirms with the OK area, the second with the pause key; both must give the
    // same answer.
    for (const bool byPauseKey : {false, true}) {
        SCOPED_TRACE(byPauseKey);
        Open();
        match->Step();
        EXPECT_TRUE(dialog->OkButton->IsVisible());
        EXPECT_TRUE(dialog->CancelHitArea->IsVisible());
        EXPECT_EQ(Focus(), nullptr) << "nothing takes the focus on a phone";
        // Before a choice OK does nothing.
        match->PressAction("pause_game");
        EXPECT_TRUE(answers.empty());
        // On a desktop this same signal closes the picker at once; here it just stores the key
        // until it is confirmed.
        dialog->FindKindButton("cannon")->Pressed.Emit();
        EXPECT_TRUE(answers.empty()) << "a tap only chooses";
        EXPECT_EQ(dialog->SelectedCarriageKey, "cannon");
        if (byPauseKey) {
            match->PressAction("pause_game");
        } else {
            Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, {});
            // The tap goes to the hit area's input signal, not to the OK button itself. The press
            // alone confirms, with no release.
            dialog->OkHitArea->GuiInputSignal.Emit(&press);
        }
        EXPECT_EQ(answers, std::vector<std::string>{"cannon"});
        match->Step();
    }
    // Open clears the list at the start of each round, so this holds the pick of the pause key
    // round, recorded once.
    EXPECT_EQ(selected, std::vector<std::string>{"cannon"});
}

TEST_F(SelectCarriageDialogTest, ACallbackWithoutArgumentsIsCalledOnce) {
    int calls = 0;
    // The explicit PlainCallback chooses the form of Show whose callback takes no key.
    SelectCarriageDialog* plain = SelectCarriageDialog::Show({}, SelectCarriageDialog::PlainCallback([&] { ++calls; }));
    ASSERT_NE(plain, nullptr);
    plain->Cancel();
    // The second cancel comes before the frame ends, while the picker can still be reached, and
    // must not call back again.
    plain->Cancel();
    match->Step();
    EXPECT_EQ(calls, 1);
}

// ---- walking the grid as a player ----

TEST_F(SelectCarriageDialogTest, KeysAndAPadMoveThroughTheGridAndPick) {
    // The pad first, so that the keys leave the game on the keyboard's glyphs.
    for (const bool pad : {true, false}) {
        SCOPED_TRACE(pad ? "controller" : "keyboard");
        Open();
        match->Step();
        // A list of the buttons taken before any move, so that each focus can be compared by
        // position.
        const std::vector<Engine::Button*> buttons = dialog->GetKindButtons();
        ASSERT_EQ(Focus(), buttons[0]);
        // Both devices run the same walk, and only the way the action is sent differs.
        auto press = [&](const char* action) { pad ? match->PressJoypadAction(action) : match->PressAction(action); };
        press("ui_right");
        EXPECT_EQ(Focus(), buttons[1]);
        press("ui_right");
        EXPECT_EQ(Focus(), buttons[2]);
        press("ui_left");
        EXPECT_EQ(Focus(), buttons[1]);
        // The key is read before accepting, because the pick closes the picker. The walk right,
        // right, left ends on index 1.
        const std::string want = dialog->GetKindKeys()[1];
        press("ui_accept");
        EXPECT_EQ(answers, std::vector<std::string>{want});
        match->Step();
    }
}

TEST_F(SelectCarriageDialogTest, TheMouseFocusesByHoverAndPicksByClick) {
    Open();
    match->Step();
    Engine::Button* third = dialog->GetKindButtons()[2];
    // Hovering alone moves the focus, with no button pressed.
    MoveMouseTo(third);
    EXPECT_EQ(Focus(), third);
    MoveMouseTo(dialog->CancelButton);
    EXPECT_EQ(Focus(), dialog->CancelButton);
    const std::string want = dialog->GetKindKeys()[2];
    // The pointer is over Cancel at this point; Click brings it back to the third kind before
    // pressing.
    Click(third);
    EXPECT_EQ(answers, std::vector<std::string>{want});
}

} // namespace
