// The developer prompt that adds a carriage of a chosen kind and star level to the train: a
// key field, a star-level box (1 to 20), an Add button over a dimmed background. Escape or a
// click on the background closes it; Enter in the key field or Add adds the carriage; Tab
// moves from the key to the star level. A key outside the catalogue or a full train is
// toasted and the prompt closes either way. Closing clears the shell's dialog flag.
#pragma once

#include <memory>
#include <string>

#include "Engine/Core/Signal.h"
#include "UI/Dialog/ModalPrompt.h"

namespace Engine {
class Button;
class InputEvent;
class LineEdit;
class SpinBox;
} // namespace Engine
class TrainCarriage;

class CreateCarriagePrompt : public ModalPrompt {
public:
    static constexpr const char* LayoutPath = "UI/Dialog/CreateCarriagePrompt";
    static constexpr int MinStarLevel = 1, MaxStarLevel = 20;

    CreateCarriagePrompt();
    static void RegisterLayout();

    // Sets the dialog flag and opens the prompt on the main canvas (or `parent`), the key field
    // holding the given key, all of it selected. None when the layout or the canvas is missing.
    static CreateCarriagePrompt* Show(const std::string& default_carriage_key = {}, Engine::Node* parent = nullptr);

    // Adds a carriage of the field's key at the box's star level, then closes.
    void AddCarriage();
    void Close();

    Engine::LineEdit* KeyField = nullptr;
    Engine::SpinBox* StarLevel = nullptr;
    Engine::Button* AddButton = nullptr;

    // The key of the carriage added, and the carriage while it is still on the train (null
    // when adding it merged it into another).
    std::string AddedKey;
    Engine::Signal<TrainCarriage*> Added;
    Engine::Signal<> Closed;

protected:
    void Ready() override;
    void Input(Engine::InputEvent& event) override;

private:
    void OnKeyChanged();
    void OnKeyInput(Engine::InputEvent* event);
    bool _Closed = false;
    bool _Editing = false;
};
