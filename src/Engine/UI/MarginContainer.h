// Keeps its children inside margins taken from the theme constants "margin_left",
// "margin_top", "margin_right" and "margin_bottom"; every child fills the inner rectangle
// (as its size flags allow).
#pragma once

#include "Engine/UI/Container.h"

namespace Engine {

class MarginContainer : public Container {
public:
    explicit MarginContainer(std::string name = {});
    // Sets all four margins as overrides of this control.
    void SetMarginAll(int margin);
    Vector2 GetMinimumSize() const override;

protected:
    void Sort() override;
};

} // namespace Engine
