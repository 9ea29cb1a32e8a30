// A container that draws the theme's "panel" style box and keeps its children inside the
// style box's content margins.
#pragma once

#include "Engine/UI/Container.h"

namespace Engine {

class PanelContainer : public Container {
public:
    explicit PanelContainer(std::string name = {});
    Vector2 GetMinimumSize() const override;

protected:
    void Sort() override;
    void DrawControl(Painter& painter) override;
};

} // namespace Engine
