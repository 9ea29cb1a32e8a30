// A node holding a Curve2D in its own coordinates; PathFollow2D children travel along it.
#pragma once

#include <memory>

#include "Engine/Canvas/Curve2D.h"
#include "Engine/Canvas/Node2D.h"

namespace Engine {

class Path2D : public Node2D {
public:
    explicit Path2D(std::string name = {}) : Node2D(name.empty() ? "Path2D" : std::move(name)) {}

    void SetCurve(std::shared_ptr<Curve2D> curve) { _Curve = std::move(curve); }
    // Never null: a path starts with an empty curve.
    const std::shared_ptr<Curve2D>& GetCurve() const { return _Curve; }

protected:
    bool DrawsItself() const override { return false; }

private:
    std::shared_ptr<Curve2D> _Curve = std::make_shared<Curve2D>();
};

} // namespace Engine
