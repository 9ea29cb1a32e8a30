// Anchors and container layout over tables of sizes: boxes with expanding children and
// stretch ratios, grids, wrapping flows, margins, and the once-per-frame sort.
#include <gtest/gtest.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/UI/AspectRatioContainer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/FlowContainer.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/MarginContainer.h"
#include "Engine/UI/PanelContainer.h"

using namespace Engine;

namespace {

// By default the block fills its cell both ways but does not expand, so it takes no share of spare
// room. The parent owns it.
Control* Block(Node* parent, Vector2 min, int hFlags = SizeFill, float ratio = 1.0f, int vFlags = SizeFill) {
    auto* c = parent->AddNew<Control>("Block");
    c->SetCustomMinimumSize(min);
    c->SetHSizeFlags(hFlags);
    c->SetVSizeFlags(vFlags);
    c->SetStretchRatio(ratio);
    return c;
}

// Each test gets a new tree and a host of 400 by 300, so sizes left by one test do not reach the
// next.
struct UiLayout : ::testing::Test {
    SceneTree tree;
    Control* host = nullptr;
    void SetUp() override {
        host = tree.GetRoot()->AddNew<Control>("Host");
        host->SetRect(Rect2(0, 0, 400, 300));
    }
    // Containers place their children when the tree steps, so a test calls this before it reads
    // what a container did. Anchors need no frame: the anchor tests read rectangles straight after
    // a change.
    void Frame() { tree.Step(1.0 / 60.0); }
};

// Positions are relative to the parent. Half a pixel of slack allows for rounding when free space
// does not divide evenly.
void ExpectRect(const Control* c, Rect2 r, const std::string& what) {
    EXPECT_NEAR(c->GetPosition().x, r.position.x, 0.5f) << what;
    EXPECT_NEAR(c->GetPosition().y, r.position.y, 0.5f) << what;
    EXPECT_NEAR(c->GetSize().x, r.size.x, 0.5f) << what;
    EXPECT_NEAR(c->GetSize().y, r.size.y, 0.5f) << what;
}

} // namespace

TEST_F(UiLayout, AnchorPresetsPlaceAndFollowTheParent) {
    // The child is 50 by 20. Center in 400 by 300 gives x = (400 - 50) / 2 = 175 and y = (300 -
    // 20) / 2 = 140. BottomRight with margin 5 gives x = 400 - 50 - 5 = 345 and y = 300 - 20 - 5 =
    // 275.
    struct Case {
        LayoutPreset preset;
        float margin;
        Rect2 at400x300, at200x100;
    } cases[] = {
        {LayoutPreset::FullRect, 0, {0, 0, 400, 300}, {0, 0, 200, 100}},
        {LayoutPreset::FullRect, 10, {10, 10, 380, 280}, {10, 10, 180, 80}},
        {LayoutPreset::Center, 0, {175, 140, 50, 20}, {75, 40, 50, 20}},
        {LayoutPreset::TopLeft, 5, {5, 5, 50, 20}, {5, 5, 50, 20}},
        {LayoutPreset::BottomRight, 5, {345, 275, 50, 20}, {145, 75, 50, 20}},
        {LayoutPreset::TopWide, 0, {0, 0, 400, 20}, {0, 0, 200, 20}},
        {LayoutPreset::CenterBottom, 0, {175, 280, 50, 20}, {75, 80, 50, 20}},
    };
    for (const Case& c : cases) {
        // The case before left the host at 200 by 100.
        host->SetSize({400, 300});
        auto* child = host->AddNew<Control>("Child");
        // The presets that do not stretch get their 50 by 20 from this minimum, so it is set
        // before the preset.
        child->SetCustomMinimumSize({50, 20});
        child->SetAnchorsAndOffsetsPreset(c.preset, c.margin);
        ExpectRect(child, c.at400x300, "preset " + std::to_string(int(c.preset)));
        // Only the parent changes here; the child has to follow through its anchors, with no
        // second call to the preset.
        host->SetSize({200, 100});
        ExpectRect(child, c.at200x100, "after resize, preset " + std::to_string(int(c.preset)));
        child->Free();
    }
}

TEST_F(UiLayout, SizeNeverFallsBelowTheMinimum) {
    auto* child = host->AddNew<Control>("Child");
    child->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    host->SetSize({100, 50});
    // Each axis is held separately: the width becomes max(100, 150) = 150, the height stays
    // max(50, 10) = 50.
    child->SetCustomMinimumSize({150, 10});
    EXPECT_EQ(child->GetSize(), Vector2(150, 50));
    // With the minimum gone the width returns to 100, so the anchored size must not be lost while
    // the minimum overrides it.
    child->SetCustomMinimumSize({0, 0});
    EXPECT_EQ(child->GetSize(), Vector2(100, 50));
}

TEST_F(UiLayout, HorizontalBoxSharesFreeSpaceByRatio) {
    struct Child {
        float min;
        int flags;
        float ratio;
    };
    // The box is 300 wide with gaps of 4, so three children share 292. Unexpanded, they take 158
    // with gaps: centred they start at (300 - 158) / 2 = 71, at the end at 142. Ratios 1:2:1 give
    // 292 / 4 = 73, 146 and 73.
    struct Case {
        const char* what;
        BoxAlignment align;
        std::vector<Child> children;
        // In the large-minimum case an equal third would be about 97, below the first child's 200;
        // it keeps 200 and the others split the remaining 92 into 46 each. In the last case the
        // cell is 300 - 4 - 50 = 246 wide, so the child sits at (246 - 50) / 2 = 98.
        std::vector<std::pair<float, float>> expected; // x, width
    } cases[] = {
        {"no expand, begin", BoxAlignment::Begin, {{50, SizeFill, 1}, {50, SizeFill, 1}, {50, SizeFill, 1}},
         {{0, 50}, {54, 50}, {108, 50}}},
        {"no expand, centre", BoxAlignment::Center, {{50, SizeFill, 1}, {50, SizeFill, 1}, {50, SizeFill, 1}},
         {{71, 50}, {125, 50}, {179, 50}}},
        {"no expand, end", BoxAlignment::End, {{50, SizeFill, 1}, {50, SizeFill, 1}, {50, SizeFill, 1}},
         {{142, 50}, {196, 50}, {250, 50}}},
        {"middle expands", BoxAlignment::Center, {{50, SizeFill, 1}, {50, SizeExpandFill, 1}, {50, SizeFill, 1}},
         {{0, 50}, {54, 192}, {250, 50}}},
        {"ratios 1:2:1", BoxAlignment::Begin, {{10, SizeExpandFill, 1}, {10, SizeExpandFill, 2}, {10, SizeExpandFill, 1}},
         {{0, 73}, {77, 146}, {227, 73}}},
        {"a large minimum leaves the sharing", BoxAlignment::Begin,
         {{200, SizeExpandFill, 1}, {10, SizeExpandFill, 1}, {10, SizeExpandFill, 1}}, {{0, 200}, {204, 46}, {254, 46}}},
        {"expand without fill keeps the minimum centred in its cell", BoxAlignment::Begin,
         {{50, SizeExpand | SizeShrinkCenter, 1}, {50, SizeFill, 1}}, {{98, 50}, {250, 50}}},
    };
    for (const Case& c : cases) {
        auto* box = host->AddNew<HBoxContainer>();
        box->SetAlignment(c.align);
        std::vector<Control*> kids;
        for (const Child& k : c.children) kids.push_back(Block(box, {k.min, 10}, k.flags, k.ratio));
        box->SetRect(Rect2(0, 0, 300, 40));
        Frame();
        for (std::size_t i = 0; i < kids.size(); ++i) {
            EXPECT_NEAR(kids[i]->GetPosition().x, c.expected[i].first, 0.5f) << c.what << " child " << i;
            EXPECT_NEAR(kids[i]->GetSize().x, c.expected[i].second, 0.5f) << c.what << " child " << i;
            // The minimum height is only 10; the fill flag stretches each child across the whole
            // box.
            EXPECT_EQ(kids[i]->GetSize().y, 40.0f) << c.what;
        }
        // Takes the children with it, so the pointers in kids are dead from here on.
        box->Free();
    }
}

TEST_F(UiLayout, VerticalBoxPlacesAcrossByFlagsAndReportsItsMinimum) {
    auto* box = host->AddNew<VBoxContainer>();
    auto* fill = Block(box, {30, 20});
    auto* centre = Block(box, {30, 20}, SizeShrinkCenter);
    auto* end = Block(box, {30, 20}, SizeShrinkEnd);
    // The box is taller than its children need, but none of them expands downwards, so the spare
    // height stays empty below them.
    box->SetRect(Rect2(0, 0, 100, 200));
    Frame();
    ExpectRect(fill, {0, 0, 100, 20}, "fill");
    // Across the box the flags decide x: (100 - 30) / 2 = 35 for centre, 100 - 30 = 70 for end.
    // Down the box each child starts 20 + 4 = 24 below the one before.
    ExpectRect(centre, {35, 24, 30, 20}, "centre");
    ExpectRect(end, {70, 48, 30, 20}, "end");
    // The widest child gives 30; three heights and two gaps give 3 * 20 + 2 * 4 = 68.
    EXPECT_EQ(box->GetCombinedMinimumSize(), Vector2(30, 68));
    // a hidden child takes no room
    centre->Hide();
    Frame();
    // The hidden child's gap goes along with its height, so the last one moves up by 24, not 20.
    ExpectRect(end, {70, 24, 30, 20}, "end after hiding the middle");
    // move and insert at an index
    box->MoveChild(end, 0);
    Frame();
    ExpectRect(end, {70, 0, 30, 20}, "end moved first");
    auto* inserted = new Control("Inserted");
    inserted->SetCustomMinimumSize({10, 10});
    box->AddChild(inserted, 0);
    Frame();
    // This control was not made by Block; its width of 100 comes from a new control's own default
    // flags.
    ExpectRect(inserted, {0, 0, 100, 10}, "inserted");
    ExpectRect(end, {70, 14, 30, 20}, "end after the insert");
}

TEST_F(UiLayout, GridColumnsAndExpandingColumns) {
    auto* grid = host->AddNew<GridContainer>();
    grid->SetColumns(3);
    std::vector<Control*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Block(grid, {40, 20}));
    // An empty rectangle leaves the grid no spare room, so the columns stay at their minimum of
    // 40.
    grid->SetRect(Rect2(0, 0, 0, 0));
    Frame();
    // Three columns and two gaps make 3 * 40 + 2 * 4 = 128; five cells need two rows, 2 * 20 + 4 =
    // 44.
    EXPECT_EQ(grid->GetCombinedMinimumSize(), Vector2(128, 44));
    ExpectRect(cells[3], {0, 24, 40, 20}, "row 2 col 1");
    ExpectRect(cells[4], {44, 24, 40, 20}, "row 2 col 2");
    // One expanding cell makes its whole column expand. The spare 300 - 128 = 172 goes to the
    // middle column, 40 + 172 = 212, and the third starts at 44 + 212 + 4 = 260.
    cells[1]->SetHSizeFlags(SizeExpandFill);
    grid->SetSize({300, 44});
    Frame();
    ExpectRect(cells[1], {44, 0, 212, 20}, "expanding column");
    ExpectRect(cells[2], {260, 0, 40, 20}, "after the expanding column");
    // This cell has no expand flag of its own; it fills the column that cells[1] widened.
    ExpectRect(cells[4], {44, 24, 212, 20}, "same column, next row");
}

TEST_F(UiLayout, FlowWrapsAndItsHeightFollowsItsWidth) {
    auto* flow = host->AddNew<HFlowContainer>();
    std::vector<Control*> items;
    for (int i = 0; i < 4; ++i) items.push_back(Block(flow, {40, 20}));
    // Four items and three gaps need 4 * 40 + 3 * 4 = 172, so 172 holds one line and 171 pushes
    // the last item down. At 50 each item has its own line: the third sits at 2 * 24 = 48 and the
    // height is 4 * 20 + 3 * 4 = 92.
    struct Case {
        float width;
        int lines;
        Vector2 third;
        float minHeight;
    } cases[] = {{100, 2, {0, 24}, 44}, {200, 1, {88, 0}, 20}, {50, 4, {0, 48}, 92}, {172, 1, {88, 0}, 20}, {171, 2, {88, 0}, 44}};
    for (const Case& c : cases) {
        // A height of 10 is below every expected minimum, so the height reported comes from the
        // wrapping alone.
        flow->SetRect(Rect2(0, 0, c.width, 10));
        // The minimum height depends on the lines found at the new width, so a second frame lets
        // the flow settle on it.
        Frame();
        Frame();
        EXPECT_EQ(flow->GetLineCount(), c.lines) << "width " << c.width;
        EXPECT_EQ(items[2]->GetPosition(), c.third) << "width " << c.width;
        EXPECT_EQ(flow->GetCombinedMinimumSize().y, c.minHeight) << "width " << c.width;
    }
}

TEST_F(UiLayout, MarginCentreAndAspectContainers) {
    auto* margin = host->AddNew<MarginContainer>();
    margin->SetMarginAll(10);
    auto* inner = Block(margin, {30, 30});
    margin->SetRect(Rect2(0, 0, 200, 100));
    auto* centre = host->AddNew<CenterContainer>();
    auto* centred = Block(centre, {30, 20});
    centre->SetRect(Rect2(0, 0, 100, 100));
    auto* aspect = host->AddNew<AspectRatioContainer>();
    aspect->SetRatio(2.0f);
    // With no minimum of its own, the child's size comes from the ratio alone.
    auto* wide = Block(aspect, {0, 0});
    aspect->SetRect(Rect2(0, 0, 100, 100));
    Frame();
    // The margin takes 10 from each side: 200 - 20 = 180 and 100 - 20 = 80. Going the other way,
    // it adds 20 to the child's 30 for a minimum of 50.
    ExpectRect(inner, {10, 10, 180, 80}, "margin");
    EXPECT_EQ(margin->GetCombinedMinimumSize(), Vector2(50, 50));
    ExpectRect(centred, {35, 40, 30, 20}, "centre");
    // Width to height of 2 in a square of 100 gives 100 by 50, centred at y = (100 - 50) / 2 = 25.
    ExpectRect(wide, {0, 25, 100, 50}, "aspect fit");
}

TEST_F(UiLayout, ContainerSortsOncePerFrameAfterChanges) {
    auto* box = host->AddNew<VBoxContainer>();
    std::vector<Control*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(Block(box, {10, 10}));
    // Uses up the sort that adding the children asked for, so the count below starts from a
    // settled box.
    Frame();
    const int before = box->SortCount();
    // Five new minimums and a resize each call for a new layout; together they may cost only one
    // sort.
    for (int i = 0; i < 5; ++i) kids[i]->SetCustomMinimumSize({10, 12.0f + float(i)});
    box->SetSize({50, 200});
    EXPECT_EQ(box->SortCount(), before) << "nothing is laid out before the frame ends";
    Frame();
    EXPECT_EQ(box->SortCount(), before + 1);
    // The four children above are 12, 13, 14 and 15 high with four gaps of 4, so the fifth starts
    // at 70.
    EXPECT_EQ(kids[4]->GetPosition().y, 12.0f + 13 + 14 + 15 + 4 * 4);
    Frame();
    EXPECT_EQ(box->SortCount(), before + 1) << "a frame without changes sorts nothing";
}

TEST_F(UiLayout, NestedContainersSettleInOneFrame) {
    auto* panel = host->AddNew<PanelContainer>();
    auto* row = panel->AddNew<HBoxContainer>();
    auto* a = Block(row, {40, 20}, SizeExpandFill);
    Block(row, {40, 20});
    panel->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    // Sorting the panel resizes the row, which then has to be sorted with its new width in the
    // same frame; put off to the next one, the block would still have its old width here.
    Frame();
    // the default panel has 8-pixel content margins
    ExpectRect(row, {8, 8, 384, 284}, "row inside the panel");
    // The row is 400 - 2 * 8 = 384 wide; the second block keeps 40 and the gap takes 4, leaving
    // 340.
    ExpectRect(a, {0, 0, 340, 284}, "expanding child of the row");
}
