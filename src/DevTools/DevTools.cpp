// Installing the developer tools; see DevTools.h.
#include "DevTools/DevTools.h"

#include <algorithm>
#include <memory>

#include "DevTools/LargeNumberTesting.h"
#include "Engine/Resources/Layout.h"

namespace DevTools {

void Install() {
    Engine::LayoutRegistry::Get().Register(LargeNumberTesting::LayoutPath,
                                           [] { return std::make_unique<LargeNumberTesting>(); });
    // The developer hotkeys and the run-start hook come with the developer dialogs.
}

const std::vector<std::string>& DeveloperLayoutPaths() {
    static const std::vector<std::string> paths = {LargeNumberTesting::LayoutPath};
    return paths;
}

bool IsDeveloperLayout(const std::string& path) {
    const auto& paths = DeveloperLayoutPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

} // namespace DevTools
