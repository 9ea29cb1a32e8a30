/*
 * Builds small node trees and checks what the canvas derives from them: global transforms,
 * inherited colour, draw order, culling, batching and whether a frame changed. The transform tests
 * only read values back from nodes. The others mostly draw a tree once or more through a headless
 * renderer, then look at the order of items, the statistics or the recorded vertices. Many of them
 * use a flat 4 x 4 square as the drawn item, so expected positions and vertex counts can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "Engine/Canvas/Camera2D.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Canvas/RemoteTransform2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Label.h"

using namespace Engine;
using namespace CanvasTest;

namespace {

// An item that draws one small flat square at its origin.
struct Square : Node2D {
    explicit Square(std::string n, Color c = Colors::White) : Node2D(std::move(n)), color(c) {}
    Color color;
    // Matches the rectangle that Draw paints and must be kept in step with it; the expected
    // results of the culling cases are worked out from this size.
    std::optional<Rect2> GetDrawRect() const override { return Rect2(0, 0, 4, 4); }
    // Only the item's own self-modulate is multiplied in here. The modulate inherited from parents
    // reaches the vertices without the item's help, as the modulate test shows.
    void Draw(Painter& p) override { p.DrawRect(Rect2(0, 0, 4, 4), color * GetSelfModulate()); }
};

// Copies the names of the items drawn last, first drawn first. The renderer hands out pointers to
// the items, so call this while the tree is still alive.
std::vector<std::string> Names(const CanvasRenderer& r) {
    std::vector<std::string> out;
    for (const CanvasItem* item : r.LastDrawOrder()) out.push_back(item->GetName());
    return out;
}

} // namespace

TEST(CanvasTransform, ChildrenInheritTranslationRotationAndScale) {
    Node2D parent("P");
    parent.SetPosition({100, 50});
    parent.SetRotation(Pi / 2);
    parent.SetScale({2, 2});
    auto* child = parent.AddNew<Node2D>("C");
    child->SetPosition({10, 0});
    auto* grandchild = child->AddNew<Node2D>("G");
    grandchild->SetPosition({0, 5});
    // (10, 0) scaled by 2 and turned a quarter: (0, 20) from the parent's origin
    EXPECT_TRUE(child->GetGlobalPosition().IsEqualApprox({100, 70}, 1e-3f));
    // (0, 5) in the child's frame is (-10, 0) after the turn and scale
    EXPECT_TRUE(grandchild->GetGlobalPosition().IsEqualApprox({90, 70}, 1e-3f));
    // Only the parent is turned and scaled, so its quarter turn and factor of 2 must arrive two
    // levels down unchanged.
    EXPECT_NEAR(grandchild->GetGlobalRotation(), Pi / 2, 1e-5f);
    EXPECT_TRUE(grandchild->GetGlobalScale().IsEqualApprox({2, 2}, 1e-4f));
}

// The global setter has to undo the parent's offset, turn and scale to find the local position to
// store. The scale is uneven and combined with a rotation, so undoing them in the wrong order
// would show up as a wrong position.
TEST(CanvasTransform, SettingGlobalValuesRoundTripsThroughTheParent) {
    Node2D parent("P");
    parent.SetPosition({-30, 12});
    parent.SetRotation(0.7f);
    parent.SetScale({1.5f, 0.5f});
    auto* child = parent.AddNew<Node2D>("C");
    child->SetGlobalPosition({400, 300});
    EXPECT_TRUE(child->GetGlobalPosition().IsEqualApprox({400, 300}, 1e-3f));
    EXPECT_TRUE(child->ToGlobal(child->ToLocal({5, 6})).IsEqualApprox({5, 6}, 1e-3f));
}

// The parent is moved both before and after the child gets its position, so neither an old nor a
// new parent transform may leak in. For such an item local and global are the same, and the global
// setter writes the position through as given.
TEST(CanvasTransform, TopLevelItemKeepsWorldCoordinatesWhateverItsParentDoes) {
    Node2D parent("P");
    parent.SetPosition({500, 500});
    auto* child = parent.AddNew<Node2D>("C");
    child->SetTopLevel(true);
    child->SetPosition({20, 30});
    parent.SetPosition({-200, 40});
    parent.SetRotation(1.0f);
    EXPECT_TRUE(child->GetGlobalPosition().IsEqualApprox({20, 30}));
    child->SetGlobalPosition({7, 8});
    EXPECT_TRUE(child->GetPosition().IsEqualApprox({7, 8}));
}

// A plain Node carries no transform, and the search for a parent item stops at it instead of
// skipping to the next item up. Below therefore sits at (1, 2), not at (101, 102).
TEST(CanvasTransform, PlainNodeAndLayerBreakTheChain) {
    Node2D top("Top");
    top.SetPosition({100, 100});
    auto* plain = top.AddNew<Node>("Plain");
    auto* below = plain->AddNew<Node2D>("Below");
    below->SetPosition({1, 2});
    EXPECT_TRUE(below->GetGlobalPosition().IsEqualApprox({1, 2}));
    EXPECT_EQ(below->GetParentItem(), nullptr);
}

// Nodes keep their parent's answer and their transform's axes between changes: every way of
// changing a node or moving it elsewhere in the tree must be seen at the next read.
TEST(CanvasTransform, EveryChangeOfPlaceRotationScaleOrParentIsSeenAtTheNextRead) {
    Node2D a("A");
    a.SetPosition({100, 0});
    Node2D b("B");
    b.SetPosition({0, 300});
    b.SetRotation(Pi / 2);
    Node plain("Plain");
    auto* c = a.AddNew<Node2D>("C");
    c->SetPosition({10, 0});
    // Compares the node's transform with one built afresh from its position, rotation and scale.
    // The comparison is exact because both should come from the same calculation; axes kept from
    // before the latest change would differ.
    const auto expectLocal = [&](const char* step) {
        const Transform2D want = Transform2D::FromParts(c->GetPosition(), c->GetRotation(), c->GetScale());
        const Transform2D got = c->GetTransform();
        EXPECT_EQ(got.x, want.x) << step;
        EXPECT_EQ(got.y, want.y) << step;
        EXPECT_EQ(got.origin, want.origin) << step;
    };
    expectLocal("first read");
    EXPECT_TRUE(c->GetGlobalPosition().IsEqualApprox({110, 0}));
    c->SetRotation(0.3f);
    expectLocal("rotation");
    c->SetScale({2.0f, 0.5f});
    expectLocal("scale");
    c->SetPosition({-4, 9});
    expectLocal("position");
    c->SetRotationDegrees(45.0f);
    expectLocal("rotation in degrees");
    c->SetTransform(Transform2D::FromParts({1, 2}, -1.2f, {3, 3}));
    expectLocal("whole transform");
    // Setting by name, even a single component, is another way into the same state and must also
    // drop the stored axes.
    EXPECT_TRUE(c->SetProperty("scale:y", 0.25));
    expectLocal("scale by name");
    EXPECT_TRUE(c->SetProperty("rotation", 2.0));
    expectLocal("rotation by name");
    c->LookAt({500, 500});
    expectLocal("look at");

    c->SetTransform({});
    // The checks below use this offset of (10, 0) under each new parent.
    c->SetPosition({10, 0});
    EXPECT_EQ(c->GetParentItem(), &a);
    // Moved under another item, under a plain node, and back.
    ASSERT_TRUE(c->Reparent(&b));
    EXPECT_EQ(c->GetParentItem(), &b);
    // Reparent keeps the local position, not the place in the world: (10, 0) under B's quarter
    // turn becomes (0, 10), added to (0, 300).
    EXPECT_TRUE(c->GetGlobalPosition().IsEqualApprox({0, 310}, 1e-3f));
    // RemoveChild hands ownership back as a unique_ptr, and AddChild takes it over from the
    // released raw pointer, so the node is kept alive between parents.
    std::unique_ptr<Node> owned = b.RemoveChild(c);
    plain.AddChild(owned.release());
    EXPECT_EQ(c->GetParentItem(), nullptr);
    EXPECT_TRUE(c->GetGlobalPosition().IsEqualApprox({10, 0}));
    ASSERT_TRUE(c->Reparent(&a));
    EXPECT_EQ(c->GetParentItem(), &a);
    EXPECT_TRUE(c->GetGlobalPosition().IsEqualApprox({110, 0}));
    // The parent moving is seen by its child.
    a.SetRotation(Pi);
    // Half a turn takes (10, 0) to (-10, 0), which from A's position at (100, 0) gives (90, 0).
    // Nothing was called on the child itself.
    EXPECT_TRUE(c->GetGlobalPosition().IsEqualApprox({90, 0}, 1e-3f));
}

// A parent freed while its child was elsewhere, and a plain node made in its place (the
// allocator usually hands back the same memory): the child must not take it for the old item.
TEST(CanvasTransform, ANodeMadeWhereAFreedParentWasIsNotTakenForIt) {
    // A plain node padded to about the size of a Node2D, so that the allocator is likely to give
    // it the block a deleted Node2D has just left.
    struct PlainOfItemSize : Node {
        PlainOfItemSize() : Node("Plain") {}
        // The fallback of 1 keeps the array legal if the two sizes are equal, as C++ has no arrays
        // of length zero.
        char room[sizeof(Node2D) > sizeof(Node) ? sizeof(Node2D) - sizeof(Node) : 1] = {};
    };
    Node2D child("C");
    child.SetPosition({5, 5});
    // Reuse of the block is likely but not guaranteed, so it gets several tries. The checks hold
    // either way; whether the memory was the same is only reported with a failure.
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto* parent = new Node2D("P");
        parent->SetPosition({1000, 1000});
        parent->AddChild(&child);
        child.SetPooled(true); // so the parent leaves it behind
        // More than a precondition: this read makes the child look up its parent item and keep the
        // answer, which is what could go stale later.
        ASSERT_EQ(child.GetParentItem(), parent);
        // The address is taken before the delete and afterwards only compared, never followed.
        const void* where = parent;
        delete parent; // (the child is detached, not freed)
        ASSERT_EQ(child.GetParent(), nullptr);
        auto* plain = new PlainOfItemSize;
        plain->AddChild(&child);
        const bool sameMemory = static_cast<const void*>(static_cast<Node*>(plain)) == where;
        EXPECT_EQ(child.GetParentItem(), nullptr) << "same memory: " << sameMemory;
        // If the freed parent were still believed in, its offset would turn this into (1005,
        // 1005).
        EXPECT_TRUE(child.GetGlobalPosition().IsEqualApprox({5, 5}));
        plain->RemoveChild(&child);
        delete plain;
    }
}

// The walks up the tree (transforms, theme look-ups, the physics server's groups) tell canvas
// items, 2D nodes and controls apart by a kind the classes set: it must say what a cast says, for
// every class, and a child must find the parent a cast finds.
TEST(CanvasTransform, EveryClassSaysItsKindAsACastWould) {
    // A new node class that sets a kind belongs in this list. The names double as trace labels, so
    // a failure says which class disagreed.
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.push_back(std::make_unique<Node>("plain"));
    nodes.push_back(std::make_unique<CanvasItem>("item"));
    nodes.push_back(std::make_unique<Node2D>("node2d"));
    nodes.push_back(std::make_unique<Sprite2D>("sprite"));
    nodes.push_back(std::make_unique<CpuParticles2D>("particles"));
    nodes.push_back(std::make_unique<RemoteTransform2D>("remote"));
    nodes.push_back(std::make_unique<CanvasLayer>("layer"));
    nodes.push_back(std::make_unique<Control>("control"));
    nodes.push_back(std::make_unique<Label>("label"));
    nodes.push_back(std::make_unique<VBoxContainer>("box"));
    for (const auto& node : nodes) {
        Node* n = node.get();
        SCOPED_TRACE(n->GetName());
        // dynamic_cast is the reference here, since it follows the real class hierarchy, while the
        // kind is a value each class has to set for itself and could get wrong.
        EXPECT_EQ(n->IsKind(Node::CanvasItemKind), dynamic_cast<CanvasItem*>(n) != nullptr);
        EXPECT_EQ(n->IsKind(Node::Node2DKind), dynamic_cast<Node2D*>(n) != nullptr);
        EXPECT_EQ(n->IsKind(Node::ControlKind), dynamic_cast<Control*>(n) != nullptr);
        EXPECT_EQ(CanvasItem::Of(n), dynamic_cast<CanvasItem*>(n));
        // Both sorts of child are added under every class, because the parent look-ups rely on the
        // same kinds. Under a plain node the cast gives null, and so must GetParentItem and
        // GetParentControl.
        auto* item = n->AddNew<Node2D>("child item");
        auto* control = n->AddNew<Control>("child control");
        EXPECT_EQ(item->GetParentItem(), dynamic_cast<CanvasItem*>(n));
        EXPECT_EQ(control->GetParentItem(), dynamic_cast<CanvasItem*>(n));
        EXPECT_EQ(control->GetParentControl(), dynamic_cast<Control*>(n));
    }
}

TEST(CanvasTransform, RemoteTransformCopiesItsGlobalTransform) {
    SceneTree tree;
    auto* holder = tree.GetRoot()->AddNew<Node2D>("Holder");
    holder->SetPosition({300, 200});
    holder->SetRotation(0.5f);
    auto* remote = holder->AddNew<RemoteTransform2D>("Remote");
    remote->SetPosition({10, 0});
    auto* other = tree.GetRoot()->AddNew<Node2D>("Other");
    auto* follower = other->AddNew<Node2D>("Follower");
    other->SetPosition({-50, -50});
    // The path starts at Remote itself: the first ".." is Holder, the second the root, then down
    // to Follower.
    remote->SetRemotePath("../../Other/Follower");
    // The copy is made during a step of the tree. Remote is then at about (308.8, 204.8) in the
    // world. Follower's parent is offset by (-50, -50), so copying the local or global numbers
    // straight into Follower's position would miss; the parent has to be taken out first.
    tree.Step(1.0 / 60.0);
    EXPECT_TRUE(follower->GetGlobalPosition().IsEqualApprox(remote->GetGlobalPosition(), 1e-3f));
    EXPECT_NEAR(follower->GetGlobalRotation(), 0.5f, 1e-5f);
}

TEST(CanvasModulate, ModulateIsInheritedAndSelfModulateIsNot) {
    HeadlessCanvas canvas;
    Node root("Root");
    auto* parent = root.AddNew<Square>("Parent");
    parent->SetModulate(Color(1, 0.5f, 1, 0.5f));
    parent->SetSelfModulate(Color(0, 1, 1, 1));
    auto* child = parent->AddNew<Square>("Child");
    child->SetModulate(Color(0.5f, 1, 1, 1));
    canvas.renderer.Draw(&root);

    EXPECT_TRUE(child->GetGlobalModulate().IsEqualApprox(Color(0.5f, 0.5f, 1, 0.5f)));
    const auto& calls = canvas.device.Recorded();
    ASSERT_EQ(calls.size(), 1u);
    // Four vertices for each square, joined into one call. The parent is drawn before its child,
    // so it has vertices 0 to 3 and the child 4 to 7.
    ASSERT_EQ(calls[0].vertices.size(), 8u);
    const SDL_Color p = calls[0].vertices[0].color; // parent: modulate x self-modulate
    // The self-modulate has no red, so the parent loses its red entirely. Green and alpha are 0.5,
    // which is 127.5 of 255 and rounds up to 128.
    EXPECT_EQ(int(p.r), 0);
    EXPECT_EQ(int(p.g), 128);
    EXPECT_EQ(int(p.a), 128);
    const SDL_Color c = calls[0].vertices[4].color; // child: parent's modulate only
    // 0.5 from the child's own modulate. Had the parent's self-modulate been passed down, this
    // would be 0.
    EXPECT_EQ(int(c.r), 128);
    EXPECT_EQ(int(c.g), 128);
    EXPECT_EQ(int(c.b), 255);
    EXPECT_EQ(int(c.a), 128);
}

// Items are sorted by effective z, and equal ones keep tree order. C comes first at -1. At 0, A2
// precedes B because A stands before B in the tree, even though A2's parent is drawn later. The
// group at 5 is A3, A, A1, with A3 moved ahead of its parent.
TEST(CanvasDrawOrder, ZIndexThenTreeOrderWithRelativeAbsoluteAndBehindParent) {
    HeadlessCanvas canvas;
    Node root("Root");
    auto* a = root.AddNew<Square>("A");
    a->SetZIndex(5);
    auto* a1 = a->AddNew<Square>("A1"); // relative: 5
    auto* a2 = a->AddNew<Square>("A2");
    a2->SetZAsRelative(false);          // absolute 0
    auto* a3 = a->AddNew<Square>("A3");
    a3->SetShowBehindParent(true);      // just before A
    auto* b = root.AddNew<Square>("B"); // z 0
    auto* c = root.AddNew<Square>("C");
    c->SetZIndex(-1);
    auto* d = root.AddNew<Square>("D");
    d->SetZIndex(4096 + 50);            // clamped, still last
    (void)a1;
    (void)b;
    canvas.renderer.Draw(&root);
    EXPECT_EQ(Names(canvas.renderer), (std::vector<std::string>{"C", "A2", "B", "A3", "A", "A1", "D"}));
    EXPECT_EQ(a1->GetEffectiveZIndex(), 5);
    EXPECT_EQ(d->GetEffectiveZIndex(), CanvasItem::ZMax);
}

// The number passed to a layer is its index, and it alone decides the order between layers. World,
// which is in no layer, falls between the indices -1 and 99, and its z of 4000 does not carry it
// above Dim. The hidden layer has the highest index and still contributes nothing.
TEST(CanvasDrawOrder, LayersDrawByIndexWhateverTheirTreeOrder) {
    HeadlessCanvas canvas;
    Node root("Root");
    auto* tooltip = root.AddNew<CanvasLayer>("TooltipLayer", 100);
    tooltip->AddNew<Square>("Tip");
    auto* world = root.AddNew<Square>("World");
    world->SetZIndex(4000); // z never lifts an item out of its layer
    auto* modal = root.AddNew<CanvasLayer>("Modal", 99);
    modal->AddNew<Square>("Dim");
    auto* under = root.AddNew<CanvasLayer>("Under", -1);
    under->AddNew<Square>("Background");
    auto* hidden = root.AddNew<CanvasLayer>("Hidden", 200);
    hidden->SetVisible(false);
    hidden->AddNew<Square>("Invisible");
    canvas.renderer.Draw(&root);
    EXPECT_EQ(Names(canvas.renderer), (std::vector<std::string>{"Background", "World", "Dim", "Tip"}));
}

// Only the parent is hidden. The child is left out of the drawing and reports itself as not
// visible in the tree, although nothing was set on it.
TEST(CanvasDrawOrder, HiddenItemsHideTheirSubtree) {
    HeadlessCanvas canvas;
    Node root("Root");
    auto* a = root.AddNew<Square>("A");
    auto* child = a->AddNew<Square>("Child");
    a->Hide();
    canvas.renderer.Draw(&root);
    EXPECT_TRUE(canvas.renderer.LastDrawOrder().empty());
    EXPECT_FALSE(child->IsVisibleInTree());
}

TEST(CanvasCulling, ItemsOutsideTheViewAreNotDrawn) {
    HeadlessCanvas canvas({200, 100});
    Node root("Root");
    struct Case {
        Vector2 position;
        bool drawn;
    };
    // With a side of 4, the square at (-3, -3) still reaches one pixel into the view, while the
    // one at (-5, 10) ends at x = -1. The one at (199, 99) shows its first pixel; those at x = 201
    // and y = 101 start beyond the 200 x 100 view.
    const Case cases[] = {{{10, 10}, true}, {{-3, -3}, true}, {{-5, 10}, false}, {{199, 99}, true},
                          {{201, 50}, false}, {{50, 101}, false}};
    std::vector<Square*> squares;
    for (const Case& c : cases) {
        auto* s = root.AddNew<Square>("S" + std::to_string(squares.size()));
        s->SetPosition(c.position);
        squares.push_back(s);
    }
    canvas.renderer.Draw(&root);
    std::vector<std::string> expected;
    // All squares have the same z, so the drawn ones must come out in the order they were added.
    for (std::size_t i = 0; i < squares.size(); ++i)
        if (cases[i].drawn) expected.push_back(squares[i]->GetName());
    EXPECT_EQ(Names(canvas.renderer), expected);
    EXPECT_EQ(canvas.renderer.Stats().culled, 3);
}

// The view centre is (100, 50), so Near appears at (90, 45), while Far ends up at (-890, -940) and
// is culled. The Hud square has Far's coordinates but is drawn, because its layer ignores the
// camera.
TEST(CanvasCulling, CameraMovesTheWorldButNotOtherLayers) {
    SceneTree tree;
    HeadlessCanvas canvas({200, 100});
    auto* camera = tree.GetRoot()->AddNew<Camera2D>("Camera");
    camera->SetPosition({1000, 1000}); // centre of the view shows (1000, 1000)
    auto* near = tree.GetRoot()->AddNew<Square>("Near");
    near->SetPosition({990, 995});
    auto* far = tree.GetRoot()->AddNew<Square>("Far");
    far->SetPosition({10, 10});
    auto* hud = tree.GetRoot()->AddNew<CanvasLayer>("Hud", 1);
    hud->AddNew<Square>("Hud")->SetPosition({10, 10});
    canvas.renderer.Draw(tree.GetRoot());
    EXPECT_EQ(Names(canvas.renderer), (std::vector<std::string>{"Near", "Hud"}));
    EXPECT_TRUE(camera->WorldToScreen({1000, 1000}).IsEqualApprox({100, 50}));
    camera->SetZoom({2, 2});
    camera->SetOffset({5, 0}); // a shake
    EXPECT_TRUE(camera->WorldToScreen({1005, 1000}).IsEqualApprox({100, 50}));
    // The offset puts world x = 1005 at the centre. Ten pixels to the right of it are 5 world
    // units at zoom 2, which makes 1010.
    EXPECT_TRUE(camera->ScreenToWorld({110, 50}).IsEqualApprox({1010, 1000}));
    // The item's own route to the screen must agree with the camera's: both give (70, 40), and no
    // draw is needed after the zoom and offset change.
    EXPECT_TRUE(near->GetGlobalTransformWithCanvas().Origin().IsEqualApprox(camera->WorldToScreen({990, 995})));
}

TEST(CanvasBatching, SpritesOfOneTextureShareOneDrawCall) {
    HeadlessCanvas canvas;
    Node root("Root");
    TexturePtr a = SolidTexture(8, 8, Colors::Red), b = SolidTexture(8, 8, Colors::Blue);
    for (int i = 0; i < 200; ++i) {
        auto* s = root.AddNew<Sprite2D>();
        s->SetTexture(a);
        // Five rows of 40, all well inside the default view, so culling cannot lower the vertex
        // count of 200 x 4.
        s->SetPosition({float(i % 40) * 10 + 20, float(i / 40) * 10 + 20});
    }
    canvas.renderer.Draw(&root);
    EXPECT_EQ(canvas.renderer.Stats().drawCalls, 1);
    EXPECT_EQ(canvas.device.Stats().vertices, 800);

    // alternating textures break batches; a z-index that groups them joins them again
    int i = 0;
    // The cast relies on the root having no children other than the sprites added above. The
    // counter gives even children texture a and odd ones b, so no two neighbours in draw order
    // match.
    for (Node* n : root.GetChildren()) static_cast<Sprite2D*>(n)->SetTexture(i++ % 2 ? b : a);
    canvas.renderer.Draw(&root);
    EXPECT_EQ(canvas.renderer.Stats().drawCalls, 200);
    // Restarting the counter makes the z parity the same as the texture parity: all of a at z 0,
    // then all of b at z 1.
    i = 0;
    for (Node* n : root.GetChildren()) static_cast<Sprite2D*>(n)->SetZIndex(i++ % 2);
    canvas.renderer.Draw(&root);
    EXPECT_EQ(canvas.renderer.Stats().drawCalls, 2);
}

TEST(CanvasChanges, TrackingTellsIdenticalFramesFromChangedOnes) {
    HeadlessCanvas canvas;
    Node root("Root");
    auto* square = root.AddNew<Square>("A");
    square->SetPosition({10, 10});
    canvas.renderer.Draw(&root);
    EXPECT_TRUE(canvas.renderer.FrameChanged()); // without tracking every frame counts as new
    canvas.renderer.Draw(&root);
    EXPECT_TRUE(canvas.renderer.FrameChanged());

    // Two draws follow before the first check, so that the second has a tracked frame to be
    // compared with.
    canvas.renderer.SetTrackChanges(true);
    canvas.renderer.Draw(&root);
    canvas.renderer.Draw(&root);
    EXPECT_FALSE(canvas.renderer.FrameChanged());
    // A shift of one pixel is enough to count as a change, and the identical frame drawn after it
    // must be reported as unchanged again.
    square->SetPosition({11, 10});
    canvas.renderer.Draw(&root);
    EXPECT_TRUE(canvas.renderer.FrameChanged());
    canvas.renderer.Draw(&root);
    EXPECT_FALSE(canvas.renderer.FrameChanged());
    square->QueueRedraw(); // same picture, but the item asked
    canvas.renderer.Draw(&root);
    EXPECT_TRUE(canvas.renderer.FrameChanged());
}
