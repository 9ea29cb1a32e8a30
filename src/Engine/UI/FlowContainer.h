// Children in rows that wrap when the next one would not fit (HFlowContainer; VFlowContainer
// wraps columns). Within a row, children that expand share the row's free space by their
// stretch ratios. Theme constants "h_separation" and "v_separation". The minimum size is the
// largest child across and, along the wrapping axis, what the current width needs.
#pragma once

#include "Engine/UI/Container.h"

namespace Engine {

class FlowContainer : public Container {
public:
    FlowContainer(std::string name, bool vertical);
    Vector2 GetMinimumSize() const override;
    int GetLineCount() const { return _Lines; }
    void SetAlignment(BoxAlignment alignment);

protected:
    void Sort() override;

private:
    // Lays out (or, with apply false, only measures) for a given extent; returns the extent
    // across lines.
    float Flow(float extent, bool apply);
    bool _Vertical;
    BoxAlignment _Alignment = BoxAlignment::Begin;
    int _Lines = 0;
    float _LastAcross = -1.0f;
};

class HFlowContainer : public FlowContainer {
public:
    explicit HFlowContainer(std::string name = {}) : FlowContainer(name.empty() ? "HFlowContainer" : std::move(name), false) {}
};

class VFlowContainer : public FlowContainer {
public:
    explicit VFlowContainer(std::string name = {}) : FlowContainer(name.empty() ? "VFlowContainer" : std::move(name), true) {}
};

} // namespace Engine
