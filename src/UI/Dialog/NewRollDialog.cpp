#include "UI/Dialog/NewRollDialog.h"

#include <memory>

#include "Engine/Resources/Layout.h"
#include "Engine/UI/Control.h"

namespace {
// An empty panel until the chest dialog is built.
std::unique_ptr<Engine::Node> BuildRollDialog() { return std::make_unique<Engine::Control>("RollDialog"); }
CLATTERMOOR_REGISTER_LAYOUT(NewRollDialog::RollDialogScene, BuildRollDialog);
} // namespace
