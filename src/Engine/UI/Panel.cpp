/*
 * Fills its whole rectangle with the theme's "panel" style box, or draws nothing if there is none.
 */
#include "Engine/UI/Panel.h"

#include "Engine/UI/StyleBox.h"

namespace Engine {

Panel::Panel(std::string name) : Control(name.empty() ? "Panel" : std::move(name)) { SetThemeTypes("Panel"); }

void Panel::DrawControl(Painter& painter) {
    if (const StyleBoxPtr style = GetThemeStylebox("panel")) style->Draw(painter, Rect2({0, 0}, GetSize()));
}

} // namespace Engine
