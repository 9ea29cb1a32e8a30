// The number box: typed values clamped and snapped, stepping by keys and arrows, and a typed
// value that is not a number giving the old one back.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "Engine/Input/InputEventText.h"
#include "Engine/UI/SpinBox.h"

using namespace Engine;
using UiTest::UiFixture;

TEST_F(UiFixture, SpinBoxClampsAndSteps) {
    auto* spin = tree.GetRoot()->AddNew<SpinBox>("Fps");
    spin->SetRect(Rect2(10, 10, 120, 30));
    spin->SetMin(30);
    spin->SetMax(240);
    spin->SetStep(10);
    std::vector<double> values;
    spin->ValueChanged.Connect([&](double v) { values.push_back(v); });
    Frame();
    EXPECT_EQ(spin->GetLineEdit()->GetText(), "30");

    struct Typed { const char* text; double value; const char* shown; } typed[] = {
        {"120", 120, "120"}, {"1000", 240, "240"}, {"-5", 30, "30"}, {"84", 80, "80"}, {" 95 ", 100, "100"},
        {"abc", 100, "100"}, {"", 100, "100"}, {"12x", 100, "100"}, {"inf", 100, "100"}, {"+60", 60, "60"},
    };
    LineEdit* edit = spin->GetLineEdit();
    edit->GrabFocus();
    for (const Typed& t : typed) {
        edit->SelectAll();
        InputEventText text(t.text);
        Push(text);
        Tap(Key::Enter);
        EXPECT_DOUBLE_EQ(spin->GetValue(), t.value) << t.text;
        EXPECT_EQ(edit->GetText(), t.shown) << t.text;
    }
    EXPECT_EQ(values, (std::vector<double>{120, 240, 30, 80, 100, 60}));

    Tap(Key::Up);
    EXPECT_DOUBLE_EQ(spin->GetValue(), 70);
    EXPECT_EQ(gui.GetFocusOwner(), edit) << "stepping keeps the focus in the field";
    Tap(Key::Down);
    Tap(Key::Down);
    EXPECT_DOUBLE_EQ(spin->GetValue(), 50);
    Click({125, 15});   // upper arrow
    EXPECT_DOUBLE_EQ(spin->GetValue(), 60);
    Click({125, 35});   // lower arrow
    EXPECT_DOUBLE_EQ(spin->GetValue(), 50);

    // a typed value is taken when the field loses the focus
    edit->GrabFocus();
    edit->SelectAll();
    InputEventText text("200");
    Push(text);
    gui.ReleaseFocus();
    EXPECT_DOUBLE_EQ(spin->GetValue(), 200);

    spin->SetStep(0.25);
    spin->SetValue(100.5);
    EXPECT_EQ(edit->GetText(), "100.50");
}
