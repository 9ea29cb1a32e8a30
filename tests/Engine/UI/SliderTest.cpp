// Sliders: the value a click on the track gives, key steps, and the drag signals.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "Engine/UI/Slider.h"

using namespace Engine;
using UiTest::UiFixture;

namespace {
// 216 wide with a 16-pixel grabber: the grabber's centre runs over 200 pixels from x = 8.
HSlider* MakeSlider(Node* root) {
    auto* s = root->AddNew<HSlider>("Volume");
    s->AddThemeConstantOverride("grabber_size", 16);
    s->SetRect(Rect2(100, 100, 216, 16));
    s->SetStep(5);
    return s;
}
} // namespace

TEST_F(UiFixture, SliderValueForClicksAndKeySteps) {
    HSlider* s = MakeSlider(tree.GetRoot());
    Frame();
    struct TrackClick { float x; double value; } clicks[] = {
        {108, 0}, {208, 50}, {158, 25}, {160, 25}, {163, 30}, {308, 100}, {314, 100}, {101, 0},
    };
    for (const auto& c : clicks) {
        Click({c.x, 108});
        EXPECT_DOUBLE_EQ(s->GetValue(), c.value) << "click at x = " << c.x;
    }

    s->SetValue(50);
    s->GrabFocus();
    struct KeyStep { int key; double value; } steps[] = {
        {Key::Right, 55}, {Key::Right, 60}, {Key::Left, 55}, {Key::End, 100}, {Key::Right, 100},
        {Key::Home, 0}, {Key::Left, 0},
    };
    for (const auto& st : steps) {
        Tap(st.key);
        EXPECT_DOUBLE_EQ(s->GetValue(), st.value) << "key " << st.key;
    }

    auto* v = tree.GetRoot()->AddNew<VSlider>("Tall");
    v->SetRect(Rect2(400, 100, 16, 216));
    v->AddThemeConstantOverride("grabber_size", 16);
    v->SetStep(10);
    Frame();
    Click({408, 308});
    EXPECT_DOUBLE_EQ(v->GetValue(), 0) << "a vertical slider is lowest at the bottom";
    v->GrabFocus();
    Tap(Key::Up);
    EXPECT_DOUBLE_EQ(v->GetValue(), 10);
}

TEST_F(UiFixture, SliderDragReportsWhetherTheValueChanged) {
    HSlider* s = MakeSlider(tree.GetRoot());
    Frame();
    int started = 0, changes = 0;
    std::vector<bool> ended;
    s->DragStarted.Connect([&] { ++started; });
    s->DragEnded.Connect([&](bool changed) { ended.push_back(changed); });
    s->ValueChanged.Connect([&](double) { ++changes; });

    Move({108, 108});
    Button({108, 108}, true);
    EXPECT_TRUE(s->IsDragging());
    Move({208, 108});
    Move({400, 300});   // far outside: the drag keeps following, clamped at the end
    EXPECT_DOUBLE_EQ(s->GetValue(), 100);
    Button({400, 300}, false);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, std::vector<bool>{true});
    EXPECT_EQ(changes, 2);

    // a press and release on the grabber where it stands changes nothing
    Click({308, 108});
    EXPECT_EQ(ended, (std::vector<bool>{true, false}));
    EXPECT_EQ(changes, 2);

    s->SetEditable(false);
    Click({108, 108});
    EXPECT_DOUBLE_EQ(s->GetValue(), 100);
}
