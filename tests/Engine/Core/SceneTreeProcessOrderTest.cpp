// The order of processing in a tree whose lists are rebuilt as nodes come and go: priority first,
// tree order among equal priorities, for a few priorities and for more than a handful.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"

using namespace Engine;

namespace {
struct Recorded : Node {
    Recorded(std::string name, std::vector<std::string>& log, std::vector<std::string>& physicsLog)
        : Node(std::move(name)), _Log(log), _PhysicsLog(physicsLog) {}
    void Process(double) override { _Log.push_back(GetName()); }
    void PhysicsProcess(double) override { _PhysicsLog.push_back(GetName()); }
    using Node::SetProcessIdle;

private:
    std::vector<std::string>& _Log;
    std::vector<std::string>& _PhysicsLog;
};

// Depth-first tree order of the nodes that process, stably sorted by priority.
void Expected(const Node* n, std::vector<std::pair<int, std::string>>& out, bool physics) {
    if (physics ? n->IsPhysicsProcessing() : n->IsProcessing()) out.emplace_back(n->GetProcessPriority(), n->GetName());
    for (const Node* c : n->GetChildren()) Expected(c, out, physics);
}
std::vector<std::string> ExpectedOrder(const Node* root, bool physics) {
    std::vector<std::pair<int, std::string>> all;
    Expected(root, all, physics);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& [priority, name] : all)
        if (name.rfind("N", 0) == 0) names.push_back(name); // the tree's own helpers are left out
    return names;
}
} // namespace

TEST(SceneTreeProcessOrder, PriorityThenTreeOrderAsNodesComeAndGo) {
    for (const int priorities : {1, 3, 8, 9, 20}) {
        SCOPED_TRACE("distinct priorities: " + std::to_string(priorities));
        SceneTree tree;
        RandomGenerator rng(std::uint64_t(priorities) * 7919u);
        std::vector<std::string> log, physicsLog;
        std::vector<Node*> nodes{tree.GetRoot()};
        for (int i = 0; i < 120; ++i) {
            Node* parent = nodes[std::size_t(rng.RandiRange(0, std::int64_t(nodes.size()) - 1))];
            auto* n = parent->AddNew<Recorded>("N" + std::to_string(i), log, physicsLog);
            n->SetProcess(rng.Randf() < 0.7);
            n->SetPhysicsProcess(rng.Randf() < 0.7);
            n->SetProcessPriority(int(rng.RandiRange(0, priorities - 1)) * 10 - 20);
            nodes.push_back(n);
        }
        for (int round = 0; round < 5; ++round) {
            log.clear();
            physicsLog.clear();
            tree.Step(1.0 / 60);
            EXPECT_EQ(physicsLog, ExpectedOrder(tree.GetRoot(), true)) << "round " << round;
            EXPECT_EQ(log, ExpectedOrder(tree.GetRoot(), false)) << "round " << round;
            // Some leave, some change priority (every other round, so that the others see
            // arrivals merged into the lists rather than a rebuild).
            for (int k = 0; k < 5; ++k) {
                Node* n = nodes[std::size_t(rng.RandiRange(1, std::int64_t(nodes.size()) - 1))];
                if (!n) continue;
                if (k % 2 && round % 2 == 0) {
                    n->SetProcessPriority(int(rng.RandiRange(0, priorities - 1)) * 10 - 20);
                } else {
                    std::replace(nodes.begin(), nodes.end(), n, static_cast<Node*>(nullptr));
                    for (Node*& other : nodes)
                        if (other && n->IsAncestorOf(other)) other = nullptr;
                    n->Free();
                }
            }
            std::erase(nodes, nullptr);
            // Others arrive: appended (merged into the lists) or put in front (a rebuild), some
            // of them a small subtree, some processing from their own priority.
            for (int k = 0; k < 6; ++k) {
                Node* parent = nodes[std::size_t(rng.RandiRange(0, std::int64_t(nodes.size()) - 1))];
                auto fresh = std::make_unique<Recorded>("N" + std::to_string(nodes.size() + 1000 * round + 100 * k), log, physicsLog);
                fresh->SetProcess(rng.Randf() < 0.7);
                fresh->SetPhysicsProcess(rng.Randf() < 0.7);
                fresh->SetProcessPriority(int(rng.RandiRange(0, priorities - 1)) * 10 - 20);
                auto* below = fresh->AddNew<Recorded>(fresh->GetName() + "c", log, physicsLog);
                below->SetPhysicsProcess(true);
                Node* added = parent->AddChild(std::move(fresh), round == 2 && k == 0 ? 0 : -1);
                nodes.push_back(added);
                nodes.push_back(below);
            }
        }
    }
}

namespace {
// Takes a pooled sibling back into the tree during its own physics pass.
struct Refiller : Node {
    Refiller(std::vector<std::string>& physicsLog) : Node("NRefiller"), _PhysicsLog(physicsLog) { SetPhysicsProcess(true); }
    Node* waiting = nullptr;
    void PhysicsProcess(double) override {
        _PhysicsLog.push_back(GetName());
        if (waiting) GetParent()->AddChild(std::exchange(waiting, nullptr));
    }

private:
    std::vector<std::string>& _PhysicsLog;
};
} // namespace

// Nodes that only leave (a pool taking its shots back) are dropped from the lists without a
// rebuild; the rest keep their order, and a node that comes back during a pass runs from the next.
TEST(SceneTreeProcessOrder, DeparturesKeepTheOrderAndAReturnRunsFromTheNextPass) {
    SceneTree tree;
    std::vector<std::string> log, physicsLog;
    auto* refiller = tree.GetRoot()->AddNew<Refiller>(physicsLog);
    std::vector<Node*> shots;
    for (int i = 0; i < 6; ++i) {
        auto* n = tree.GetRoot()->AddNew<Recorded>("N" + std::to_string(i), log, physicsLog);
        n->SetPhysicsProcess(true);
        n->SetProcess(true);
        n->SetPooled(true);
        shots.push_back(n);
    }
    tree.Step(1.0 / 60);
    const std::vector<std::string> all{"NRefiller", "N0", "N1", "N2", "N3", "N4", "N5"};
    EXPECT_EQ(physicsLog, all);

    tree.GetRoot()->RemoveChild(shots[1]);
    tree.GetRoot()->RemoveChild(shots[4]);
    physicsLog.clear();
    log.clear();
    tree.Step(1.0 / 60);
    EXPECT_EQ(physicsLog, (std::vector<std::string>{"NRefiller", "N0", "N2", "N3", "N5"}));
    EXPECT_EQ(log, (std::vector<std::string>{"N0", "N2", "N3", "N5"}));

    // N1 comes back while the refiller runs, ahead of where it used to be: not in this pass.
    refiller->waiting = shots[1];
    physicsLog.clear();
    log.clear();
    tree.Step(1.0 / 60);
    EXPECT_EQ(physicsLog, (std::vector<std::string>{"NRefiller", "N0", "N2", "N3", "N5"}));
    EXPECT_EQ(log, (std::vector<std::string>{"N0", "N2", "N3", "N5", "N1"}));
    physicsLog.clear();
    tree.Step(1.0 / 60);
    EXPECT_EQ(physicsLog, (std::vector<std::string>{"NRefiller", "N0", "N2", "N3", "N5", "N1"}));

    tree.GetRoot()->AddChild(shots[4]);
    for (Node* n : shots) n->SetPooled(false);
}

// A pool churning its children through one crowded parent, as a gun does with its shots: each
// frame some leave (from anywhere among the siblings) and come back at the end, a few clash by
// name with a sibling; the order of processing, the children's order and their names stay those
// of a tree built from scratch.
TEST(SceneTreeProcessOrder, APoolChurningItsChildrenKeepsOrderAndNames) {
    SceneTree tree;
    RandomGenerator rng(4242);
    std::vector<std::string> log, physicsLog;
    Node* world = tree.GetRoot()->AddNew<Node>("World");
    for (int i = 0; i < 30; ++i) {
        auto* n = world->AddNew<Recorded>("NBefore" + std::to_string(i), log, physicsLog);
        n->SetPhysicsProcess(true);
        n->SetProcessPriority(i % 3 == 0 ? -1 : 0);
    }
    Node* gun = world->AddNew<Node>("Gun");
    world->AddNew<Recorded>("NAfter", log, physicsLog)->SetPhysicsProcess(true);
    std::vector<Node*> pool;
    for (int i = 0; i < 200; ++i) {
        auto* n = new Recorded("NShot" + std::to_string(i), log, physicsLog);
        n->SetPooled(true);
        n->SetPhysicsProcess(true);
        n->SetProcess(i % 4 == 0);
        n->SetProcessPriority(i % 5 == 0 ? 1 : 0);
        gun->AddChild(n);
        pool.push_back(n);
    }
    std::vector<Node*> away;
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Back at the end of the gun, a few under a name a sibling holds (renamed), one in front.
        for (std::size_t k = away.size(); k > 1; --k)
            std::swap(away[k - 1], away[std::size_t(rng.RandiRange(0, std::int64_t(k) - 1))]);
        for (std::size_t k = 0; k < away.size(); ++k) {
            if (k % 7 == 3 && gun->GetChildCount() > 0) away[k]->SetName(gun->GetChild(0)->GetName());
            gun->AddChild(away[k], frame % 10 == 9 && k == 0 ? 0 : -1);
        }
        away.clear();
        for (Node* n : pool)
            if (n->GetParent() == gun && rng.Randf() < 0.1) away.push_back(n);
        for (Node* n : away) gun->RemoveChild(n);
        log.clear();
        physicsLog.clear();
        tree.Step(1.0 / 60);
        EXPECT_EQ(physicsLog, ExpectedOrder(tree.GetRoot(), true));
        EXPECT_EQ(log, ExpectedOrder(tree.GetRoot(), false));
        for (std::size_t i = 0; i < gun->GetChildCount(); ++i) {
            Node* c = gun->GetChild(i);
            EXPECT_EQ(c->GetIndex(), int(i));
            EXPECT_EQ(gun->GetNodeOrNull(c->GetName()), c);
        }
        for (Node* n : away) EXPECT_NE(gun->GetNodeOrNull(n->GetName()), n) << n->GetName();
    }
    for (Node* n : away) gun->AddChild(n);
    for (Node* n : pool) n->SetPooled(false);
}

// Children taken out of a crowded parent one by one (with nothing looking at the list in
// between), some from inside another child's exit handler, then children appended, inserted
// and moved: the list, the indices, the names, the notifications and the processing order are
// those of a plain ordered list at every point.
TEST(SceneTreeProcessOrder, ChildrenTakenOutOneByOneKeepTheListExact) {
    std::vector<std::string> log, physicsLog, exits; // (outlive the tree: exits are logged at its end)
    SceneTree tree;
    RandomGenerator rng(977);
    Node* parent = tree.GetRoot()->AddNew<Node>("Parent");
    std::vector<Node*> model; // what the list must be
    std::vector<Node*> pool;
    for (int i = 0; i < 120; ++i) {
        auto* n = new Recorded("N" + std::to_string(i), log, physicsLog);
        n->SetPooled(true);
        n->SetPhysicsProcess(true);
        n->SetProcessPriority(i % 4 == 0 ? -1 : 0);
        n->TreeExited.Connect([&exits, n] { exits.push_back(n->GetName()); });
        parent->AddChild(n);
        model.push_back(n);
        pool.push_back(n);
    }
    // Child 7 takes child 8 out with it as it leaves (in the random removals).
    bool armed = false;
    int nested = 0;
    pool[7]->TreeExiting.Connect([&] {
        if (armed && pool[8]->GetParent() == parent) parent->RemoveChild(pool[8]);
    });
    const auto expectList = [&] {
        ASSERT_EQ(parent->GetChildCount(), model.size());
        EXPECT_EQ(parent->GetChildren(), model);
        for (std::size_t i = 0; i < model.size(); ++i) {
            EXPECT_EQ(parent->GetChild(i), model[i]);
            EXPECT_EQ(model[i]->GetIndex(), int(i));
            EXPECT_EQ(parent->GetNodeOrNull(model[i]->GetName()), model[i]);
        }
    };
    const auto expectPhysicsOrder = [&] {
        std::vector<std::string> want;
        for (int priority : {-1, 0})
            for (Node* n : model)
                if (n->GetProcessPriority() == priority) want.push_back(n->GetName());
        physicsLog.clear();
        tree.Step(1.0 / 60);
        EXPECT_EQ(physicsLog, want);
    };
    std::vector<Node*> away;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        exits.clear();
        std::vector<std::string> wantExits;
        // Out in random order, 30 a round, nothing reading the list in between.
        armed = true;
        for (int k = 0; k < 30 && !model.empty(); ++k) {
            Node* n = model[std::size_t(rng.RandiRange(0, std::int64_t(model.size()) - 1))];
            wantExits.push_back(n->GetName());
            if (n == pool[7] && pool[8]->GetParent() == parent) {
                wantExits.insert(wantExits.end() - 1, pool[8]->GetName()); // it leaves inside 7's exit
                ++nested;
                std::erase(model, pool[8]);
                away.push_back(pool[8]);
            }
            std::erase(model, n);
            parent->RemoveChild(n);
            away.push_back(n);
        }
        armed = false;
        EXPECT_EQ(exits, wantExits);
        // Back at the end, holes or not, then processed in list order.
        for (std::size_t k = 0; k < away.size() / 2; ++k) {
            parent->AddChild(away[k]);
            model.push_back(away[k]);
        }
        away.erase(away.begin(), away.begin() + std::ptrdiff_t(away.size() / 2));
        expectPhysicsOrder();
        expectList();
        // With holes again: one in at a place, one moved, one taken out.
        Node* first = model.front();
        parent->RemoveChild(first);
        std::erase(model, first);
        Node* back = away.back();
        away.pop_back();
        parent->AddChild(back, 3);
        model.insert(model.begin() + 3, back);
        parent->RemoveChild(model[10]);
        away.push_back(model[10]);
        model.erase(model.begin() + 10);
        parent->MoveChild(model[5], 0);
        std::rotate(model.begin(), model.begin() + 5, model.begin() + 6);
        away.push_back(first);
        expectPhysicsOrder();
        expectList();
    }
    EXPECT_GT(nested, 0) << "child 8 left inside child 7's exit at least once";
    for (Node* n : away) parent->AddChild(n);
    for (Node* n : pool) n->SetPooled(false);
}

namespace {
// The mode a node runs by, found by walking up (independent of what the tree keeps).
ProcessMode WalkedMode(const Node* n) {
    for (; n; n = n->GetParent())
        if (n->GetProcessMode() != ProcessMode::Inherit) return n->GetProcessMode();
    return ProcessMode::Pausable;
}
bool RunsNow(const Node* n, bool paused) {
    switch (WalkedMode(n)) {
        case ProcessMode::Always: return true;
        case ProcessMode::Disabled: return false;
        case ProcessMode::WhenPaused: return paused;
        default: return !paused;
    }
}
// The nodes a fresh walk of the whole tree would run now, in its order: tree order, stably
// sorted by priority, less the nodes that the pause or their mode holds back.
std::vector<std::string> RunnableOrder(const Node* root, bool physics, bool paused) {
    std::vector<std::pair<int, std::string>> all;
    std::vector<const Node*> stack{root};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if ((physics ? n->IsPhysicsProcessing() : n->IsProcessing() && !n->IsProcessIdle()) && RunsNow(n, paused))
            all.emplace_back(n->GetProcessPriority(), n->GetName());
        const auto& c = n->GetChildren();
        for (auto it = c.rbegin(); it != c.rend(); ++it) stack.push_back(*it);
    }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& [priority, name] : all)
        if (name.rfind("N", 0) == 0) names.push_back(name);
    return names;
}
// Makes edits from inside the physics pass: nodes before it have run, nodes after it are yet to.
struct Meddler : Node {
    Meddler() : Node("Meddler") { SetPhysicsProcess(true); }
    std::function<void()> edit;
    int edits = 0;
    void PhysicsProcess(double) override {
        for (int i = 0; i < edits && edit; ++i) edit();
    }
};
} // namespace

// Random edits of a live tree, a few between frames and some from inside the physics pass:
// subtrees appended and put in at an index, children moved among their siblings, priorities
// changed, processing switched on and off on parents and on leaves, nodes resting and woken,
// process modes set and the tree paused, nodes taken out (kept for later), freed, freed at the end of the frame, deleted
// while attached, and taken-out subtrees added back. Every pass runs the nodes that a walk of
// the whole tree at its start gives, in its order; every node's kept mode is the walked one.
TEST(SceneTreeProcessOrder, RandomEditsKeepTheOrderOfAWalkOfTheWholeTree) {
    for (const std::uint64_t seed : {11u, 23u, 57u, 101u, 2024u, 31337u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<std::string> log, physicsLog;
        SceneTree tree;
        RandomGenerator rng(seed);
        int made = 0;
        const auto pick = [&](std::int64_t n) { return std::size_t(rng.RandiRange(0, n - 1)); };
        const auto priority = [&] { return int(rng.RandiRange(-2, 2)) * 5; };
        const auto fresh = [&] {
            auto n = std::make_unique<Recorded>("N" + std::to_string(made++), log, physicsLog);
            n->SetProcess(rng.Randf() < 0.6);
            n->SetPhysicsProcess(rng.Randf() < 0.6);
            if (rng.Randf() < 0.5) n->SetProcessPriority(priority());
            return n;
        };
        auto* meddler = tree.GetRoot()->AddNew<Meddler>();
        // Every node in the tree but the root and the meddler, in tree order, but for those due
        // to be freed.
        const auto inTree = [&] {
            std::vector<Node*> out, stack{tree.GetRoot()};
            while (!stack.empty()) {
                Node* n = stack.back();
                stack.pop_back();
                if (n->IsQueuedForDeletion() || n == meddler) continue;
                if (n != tree.GetRoot()) out.push_back(n);
                const auto& c = n->GetChildren();
                for (auto it = c.rbegin(); it != c.rend(); ++it) stack.push_back(*it);
            }
            return out;
        };
        std::vector<std::unique_ptr<Node>> away; // subtrees taken out, to come back
        const auto edit = [&] {
            std::vector<Node*> nodes = inTree();
            if (nodes.size() < 10) {
                tree.GetRoot()->AddChild(fresh());
                return;
            }
            Node* n = nodes[pick(std::int64_t(nodes.size()))];
            Node* parent = n->GetParent();
            const int siblings = int(parent->GetChildCount());
            switch (rng.RandiRange(0, 13)) {
                case 0: { // a subtree of two appended
                    auto top = fresh();
                    top->AddChild(fresh());
                    n->AddChild(std::move(top));
                    break;
                }
                case 1: n->AddChild(fresh(), int(rng.RandiRange(0, std::int64_t(n->GetChildCount())))); break;
                case 2: parent->MoveChild(n, int(rng.RandiRange(-1, siblings - 1))); break;
                case 3: parent->MoveChild(n, n->GetIndex()); break; // to where it is
                case 4: n->SetProcessPriority(priority()); break;
                case 5: { // a parent switched on and off, sometimes back on before the pass
                    Node* p = parent == tree.GetRoot() ? n : parent;
                    p->SetProcess(!p->IsProcessing());
                    if (rng.Randf() < 0.3) p->SetPhysicsProcess(!p->IsPhysicsProcessing());
                    if (rng.Randf() < 0.2) p->SetProcess(!p->IsProcessing());
                    break;
                }
                case 6: n->SetPhysicsProcess(!n->IsPhysicsProcessing()); break;
                case 7: away.push_back(parent->RemoveChild(n)); break;
                case 8:
                    if (rng.Randf() < 0.5)
                        n->Free();
                    else
                        n->QueueFree();
                    break;
                case 9: delete n; break; // deleted while attached
                case 10: { // a mode set, on a leaf or on a parent of many
                    static constexpr ProcessMode modes[] = {ProcessMode::Inherit, ProcessMode::Pausable,
                                                            ProcessMode::WhenPaused, ProcessMode::Always,
                                                            ProcessMode::Disabled};
                    n->SetProcessMode(modes[pick(5)]);
                    if (rng.Randf() < 0.15) tree.SetPaused(!tree.IsPaused());
                    break;
                }
                case 11: { // resting or woken, on a node switched on or off
                    auto* r = static_cast<Recorded*>(n);
                    r->SetProcessIdle(!r->IsProcessIdle());
                    break;
                }
                default:
                    if (!away.empty()) {
                        const std::size_t k = pick(std::int64_t(away.size()));
                        Node* back = away[k].release();
                        away.erase(away.begin() + std::ptrdiff_t(k));
                        n->AddChild(back, rng.Randf() < 0.5 ? -1 : 0);
                    }
                    break;
            }
        };
        meddler->edit = edit;
        for (int i = 0; i < 40; ++i) {
            std::vector<Node*> nodes = inTree();
            Node* parent = nodes.empty() || rng.Randf() < 0.2 ? tree.GetRoot() : nodes[pick(std::int64_t(nodes.size()))];
            parent->AddChild(fresh());
        }
        // The process pass follows the physics pass in the same frame: what it must run is taken
        // once the physics pass (and the meddler's edits in it) is over.
        std::vector<std::string> want;
        const Connection afterPhysics =
            tree.PhysicsTicked.Connect([&](double) { want = RunnableOrder(tree.GetRoot(), false, tree.IsPaused()); });
        for (int frame = 0; frame < 200; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const int edits = int(rng.RandiRange(1, 4));
            for (int e = 0; e < edits; ++e) edit();
            // In the physics pass as well, every other frame (the log of that pass is not checked).
            const bool meddling = frame % 2 == 1;
            meddler->edits = meddling ? int(rng.RandiRange(1, 3)) : 0;
            if (rng.Randf() < 0.3) tree.GetRoot()->MoveChild(meddler, int(pick(std::int64_t(tree.GetRoot()->GetChildCount()))));
            // (Taken before the frame: the nodes queued for freeing still run in it.)
            const std::vector<std::string> wantPhysics = RunnableOrder(tree.GetRoot(), true, tree.IsPaused());
            log.clear();
            physicsLog.clear();
            tree.Step(1.0 / 60);
            if (!meddling) {
                ASSERT_EQ(physicsLog, wantPhysics);
            }
            ASSERT_EQ(log, want);
            for (const Node* n : inTree()) {
                ASSERT_EQ(n->GetEffectiveProcessMode(), WalkedMode(n)) << n->GetName();
            }
        }
        tree.PhysicsTicked.Disconnect(afterPhysics);
    }
}

namespace {
// Wakes or lays to rest other nodes from inside the process pass.
struct Waker : Node {
    Waker(std::string name, std::vector<std::string>& log) : Node(std::move(name)), _Log(log) { SetProcess(true); }
    std::vector<std::pair<Recorded*, bool>> due;
    void Process(double) override {
        _Log.push_back(GetName());
        for (auto [node, idle] : std::exchange(due, {})) node->SetProcessIdle(idle);
    }

private:
    std::vector<std::string>& _Log;
};
} // namespace

// A resting node stays switched on and in its place: the pass passes it by; woken by a node that
// runs before it in the pass, it runs in that pass, and woken by one after it, from the next.
// Rest survives leaving the tree, a priority change and the list being compacted around it.
TEST(SceneTreeProcessOrder, ARestingNodeIsPassedByAndWokenInItsPlace) {
    SceneTree tree;
    std::vector<std::string> log, physicsLog;
    auto* before = tree.GetRoot()->AddNew<Waker>("NBefore", log);
    auto* resting = tree.GetRoot()->AddNew<Recorded>("NResting", log, physicsLog);
    auto* after = tree.GetRoot()->AddNew<Waker>("NAfter", log);
    resting->SetProcess(true);
    resting->SetPhysicsProcess(true);
    const auto frame = [&] {
        log.clear();
        physicsLog.clear();
        tree.Step(1.0 / 60);
        return log;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"NBefore", "NResting", "NAfter"}));
    resting->SetProcessIdle(true);
    EXPECT_EQ(frame(), (Names{"NBefore", "NAfter"}));
    EXPECT_TRUE(resting->IsProcessing());
    EXPECT_EQ(physicsLog, Names{"NResting"}) << "resting is for the process pass only";
    before->due = {{resting, false}};
    EXPECT_EQ(frame(), (Names{"NBefore", "NResting", "NAfter"}));
    // Laid to rest from before it, woken from after it: passed by in this pass, back in the next.
    before->due = {{resting, true}};
    after->due = {{resting, false}};
    EXPECT_EQ(frame(), (Names{"NBefore", "NAfter"}));
    EXPECT_EQ(frame(), (Names{"NBefore", "NResting", "NAfter"}));

    // Out of the tree and back, resting all along; then many siblings leave (the list is
    // compacted) and its priority changes: it still rests until woken.
    resting->SetProcessIdle(true);
    std::unique_ptr<Node> out = tree.GetRoot()->RemoveChild(resting);
    frame();
    tree.GetRoot()->AddChild(std::move(out));
    EXPECT_EQ(frame(), (Names{"NBefore", "NAfter"}));
    std::vector<Node*> crowd;
    for (int i = 0; i < 300; ++i) {
        auto* n = tree.GetRoot()->AddNew<Recorded>("X" + std::to_string(i), log, physicsLog);
        n->SetProcess(true);
        crowd.push_back(n);
    }
    frame();
    for (Node* n : crowd) n->Free();
    resting->SetProcessPriority(-5);
    EXPECT_EQ(frame(), (Names{"NBefore", "NAfter"}));
    after->due = {{resting, false}};
    frame();
    EXPECT_EQ(frame(), (Names{"NResting", "NBefore", "NAfter"}));
}

// A crowd as a match has it: parents with processing children (a creature's effects), new
// children arriving under the parents of one end of the crowd while those of the other end
// lose theirs, and pooled nodes leaving from anywhere and coming back at the end, some of a
// second priority. The arrivals keep using up the room near their places, so the list makes
// room again now and then; every pass still runs what a walk of the whole tree gives.
TEST(SceneTreeProcessOrder, ACrowdWhoseChildrenComeAndGoKeepsTheOrderOfAWalk) {
    for (const std::uint64_t seed : {5u, 77u, 4242u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<std::string> log, physicsLog;
        SceneTree tree;
        RandomGenerator rng(seed);
        int made = 0;
        const auto fresh = [&](bool physics) {
            auto* n = new Recorded("N" + std::to_string(made++), log, physicsLog);
            n->SetProcess(true);
            n->SetPhysicsProcess(physics);
            if (rng.Randf() < 0.2) n->SetProcessPriority(5);
            return n;
        };
        std::vector<Node*> parents;
        for (int i = 0; i < 150; ++i) {
            Node* p = tree.GetRoot()->AddChild(fresh(true));
            for (int c = 0; c < 3; ++c) p->AddChild(fresh(false));
            parents.push_back(p);
        }
        std::vector<Node*> pooled;
        for (int i = 0; i < 60; ++i) {
            Node* n = tree.GetRoot()->AddChild(fresh(true));
            n->SetPooled(true);
            pooled.push_back(n);
        }
        std::vector<Node*> away;
        for (int frame = 0; frame < 300; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            const std::int64_t third = std::int64_t(parents.size()) / 3;
            for (int k = 0; k < 8; ++k) parents[std::size_t(rng.RandiRange(0, third - 1))]->AddChild(fresh(false));
            for (int k = 0; k < 8; ++k) {
                Node* p = parents[std::size_t(rng.RandiRange(third, std::int64_t(parents.size()) - 1))];
                if (p->GetChildCount() > 0) p->GetChild(std::size_t(rng.RandiRange(0, std::int64_t(p->GetChildCount()) - 1)))->Free();
                else p->AddChild(fresh(false));
            }
            for (int k = 0; k < 3; ++k) {
                Node* n = pooled[std::size_t(rng.RandiRange(0, std::int64_t(pooled.size()) - 1))];
                if (n->GetParent()) {
                    tree.GetRoot()->RemoveChild(n);
                    away.push_back(n);
                }
            }
            if (!away.empty() && rng.Randf() < 0.8) {
                tree.GetRoot()->AddChild(away.back());
                away.pop_back();
            }
            if (frame % 50 == 49) parents[std::size_t(rng.RandiRange(0, third - 1))]->SetProcessPriority(5);
            const std::vector<std::string> wantPhysics = RunnableOrder(tree.GetRoot(), true, false);
            const std::vector<std::string> want = RunnableOrder(tree.GetRoot(), false, false);
            log.clear();
            physicsLog.clear();
            tree.Step(1.0 / 60);
            ASSERT_EQ(physicsLog, wantPhysics);
            ASSERT_EQ(log, want);
        }
        for (Node* n : away) tree.GetRoot()->AddChild(n);
        for (Node* n : pooled) n->SetPooled(false);
    }
}
