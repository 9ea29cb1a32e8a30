/*
 * Lends out label nodes made from one shared layout and takes them back, with a free list and a
 * lease list for each animation, both found through KeyIndex. Entering the tree defers SetUp,
 * which fills the free lists; Acquire moves an entry from free to leased, or has Make build one,
 * and Relinquish moves it back. A label's lease flag and slot must agree with its place in the
 * lease list, since Relinquish refuses a label when they differ. Being returned does not change a
 * label's parent.
 */
#include "Pools/FlickeringLabelNodePool.h"

#include <chrono>

#include "Engine/Core/Deferred.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/Theme.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("FlickeringLabelNodePool");
    return log;
}
} // namespace

std::shared_ptr<Engine::Layout> FlickeringLabelNodePool::FlickeringLabelScene;

FlickeringLabelNodePool::FlickeringLabelNodePool() : Engine::Node("flicker_label_pool") {
    // The callback holds no pool, so it may arrive after this one is gone. A failed load leaves
    // the pointer null, and Make then loads the layout directly.
    if (!FlickeringLabelScene) {
        (void)Global::Resources().Stream(LabelLayoutPath, [](const Engine::ResourcePtr& resource, ErrorCode err) {
            if (err == ErrorCode::Ok) FlickeringLabelScene = std::dynamic_pointer_cast<Engine::Layout>(resource);
        });
    }
}

// The position in FlickeringLabelAnimations is also the index into both list arrays:
// "flicker_red_2" gives 3. The empty name is a real key, 0; -1 alone means unknown.
int FlickeringLabelNodePool::KeyIndex(std::string_view animation) {
    for (std::size_t i = 0; i < FlickeringLabelAnimations.size(); ++i)
        if (FlickeringLabelAnimations[i] == animation) return static_cast<int>(i);
    return -1;
}

void FlickeringLabelNodePool::EnterTree() {
    if (_SetUpDone) return;
    Engine::CallDeferred([self = Engine::WeakRef<FlickeringLabelNodePool>(this)] {
        if (FlickeringLabelNodePool* pool = self.Get()) pool->SetUp();
    });
}

void FlickeringLabelNodePool::SetUp() {
    // The pool can enter the tree twice before the first deferred call runs; the second call ends
    // here and makes no second batch.
    if (_SetUpDone) return;
    _SetUpDone = true;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t key = 0; key < FlickeringLabelAnimations.size(); ++key) {
        _LabelPools[key].reserve(MaxCapacity);
        _LabelLeases[key].reserve(MaxCapacity);
        for (std::size_t i = 0; i < InitialCapacity; ++i) {
            const Entry made = Make(static_cast<int>(key));
            // The flag is already set, so a failed fill is not repeated. Acquire still tries Make
            // whenever it finds a free list empty.
            if (!made.control) return;
            _LabelPools[key].push_back(made);
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Logger().Debug("Took {:.2f}ms to instantiate flickering label pool", ms);
}

FlickeringLabelNodePool::Entry FlickeringLabelNodePool::Make(int key) {
    if (!FlickeringLabelScene) {
        FlickeringLabelScene = Global::Resources().GetAs<Engine::Layout>(LabelLayoutPath);
        if (!FlickeringLabelScene) {
            Logger().Error("Failed to load the label scene: {}", LabelLayoutPath);
            return {nullptr, nullptr};
        }
    }
    std::unique_ptr<Engine::Node> node = FlickeringLabelScene->Instantiate();
    // PooledLabel is no node type, so the root is cast twice, and both pointers are taken before
    // the node is handed to AddChild. On failure the unique_ptr frees the node.
    auto* control = dynamic_cast<Engine::Control*>(node.get());
    auto* label = dynamic_cast<PooledLabel*>(node.get());
    if (!control || !label) {
        Logger().Error("{} is not a pooled label", LabelLayoutPath);
        return {nullptr, nullptr};
    }
    // Set before AddChild, so the label is hidden and knows its pool by the time it joins the
    // tree.
    SetLabelDefaults(control, FlickeringLabelAnimations[static_cast<std::size_t>(key)]);
    AddChild(std::move(node));
    return {control, label};
}

void FlickeringLabelNodePool::SetLabelDefaults(Engine::Control* control, std::string_view animation) {
    if (!control) return;
    control->SetTheme(Engine::Theme::Default());
    control->SetThemeTypeVariation("DamagePopupNumber");
    control->SetZIndex(Global::Z_DamageNumbers);
    control->SetModulate(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    control->SetScale({1.0f, 1.0f});
    control->Hide();
    if (auto* label = dynamic_cast<PooledLabel*>(control)) label->SetPool(this, std::string(animation));
}

Engine::Control* FlickeringLabelNodePool::Acquire(std::string_view animation) {
    const int key = KeyIndex(animation);
    if (key < 0) {
        Logger().Error("No label pool for the animation '{}'", animation);
        return nullptr;
    }
    auto& free = _LabelPools[static_cast<std::size_t>(key)];
    auto& leases = _LabelLeases[static_cast<std::size_t>(key)];
    Entry entry{nullptr, nullptr};
    if (free.empty()) {
        // The free list is empty here, so this also limits building: with 49 leased one more is
        // made, with 50 the caller gets null and nothing is logged.
        if (leases.size() >= MaxCapacity) return nullptr;
        entry = Make(key);
        if (!entry.control) return nullptr;
    } else {
        entry = free.back();
        free.pop_back();
    }
    entry.label->_Leased = true;
    // Read before the push, so the size is the index the entry is about to take.
    entry.label->_LeaseSlot = leases.size();
    leases.push_back(entry);
    return entry.control;
}

bool FlickeringLabelNodePool::Relinquish(Engine::Control* control) {
    auto* label = dynamic_cast<PooledLabel*>(control);
    const int key = label ? KeyIndex(label->AnimationName()) : -1;
    auto* leases = key >= 0 ? &_LabelLeases[static_cast<std::size_t>(key)] : nullptr;
    // The tests run in this order because each later one relies on the earlier: the slot is
    // compared with the list size before it is used as an index. The last test refuses a label
    // whose slot holds another label, such as one leased from a different pool.
    if (!label || !leases || !label->_Leased || label->_LeaseSlot >= leases->size() ||
        (*leases)[label->_LeaseSlot].label != label) {
        Logger().Error("This label was never leased!");
        return false;
    }
    // The last lease fills the gap, so nothing else shifts: returning B from A, B, C, D leaves A,
    // D, C, with D's slot now 1. Returning the last entry just writes it onto itself.
    const std::size_t slot = label->_LeaseSlot;
    (*leases)[slot] = leases->back();
    (*leases)[slot].label->_LeaseSlot = slot;
    leases->pop_back();
    label->_Leased = false;
    _LabelPools[static_cast<std::size_t>(key)].push_back({control, label});
    // Reset runs once the lists and the flag are settled, so a second return from inside it would
    // be refused.
    label->Reset();
    return true;
}

std::size_t FlickeringLabelNodePool::FreeCount(std::string_view animation) const {
    const int key = KeyIndex(animation);
    return key < 0 ? 0 : _LabelPools[static_cast<std::size_t>(key)].size();
}

std::size_t FlickeringLabelNodePool::LeasedCount(std::string_view animation) const {
    const int key = KeyIndex(animation);
    return key < 0 ? 0 : _LabelLeases[static_cast<std::size_t>(key)].size();
}
