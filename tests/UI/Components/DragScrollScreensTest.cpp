// Every screen whose list scrolls by dragging, at the desktop size and on a phone: a drag with
// the mouse held down and a drag with a finger, started on the list, move it by the distance
// dragged. The events go through the input layer at screen positions, as the player's do, so a
// screen that hands them to its scroller in the wrong coordinates shows here.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollBar.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/TabContainer.h"
#include "Engine/UI/TextEdit.h"
#include "Game.h"
#include "Support/ScreenCase.h"
#include "UI/Components/DragScroller.h"
#include "UI/Dialog/CreditsDialog.h"
#include "UI/Dialog/JukeboxDialog.h"
#include "UI/Dialog/MobileOptionsDialog.h"
#include "UI/Dialog/ModeSelectDialog.h"
#include "UI/Dialog/RelicSelectionDialog.h"
#include "UI/Scenes/AchievementsScreen.h"
#include "UI/Scenes/CarriagesScreen.h"
#include "UI/Scenes/RelicsScreen.h"
#include "UI/Scenes/UnlocksScreen.h"

namespace {

// What a drag acts on: where it starts (the list's area on the screen) and the scroll it moves.
struct Target {
    Engine::Control* area = nullptr;
    std::function<double()> scroll;
    std::function<void(double)> set_scroll;
    std::function<double()> max_scroll;
    double per_pixel = 1.0; // how far the list moves for a pixel dragged
};

Target OfContainer(Engine::ScrollContainer* c, Engine::Control* area = nullptr) {
    if (!c) return {};
    return {area ? area : c, [c] { return c->GetVScroll(); }, [c](double v) { c->SetVScroll(static_cast<float>(v)); },
            [c] { return c->GetMaxScroll().y; }};
}

template <class Screen>
Screen* AddToMainCanvas(std::unique_ptr<Screen> made) {
    if (!made || !Game::Instance() || !Game::Instance()->MainCanvas) return nullptr;
    return static_cast<Screen*>(Game::Instance()->MainCanvas->AddChild(std::move(made)));
}

struct Row {
    const char* name;
    std::function<Target()> open; // opens the screen over the booted menu
};

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"Carriages", [] { CarriagesScreen* s = CarriagesScreen::Show(); return s ? OfContainer(s->ScrollArea) : Target{}; }},
        {"Relics", [] { RelicsScreen* s = AddToMainCanvas(RelicsScreen::CreateScreen()); return s ? OfContainer(s->ScrollArea) : Target{}; }},
        {"Unlocks", [] { UnlocksScreen* s = AddToMainCanvas(UnlocksScreen::CreateScreen()); return s ? OfContainer(s->ScrollArea) : Target{}; }},
        {"Achievements",
         [] { AchievementsScreen* s = AddToMainCanvas(AchievementsScreen::CreateScreen()); return s ? OfContainer(s->ScrollArea) : Target{}; }},
        {"Credits",
         [] {
             CreditsDialog* d = CreditsDialog::Show();
             DragScroller* scroller = d ? d->GetDragScroller() : nullptr;
             Engine::VScrollBar* bar = scroller ? scroller->GetManagedVScrollBar() : nullptr;
             if (!bar || !d->Text) return Target{};
             return Target{d->Text, [bar] { return bar->GetValue(); }, [bar](double v) { bar->SetValue(v); },
                           [bar] { return bar->GetMax() - bar->GetPage(); }, 0.1};
         }},
        {"Jukebox", [] { JukeboxDialog* d = JukeboxDialog::Show(); return d ? OfContainer(d->SongScroll) : Target{}; }},
        {"NewRun",
         [] {
             ModeSelectDialog* d = ModeSelectDialog::Create();
             return d ? OfContainer(d->DescriptionScroll, d->Description) : Target{};
         }},
        {"RelicSelection", [] { RelicSelectionDialog* d = RelicSelectionDialog::Show(); return d ? OfContainer(d->DescriptionScroll) : Target{}; }},
        {"PhoneOptions",
         [] {
             MobileOptionsDialog* d = MobileOptionsDialog::Show();
             if (!d || !d->Tabs) return Target{};
             d->Tabs->SetCurrentTab(1); // the Audio page, taller than its area
             return OfContainer(dynamic_cast<Engine::ScrollContainer*>(d->Tabs->GetTabControl(1)));
         }},
    };
    return rows;
}

enum class By { Mouse, Finger };

class DragScrollScreens : public ScreenHarness, public ::testing::WithParamInterface<std::tuple<std::size_t, ScreenCase>> {
protected:
    void SetUp() override {
        ScreenHarness::SetUp();
        const ScreenCase& size = std::get<1>(GetParam());
        if (!OpenWindow(size.window)) GTEST_SKIP() << "no display to open a window on";
        if (size.phone) Engine::OSTestAccess::SetName("Android");
        ASSERT_NE(Boot(), nullptr);
    }
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
    }
    // Pressed at `from`, moved up by `up` in two steps while held, released.
    void Drag(By by, Engine::Vector2 from, float up) {
        const Engine::Vector2 mid = from - Engine::Vector2{0.0f, up * 0.5f};
        const Engine::Vector2 to = from - Engine::Vector2{0.0f, up};
        if (by == By::Mouse) {
            Engine::InputEventMouseMotion hover(from, {});
            Push(hover);
            Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, from);
            Push(press);
            for (const Engine::Vector2 at : {mid, to}) {
                Engine::InputEventMouseMotion move(at, {0.0f, -up * 0.5f});
                move.ButtonMask = 1;
                Push(move);
            }
            Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, to);
            Push(release);
        } else {
            Engine::InputEventScreenTouch press(0, true, from);
            Push(press);
            for (const Engine::Vector2 at : {mid, to}) {
                Engine::InputEventScreenDrag move(0, at, {0.0f, -up * 0.5f});
                Push(move);
            }
            Engine::InputEventScreenTouch release(0, false, to);
            Push(release);
        }
        Frame();
    }
};

} // namespace

TEST_P(DragScrollScreens, AMouseDragAndAFingerDragOnTheListScrollIt) {
    const Row& row = Rows()[std::get<0>(GetParam())];
    SCOPED_TRACE(row.name);
    Target target = row.open();
    Frames(4);
    ASSERT_TRUE(target.area && target.scroll) << row.name << " opened with its list";
    ASSERT_TRUE(target.area->IsVisibleInTree());
    const double room = target.max_scroll();
    constexpr float Up = 40.0f;
    // With the starting profile some lists fit their area; they show as skipped, not passed.
    if (room <= Up * target.per_pixel) GTEST_SKIP() << row.name << ": the list fits its area";

    const Engine::Rect2 r = target.area->GetGlobalRect();
    // On a fully shown part of the list, to one side: clear of the sliders and buttons in a row.
    const Engine::Vector2 from = r.position + Engine::Vector2{r.size.x * 0.2f, r.size.y * 0.6f};
    for (By by : {By::Mouse, By::Finger}) {
        SCOPED_TRACE(by == By::Mouse ? "by mouse" : "by finger");
        target.set_scroll(0.0);
        Frame();
        Drag(by, from, Up);
        EXPECT_NEAR(target.scroll(), Up * target.per_pixel, 1.0) << "dragged up by 40, the list follows";
        Drag(by, from - Engine::Vector2{0.0f, Up}, -Up * 0.5f);
        EXPECT_NEAR(target.scroll(), Up * 0.5 * target.per_pixel, 1.0) << "and back down by 20";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DragScrollScreens,
                         ::testing::Combine(::testing::Range<std::size_t>(0, Rows().size()),
                                            ::testing::Values(ScreenCase{"desktop", {1680, 900}, false},
                                                              ScreenCase{"phone", {844, 390}, true})),
                         [](const ::testing::TestParamInfo<std::tuple<std::size_t, ScreenCase>>& info) {
                             return std::string(Rows()[std::get<0>(info.param)].name) + "_" + std::get<1>(info.param).name;
                         });
