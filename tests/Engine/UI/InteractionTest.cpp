// Mouse filters on overlapping controls, buttons (press, release outside, disabled, toggle
// groups, keyboard activation, touch hit areas), focus moves by geometry and by neighbours,
// deferred focus, re-translation on a locale change, and tooltips after their delay.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"

using namespace Engine;
using UiTest::UiFixture;

namespace {
// Counts the node itself as well, so a leaf gives 1.
int CountNodes(const Node* n) {
    int count = 1;
    for (const Node* c : n->GetChildren()) count += CountNodes(c);
    return count;
}
} // namespace

TEST_F(UiFixture, MouseFilterStopPassAndIgnoreOnOverlappingControls) {
    // Stop receives the event and ends it. Pass receives it and hands it to the parent, never to
    // the sibling underneath. Ignore leaves the control out of the search, so Bottom is hit
    // instead. With Pass on both levels each gets the event, yet nobody stops it and Push reports
    // it as not handled.
    struct Case {
        MouseFilter top, parent;
        int topGets, bottomGets, parentGets;
        bool handled;
    } cases[] = {
        {MouseFilter::Stop, MouseFilter::Stop, 1, 0, 0, true},
        {MouseFilter::Pass, MouseFilter::Stop, 1, 0, 1, true},
        {MouseFilter::Pass, MouseFilter::Pass, 1, 0, 1, false},
        {MouseFilter::Ignore, MouseFilter::Stop, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        auto* parent = tree.GetRoot()->AddNew<Control>("Parent");
        parent->SetRect(Rect2(0, 0, 200, 200));
        parent->SetMouseFilter(c.parent);
        auto* bottom = parent->AddNew<Control>("Bottom");
        bottom->SetRect(Rect2(10, 10, 100, 100));
        auto* top = parent->AddNew<Control>("Top");
        // Top covers 50 to 150 and Bottom 10 to 110 on both axes, so the press at (70, 70) lies in
        // both; Top was added later and is above.
        top->SetRect(Rect2(50, 50, 100, 100));
        top->SetMouseFilter(c.top);
        int topGets = 0, bottomGets = 0, parentGets = 0;
        top->GuiInputSignal.Connect([&](InputEvent*) { ++topGets; });
        bottom->GuiInputSignal.Connect([&](InputEvent*) { ++bottomGets; });
        parent->GuiInputSignal.Connect([&](InputEvent*) { ++parentGets; });
        InputEventMouseButton press(MouseButton::Left, true, {70, 70});
        const bool handled = Push(press);
        EXPECT_EQ(topGets, c.topGets) << int(c.top) << "/" << int(c.parent);
        EXPECT_EQ(bottomGets, c.bottomGets) << int(c.top) << "/" << int(c.parent);
        EXPECT_EQ(parentGets, c.parentGets) << int(c.top) << "/" << int(c.parent);
        EXPECT_EQ(handled, c.handled) << int(c.top) << "/" << int(c.parent);
        // Sent after the counts are checked, as it would be one more event for them. It leaves no
        // button held when the next case starts.
        InputEventMouseButton release(MouseButton::Left, false, {70, 70});
        Push(release);
        // Frees the children too, and with them the connections whose lambdas refer to this
        // round's counters.
        parent->Free();
    }
}

TEST_F(UiFixture, EventPositionsAreLocalToTheReceiver) {
    auto* outer = tree.GetRoot()->AddNew<Control>("Outer");
    outer->SetRect(Rect2(100, 50, 300, 300));
    outer->SetScale({2, 2});
    auto* inner = outer->AddNew<Control>("Inner");
    inner->SetRect(Rect2(10, 10, 40, 40));
    Vector2 seen{-1, -1};
    inner->GuiInputSignal.Connect([&](InputEvent* e) { seen = static_cast<InputEventMouseButton*>(e)->Position; });
    // The press is at (130, 74). Taking off the outer origin gives (30, 24), halving for the scale
    // gives (15, 12), and taking off the inner origin gives (5, 2).
    Button({100 + 2 * 15, 50 + 2 * 12}, true);
    EXPECT_TRUE(seen.IsEqualApprox({5, 2}));
    // The point (210, 60) is (55, 5) inside the outer control, past the inner one's right edge at
    // 50.
    EXPECT_EQ(gui.ControlAt({100 + 2 * 55, 60}), outer) << "outside the inner control, inside the scaled outer one";
}

TEST_F(UiFixture, ButtonPressesOnReleaseOverIt) {
    // The class needs its namespace here because the fixture has a method named Button, which
    // hides it.
    auto* b = tree.GetRoot()->AddNew<Engine::Button>("B", "Go");
    b->SetRect(Rect2(10, 10, 100, 40));
    int pressed = 0, down = 0, up = 0;
    b->Pressed.Connect([&] { ++pressed; });
    b->ButtonDown.Connect([&] { ++down; });
    b->ButtonUp.Connect([&] { ++up; });
    EXPECT_TRUE(Click({50, 30}));
    EXPECT_EQ(pressed, 1);
    // pressed inside, let go outside: no press
    Button({50, 30}, true);
    Move({300, 300});
    // ButtonDown and ButtonUp fire for this try as well, so each count reaches 2 while Pressed
    // stays at 1.
    Button({300, 300}, false);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(down, 2);
    EXPECT_EQ(up, 2);
    b->SetDisabled(true);
    EXPECT_TRUE(Click({50, 30})) << "a disabled button still takes the click";
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(down, 2);
}

TEST_F(UiFixture, ToggleGroupKeepsOneButtonOn) {
    auto group = std::make_shared<ButtonGroup>();
    std::vector<Engine::Button*> buttons;
    // One list per button, created up front. The lambdas hold a reference to the outer vector but
    // take i by value, since i changes with each round.
    std::vector<std::vector<bool>> toggles(3);
    for (int i = 0; i < 3; ++i) {
        auto* b = tree.GetRoot()->AddNew<Engine::Button>("B" + std::to_string(i), "Option");
        // The buttons start at x = 10, 120 and 230 and are 100 wide, so a click at x = 50 hits the
        // first and one at x = 160 the second.
        b->SetRect(Rect2(10.0f + 110.0f * float(i), 10, 100, 40));
        b->SetToggleMode(true);
        b->SetButtonGroup(group);
        b->Toggled.Connect([&toggles, i](bool on) { toggles[i].push_back(on); });
        buttons.push_back(b);
    }
    BaseButton* groupPressed = nullptr;
    group->Pressed.Connect([&](BaseButton* b) { groupPressed = b; });
    Click({50, 30});
    EXPECT_TRUE(buttons[0]->IsPressed());
    Click({160, 30});
    EXPECT_FALSE(buttons[0]->IsPressed());
    EXPECT_TRUE(buttons[1]->IsPressed());
    EXPECT_EQ(group->GetPressedButton(), buttons[1]);
    EXPECT_EQ(groupPressed, buttons[1]);
    // The group turning the first button off emits Toggled too, just as the click that turned it
    // on did.
    EXPECT_EQ(toggles[0], (std::vector<bool>{true, false}));
    // pressing the one that is on keeps it on, unless unpressing is allowed
    Click({160, 30});
    EXPECT_TRUE(buttons[1]->IsPressed());
    group->SetAllowUnpress(true);
    Click({160, 30});
    EXPECT_EQ(group->GetPressedButton(), nullptr);
    // set by code
    buttons[2]->SetPressed(true);
    // Pressing by code follows the group rule as well: the third button, on until now, goes off.
    buttons[0]->SetPressed(true);
    EXPECT_FALSE(buttons[2]->IsPressed());
    // a freed member leaves the group
    buttons[0]->Free();
    EXPECT_EQ(group->GetButtons().size(), 2u);
}

TEST_F(UiFixture, CheckBoxTogglesAndAcceptActivatesTheFocusedButton) {
    auto* box = tree.GetRoot()->AddNew<CheckBox>("Check", "Music");
    box->SetRect(Rect2(10, 10, 150, 30));
    auto* b = tree.GetRoot()->AddNew<Engine::Button>("B", "Go");
    b->SetRect(Rect2(10, 100, 100, 40));
    Click({20, 20});
    EXPECT_TRUE(box->IsPressed());
    int pressed = 0;
    b->Pressed.Connect([&] { ++pressed; });
    // Keys go to the control with the focus, so the button has to take it after the click on the
    // check box.
    b->GrabFocus();
    // The outer Key is the fixture's method and the inner one the scope of the key names; a name
    // in front of :: is not looked up as a function.
    EXPECT_TRUE(Key(Key::Enter, true));
    EXPECT_EQ(pressed, 0) << "activation happens on release";
    // The repeat that a held key sends must not count as another activation: press, echo and
    // release together give one Pressed.
    InputEventKey echo(Key::Enter, true);
    echo.Echo = true;
    Push(echo);
    EXPECT_TRUE(Key(Key::Enter, false));
    EXPECT_EQ(pressed, 1);
    // a controller button bound to the same action does the same
    InputMap::Get().ActionAddEvent("ui_accept", InputEventJoypadButton(JoyButton::A, true));
    InputEventJoypadButton down(JoyButton::A, true, 0), up(JoyButton::A, false, 0);
    EXPECT_TRUE(Push(down));
    EXPECT_TRUE(Push(up));
    EXPECT_EQ(pressed, 2);
    // a disabled button takes the key but does nothing with it
    b->SetDisabled(true);
    Key(Key::Enter, true);
    Key(Key::Enter, false);
    EXPECT_EQ(pressed, 2);
}

TEST_F(UiFixture, SmallButtonsHaveALargerHitAreaInTouchMode) {
    auto* b = tree.GetRoot()->AddNew<Engine::Button>("Small");
    b->SetRect(Rect2(100, 100, 20, 20));
    // In touch mode the button reaches from 88 to 132 instead of 100 to 120. The point (92, 92) is
    // then inside, and x = 87 is still one unit too far left.
    b->SetTouchHitMargin(12);
    EXPECT_EQ(gui.ControlAt({92, 92}), nullptr);
    gui.SetTouchMode(true);
    EXPECT_EQ(gui.ControlAt({92, 92}), b);
    EXPECT_EQ(gui.ControlAt({87, 92}), nullptr);
}

namespace {
// Nine buttons in rows of three, so B4 is in the middle, B1 above it, B7 below, and B3 and B5
// beside it.
struct GridOfButtons : UiFixture {
    std::vector<Engine::Button*> b;
    void SetUp() override {
        UiFixture::SetUp();
        auto* grid = tree.GetRoot()->AddNew<GridContainer>("Grid");
        grid->SetColumns(3);
        grid->SetPosition({100, 100});
        for (int i = 0; i < 9; ++i) {
            auto* button = grid->AddNew<Engine::Button>("B" + std::to_string(i), std::to_string(i));
            button->SetCustomMinimumSize({80, 40});
            b.push_back(button);
        }
        // The container places its buttons during this frame. Moves by geometry and clicks on
        // their rectangles need those positions.
        Frame();
    }
    // Gives the index of the focused button, or -1 when none of the nine has the focus.
    int Focused() const {
        for (int i = 0; i < 9; ++i)
            if (b[i]->HasFocus()) return i;
        return -1;
    }
};
} // namespace

TEST_F(GridOfButtons, ArrowKeysMoveByGeometry) {
    // Arrows stop at the edge, so Up from B0 stays on B0. Tab follows the order of the children
    // instead and wraps from B8 to B0.
    struct Case {
        int from, key, to;
    } cases[] = {
        {4, Key::Up, 1},    {4, Key::Down, 7},  {4, Key::Left, 3},  {4, Key::Right, 5}, {0, Key::Right, 1},
        {0, Key::Down, 3},  {2, Key::Left, 1},  {8, Key::Up, 5},    {6, Key::Right, 7}, {0, Key::Up, 0},
        {2, Key::Right, 2}, {7, Key::Down, 7},  {3, Key::Tab, 4},   {8, Key::Tab, 0},
    };
    for (const Case& c : cases) {
        b[c.from]->GrabFocus();
        EXPECT_TRUE(Key(c.key)) << "a navigation key is used up even at an edge";
        EXPECT_EQ(Focused(), c.to) << "from " << c.from << " key " << c.key;
    }
}

TEST_F(GridOfButtons, ExplicitNeighboursWinOverGeometry) {
    // The path starts at the button itself, so ".." is the grid. Geometry alone would lead Right
    // to B5 and Up to B1.
    b[4]->SetFocusNeighbor(SideRight, "../B0");
    b[4]->SetFocusNeighbor(SideTop, "../B8");
    b[4]->GrabFocus();
    Key(Key::Right);
    EXPECT_EQ(Focused(), 0);
    b[4]->GrabFocus();
    Key(Key::Up);
    EXPECT_EQ(Focused(), 8);
    // hidden and unfocusable controls are skipped by geometry: the nearest one left below wins
    b[8]->Hide();
    b[7]->SetFocusMode(FocusMode::None);
    b[4]->GrabFocus();
    Key(Key::Down);
    EXPECT_EQ(Focused(), 6);
}

TEST_F(GridOfButtons, AKeyFocusMoveOnlyMovesTheFocus) {
    // the engine's buttons make no sound and create nothing; the game's buttons add sounds
    b[4]->GrabFocus();
    int entered = 0, exited = 0, pressed = 0;
    b[5]->FocusEntered.Connect([&] { ++entered; });
    b[4]->FocusExited.Connect([&] { ++exited; });
    for (auto* button : b) button->Pressed.Connect([&] { ++pressed; });
    // Counted before the key and compared after a frame, so a node created late in that frame
    // would show up too.
    const int nodes = CountNodes(tree.GetRoot());
    Key(Key::Right);
    Frame();
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(CountNodes(tree.GetRoot()), nodes);
}

TEST_F(GridOfButtons, ClicksFocusExceptInTouchModeAndDeferredGrabWaitsForTheFrameEnd) {
    const Vector2 centreOf2 = b[2]->GetGlobalRect().Center();
    Click(centreOf2);
    EXPECT_EQ(Focused(), 2);
    // The focus is still on B2 from the click before, so the click on B5 must leave it there.
    gui.SetTouchMode(true);
    Click(b[5]->GetGlobalRect().Center());
    EXPECT_EQ(Focused(), 2) << "in touch mode a click gives no focus";
    gui.SetTouchMode(false);
    b[6]->CallDeferredGrabFocus();
    EXPECT_EQ(Focused(), 2);
    Frame();
    EXPECT_EQ(Focused(), 6);
    b[6]->Hide();
    EXPECT_EQ(Focused(), -1) << "hiding the focused control releases the focus";
}

namespace {
// A control that notes each locale change it is told of; one may free or add others then.
struct LocaleNote : Control {
    // The log is held by reference and must live as long as the control can still be told of a
    // change.
    LocaleNote(std::string name, std::vector<std::string>& log) : Control(std::move(name)), log(log) {}
    std::vector<std::string>& log;
    std::function<void()> onChange;
    // Writes the name before running onChange, so the entry is there whatever the callback does to
    // the tree.
    void OnLocaleChanged() override {
        log.push_back(GetName());
        if (onChange) onChange();
    }
};
} // namespace

// Hundreds of controls come and go (the crowd's labels); every change of locale still reaches
// exactly those in the tree, in the order they entered it, including one that left and came back
// (now last); one freed while the others are told is not told, and one added meanwhile is told
// from the next change on.
TEST_F(UiFixture, LocaleChangesReachTheControlsInTheTreeInTheOrderTheyEntered) {
    TranslationServer& ts = TranslationServer::Get();
    const std::string before = ts.GetLocale();
    ts.AddText("de_DE", "UI_TOOLKIT_TEST_NOTE", "Notiz");
    // Sets a known start, since choosing the locale already in use sends no change. No note exists
    // yet, so nothing is logged.
    ts.SetLocale("en_US");
    std::vector<std::string> log;
    std::vector<LocaleNote*> notes;
    for (int i = 0; i < 300; ++i) notes.push_back(tree.GetRoot()->AddNew<LocaleNote>("n" + std::to_string(i), log));
    std::vector<std::unique_ptr<Node>> away;
    // Leaves the 60 notes whose number is a multiple of 5. The other pointers in notes now dangle
    // and must not be used.
    for (int i = 0; i < 300; ++i)
        if (i % 5 != 0) notes[i]->Free();
    away.push_back(tree.GetRoot()->RemoveChild(notes[0])); // out of the tree, alive
    tree.GetRoot()->AddChild(std::move(away.back()));      // back in: now the last to enter
    away.clear();
    // Runs while the list is being told. n15 comes after n10 and has not been reached, so it must
    // be skipped once freed, and "late" must wait. The callback removes itself, otherwise the next
    // change would free n15 a second time.
    notes[10]->onChange = [&] {
        notes[15]->Free();
        tree.GetRoot()->AddNew<LocaleNote>("late", log);
        notes[10]->onChange = nullptr;
    };
    ts.SetLocale("de_DE");
    // Expects n5, n10, n20 and on to n295, which is 58 names, followed by n0, which entered again
    // last.
    std::vector<std::string> want;
    for (int i = 5; i < 300; i += 5)
        if (i != 15) want.push_back("n" + std::to_string(i));
    want.push_back("n0");
    EXPECT_EQ(log, want);
    log.clear();
    ts.SetLocale("en_US");
    // The second change reaches the same controls in the same order, with the one added during the
    // first at the end.
    want.push_back("late");
    EXPECT_EQ(log, want);
    // The locale belongs to the whole process, so the one found at the start is put back for other
    // tests.
    ts.SetLocale(before);
}

// A crowd that enters and leaves gives back the room it took in the list of controls told of
// locale changes, and those left are still told.
TEST_F(UiFixture, AfterACrowdOfControlsLeavesTheLocaleListGivesBackItsRoom) {
    TranslationServer& ts = TranslationServer::Get();
    const std::string before = ts.GetLocale();
    ts.SetLocale("en_US");
    std::vector<std::string> log;
    auto* stays = tree.GetRoot()->AddNew<LocaleNote>("stays", log);
    // Taken with the staying control already listed, as the base for the check after the crowd has
    // left.
    const std::size_t roomBefore = Control::LocaleListenerCapacity();
    std::vector<LocaleNote*> crowd;
    for (int i = 0; i < 40000; ++i) crowd.push_back(tree.GetRoot()->AddNew<LocaleNote>("c", log));
    EXPECT_GE(Control::LocaleListenerCapacity(), 40000u);
    for (LocaleNote* c : crowd) c->Free();
    // The list may keep up to 1024 places, or what it had before if that was more, so it need not
    // shrink to an exact size.
    EXPECT_LE(Control::LocaleListenerCapacity(), std::max<std::size_t>(roomBefore, 1024));
    ts.SetLocale("de_DE");
    EXPECT_EQ(log, std::vector<std::string>{"stays"});
    stays->Free();
    ts.SetLocale(before);
}

// A control that does not follow the locale is not told of changes and takes no room for it,
// in or out of the tree; turned back on inside the tree it is told again.
TEST_F(UiFixture, AControlThatDoesNotFollowTheLocaleIsNotToldUntilTurnedBackOn) {
    TranslationServer& ts = TranslationServer::Get();
    const std::string before = ts.GetLocale();
    ts.SetLocale("en_US");
    std::vector<std::string> log;
    // Built by hand rather than with AddNew, so that following is switched off before the control
    // enters the tree. The unique_ptr then gives it to the root, and the raw pointer is good until
    // Free.
    auto* quiet = new LocaleNote("quiet", log);
    quiet->SetFollowsLocale(false);
    tree.GetRoot()->AddChild(std::unique_ptr<Node>(quiet));
    auto* loud = tree.GetRoot()->AddNew<LocaleNote>("loud", log);
    ts.SetLocale("de_DE");
    EXPECT_EQ(log, std::vector<std::string>{"loud"});
    log.clear();
    const std::size_t room = Control::LocaleListenerCapacity();
    std::vector<LocaleNote*> bars;
    for (int i = 0; i < 20000; ++i) {
        auto* bar = new LocaleNote("bar", log);
        bar->SetFollowsLocale(false);
        tree.GetRoot()->AddChild(std::unique_ptr<Node>(bar));
        bars.push_back(bar);
    }
    EXPECT_EQ(Control::LocaleListenerCapacity(), room) << "controls that do not follow the locale take no room";
    // The two swap roles while in the tree, so the next change has to reach quiet and no longer
    // loud.
    quiet->SetFollowsLocale(true);
    loud->SetFollowsLocale(false);
    ts.SetLocale("en_US");
    EXPECT_EQ(log, std::vector<std::string>{"quiet"});
    for (LocaleNote* b : bars) b->Free();
    quiet->Free();
    loud->Free();
    ts.SetLocale(before);
}

TEST_F(UiFixture, TextsThatAreKeysFollowTheLocale) {
    TranslationServer& ts = TranslationServer::Get();
    const std::string before = ts.GetLocale();
    ts.AddText("en_US", "UI_TOOLKIT_TEST_PLAY", "Play");
    ts.AddText("de_DE", "UI_TOOLKIT_TEST_PLAY", "Spielen");
    ts.SetLocale("en_US");
    auto* label = tree.GetRoot()->AddNew<Label>("L", "UI_TOOLKIT_TEST_PLAY");
    auto* button = tree.GetRoot()->AddNew<Engine::Button>("B", "UI_TOOLKIT_TEST_PLAY");
    auto* plain = tree.GetRoot()->AddNew<Label>("P", "UI_TOOLKIT_TEST_PLAY");
    // With translation off the key itself is shown, in every locale.
    plain->SetAutoTranslate(false);
    EXPECT_EQ(label->GetDisplayedText(), "Play");
    const float width = label->GetCombinedMinimumSize().x;
    ts.SetLocale("de_DE");
    EXPECT_EQ(label->GetDisplayedText(), "Spielen");
    EXPECT_EQ(button->GetDisplayedText(), "Spielen");
    EXPECT_EQ(plain->GetDisplayedText(), "UI_TOOLKIT_TEST_PLAY");
    // The German text is longer, so a greater width shows that the minimum size was worked out
    // again and not kept from English.
    EXPECT_GT(label->GetCombinedMinimumSize().x, width);
    // Upper case is applied to the translated text, not to the key.
    label->SetUppercase(true);
    EXPECT_EQ(label->GetDisplayedText(), "SPIELEN");
    ts.SetLocale(before);
}

TEST_F(UiFixture, TooltipAppearsAfterItsDelayOnTheTooltipLayer) {
    auto* c = tree.GetRoot()->AddNew<Control>("Help");
    c->SetRect(Rect2(100, 100, 50, 50));
    c->SetTooltipText("Gold per minute");
    // One frame of 0.3 seconds is short of the delay; the second brings the total to 0.6 and
    // passes it.
    gui.SetTooltipDelay(0.5);
    Move({120, 120});
    Frame(0.3);
    EXPECT_EQ(gui.GetTooltip(), nullptr);
    Frame(0.3);
    Control* tip = gui.GetTooltip();
    ASSERT_NE(tip, nullptr);
    auto* layer = dynamic_cast<CanvasLayer*>(tip->GetParent());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetLayer(), Gui::TooltipLayer);
    auto* text = dynamic_cast<Label*>(tip->FindChild("Text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "Gold per minute");
    EXPECT_GE(tip->GetPosition().x, 120.0f);
    // Two units inside the tooltip's corner the control below is still the one found; otherwise
    // the tooltip would take the pointer from the control it explains.
    EXPECT_EQ(gui.ControlAt({tip->GetPosition().x + 2, tip->GetPosition().y + 2}), c)
        << "the tooltip takes no mouse events from the control under it";
    Move({400, 400});
    Frame();
    EXPECT_EQ(gui.GetTooltip(), nullptr);
}

TEST_F(UiFixture, CustomTooltipControlIsBuiltOnDemand) {
    struct Rich : Control {
        // Mutable because the const method that builds the tooltip has to count its calls.
        mutable int built = 0;
        std::unique_ptr<Control> MakeCustomTooltip(const std::string& text) const override {
            ++built;
            auto l = std::make_unique<Label>("Custom", "<" + text + ">");
            return l;
        }
    };
    auto* c = tree.GetRoot()->AddNew<Rich>();
    c->SetRect(Rect2(0, 0, 50, 50));
    c->SetTooltipText("x");
    Move({10, 10});
    // No delay is set in this test, so a frame of a whole second has to outlast the one in force.
    Frame(1.0);
    ASSERT_NE(gui.GetTooltip(), nullptr);
    EXPECT_EQ(c->built, 1);
    // The tooltip is the very control that MakeCustomTooltip returned, so the cast to Label holds.
    EXPECT_EQ(static_cast<Label*>(gui.GetTooltip())->GetText(), "<x>");
}

TEST_F(GridOfButtons, AnUnfocusableNeighbourPassesTheMoveOnAndALoopEndsIt) {
    // Up from B4 leads to B1, which cannot take the focus, so the move follows B1's own upper
    // neighbour to B8.
    b[1]->SetFocusMode(FocusMode::None);
    b[4]->SetFocusNeighbor(SideTop, "../B1");
    b[1]->SetFocusNeighbor(SideTop, "../B8");
    b[4]->GrabFocus();
    Key(Key::Up);
    EXPECT_EQ(Focused(), 8);
    b[8]->SetFocusMode(FocusMode::None);
    b[8]->SetFocusNeighbor(SideTop, "../B1"); // B1 -> B8 -> B1: nothing can take it
    b[4]->GrabFocus();
    Key(Key::Up);
    // The search has to notice that it is back at B1 and give up, leaving the focus where it was.
    EXPECT_EQ(Focused(), 4);
}
