// Layouts: the game's scene descriptions are C++ builder functions registered under a
// resource path ("Scenes/GameScene", "UI/Dialog/..."). A Layout resource instances a fresh
// subtree each time, exactly as a stored scene file would.
//
// Registration: CLATTERMOOR_REGISTER_LAYOUT("UI/Dialog/Thing", BuildThing) at namespace scope in
// the layout's own .cpp. The registry is created on first use, so registration order between
// files does not matter (the game library is linked whole so every registration runs).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Resources/Resource.h"

namespace Engine {

using LayoutBuilder = std::function<std::unique_ptr<Node>()>;

class Layout : public Resource {
public:
    explicit Layout(LayoutBuilder builder) : _Builder(std::move(builder)) {}
    // A fresh instance of the layout's subtree (nullptr when the builder fails).
    std::unique_ptr<Node> Instantiate() const;
    template <class T>
    std::unique_ptr<T> InstantiateAs() const {
        auto node = Instantiate();
        if (auto* typed = dynamic_cast<T*>(node.get())) {
            node.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

private:
    LayoutBuilder _Builder;
};

class LayoutRegistry {
public:
    static LayoutRegistry& Get();
    // Registers (or replaces) the builder of a path.
    void Register(const std::string& path, LayoutBuilder builder);
    bool Has(const std::string& path) const { return _Builders.count(path) != 0; }
    std::shared_ptr<Layout> Make(const std::string& path) const;
    std::vector<std::string> GetPaths() const;

private:
    std::map<std::string, LayoutBuilder> _Builders;
};

struct LayoutRegistration {
    LayoutRegistration(const char* path, LayoutBuilder builder) {
        LayoutRegistry::Get().Register(path, std::move(builder));
    }
};

#define CLATTERMOOR_LAYOUT_CONCAT2(a, b) a##b
#define CLATTERMOOR_LAYOUT_CONCAT(a, b) CLATTERMOOR_LAYOUT_CONCAT2(a, b)
#define CLATTERMOOR_REGISTER_LAYOUT(path, builder) \
    static const ::Engine::LayoutRegistration CLATTERMOOR_LAYOUT_CONCAT(g_LayoutRegistration_, __LINE__)(path, builder)

} // namespace Engine
