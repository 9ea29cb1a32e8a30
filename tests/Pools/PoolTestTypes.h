// Test-only pooled types: a shot that knows its node pool, a plain node that does not, and a
// damage-number label; each with a layout registered under a test path (the label under the
// label pool's own path, and the shot under the projectile pools' paths when a test asks).
#pragma once

#include <string>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Label.h"
#include "Pools/FlickeringLabelNodePool.h"
#include "Pools/NodePool.h"

namespace PoolTest {

class Shot : public Engine::Node2D, public NodePoolMember {
public:
    Shot() : Engine::Node2D("Shot") {}
    void SetPool(NodePool* pool) override {
        ++SetPoolCalls;
        Owner = pool;
    }
    int SetPoolCalls = 0;
    NodePool* Owner = nullptr;
};

class DamageLabel : public Engine::Label, public PooledLabel {
public:
    DamageLabel() : Engine::Label("DamageLabel") {}
    void SetPool(FlickeringLabelNodePool* pool, const std::string& animation) override {
        Owner = pool;
        _Animation = animation;
    }
    const std::string& AnimationName() const override { return _Animation; }
    void Reset() override {
        Hide();
        SetText("");
        SetScale({1.0f, 1.0f});
        SetPosition({-999.0f, -999.0f});
    }
    FlickeringLabelNodePool* Owner = nullptr;

private:
    std::string _Animation;
};

inline constexpr const char* ShotLayout = "Tests/Pools/Shot";
inline constexpr const char* PlainLayout = "Tests/Pools/Plain";

// Registers the test layouts (the shot also under `alsoAs`, when given).
inline void RegisterLayouts(const char* alsoAs = nullptr) {
    auto& registry = Engine::LayoutRegistry::Get();
    const auto shot = [] { return std::unique_ptr<Engine::Node>(std::make_unique<Shot>()); };
    registry.Register(ShotLayout, shot);
    if (alsoAs) registry.Register(alsoAs, shot);
    registry.Register(PlainLayout, [] { return std::make_unique<Engine::Node2D>("Plain"); });
    registry.Register(FlickeringLabelNodePool::LabelLayoutPath,
                      [] { return std::unique_ptr<Engine::Node>(std::make_unique<DamageLabel>()); });
}

inline std::shared_ptr<Engine::Layout> Layout(const char* path) {
    auto layout = Engine::LayoutRegistry::Get().Make(path);
    if (layout) layout->SetPath(path);
    return layout;
}

} // namespace PoolTest
