// The relic bar's tooltip in a run: shown by a relic's hover through the match, its text with
// the unique or stackable line, its width for a short and a long text, held inside the
// screen's right edge, closed by the relic or by the pointer leaving it, and one close
// connection however often it is shown.
#include "UI/Components/RelicTooltip.h"

#include <gtest/gtest.h>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/Global.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Relics/RelicManager.h"
#include "Support/QuietFieldMatchTest.h"
#include "Util/TextUtil.h"

namespace {

// GetTooltipText reads this at each call, so a test can change the words of a relic that already
// exists. It outlives a test, and the first test expects "short", so TearDown puts that back.
std::string g_TooltipText = "short";

class WordyRelic : public Relic {
public:
    std::string GetTooltipText() const override { return g_TooltipText; }
};

class RelicTooltipTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves only that function, so without this check
        // the next line would go on to use a scene that may not be there.
        if (HasFatalFailure()) return;
        tooltip = scene->relic_tooltip;
        ASSERT_NE(tooltip, nullptr);
        // The factory has to be in place before AddRelic, or the "thorns" relic would not be a
        // WordyRelic and its text could not be set from the tests.
        ASSERT_TRUE(RelicDb::SetKindFactory("thorns", [] { return std::make_unique<WordyRelic>(); }));
        ASSERT_TRUE(Global::Relics()->AddRelic("thorns"));
        relic = Global::Relics()->GetRelicByKey("thorns");
        ASSERT_NE(relic, nullptr);
        match->Step();
    }
    void TearDown() override {
        RelicDb::SetKindFactory("thorns", nullptr);
        g_TooltipText = "short";
        QuietFieldMatchTest::TearDown();
    }
    RelicTooltip* tooltip = nullptr;
    Relic* relic = nullptr;
};

TEST_F(RelicTooltipTest, AHoveredRelicShowsItsNameKindAndTextUnderItsButton) {
    // Emitting the signal, rather than calling Show as the later tests do, also covers the
    // connection between the relic and the tooltip.
    relic->ShowTooltip.Emit();
    ASSERT_TRUE(tooltip->IsVisible()) << "the match connects a new relic's hover";
    const std::string text = tooltip->Label()->GetText();
    EXPECT_NE(text.find("(" + Engine::Tr("NONUNIQUE") + ")"), std::string::npos) << text;
    EXPECT_NE(text.find(relic->DisplayName()), std::string::npos);
    EXPECT_NE(text.find("\n\nshort"), std::string::npos);
    const Engine::Rect2 button = relic->GetGlobalRect();
    // The tooltip's top lies 3 below the button's bottom: a button at y 10 with height 48 puts it
    // at 61.
    EXPECT_FLOAT_EQ(tooltip->GetGlobalPosition().y, button.position.y + button.size.y + 3);
    relic->HideTooltip.Emit();
    EXPECT_FALSE(tooltip->IsVisible());
    EXPECT_TRUE(tooltip->Label()->GetText().empty());
    EXPECT_FLOAT_EQ(tooltip->GetSize().x, 0);

    ASSERT_TRUE(Global::Relics()->AddRelic("assassin"));
    Relic* unique = Global::Relics()->GetRelicByKey("assassin");
    ASSERT_TRUE(unique && unique->IsUnique);
    // The opening parenthesis is part of the search because "UNIQUE" is also the tail of
    // "NONUNIQUE", so the bare word could match the wrong kind.
    EXPECT_NE(RelicTooltip::TextFor(*unique).find("(" + Engine::Tr("UNIQUE") + ")"), std::string::npos);
}

TEST_F(RelicTooltipTest, TheWidthIsTheMeasuredTextAndMarginUpToFourHundredFifty) {
    for (const char* text : {"short", "a long tooltip text that goes on and on about what this relic does to the run, "
                                      "far wider than any tooltip may be, so that it wraps onto several lines"}) {
        g_TooltipText = text;
        tooltip->Show(relic);
        match->Step();
        const float measured = TextUtil::MeasureRichTextLabelText(tooltip->Label()).x;
        // A measured width of 100 gives 116. From 434 on the sum reaches 450 and the cap holds,
        // which is the case the long text is there for.
        EXPECT_FLOAT_EQ(tooltip->GetSize().x, std::min(450.0f, measured + 16.0f)) << text;
        EXPECT_GT(tooltip->GetSize().y, tooltip->Label()->GetContentHeight()) << "the text's height and the margin";
        tooltip->Close();
    }
    EXPECT_FLOAT_EQ(tooltip->GetSize().x, 0);
}

TEST_F(RelicTooltipTest, ARelicAtTheRightEdgeEndsExactlyOnIt) {
    auto lone = RelicDb::CreateRelicByKey("thorns");
    ASSERT_NE(lone, nullptr);
    // The canvas layer takes ownership and edge is a borrowed pointer. This relic does not go
    // through the relic manager, so the test gives it its place and size itself.
    Relic* edge = static_cast<Relic*>(scene->ui_canvas_layer->AddChild(std::move(lone)));
    // The relic spans x 1650 to 1698, across the edge at 1680. A tooltip starting at its left side
    // would run over with any width above 30.
    edge->SetPosition({1650, 400});
    edge->SetSize({48, 48});
    tooltip->Show(edge);
    match->Step();
    EXPECT_FLOAT_EQ(tooltip->GetGlobalPosition().x + tooltip->GetSize().x, 1680);
    tooltip->MouseExited.Emit();
    EXPECT_FALSE(tooltip->IsVisible()) << "the pointer leaving the tooltip closes it";
}

TEST_F(RelicTooltipTest, ShowingAndClosingTenTimesLeavesNoExtraConnection) {
    // The count is compared with this starting value, not with zero, because the relic may already
    // have other listeners.
    const std::size_t before = relic->HideTooltip.GetConnectionCount();
    for (int i = 0; i < 10; ++i) {
        relic->ShowTooltip.Emit();
        relic->HideTooltip.Emit();
    }
    EXPECT_EQ(relic->HideTooltip.GetConnectionCount(), before);
    // Ten shows with no hide between them may add one connection, not ten, and the single Close
    // below has to take it away again.
    for (int i = 0; i < 10; ++i) tooltip->Show(relic);
    EXPECT_EQ(relic->HideTooltip.GetConnectionCount(), before + 1) << "shown again before it hid: one close";
    tooltip->Close();
    EXPECT_EQ(relic->HideTooltip.GetConnectionCount(), before);
}

} // namespace
