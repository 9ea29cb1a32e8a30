// A number box: a Range shown in an inner LineEdit with step arrows on its right. Typed
// numbers are taken on Enter or when the field loses the focus (clamped and snapped to the
// step; anything that is not a number puts the old value back). "ui_up"/"ui_down", the wheel
// and clicks on the arrows step the value. Theme type "SpinBox": icons "up", "down".
#pragma once

#include "Engine/UI/LineEdit.h"
#include "Engine/UI/Range.h"

namespace Engine {

class SpinBox : public Range {
public:
    static constexpr float ArrowWidth = 16.0f;

    explicit SpinBox(std::string name = {});

    LineEdit* GetLineEdit() const { return _Edit; }
    void SetSuffix(std::string suffix);
    // Reads the inner field now (as Enter does).
    void Apply();

    Vector2 GetMinimumSize() const override;

protected:
    void GuiInput(InputEvent& event) override;
    void DrawControl(Painter& painter) override;
    void OnValueChanged() override;
    void OnResized() override;

private:
    void ShowValue();
    double KeyStep() const { return GetStep() > 0 ? GetStep() : 1.0; }
    LineEdit* _Edit;
    std::string _Suffix;
};

} // namespace Engine
