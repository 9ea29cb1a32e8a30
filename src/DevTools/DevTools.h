// The developer tools of developer builds: installing them registers the developer layouts and
// fills the game's developer hooks. The shell calls Install in developer builds only (tests
// call it where they need the tools). This library is not linked whole, so nothing in it may
// rely on a static initialiser to register itself.
#pragma once

#include <string>
#include <vector>

namespace DevTools {

void Install();
// The layouts a developer build may open in place of the main menu (--dev-scene).
const std::vector<std::string>& DeveloperLayoutPaths();
bool IsDeveloperLayout(const std::string& path);

} // namespace DevTools
