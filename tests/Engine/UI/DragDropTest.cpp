// Drag and drop: a drag from one box to another delivers the payload and tells the source;
// drops that no target takes, refused payloads and cancelled drags end without a drop; a
// finger drags the same way; a short press is no drag.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/DragDrop.h"

using namespace Engine;
using UiTest::UiFixture;

namespace {
struct DragFixture : UiFixture {
    Control* from = nullptr;
    Control* to = nullptr;
    Control* elsewhere = nullptr;
    std::vector<bool> ended;
    std::vector<DragPayload> received;
    std::vector<Vector2> receivedAt;
    Vector2 previewPosition{-1, -1};
    DragDrop* dd = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        from = tree.GetRoot()->AddNew<Control>("From");
        from->SetRect(Rect2(0, 0, 100, 100));
        to = tree.GetRoot()->AddNew<Control>("To");
        to->SetRect(Rect2(300, 0, 100, 100));
        elsewhere = tree.GetRoot()->AddNew<Control>("Elsewhere");
        elsewhere->SetRect(Rect2(0, 300, 100, 100));
        dd = &DragDrop::Of(tree);
        dd->SetSource(from, {[this](Vector2 local) -> std::optional<DragPayload> {
                                 if (local.y > 80) return std::nullopt;   // the bottom strip is no handle
                                 auto preview = std::make_unique<ColorRect>("Ghost", Colors::White);
                                 preview->SetCustomMinimumSize({40, 20});
                                 preview->SetRotation(0.3f);
                                 dd->SetDragPreview(std::move(preview), {20, 10});
                                 return DragPayload{{"kind", std::string("carriage")}, {"slot", std::int64_t(3)}};
                             },
                             [this](bool dropped) { ended.push_back(dropped); }});
        dd->SetTarget(to, {[](Vector2, const DragPayload& d) {
                               auto it = d.find("kind");
                               return it != d.end() && it->second == Variant(std::string("carriage"));
                           },
                           [this](Vector2 local, const DragPayload& d) {
                               received.push_back(d);
                               receivedAt.push_back(local);
                           }});
        Frame();
    }
    void Drag(Vector2 a, Vector2 b) {
        Move(a);
        Button(a, true);
        Move(a + Vector2(10, 0));
        Move(b);
        if (Control* p = dd->GetDragPreview()) previewPosition = p->GetPosition();
        Button(b, false);
    }
};
} // namespace

TEST_F(DragFixture, DragFromOneBoxToAnotherDeliversThePayload) {
    Drag({50, 50}, {350, 40});
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(received[0].at("slot")), 3);
    EXPECT_EQ(receivedAt[0], Vector2(50, 40));
    EXPECT_EQ(ended, std::vector<bool>{true});
    EXPECT_EQ(previewPosition, Vector2(330, 30)) << "the preview is held at its pivot";
    EXPECT_FALSE(dd->IsDragging());
    Frame();
    EXPECT_EQ(dd->GetDragPreview(), nullptr);
    EXPECT_EQ(tree.GetRoot()->GetNode<Node>("DragLayer")->GetChildren().size(), 0u) << "the preview is freed";
}

TEST_F(DragFixture, DragsThatEndWithoutADrop) {
    Drag({50, 50}, {50, 350});   // on a control that is no target
    Drag({50, 50}, {600, 600});  // on nothing
    EXPECT_EQ(ended, (std::vector<bool>{false, false}));

    // a target refusing the payload gets nothing
    dd->SetTarget(to, {[](Vector2, const DragPayload&) { return false; }, [this](Vector2, const DragPayload&) { received.push_back({}); }});
    Drag({50, 50}, {350, 40});
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_FALSE(ended.back());

    // cancelled by code in mid-drag: the release afterwards drops nothing
    dd->SetTarget(to, {[](Vector2, const DragPayload&) { return true; }, [this](Vector2, const DragPayload&) { received.push_back({}); }});
    Move({50, 50});
    Button({50, 50}, true);
    Move({70, 50});
    ASSERT_TRUE(dd->IsDragging());
    dd->Cancel();
    Move({350, 40});
    Button({350, 40}, false);
    EXPECT_EQ(ended.size(), 4u);
    EXPECT_FALSE(ended.back());
    EXPECT_TRUE(received.empty());

    // a press that hardly moves, or starts where the source offers nothing, is no drag
    Move({50, 50});
    Button({50, 50}, true);
    Move({53, 52});
    Button({53, 52}, false);
    Drag({50, 90}, {350, 40});
    EXPECT_EQ(ended.size(), 4u);
    EXPECT_TRUE(received.empty());
}

TEST_F(DragFixture, FingerDragDropsToo) {
    InputEventScreenTouch down(0, true, {50, 50});
    Push(down);
    InputEventScreenDrag drag1(0, {70, 50}, {20, 0});
    Push(drag1);
    InputEventScreenDrag drag2(0, {350, 50}, {280, 0});
    Push(drag2);
    EXPECT_EQ(dd->GetHoverTarget(), to);
    InputEventScreenTouch up(0, false, {350, 50});
    Push(up);
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(ended, std::vector<bool>{true});
}
