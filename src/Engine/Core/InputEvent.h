// Base of every input event the tree delivers. The input layer (src/Engine/Input) derives the
// concrete kinds; the tree only needs to know whether a receiver has handled the event.
#pragma once

namespace Engine {

class InputEvent {
public:
    virtual ~InputEvent() = default;
    bool IsHandled() const { return _Handled; }
    void SetHandled() { _Handled = true; }
    void ResetHandled() { _Handled = false; }

private:
    bool _Handled = false;
};

} // namespace Engine
