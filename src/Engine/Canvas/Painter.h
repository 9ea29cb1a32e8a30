// What canvas items draw into: shapes, pictures, text and effects in an item's own
// coordinates, turned into triangles on the CPU and collected into as few
// SDL_RenderGeometry batches as the order allows (a batch ends when the texture, blend mode or
// clip changes). Coordinates passed in are local; SetTransform gives the item's transform to
// the design-size canvas. Effects come from the current material (Material.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "Engine/Canvas/Font.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/RenderDevice.h"
#include "Engine/Canvas/Texture.h"

namespace Engine {

class Painter {
public:
    explicit Painter(RenderDevice& device);

    RenderDevice& Device() { return _Device; }
    // Clears (when a device is present), resets the counters and the state.
    void BeginFrame(Color clear);
    void EndFrame();
    // Submits the open batch.
    void Flush();

    void SetTransform(const Transform2D& transform) { _Transform = transform; }
    const Transform2D& GetTransform() const { return _Transform; }
    void SetModulate(Color modulate) { _Modulate = modulate; }
    Color GetModulate() const { return _Modulate; }
    void SetMaterial(const Material* material) { _Material = material; }
    void SetBlendMode(BlendMode blend) { _Blend = blend; }
    // Clip rectangles in canvas coordinates; nested clips intersect.
    void PushClip(Rect2 canvasRect);
    void PopClip();
    // The canvas area that is visible (culling).
    void SetViewRect(Rect2 rect) { _View = rect; }
    Rect2 ViewRect() const { return _View; }
    // Whether a local rectangle, transformed, touches the view.
    bool IsVisible(Rect2 local) const;

    // region: pixels of the texture; a zero size means the whole texture.
    void DrawTexture(const TexturePtr& texture, Vector2 position, Color color = Colors::White);
    void DrawTextureRect(const TexturePtr& texture, Rect2 destination, Rect2 region = {}, Color color = Colors::White,
                         bool flipH = false, bool flipV = false);
    void DrawRect(Rect2 rect, Color color, bool filled = true, float width = 1.0f);
    void DrawLine(Vector2 from, Vector2 to, Color color, float width = 1.0f);
    void DrawPolyline(const Vector2* points, int count, Color color, float width = 1.0f, bool closed = false);
    void DrawCircle(Vector2 center, float radius, Color color, bool filled = true, float width = 1.0f);
    // Angles in radians, from start to end; segments 0 picks a count from the size.
    void DrawArc(Vector2 center, float radius, float startAngle, float endAngle, int segments, Color color,
                 float width = 1.0f);
    // Simple polygon (convex or concave, no self-crossing); uvs in texture pixels.
    void DrawPolygon(const Vector2* points, int count, Color color, const TexturePtr& texture = nullptr,
                     const Vector2* uvs = nullptr);
    // Raw triangles: uvs normalised 0..1; colors may be null (white).
    void DrawTriangles(Texture* texture, const Vector2* points, const Vector2* uvs, const Color* colors, int count,
                       const int* indices, int indexCount);
    // Text at its layout's top-left corner.
    void DrawText(const TextLayout& layout, Vector2 position, Color color, Color outlineColor = Colors::Black);
    void DrawString(Font& font, Vector2 position, std::string_view text, int size, Color color,
                    const TextLayoutOptions& options = {});
    // A bar filled from the left (or the right) by ratio 0..1 over its background.
    void DrawProgressBar(Rect2 rect, float ratio, Color background, Color fill, bool fromRight = false);

    // Batches submitted this frame.
    int BatchCount() const { return _Batches; }
    // With change tracking on, a hash of everything submitted this frame (low-processor mode
    // skips presenting a frame equal to the last one).
    void SetTrackChanges(bool on) { _TrackChanges = on; }
    std::uint64_t FrameHash() const { return _Hash; }

private:
    void Use(Texture* texture, BlendMode blend);
    SDL_Color ToSdl(Color c) const;
    // Adds transformed vertices; returns the index of the first.
    int AddVertex(Vector2 local, Vector2 uv, SDL_Color color);
    void AddQuad(const Vector2 p[4], const Vector2 uv[4], SDL_Color color);
    void DrawTextureQuad(Texture* texture, Rect2 dst, Rect2 uv, Color color, bool flipH, bool flipV);
    void DrawRing(Vector2 center, float inner, float outer, float start, float end, int segments, SDL_Color color);
    void DrawShockwave(Rect2 rect);
    int SegmentsFor(float radius, float sweep) const;

    RenderDevice& _Device;
    Transform2D _Transform;
    Color _Modulate = Colors::White;
    const Material* _Material = nullptr;
    BlendMode _Blend = BlendMode::Mix;
    Rect2 _View{0, 0, 1680, 900};

    Texture* _BatchTexture = nullptr;
    TexturePtr _BatchTextureHold; // a texture whose last owner lets go mid-batch lives until the flush
    BlendMode _BatchBlend = BlendMode::Mix;
    std::vector<SDL_Vertex> _Vertices;
    std::vector<int> _Indices;
    std::vector<SDL_Rect> _Clips;
    std::vector<Vector2> _Scratch;
    std::vector<int> _ScratchIndices;
    int _Batches = 0;
    bool _TrackChanges = false;
    std::uint64_t _Hash = 0;
};

} // namespace Engine
