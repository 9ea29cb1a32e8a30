// A rectangle filled with one colour.
#pragma once

#include "Engine/UI/Control.h"

namespace Engine {

class ColorRect : public Control {
public:
    explicit ColorRect(std::string name = {}, Color color = Colors::White);
    // Asks for a redraw on every call, even when the colour stays the same.
    void SetColor(Color color) {
        _Color = color;
        QueueRedraw();
    }
    Color GetColor() const { return _Color; }
    // Goes through SetColor, so a change made by property name is redrawn too.
    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

protected:
    void DrawControl(Painter& painter) override;

private:
    Color _Color;
};

} // namespace Engine
