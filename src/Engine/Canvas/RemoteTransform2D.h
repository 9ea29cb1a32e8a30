// Copies its own global transform (position, rotation, scale, each switchable) onto another
// node each frame, so the other node follows it without being its child.
#pragma once

#include "Engine/Canvas/Node2D.h"

namespace Engine {

class RemoteTransform2D : public Node2D {
public:
    explicit RemoteTransform2D(std::string name = {});

    // Path relative to this node.
    void SetRemotePath(std::string path) { _Path = std::move(path); _Target.Reset(); }
    const std::string& GetRemotePath() const { return _Path; }
    void SetUpdatePosition(bool on) { _UpdatePosition = on; }
    void SetUpdateRotation(bool on) { _UpdateRotation = on; }
    void SetUpdateScale(bool on) { _UpdateScale = on; }
    // Copy now (Process does it every frame).
    void ForceUpdate();

protected:
    bool DrawsItself() const override { return false; }
    void EnterTree() override { SetProcess(true); }
    void Process(double) override { ForceUpdate(); }

private:
    std::string _Path;
    WeakRef<Node> _Target;
    bool _UpdatePosition = true, _UpdateRotation = true, _UpdateScale = true;
};

} // namespace Engine
