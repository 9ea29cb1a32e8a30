#include "UI/Dialog/UpgradeDialog.h"

#include <memory>

#include "Engine/Resources/Layout.h"
#include "Engine/UI/Control.h"

namespace {
// An empty panel until the upgrade dialog is built.
std::unique_ptr<Engine::Node> BuildUpgradeDialog() { return std::make_unique<Engine::Control>("UpgradeDialog"); }
CLATTERMOOR_REGISTER_LAYOUT(UpgradeDialog::UpgradeDialogSceneResourcePath, BuildUpgradeDialog);
} // namespace
