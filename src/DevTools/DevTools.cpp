// Installing the developer tools; see DevTools.h.
#include "DevTools/DevTools.h"

#include <algorithm>
#include <memory>

#include "DevTools/ChestPriceCurveViewer.h"
#include "DevTools/ChooseFirstSuperBossDialog.h"
#include "DevTools/CompressedJSONEditor.h"
#include "DevTools/CreateCarriagePrompt.h"
#include "DevTools/DeveloperHotkeys.h"
#include "DevTools/LargeNumberTesting.h"
#include "DevTools/QuickTextPrompt.h"
#include "DevTools/StatsFileViewer.h"
#include "Engine/Resources/Layout.h"
#include "Global/DeveloperHooks.h"

namespace DevTools {

// Both hooks are set by plain assignment, so whatever they held before is replaced, not chained.
void Install() {
    Engine::LayoutRegistry::Get().Register(LargeNumberTesting::LayoutPath,
                                           [] { return std::make_unique<LargeNumberTesting>(); });
    ChestPriceCurveViewer::RegisterLayout();
    CompressedJSONEditor::RegisterLayout();
    StatsFileViewer::RegisterLayout();
    QuickTextPrompt::RegisterLayout();
    CreateCarriagePrompt::RegisterLayout();
    ChooseFirstSuperBossDialog::RegisterLayout();
    // A run in a developer build starts with the choice of its first boss.
    DeveloperHooks::RunStarted = [] { ChooseFirstSuperBossDialog::Show(); };
    // The result is passed back through the hook, so its caller learns whether a shortcut took the
    // press.
    DeveloperHooks::KeyPressed = [](const Engine::InputEventKey& key) { return DeveloperHotkeys::OnKeyPressed(key); };
}

const std::vector<std::string>& DeveloperLayoutPaths() {
    // The text prompt, the carriage prompt and the boss dialog are registered by Install but left
    // out here, so IsDeveloperLayout answers false for their paths. The list is static because
    // callers receive a reference to it.
    static const std::vector<std::string> paths = {LargeNumberTesting::LayoutPath, ChestPriceCurveViewer::LayoutPath,
                                                   CompressedJSONEditor::LayoutPath, StatsFileViewer::LayoutPath};
    return paths;
}

bool IsDeveloperLayout(const std::string& path) {
    // The match is on the exact path: a different spelling or a trailing character makes it fail.
    const auto& paths = DeveloperLayoutPaths();
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

} // namespace DevTools
