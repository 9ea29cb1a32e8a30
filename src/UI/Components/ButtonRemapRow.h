// One row of the rebinding tabs: the action's name on the left and its rebinding button on the
// right. The label is the action's label key ("UI_REMAP_" and the action in upper case) unless
// an explicit text is given.
#pragma once

#include <string>

#include "Engine/UI/BoxContainer.h"
#include "UI/Components/RemapButton.h"

namespace Engine {
class Label;
}

class ButtonRemapRow : public Engine::HBoxContainer {
public:
    explicit ButtonRemapRow(std::string name = "ButtonRemapRow");

    // Shown in place of the action's label key when not empty.
    void SetLabelText(std::string text);
    const std::string& GetLabelText() const { return _LabelText; }
    void SetAction(std::string action);
    const std::string& GetAction() const;
    void SetType(RemapButton::InputType type);
    // Keyboard while there is no button.
    RemapButton::InputType GetType() const;

    static std::string GetLabelByAction(const std::string& action);
    bool SaveChanges();

    RemapButton* GetButton() const { return _Button; }
    Engine::Label* GetLabel() const { return _Label; }

private:
    void RefreshLabel();

    std::string _LabelText;
    Engine::Label* _Label = nullptr;
    RemapButton* _Button = nullptr;
};
