// Keeps each child at its minimum size, centred (or at the top-left corner when asked).
#pragma once

#include "Engine/UI/Container.h"

namespace Engine {

class CenterContainer : public Container {
public:
    explicit CenterContainer(std::string name = {});
    void SetUseTopLeft(bool on) {
        _TopLeft = on;
        QueueSort();
    }
    Vector2 GetMinimumSize() const override;

protected:
    void Sort() override;

private:
    bool _TopLeft = false;
};

} // namespace Engine
