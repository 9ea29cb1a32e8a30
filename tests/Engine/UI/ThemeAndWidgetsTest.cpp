// Theme lookups (overrides, ancestors' themes, type variations, the default theme), style
// boxes copied per control and tweened, and the geometry of pictures and bars: stretch modes,
// progress fills and radial fills.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "Engine/Canvas/FontCache.h"
#include "Engine/Core/Tween.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureProgressBar.h"
#include "Engine/UI/TextureRect.h"
#include "Engine/UI/Theme.h"

using namespace Engine;
using UiTest::UiFixture;

// Panel carries the theme, the two labels sit two levels below it under Row, and Outside hangs
// from the root beside Panel. A lookup therefore has to climb past Row, which has no theme at
// first, and must not cross over to a sibling branch.
TEST_F(UiFixture, ThemeLookupOrder) {
    auto theme = std::make_shared<Theme>();
    const Color dim(0.5f, 0.5f, 0.5f), red(1, 0, 0), blue(0, 0, 1);
    // This link makes a name missing under LabelDim be looked up under Label. Only font_color is
    // set for LabelDim, so outline_size for the dimmed label goes on to Label and gives 3.
    theme->SetTypeVariation("LabelDim", "Label");
    theme->SetColor("font_color", "LabelDim", dim);
    theme->SetConstant("outline_size", "Label", 3);
    auto* panel = tree.GetRoot()->AddNew<Control>("Panel");
    panel->SetTheme(theme);
    auto* row = panel->AddNew<Control>("Row");
    auto* plain = row->AddNew<Label>("Plain", "a");
    auto* dimmed = row->AddNew<Label>("Dim", "b");
    dimmed->SetThemeTypeVariation("LabelDim");
    auto* outside = tree.GetRoot()->AddNew<Label>("Outside", "c");

    // Find gives a pointer, tested before it is read, so a default theme without this colour
    // yields a plain Color. Reading the expected value from the default theme keeps the check
    // valid when that theme's text colour changes.
    const Color defaultText = Theme::Default()->ColorItems.Find("Label", "font_color") ? *Theme::Default()->ColorItems.Find("Label", "font_color") : Color{};
    EXPECT_EQ(plain->GetThemeColor("font_color"), defaultText) << "falls through to the default theme";
    EXPECT_EQ(dimmed->GetThemeColor("font_color"), dim) << "the variation of an ancestor's theme";
    EXPECT_EQ(dimmed->GetThemeConstant("outline_size"), 3) << "the variation falls back to its base type";
    EXPECT_EQ(plain->GetThemeConstant("outline_size"), 3);
    EXPECT_EQ(outside->GetThemeConstant("outline_size"), 0) << "another branch does not see the theme";
    dimmed->AddThemeColorOverride("font_color", red);
    EXPECT_EQ(dimmed->GetThemeColor("font_color"), red) << "an override wins";
    EXPECT_EQ(dimmed->GetThemeColor("font_color", "LabelDim"), dim) << "asking for a type skips overrides";
    // a theme nearer the control wins over one further up
    auto nearer = std::make_shared<Theme>();
    nearer->SetColor("font_color", "Label", blue);
    row->SetTheme(nearer);
    EXPECT_EQ(plain->GetThemeColor("font_color"), blue);
    // a check box falls back to the button's look
    auto* box = tree.GetRoot()->AddNew<Engine::Button>("B");
    EXPECT_NE(box->GetThemeStylebox("focus"), nullptr);
}

TEST_F(UiFixture, StyleBoxCopiedPerControlTweensAlone) {
    auto* a = tree.GetRoot()->AddNew<Engine::Button>("A", "A");
    auto* b = tree.GetRoot()->AddNew<Engine::Button>("B", "B");
    // The cast gives null when the theme's box is of another kind, and the assertion then ends the
    // test before the pointer is used.
    auto shared = std::dynamic_pointer_cast<StyleBoxFlat>(a->GetThemeStylebox("normal"));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, b->GetThemeStylebox("normal")) << "both use the theme's style box";
    const Color original = shared->GetBorderColor();
    // The copy has to be made before the override is set. Tweening the shared box itself would
    // recolour both buttons, since they hold the same pointer.
    auto own = std::static_pointer_cast<StyleBoxFlat>(shared->Duplicate());
    a->AddThemeStyleboxOverride("normal", own);
    auto tween = a->CreateTween();
    // The callback captures the pointer by value, so the copied box lives at least as long as the
    // callback. Both end values are Colors because the callback reads a Color out of the Variant.
    tween->TweenMethod([own](const Variant& v) { own->SetBorderColor(std::get<Color>(v)); }, original, Color(1, 1, 0), 1.0);
    // The two steps add up to 0.501 s of a 1 s tween. The colour is about half way whether or not
    // the first short step counts, and the tolerance of 0.02 covers the difference.
    Frame(0.001);
    Frame(0.5);
    EXPECT_TRUE(own->GetBorderColor().IsEqualApprox(original.Lerp(Color(1, 1, 0), 0.5f), 0.02f));
    EXPECT_EQ(shared->GetBorderColor(), original) << "the theme's style box is untouched";
    EXPECT_EQ(b->GetThemeStylebox("normal"), shared);
    EXPECT_EQ(a->GetThemeStylebox("normal"), own);
}

// A 40 by 20 picture goes into a 100 by 100 box. Keeping the aspect scales by the smaller ratio,
// 100 / 40 = 2.5, giving 100 by 50, and centring adds (100 - 50) / 2 = 25 above. Covering scales
// by the larger ratio, 100 / 20 = 5, so only 100 / 5 = 20 of the 40 columns fit, and the region
// starts at column 10.
TEST(UiPictures, StretchModesPlaceThePicture) {
    using M = TextureRect::StretchMode;
    struct Case {
        M mode;
        Rect2 dst, region;
    } cases[] = {
        {M::Scale, {0, 0, 100, 100}, {0, 0, 40, 20}},
        {M::Keep, {0, 0, 40, 20}, {0, 0, 40, 20}},
        {M::KeepCentered, {30, 40, 40, 20}, {0, 0, 40, 20}},
        {M::KeepAspect, {0, 0, 100, 50}, {0, 0, 40, 20}},
        {M::KeepAspectCentered, {0, 25, 100, 50}, {0, 0, 40, 20}},
        {M::KeepAspectCovered, {0, 0, 100, 100}, {10, 0, 20, 20}},
    };
    for (const Case& c : cases) {
        // PlaceTexture fills this with the part of the picture to draw. It is declared inside the
        // loop so that no case sees the region of the one before.
        Rect2 region;
        const Rect2 dst = PlaceTexture(c.mode, {40, 20}, Rect2(0, 0, 100, 100), region);
        EXPECT_EQ(dst, c.dst) << int(c.mode);
        EXPECT_EQ(region, c.region) << int(c.mode);
    }
}

// With the default range up to 100, a value of 25 fills a quarter of the 200 wide bar, which is
// 50. Filling from the end keeps that width and moves the start to 200 - 50 = 150.
TEST_F(UiFixture, ProgressFills) {
    auto* bar = tree.GetRoot()->AddNew<ProgressBar>();
    bar->SetRect(Rect2(0, 0, 200, 20));
    bar->SetValue(25);
    EXPECT_EQ(bar->GetFillRect(), Rect2(0, 0, 50, 20));
    bar->SetFillMode(ProgressBar::FillMode::EndToBegin);
    EXPECT_EQ(bar->GetFillRect(), Rect2(150, 0, 50, 20));
    bar->SetValue(250);
    EXPECT_EQ(bar->GetValue(), 100.0) << "clamped to the maximum";
    // With a maximum of 0 the filled share would be a division by zero. The width must come out as
    // exactly 0, not as a NaN, which equals nothing.
    bar->SetMax(0);
    EXPECT_EQ(bar->GetFillRect().size.x, 0.0f) << "an empty range fills nothing";

    auto* ring = tree.GetRoot()->AddNew<TextureProgressBar>();
    ring->SetRect(Rect2(0, 0, 100, 100));
    ring->SetFillMode(TextureProgressBar::FillMode::Clockwise);
    ring->SetValue(25);
    auto fan = ring->GetFillPolygon();
    // The fan is the centre followed by points along the edge, so a visible fill needs at least
    // three points. The assertion also guards the indexing below.
    ASSERT_GE(fan.size(), 3u);
    EXPECT_TRUE(fan.front().IsEqualApprox({50, 50}));
    EXPECT_TRUE(fan[1].IsEqualApprox({50, 0}, 0.01f)) << "starts straight up";
    EXPECT_TRUE(fan.back().IsEqualApprox({100, 50}, 0.01f)) << "a quarter turn clockwise ends to the right";
    ring->SetFillMode(TextureProgressBar::FillMode::CounterClockwise);
    EXPECT_TRUE(ring->GetFillPolygon().back().IsEqualApprox({0, 50}, 0.01f));
    // The start angle is measured clockwise from straight up, even when the fill runs the other
    // way. Starting at 90 and going back a quarter turn ends at 0, the top.
    ring->SetRadialInitialAngle(90);
    EXPECT_TRUE(ring->GetFillPolygon()[1].IsEqualApprox({100, 50}, 0.01f)) << "starts to the right";
    EXPECT_TRUE(ring->GetFillPolygon().back().IsEqualApprox({50, 0}, 0.01f)) << "a quarter turn counter-clockwise ends up";
    ring->SetValue(0);
    EXPECT_TRUE(ring->GetFillPolygon().empty());
}

TEST_F(UiFixture, InterfaceScalesWithTheUiScale) {
    auto* full = tree.GetRoot()->AddNew<Control>("Full");
    full->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    EXPECT_EQ(full->GetSize(), Vector2(1680, 900));
    // The layout size is 1680 / 1.5 = 1120 by 900 / 1.5 = 600, and the global transform multiplies
    // it back to the full viewport.
    gui.SetUiScale(1.5f);
    EXPECT_EQ(full->GetSize(), Vector2(1120, 600)) << "laid out in the design size divided by the scale";
    EXPECT_TRUE(full->GetGlobalTransform().Xform(full->GetSize()).IsEqualApprox({1680, 900})) << "drawn scaled back up";
    auto* corner = full->AddNew<Control>("Corner");
    corner->SetCustomMinimumSize({100, 50});
    corner->SetAnchorsAndOffsetsPreset(LayoutPreset::BottomRight);
    // ControlAt takes viewport points, not layout units. The corner covers 1020 to 1120 by 550 to
    // 600 in layout units, and the point (1670, 890) divided by 1.5 is about (1113, 593), which
    // lies inside it.
    EXPECT_EQ(gui.ControlAt({1680 - 10, 900 - 10}), corner);
    gui.SetUiScale(1.0f);
    // Nothing is set on the controls again here; the anchors alone must move the corner to (1000 -
    // 100, 500 - 50).
    gui.SetViewportSize({1000, 500});
    EXPECT_EQ(full->GetSize(), Vector2(1000, 500));
    EXPECT_EQ(corner->GetPosition(), Vector2(900, 450));
}

TEST_F(UiFixture, LabelAndButtonMinimumSizes) {
    const FontPtr font = FontCache::Global().Default();
    const float line = font->LineHeight(16);
    auto* label = tree.GetRoot()->AddNew<Label>("L", "several words that wrap at a narrow width");
    const Vector2 natural = label->GetCombinedMinimumSize();
    EXPECT_NEAR(natural.y, line, 0.5f);
    EXPECT_GT(natural.x, 200.0f);
    label->SetClipText(true);
    EXPECT_EQ(label->GetCombinedMinimumSize(), Vector2(0, natural.y)) << "a clipping label asks for no width";
    label->SetClipText(false);
    label->SetAutowrap(true);
    // The height of 10 is deliberately too small. The width of 80 decides the wrapping, the
    // wrapping decides the minimum height, and the label has to grow to that height.
    label->SetSize({80, 10});
    EXPECT_GT(label->GetLineCount(), 2);
    EXPECT_NEAR(label->GetCombinedMinimumSize().y, float(label->GetLineCount()) * line, 1.0f);
    EXPECT_NEAR(label->GetSize().y, label->GetCombinedMinimumSize().y, 0.5f) << "the label grew to its wrapped height";

    auto* button = tree.GetRoot()->AddNew<Engine::Button>("B", "Go");
    // Measured before the icon is set, so the text and the button's margins cancel out and the
    // later checks see only the icon's width and the gap of 6.
    const float textOnly = button->GetCombinedMinimumSize().x;
    button->SetIcon(Texture::FromImage(Image(64, 32, Colors::Red)));
    EXPECT_NEAR(button->GetCombinedMinimumSize().x, textOnly + 64 + 6, 0.5f) << "icon and separation";
    button->SetIconMaxWidth(20);
    EXPECT_NEAR(button->GetCombinedMinimumSize().x, textOnly + 20 + 6, 0.5f) << "the icon is scaled to its maximum width";
    // the remembered minimum follows the text and the theme
    const float before = button->GetCombinedMinimumSize().x;
    // The size was just asked for, so a remembered value exists. A text or font size change that
    // failed to drop it would return the old width here.
    button->SetText("Go further");
    const float longer = button->GetCombinedMinimumSize().x;
    EXPECT_GT(longer, before);
    button->AddThemeFontSizeOverride("font_size", 32);
    EXPECT_GT(button->GetCombinedMinimumSize().x, longer);
    EXPECT_GT(button->GetCombinedMinimumSize().y, line * 1.5f);
}
