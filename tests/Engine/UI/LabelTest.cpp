// A label remembers its minimum size between changes: after each change that could move it,
// the remembered answer is the one worked out afresh (the default theme put back in place
// makes every label measure again), and the change really moved it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "UiTestSupport.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/Theme.h"

using namespace Engine;
using UiTest::UiFixture;

namespace {
// Plain pointers to nodes the tree owns. The label starts under near and one step moves it to far,
// whose theme gives labels another font size.
struct Scene {
    Control* near = nullptr;
    Control* far = nullptr;
    Label* label = nullptr;
};

// Replaces a process-wide setting, so it affects more than this label; read the remembered size
// before calling it.
Vector2 MeasuredAfresh(const Label& label) {
    Theme::SetDefault(Theme::Default());
    return label.GetCombinedMinimumSize();
}
} // namespace

TEST_F(UiFixture, LabelMinimumSizeFollowsEveryChange) {
    // One step installs another default theme, so the first one is kept here to be put back at the
    // end.
    const ThemePtr original = Theme::Default();
    Scene s;
    s.near = tree.GetRoot()->AddNew<Control>("Near");
    s.far = tree.GetRoot()->AddNew<Control>("Far");
    auto farTheme = std::make_shared<Theme>();
    farTheme->SetFontSize("font_size", "Label", 28);
    s.far->SetTheme(farTheme);
    s.label = s.near->AddNew<Label>("L", "twelve words");

    struct Step {
        const char* what;
        std::function<void(Scene&)> change;
    };
    // The steps add up: each runs on the state the earlier ones left, so their order matters. The
    // wider size, for one, moves the minimum only while wrapping is on, and far's new theme counts
    // only once the label sits under far.
    const Step steps[] = {
        {"longer text", [](Scene& c) { c.label->SetText("twelve words and some more of them"); }},
        {"upper case", [](Scene& c) { c.label->SetUppercase(true); }},
        {"font size override", [](Scene& c) { c.label->SetFontSize(30); }},
        {"overrides gone", [](Scene& c) { c.label->RemoveThemeOverrides(); }},
        {"wrapping at a narrow width",
         [](Scene& c) {
             c.label->SetAutowrap(true);
             c.label->SetSize({60, 10});
         }},
        {"wider", [](Scene& c) { c.label->SetSize({400, 10}); }},
        {"not wrapping", [](Scene& c) { c.label->SetAutowrap(false); }},
        {"clipped", [](Scene& c) { c.label->SetClipText(true); }},
        // (a clipped label reads its line height from the looks it has now)
        {"under a parent with a theme",
         [](Scene& c) {
             // The returned pointer owns the label while it has no parent, so c.label stays valid
             // through the move.
             std::unique_ptr<Node> moved = c.near->RemoveChild(c.label);
             c.far->AddChild(std::move(moved));
         }},
        {"the parent's theme changed",
         [](Scene& c) {
             auto other = std::make_shared<Theme>();
             other->SetFontSize("font_size", "Label", 12);
             c.far->SetTheme(other);
         }},
        {"top level", [](Scene& c) { c.label->SetTopLevel(true); }},
        {"not clipped", [](Scene& c) { c.label->SetClipText(false); }},
        {"a default theme with margins",
         [](Scene& c) {
             (void)c;
             ThemePtr framed = Theme::MakeDefault();
             auto box = std::make_shared<StyleBoxFlat>();
             box->SetContentMarginAll(9.0f);
             framed->SetStylebox("normal", "Label", box);
             Theme::SetDefault(framed);
         }},
        {"empty text", [](Scene& c) { c.label->SetText(""); }},
    };
    for (const Step& step : steps) {
        // Asking here also fills the remembered size, so the step has something that could go
        // stale.
        const Vector2 before = s.label->GetCombinedMinimumSize();
        step.change(s);
        // Has to be read before MeasuredAfresh makes the label measure again, or a stale answer
        // would go unseen.
        const Vector2 remembered = s.label->GetCombinedMinimumSize();
        EXPECT_EQ(remembered, MeasuredAfresh(*s.label)) << step.what;
        // Without this, a step that changed nothing would pass the comparison above.
        EXPECT_NE(remembered, before) << step.what << " should move the minimum size";
    }
    Theme::SetDefault(original);
}
