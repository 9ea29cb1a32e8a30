// A filled polygon in the node's coordinates: flat colour, or textured with a UV per point
// (in texture pixels; without UVs the points themselves are used). Property: "color".
#pragma once

#include <vector>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Canvas/Texture.h"

namespace Engine {

class Polygon2D : public Node2D {
public:
    explicit Polygon2D(std::string name = {});

    void SetPolygon(std::vector<Vector2> points) { _Points = std::move(points); }
    const std::vector<Vector2>& GetPolygon() const { return _Points; }
    void SetUv(std::vector<Vector2> uv) { _Uv = std::move(uv); }
    void SetColor(Color c) { _Color = c; }
    Color GetColor() const { return _Color; }
    void SetTexture(TexturePtr t) { _Texture = std::move(t); }

    std::optional<Rect2> GetDrawRect() const override;
    bool SetProperty(std::string_view name, const Variant& value) override;
    Variant GetProperty(std::string_view name) const override;

protected:
    void Draw(Painter& painter) override;

private:
    std::vector<Vector2> _Points;
    std::vector<Vector2> _Uv;
    Color _Color = Colors::White;
    TexturePtr _Texture;
};

} // namespace Engine
