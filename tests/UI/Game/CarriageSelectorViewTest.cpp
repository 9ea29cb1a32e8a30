// The train manager in a running match: what a player's presses do to the train's order, the
// focus, swap mode and the interface sounds; what opening and closing put back; and the
// manager driven by keyboard, controller, mouse and touch through the input layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/DragDrop.h"
#include "Engine/UI/FlowContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Rand.h"
#include "Engine/Core/Random.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Components/CarriageButton.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "UI/Game/CarriageInfo.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/PopupMenu.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "UI/Game/CarriageSelectorView.h"

namespace {

bool Push(Engine::InputEvent& event) {
    Engine::Input::Get().ParseInputEvent(event);
    return event.IsHandled();
}
void MoveMouse(Engine::Vector2 to) {
    Engine::InputEventMouseMotion move(to, {});
    Push(move);
}
void Click(Engine::Vector2 at, int button = Engine::MouseButton::Left) {
    MoveMouse(at);
    Engine::InputEventMouseButton press(button, true, at);
    Push(press);
    Engine::InputEventMouseButton release(button, false, at);
    Push(release);
}
void Tap(Engine::Vector2 at) {
    Engine::InputEventScreenTouch press(0, true, at);
    Push(press);
    Engine::InputEventScreenTouch release(0, false, at);
    Push(release);
}
// A finger held at `from`, moved in steps to `to` and lifted there.
void FingerDrag(Engine::Vector2 from, Engine::Vector2 to) {
    Engine::InputEventScreenTouch press(0, true, from);
    Push(press);
    Engine::Vector2 at = from;
    for (int i = 1; i <= 4; ++i) {
        const Engine::Vector2 next = from + (to - from) * (static_cast<float>(i) / 4.0f);
        Engine::InputEventScreenDrag move(0, next, next - at);
        Push(move);
        at = next;
    }
    Engine::InputEventScreenTouch release(0, false, to);
    Push(release);
}
void MouseDrag(Engine::Vector2 from, Engine::Vector2 to) {
    MoveMouse(from);
    Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, from);
    Push(press);
    Engine::Vector2 at = from;
    for (int i = 1; i <= 4; ++i) {
        const Engine::Vector2 next = from + (to - from) * (static_cast<float>(i) / 4.0f);
        Engine::InputEventMouseMotion move(next, next - at);
        move.ButtonMask = 1;
        Push(move);
        at = next;
    }
    Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, to);
    Push(release);
}
Engine::Vector2 Centre(const Engine::Control* c) {
    const Engine::Rect2 r = c->GetGlobalRect();
    return r.position + r.size * 0.5f;
}

const std::string Change = Sounds::MenuChangeOption;
const std::string Select = Sounds::MenuSelectOption;
const std::string Cancel = Sounds::MenuCancelOption;

// Six kinds that never merge with one another: the train [engine, A, B, C, D, F].
const std::vector<std::string> Kinds = {"sniper", "machine_gun", "cannon", "shotgun", "grenade"};
const std::vector<std::string> Names = {"A", "B", "C", "D", "F"};

class TrainManagerTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        QuietFieldMatchTest::SetUp();
        train = Global::Player();
        ASSERT_NE(train, nullptr);
        ASSERT_EQ(train->Count(), 1) << "a quiet field starts with the engine alone";
    }
    void TearDown() override {
        if (CarriageSelectorView* v = CarriageSelectorView::Current()) v->Close();
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        match->Step(2);
        Game::UnpauseGame();
        QuietFieldMatchTest::TearDown();
    }

    // `count` carriages of distinct kinds behind the engine, named A, B, C, ...
    void BuildTrain(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_TRUE(train->Add(TrainDb::CreateCarriage(Kinds[i])));
            names[train->Carriages.back()] = Names[i];
        }
        ASSERT_EQ(train->Count(), static_cast<int>(count + 1));
    }
    // The manager opened from a paused match, past its first frames (the sounds of the
    // opening are left out).
    CarriageSelectorView* Open() {
        Game::PauseGame();
        view = CarriageSelectorView::Show([this] { ++finished; });
        EXPECT_NE(view, nullptr);
        match->Step(2);
        mark = match->Sounds().size();
        return view;
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        for (TrainCarriage* c : train->Carriages) {
            const auto it = names.find(c);
            out.push_back(c == train->Carriages.front() ? "engine" : it != names.end() ? it->second : "?");
        }
        return out;
    }
    // The interface's menu sounds since the manager had opened, in order.
    std::vector<std::string> MenuSounds() const {
        std::vector<std::string> out;
        const auto& all = match->Sounds();
        for (std::size_t i = mark; i < all.size(); ++i)
            if (all[i] == Change || all[i] == Select || all[i] == Cancel) out.push_back(all[i]);
        return out;
    }
    Engine::Control* Focus() { return Engine::Gui::Of(match->Tree()).GetFocusOwner(); }
    // The train index of the focused carriage button; 0 for the close button, -1 otherwise.
    int FocusedIndex() {
        Engine::Control* focus = Focus();
        if (const auto* b = dynamic_cast<const CarriageButton*>(focus)) return b->CarriageIndex;
        return view && focus == view->CloseButton ? 0 : -1;
    }
    bool IsOpen() const { return CarriageSelectorView::Current() != nullptr; }
    YesNoPrompt* OpenPrompt() const {
        for (Engine::Node* child : Game::Instance()->MainCanvas->GetChildren())
            if (auto* prompt = dynamic_cast<YesNoPrompt*>(child); prompt && prompt->IsVisible()) return prompt;
        return nullptr;
    }
    bool PromptOpen() const { return OpenPrompt() != nullptr; }
    // A press of the carriage button at that index, after the focus moved to it.
    void Press(int index) {
        CarriageButton* b = view->ButtonAt(index);
        ASSERT_NE(b, nullptr) << "no button at " << index;
        b->GrabFocus();
        b->Pressed.Emit();
        match->Step(2); // past a refocus and the sounds' return, as a player's next press is
    }

    Train* train = nullptr;
    CarriageSelectorView* view = nullptr;
    std::map<const TrainCarriage*, std::string> names;
    std::size_t mark = 0;
    int finished = 0;
};

// ---- the presses table ----

struct SequenceCase {
    const char* name;
    std::size_t carriages;
    // Button indices to press; a negative entry is an action by name instead.
    std::vector<int> presses;
    std::vector<const char*> actions; // the actions, in the order of the negative entries
    std::vector<std::string> order;
    int focus;       // train index, 0 for the close button, -1 when the manager has closed
    bool swap_mode;
    std::vector<std::string> sounds;
};
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class TrainManagerSequences : public TrainManagerTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(TrainManagerSequences, PressesGiveTheOrderFocusSwapModeAndSounds) {
    const SequenceCase& c = GetParam();
    BuildTrain(c.carriages);
    Open();
    std::size_t action = 0;
    for (const int press : c.presses) {
        if (press >= 0) {
            Press(press);
        } else {
            ASSERT_LT(action, c.actions.size());
            const std::string name = c.actions[action++];
            if (name == "yes") {
                // The destroy question opens with No focused: one step left, then accept.
                ASSERT_TRUE(PromptOpen());
                match->PressAction("ui_left");
                match->PressAction("ui_accept");
            } else {
                match->PressAction(name);
            }
            match->Step(2);
        }
    }
    match->Step(3); // the refocus after a rebuild and the sounds' return
    EXPECT_EQ(Order(), c.order);
    if (c.focus < 0) {
        EXPECT_FALSE(IsOpen());
        EXPECT_EQ(finished, 1);
    } else {
        ASSERT_TRUE(IsOpen());
        EXPECT_EQ(FocusedIndex(), c.focus);
        EXPECT_EQ(view->IsSwapMode(), c.swap_mode);
        EXPECT_FALSE(view->IsSoundSuppressed());
    }
    EXPECT_EQ(MenuSounds(), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrainManagerSequences,
    ::testing::Values(
        // The two carriages exchange places; the focus follows the moved one, silently.
        SequenceCase{"TwoThenFive", 5, {2, 5}, {}, {"engine", "A", "F", "C", "D", "B"}, 5, false, {Change, Select, Change, Select}},
        SequenceCase{"FiveThenTwo", 5, {5, 2}, {}, {"engine", "A", "F", "C", "D", "B"}, 2, false, {Change, Select, Change, Select}},
        // Pressing the source again ends swap mode without a swap and without a cancel sound.
        SequenceCase{"SameButtonTwice", 5, {2, 2}, {}, {"engine", "A", "B", "C", "D", "F"}, 2, false, {Change, Select}},
        SequenceCase{"OnePressEntersSwapMode", 5, {3}, {}, {"engine", "A", "B", "C", "D", "F"}, 3, true, {Change, Select}},
        // "ui_cancel" leaves swap mode with the cancel sound, then closes the manager.
        SequenceCase{"CancelLeavesSwapMode", 5, {2, -1}, {"ui_cancel"}, {"engine", "A", "B", "C", "D", "F"}, 2, false, {Change, Select, Cancel}},
        SequenceCase{"CancelTwiceCloses", 5, {2, -1, -1}, {"ui_cancel", "ui_cancel"}, {"engine", "A", "B", "C", "D", "F"}, -1, false, {Change, Select, Cancel}},
        SequenceCase{"PauseClosesInSwapMode", 5, {2, -1}, {"pause_game"}, {"engine", "A", "B", "C", "D", "F"}, -1, false, {Change, Select}},
        // After a swap the next press starts a new one from the moved carriage's new place.
        // Destroying the chosen last carriage focuses the new last one; the only one, Close.
        SequenceCase{"DestroyTheLast", 5, {5, -1, -1}, {"destroy_carriage", "yes"}, {"engine", "A", "B", "C", "D"}, 4, false,
                     {Change, Select, Change, Select}},
        SequenceCase{"DestroyTheOnly", 1, {-1, -1}, {"destroy_carriage", "yes"}, {"engine"}, 0, false, {Change, Select}},
        SequenceCase{"DestroyInTheMiddle", 4, {2, -1, -1}, {"destroy_carriage", "yes"}, {"engine", "A", "C", "D"}, 2, false,
                     {Change, Select, Change, Select}},
        // No (here "ui_cancel", which the question takes) keeps the train and the swap's source.
        SequenceCase{"DestroyAnsweredNo", 3, {3, -1, -1}, {"destroy_carriage", "ui_cancel"}, {"engine", "A", "B", "C"}, 3, true,
                     {Change, Select, Cancel}},
        SequenceCase{"TwoSwapsInARow", 3, {1, 3, 3, 2}, {}, {"engine", "C", "A", "B"}, 2, false,
                     {Select, Change, Select, Select, Change, Select}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return std::string(info.param.name); });

// ---- opening and closing ----

TEST_F(TrainManagerTest, AnEngineOnlyTrainOpensOnCloseWithTheInfoPanelClear) {
    Open();
    EXPECT_TRUE(view->Buttons().empty());
    EXPECT_EQ(view->CarriageContainer->GetChildCount(), 1u) << "the engine's button alone";
    EXPECT_EQ(FocusedIndex(), 0) << "the close button";
    EXPECT_EQ(view->Info->GetModulate().a, 0.0f);
    EXPECT_TRUE(MenuSounds().empty());
    EXPECT_EQ(view->EngineButton->GetFocusMode(), Engine::FocusMode::None);
    EXPECT_FALSE(view->EngineButton->MakeDragData().has_value()) << "the engine never moves";
}

TEST_F(TrainManagerTest, TheFirstFocusIsSilentAndShowsTheFirstCarriage) {
    BuildTrain(3);
    Open();
    EXPECT_EQ(FocusedIndex(), 1);
    EXPECT_EQ(view->Info->GetCarriage(), train->Carriages[1]);
    EXPECT_EQ(view->Info->GetModulate().a, 1.0f);
    EXPECT_TRUE(MenuSounds().empty());
    EXPECT_TRUE(std::find(match->Sounds().begin(), match->Sounds().end(), Change) == match->Sounds().end());
    EXPECT_FALSE(view->IsSoundSuppressed());
    // Swap mode keeps the source in the panel while the focus wanders.
    Press(2);
    view->ButtonAt(3)->GrabFocus();
    EXPECT_EQ(view->Info->GetCarriage(), train->Carriages[2]);
    EXPECT_EQ(view->Title->GetDisplayedText(), "SWAP CARRIAGE: CHOOSE WHERE IT GOES");
    EXPECT_TRUE(view->SwapFrame->IsVisible());
    view->CancelSwapMode();
    EXPECT_EQ(view->Title->GetDisplayedText(), "Select a Carriage");
    EXPECT_FALSE(view->SwapFrame->IsVisible());
}

struct OpenCase {
    const char* name;
    bool paused;
    bool dialog_open;
    double speed;
};
class TrainManagerOpening : public TrainManagerTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(TrainManagerOpening, PausesAtSpeedOneWhileOpenAndPutsBackWhatItFound) {
    const OpenCase& c = GetParam();
    BuildTrain(2);
    Game::SetIsPaused(c.paused);
    Game::IsDialogOpen = c.dialog_open;
    ASSERT_TRUE(match->Tree().SetTimeScale(c.speed));
    int toggles = 0;
    Game::Instance()->PauseToggled.Connect(Game::Instance(), [&toggles] { ++toggles; });
    view = CarriageSelectorView::Show([this] { ++finished; });
    ASSERT_NE(view, nullptr);
    match->Step(2);
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_EQ(match->Tree().GetTimeScale(), 1.0);
    EXPECT_TRUE(Game::IsDialogOpen);
    int closed = 0;
    view->Closed.Connect(view, [&closed] { ++closed; });
    view->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Game::IsPaused(), c.paused);
    EXPECT_EQ(match->Tree().GetTimeScale(), c.speed);
    EXPECT_EQ(Game::IsDialogOpen, c.dialog_open);
    EXPECT_EQ(toggles, c.paused ? 0 : 2) << "the pause is put back only when it differs";
    view->Close(); // a second close before the view goes does nothing: nothing runs twice
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(finished, 1);
    match->Step();
    EXPECT_EQ(CarriageSelectorView::Current(), nullptr);
    Game::IsDialogOpen = false;
}

INSTANTIATE_TEST_SUITE_P(States, TrainManagerOpening,
                         ::testing::Values(OpenCase{"RunningAtTwice", false, false, 2.0},
                                           OpenCase{"PausedWithADialogFlagAtThrice", true, true, 3.0}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(TrainManagerTest, TheMatchsButtonOpensTheManagerAndComesBackWhenItCloses) {
    BuildTrain(2);
    Game::PauseGame();
    match->Step(2);
    ASSERT_TRUE(scene->open_carriage_view->IsVisible());
    scene->open_carriage_view->Pressed.Emit();
    view = CarriageSelectorView::Current();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetParent(), scene->ui_canvas_layer);
    EXPECT_FALSE(scene->open_carriage_view->IsVisible());
    match->Step(2);
    EXPECT_EQ(view->Buttons().size(), 2u);
    match->PressAction("ui_cancel");
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(scene->open_carriage_view->IsVisible());
    EXPECT_TRUE(Game::IsPaused());
    EXPECT_FALSE(Game::IsDialogOpen);
}

// ---- the buttons ----

TEST_F(TrainManagerTest, AButtonCarriesItsCarriageAndItsSwapLookComesFromTheProcessWideGenerator) {
    BuildTrain(1);
    ASSERT_TRUE(train->Add(TrainDb::CreateCarriage("income")));
    Open();
    CarriageButton* sniper = view->ButtonAt(1);
    CarriageButton* income = view->ButtonAt(2);
    ASSERT_TRUE(sniper && income);
    EXPECT_EQ(sniper->GetCarriageKey(), "sniper");
    EXPECT_NE(sniper->TopImage->GetRotation(), 0.0f) << "the layout turns weapons up the screen";
    EXPECT_EQ(income->TopImage->GetRotation(), 0.0f);
    const Engine::DragPayload data = *income->MakeDragData();
    EXPECT_EQ(std::get<std::int64_t>(data.at("index")), 2);
    EXPECT_EQ(std::get<std::string>(data.at("key")), "income");
    EXPECT_EQ(std::get<std::int64_t>(data.at("level")), 1);
    EXPECT_TRUE(sniper->CanDropData(data));
    EXPECT_FALSE(income->CanDropData(data)) << "not onto itself";
    EXPECT_FALSE(view->EngineButton->CanDropData(data)) << "not onto the engine";
    sniper->SetCarriageLevel(0);
    EXPECT_EQ(sniper->GetCarriageLevel(), 1);

    // The run's generator is left alone; the border follows the process-wide one.
    const auto runState = Rand::GetState();
    Engine::RandomGenerator::Global().SetSeed(7);
    sniper->Pressed.Emit();
    EXPECT_TRUE(sniper->IsSwapLookOn());
    EXPECT_EQ(sniper->GetModulate(), CarriageButton::SwapTint);
    const Engine::Color first = sniper->GetSwapBorderColor();
    Engine::RandomGenerator::Global().SetSeed(7);
    const auto r = static_cast<float>(Engine::RandomGenerator::Global().Randf());
    EXPECT_FLOAT_EQ(first.r, r);
    EXPECT_EQ(first.a, 1.0f);
    match->Step(30); // half a second: the colour has moved on twice
    EXPECT_NE(sniper->GetSwapBorderColor(), first);
    EXPECT_EQ(Rand::GetState(), runState);
    view->CancelSwapMode(false);
    EXPECT_FALSE(sniper->IsSwapLookOn());
    EXPECT_EQ(sniper->GetModulate(), Engine::Colors::White);
}

// ---- navigation scripts ----

TEST_F(TrainManagerTest, KeyboardAndControllerMoveAndSwap) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "controller" : "keyboard");
        const auto press = [&](const char* action) { pad ? match->PressJoypadAction(action) : match->PressAction(action); };
        BuildTrain(4);
        Open();
        ASSERT_EQ(FocusedIndex(), 1);
        press("ui_right");
        match->Step();
        EXPECT_EQ(FocusedIndex(), 2);
        press("ui_accept");
        match->Step();
        EXPECT_TRUE(view->IsSwapMode());
        press("ui_right");
        press("ui_right");
        match->Step();
        EXPECT_EQ(FocusedIndex(), 4);
        press("ui_accept");
        match->Step(3);
        EXPECT_EQ(Order(), (std::vector<std::string>{"engine", "A", "D", "C", "B"}));
        EXPECT_EQ(FocusedIndex(), 4);
        EXPECT_FALSE(view->IsSwapMode());
        EXPECT_EQ(MenuSounds(), (std::vector<std::string>{Change, Select, Change, Change, Select}));
        press("ui_cancel");
        EXPECT_FALSE(IsOpen());
        match->Step();
        while (train->Count() > 1) train->Remove(train->Carriages.back());
        names.clear();
    }
}

TEST_F(TrainManagerTest, KeyboardAndControllerDestroyWithYesAndChangeTheTargeting) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "controller" : "keyboard");
        // "destroy_carriage" has no controller button by default: a pad player reaches for the key.
        const auto press = [&](const char* action) {
            pad && std::string(action) != "destroy_carriage" ? match->PressJoypadAction(action) : match->PressAction(action);
            match->Step(2);
        };
        BuildTrain(3);
        Open();
        press("ui_right");
        ASSERT_EQ(FocusedIndex(), 2);
        TrainCarriage* second = train->Carriages[2];
        DefensiveCarriage* unit = second->DefCarriage();
        ASSERT_NE(unit, nullptr);
        // The targeting list, opened by its action while the manager holds the dialog flag.
        press("change_targeting");
        Engine::PopupMenu* list = view->Info->TargetingOptions->GetPopup();
        ASSERT_TRUE(list->IsVisible());
        press("ui_cancel"); // the list takes it; the manager stays
        ASSERT_TRUE(IsOpen());
        press("change_targeting");
        ASSERT_TRUE(list->IsVisible());
        const int before = view->Info->TargetingOptions->GetSelected();
        ASSERT_GT(before, 0);
        press("ui_up");
        press("ui_accept");
        EXPECT_FALSE(list->IsVisible());
        EXPECT_EQ(unit->Targeting(), CarriageInfo::TargetingOfItem(before - 1));
        EXPECT_EQ(FocusedIndex(), 2) << "back on the carriage after the list closed";
        // The destroy question: No keeps it, Yes takes it off the train.
        press("destroy_carriage");
        ASSERT_TRUE(PromptOpen());
        press("destroy_carriage"); // a second question never stacks on the first
        press("ui_cancel");
        EXPECT_FALSE(PromptOpen());
        EXPECT_EQ(train->Count(), 4);
        EXPECT_EQ(FocusedIndex(), 2);
        EXPECT_TRUE(IsOpen());
        press("destroy_carriage");
        press("ui_left");
        press("ui_accept");
        EXPECT_EQ(Order(), (std::vector<std::string>{"engine", "A", "C"}));
        EXPECT_EQ(view->Buttons().size(), 2u);
        EXPECT_GE(FocusedIndex(), 1);
        EXPECT_TRUE(Game::IsDialogOpen) << "the question put back the manager's flag";
        press("ui_cancel");
        EXPECT_FALSE(IsOpen());
        EXPECT_FALSE(Game::IsDialogOpen);
        while (train->Count() > 1) train->Remove(train->Carriages.back());
        names.clear();
    }
}

TEST_F(TrainManagerTest, TheMouseChoosesATargetingFromThePanelsList) {
    BuildTrain(2);
    Open();
    DefensiveCarriage* unit = train->Carriages[1]->DefCarriage();
    ASSERT_NE(unit, nullptr);
    Engine::OptionButton* options = view->Info->TargetingOptions;
    ASSERT_TRUE(options && options->IsVisibleInTree());
    Click(Centre(options));
    match->Step();
    Engine::PopupMenu* list = options->GetPopup();
    ASSERT_TRUE(list->IsVisible());
    // The list's items lie one under another; the third is "Nearest".
    const Engine::Rect2 r = list->GetList()->GetGlobalRect();
    const float row = r.size.y / static_cast<float>(options->GetItemCount());
    Click({r.position.x + r.size.x * 0.5f, r.position.y + row * 2.5f});
    match->Step(3);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(unit->Targeting(), TargetingType::Nearest);
    EXPECT_TRUE(IsOpen());
    EXPECT_FALSE(view->IsSwapMode());
}

TEST_F(TrainManagerTest, TwoMouseClicksSwapAndTheRightButtonCancels) {
    BuildTrain(4);
    Open();
    Click(Centre(view->ButtonAt(2)));
    match->Step();
    EXPECT_TRUE(view->IsSwapMode());
    Click(Centre(view->ButtonAt(3)), Engine::MouseButton::Right);
    EXPECT_FALSE(view->IsSwapMode());
    EXPECT_EQ(Order(), (std::vector<std::string>{"engine", "A", "B", "C", "D"}));
    Click(Centre(view->ButtonAt(2)));
    match->Step();
    Click(Centre(view->ButtonAt(4)));
    match->Step(3);
    EXPECT_EQ(Order(), (std::vector<std::string>{"engine", "A", "D", "C", "B"}));
    EXPECT_EQ(FocusedIndex(), 4);
    // The close button by mouse.
    Click(Centre(view->CloseButton));
    EXPECT_FALSE(IsOpen());
}

TEST_F(TrainManagerTest, AMouseDragStartedWhileAnotherCarriageIsChosenSwapsThatOne) {
    BuildTrain(4);
    Open();
    Click(Centre(view->ButtonAt(1)));
    match->Step();
    ASSERT_TRUE(view->IsSwapMode());
    // Carriage 3 dragged onto carriage 4: the chosen carriage 1 is the one that moves.
    MouseDrag(Centre(view->ButtonAt(3)), Centre(view->ButtonAt(4)));
    match->Step(3);
    EXPECT_EQ(Order(), (std::vector<std::string>{"engine", "D", "B", "C", "A"}));
    EXPECT_FALSE(view->IsSwapMode());
}

TEST_F(TrainManagerTest, TouchTapsOnlySelectAndDragsSwap) {
    BuildTrain(4);
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    Open();
    EXPECT_TRUE(view->CloseHitArea->IsVisible());
    // A tap chooses without swap mode; the panel follows.
    Tap(Centre(view->ButtonAt(2)));
    match->Step();
    EXPECT_FALSE(view->IsSwapMode());
    EXPECT_EQ(view->FocusedCarriageButton(), view->ButtonAt(2));
    Tap(Centre(view->ButtonAt(4)));
    match->Step();
    EXPECT_FALSE(view->IsSwapMode());
    EXPECT_EQ(Order(), (std::vector<std::string>{"engine", "A", "B", "C", "D"}));

    // Carriage 3 dragged onto carriage 1 swaps them.
    Engine::DragDrop& drag = Engine::DragDrop::Of(match->Tree());
    const Engine::Vector2 three = Centre(view->ButtonAt(3));
    const Engine::Vector2 one = Centre(view->ButtonAt(1));
    Engine::InputEventScreenTouch press(0, true, three);
    Push(press);
    Engine::InputEventScreenDrag move(0, (three + one) * 0.5f, (one - three) * 0.5f);
    Push(move);
    ASSERT_TRUE(drag.IsDragging());
    EXPECT_TRUE(view->IsSwapMode());
    ASSERT_NE(drag.GetDragPreview(), nullptr);
    EXPECT_NEAR(drag.GetDragPreview()->GetRotation(), -std::numbers::pi_v<float> / 2, 1e-5f);
    EXPECT_FALSE(view->ButtonAt(3)->TopImage->IsVisible()) << "the sprite travels with the finger";
    Engine::InputEventScreenDrag onto(0, one, (one - three) * 0.5f);
    Push(onto);
    Engine::InputEventScreenTouch lift(0, false, one);
    Push(lift);
    match->Step(3);
    EXPECT_EQ(Order(), (std::vector<std::string>{"engine", "C", "B", "A", "D"}));
    EXPECT_FALSE(view->IsSwapMode());
    EXPECT_EQ(view->LastIdxSelected(), 3) << "after a drag: the dragged button's index";

    // One released beside the buttons swaps nothing and leaves swap mode.
    const Engine::Rect2 frame = view->CarriageContainer->GetGlobalRect();
    FingerDrag(Centre(view->ButtonAt(2)), {frame.position.x + frame.size.x * 0.5f, frame.End().y + 40.0f});
    match->Step(3);
    EXPECT_EQ(Order(), (std::vector<std::string>{"engine", "C", "B", "A", "D"}));
    EXPECT_FALSE(view->IsSwapMode());
    for (CarriageButton* b : view->Buttons()) {
        EXPECT_FALSE(b->IsSwapLookOn()) << b->CarriageIndex;
        EXPECT_TRUE(b->TopImage->IsVisible()) << b->CarriageIndex;
    }
    // The larger hit area closes the manager.
    Tap(Centre(view->CloseHitArea));
    EXPECT_FALSE(IsOpen());
}

} // namespace
