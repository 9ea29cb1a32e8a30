// Boxes: children in a row (HBoxContainer) or a column (VBoxContainer) with the theme
// constant "separation" between them. Children that expand share the free space by their
// stretch ratios (a child whose share is below its minimum keeps its minimum and leaves the
// sharing); without expanding children the row sits at the box's alignment.
#pragma once

#include "Engine/UI/Container.h"

namespace Engine {

class BoxContainer : public Container {
public:
    BoxContainer(std::string name, bool vertical);
    bool IsVertical() const { return _Vertical; }
    void SetAlignment(BoxAlignment alignment);
    BoxAlignment GetAlignment() const { return _Alignment; }
    Vector2 GetMinimumSize() const override;

protected:
    void Sort() override;

private:
    bool _Vertical;
    BoxAlignment _Alignment = BoxAlignment::Begin;
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(name.empty() ? "HBoxContainer" : std::move(name), false) {}
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(name.empty() ? "VBoxContainer" : std::move(name), true) {}
};

} // namespace Engine
