// A plain panel: draws the theme's "panel" style box over its rectangle.
#pragma once

#include "Engine/UI/Control.h"

namespace Engine {

class Panel : public Control {
public:
    explicit Panel(std::string name = {});

protected:
    void DrawControl(Painter& painter) override;
};

} // namespace Engine
