// Base of every input event the tree delivers: a handled flag that stops delivery.
// Placeholder until the tree's own definition lands; the kinds derive from it in Engine/Input.
#pragma once

namespace Engine {

class InputEvent {
public:
    virtual ~InputEvent() = default;
    bool IsHandled() const { return _Handled; }
    void SetHandled(bool handled = true) { _Handled = handled; }

private:
    bool _Handled = false;
};

} // namespace Engine
