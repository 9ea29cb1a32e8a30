// The one place that talks to SDL's renderer: uploads textures, submits triangle batches with
// SDL_RenderGeometry, clears, reads the frame back and presents. Made without an SDL renderer
// it is the headless back-end: it accepts and counts the same calls and draws nothing, so the
// canvas logic and its benchmarks run without a display or GPU.
#pragma once

#include <SDL.h>

#include <unordered_set>
#include <vector>

#include "Engine/Canvas/Image.h"
#include "Engine/Core/Math.h"

namespace Engine {

class Texture;

enum class BlendMode { Mix, Add, Multiply };

struct RenderStats {
    int drawCalls = 0;  // SDL_RenderGeometry calls (or those the headless back-end stood in for)
    int vertices = 0;
    int indices = 0;
    int uploads = 0;    // textures sent to the GPU
};

class RenderDevice {
public:
    // renderer == nullptr: headless.
    explicit RenderDevice(SDL_Renderer* renderer = nullptr);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    bool IsHeadless() const { return _Renderer == nullptr; }
    SDL_Renderer* Native() const { return _Renderer; }

    void Clear(Color color);
    // Draws indexed triangles; texture may be null for flat colour. clip is in output
    // coordinates (the design-size canvas), null for none.
    void DrawGeometry(Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                      BlendMode blend, const SDL_Rect* clip);
    // The last drawn frame, in design-size coordinates. False headless or on failure.
    bool ReadPixels(Image& out);
    void Present();

    const RenderStats& Stats() const { return _Stats; }
    void ResetStats() { _Stats = {}; }

    // Tests: keep a copy of every submitted batch (any back-end).
    struct RecordedCall {
        Texture* texture = nullptr;
        BlendMode blend = BlendMode::Mix;
        bool clipped = false;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    void SetRecording(bool on) { _Recording = on; _Recorded.clear(); }
    const std::vector<RecordedCall>& Recorded() const { return _Recorded; }
    void ClearRecorded() { _Recorded.clear(); }

    // Called by a texture that dies while uploaded.
    void Release(Texture* texture);

private:
    SDL_Texture* Upload(Texture& texture);
    // SDL's software renderer turns a textured quad that is an axis-aligned rectangle drawn
    // mirrored or turned (a sprite flipped, or turned by a half turn) into a rotated copy, and
    // that copy lands off its place whenever the window scales the design size (a window of
    // another size than the design, letterboxed). Such quads are moved by a thousandth of a
    // pixel, so that they are drawn as the triangles they are. Returns the vertices to draw:
    // `vertices` itself when no quad needed it.
    const SDL_Vertex* AvoidSoftwareRotatedCopies(const SDL_Vertex* vertices, int vertexCount, const int* indices,
                                                 int indexCount);

    SDL_Renderer* _Renderer = nullptr;
    bool _Software = false;
    std::vector<SDL_Vertex> _Nudged;
    RenderStats _Stats;
    std::unordered_set<Texture*> _Uploaded;
    bool _ClipOn = false;
    bool _Recording = false;
    std::vector<RecordedCall> _Recorded;
};

} // namespace Engine
