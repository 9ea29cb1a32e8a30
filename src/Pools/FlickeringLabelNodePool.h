// The match's pool of floating damage-number labels (a child of the game scene), one free list
// and one lease list per label animation. It makes 20 labels of each of the six animations at
// the end of its first frame in the world, so the first bursts of numbers build nothing, makes
// more on demand up to 50 leased labels of one animation, and then lends none. Labels stay
// children of the pool throughout; the caller places, colours and shows them, and a label hands
// itself back when its display ends (Reset parks it hidden).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Resources/Layout.h"

namespace Engine {
class Control;
} // namespace Engine
class FlickeringLabelNodePool;

// What a label of the pool offers; the label layout's root is a control that derives from it.
class PooledLabel {
public:
    virtual ~PooledLabel() = default;
    // The pool and the animation the label belongs to (set with its defaults).
    virtual void SetPool(FlickeringLabelNodePool* pool, const std::string& animation) = 0;
    virtual const std::string& AnimationName() const = 0;
    // Hidden, empty text, scale 1, parked off the screen.
    virtual void Reset() = 0;

private:
    friend class FlickeringLabelNodePool;
    std::size_t _LeaseSlot = 0;
    bool _Leased = false;
};

class FlickeringLabelNodePool : public Engine::Node {
public:
    static constexpr const char* LabelLayoutPath = "UI/Components/FlickeringLabel";
    static constexpr std::size_t InitialCapacity = 20;
    static constexpr std::size_t MaxCapacity = 50;
    // "" is the label without an animation.
    static constexpr std::array<std::string_view, 6> FlickeringLabelAnimations{
        "", "flicker", "flicker_red_1", "flicker_red_2", "flicker_red_3", "flicker_red_4"};

    FlickeringLabelNodePool();

    // A label of the animation, or none: with 50 of them leased and none back, or for a key
    // without a pool (logged).
    Engine::Control* Acquire(std::string_view animation);
    template <class T>
    T* AcquireAs(std::string_view animation) {
        return dynamic_cast<T*>(Acquire(animation));
    }
    // Back onto its animation's free list, reset. False (logged) for a label not leased here.
    bool Relinquish(Engine::Control* label);
    // The damage-number look (default theme, type variation "DamagePopupNumber", draw order 25,
    // white, scale 1, hidden) and this pool with the animation.
    void SetLabelDefaults(Engine::Control* label, std::string_view animation);

    std::size_t FreeCount(std::string_view animation) const;
    std::size_t LeasedCount(std::string_view animation) const;

    // The label layout, shared by every pool.
    static std::shared_ptr<Engine::Layout> FlickeringLabelScene;

protected:
    void EnterTree() override;

private:
    struct Entry {
        Engine::Control* control;
        PooledLabel* label;
    };
    static int KeyIndex(std::string_view animation);
    void SetUp();
    // A new label of the animation with its defaults, a child of the pool; none when the layout
    // cannot be had or its root is no pooled label.
    Entry Make(int key);

    std::array<std::vector<Entry>, FlickeringLabelAnimations.size()> _LabelPools;
    std::array<std::vector<Entry>, FlickeringLabelAnimations.size()> _LabelLeases;
    bool _SetUpDone = false;
};
