/*
 * Turns batches of indexed triangles into SDL calls while counting them, and keeps GPU copies of
 * textures in step with their pixels. A draw uploads the texture if it is dirty or has no handle,
 * sets the blend mode and clip, then submits. The device and its textures point at each other:
 * _Uploaded lists the textures with a handle here, and each of those holds the device, so
 * whichever dies first must unhook itself from the other.
 */
#include "Engine/Canvas/RenderDevice.h"

#include <string>

#include "Engine/Canvas/Texture.h"
#include "Engine/Core/EngineLog.h"

namespace Engine {

namespace {
// Mix, and any value outside the enum, ends in ordinary alpha blending.
SDL_BlendMode ToSdl(BlendMode mode) {
    switch (mode) {
        case BlendMode::Add: return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply: return SDL_BLENDMODE_MOD;
        case BlendMode::Mix: break;
    }
    return SDL_BLENDMODE_BLEND;
}
} // namespace

RenderDevice::RenderDevice(SDL_Renderer* renderer) : _Renderer(renderer) {
    SDL_RendererInfo info{};
    if (_Renderer && SDL_GetRendererInfo(_Renderer, &info) == 0) _Software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

namespace {
// Whether the quad a b c d (triangles a b c and a c d) is an axis-aligned rectangle whose
// picture is mirrored or turned against it: the case the software renderer copies rotated.
bool IsTurnedRectangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_Vertex& d) {
    // Edge a-b is horizontal: the corners run along a row first. Comparisons are exact, so a quad
    // turned by even a tiny angle does not match.
    const bool rowsFirst = a.position.y == b.position.y && c.position.y == d.position.y &&
                           a.position.x == d.position.x && b.position.x == c.position.x;
    const bool columnsFirst = a.position.x == b.position.x && c.position.x == d.position.x &&
                              a.position.y == d.position.y && b.position.y == c.position.y;
    if (!rowsFirst && !columnsFirst) return false;
    if (columnsFirst) return true; // turned by 90 or 270 degrees
    // Upright unless the picture runs against the screen along either axis.
    const bool uRight = (b.position.x - a.position.x) * (b.tex_coord.x - a.tex_coord.x) >= 0.0f;
    // Position and texture coordinate must grow in the same direction. A flipped sprite with x
    // going 0 to 10 and u going 1 to 0 gives 10 * -1 = -10, so it counts as mirrored; a product of
    // zero counts as upright.
    const bool vDown = (d.position.y - a.position.y) * (d.tex_coord.y - a.tex_coord.y) >= 0.0f;
    return !uRight || !vDown;
}
} // namespace

const SDL_Vertex* RenderDevice::AvoidSoftwareRotatedCopies(const SDL_Vertex* vertices, int vertexCount,
                                                           const int* indices, int indexCount) {
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(_Renderer, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(_Renderer, &viewport);
    // Unscaled and not letterboxed, the copies land where they should.
    if (sx == 1.0f && sy == 1.0f && viewport.x == 0 && viewport.y == 0) return vertices;
    bool copied = false;
    // Walks the indices in groups of six, so a quad is recognised only if it starts at a multiple
    // of six; other triangles pass through unchanged.
    for (int i = 0; i + 6 <= indexCount; i += 6) {
        const int* q = indices + i;
        // The painter's quads: a b c, a c d.
        if (q[3] != q[0] || q[4] != q[2]) continue;
        const int ia = q[0], ib = q[1], ic = q[2], id = q[5];
        // Indices are checked before the vertices are read; a group with one out of range is left
        // as it is.
        if (ia < 0 || ib < 0 || ic < 0 || id < 0 || ia >= vertexCount || ib >= vertexCount || ic >= vertexCount ||
            id >= vertexCount)
            continue;
        const SDL_Vertex* v = copied ? _Nudged.data() : vertices;
        if (!IsTurnedRectangle(v[ia], v[ib], v[ic], v[id])) continue;
        // The caller's vertices are const, so the first match copies them all into _Nudged and
        // later matches edit that copy. The returned pointer is good only until the next call that
        // refills the buffer.
        if (!copied) {
            _Nudged.assign(vertices, vertices + vertexCount);
            copied = true;
        }
        // Moving one corner is enough: b no longer shares its x with c (rows first) or with a
        // (columns first), so the quad stops being an exact rectangle.
        _Nudged[std::size_t(ib)].position.x += 1.0f / 1024.0f;
    }
    return copied ? _Nudged.data() : vertices;
}

// Textures may outlive the device, so each is reset to its never-uploaded state: no later call to
// Release on a dead device, and dirty so another device uploads it afresh. The SDL renderer is not
// destroyed here, and it must still exist at this point because its textures are freed through it.
RenderDevice::~RenderDevice() {
    for (Texture* t : _Uploaded) {
        if (t->_Handle) SDL_DestroyTexture(t->_Handle);
        t->_Handle = nullptr;
        t->_Device = nullptr;
        t->_Dirty = true;
    }
}

void RenderDevice::Release(Texture* texture) {
    if (texture->_Handle) SDL_DestroyTexture(texture->_Handle);
    texture->_Handle = nullptr;
    texture->_Device = nullptr;
    // Without this the destructor would visit a texture that no longer exists.
    _Uploaded.erase(texture);
}

SDL_Texture* RenderDevice::Upload(Texture& texture) {
    const Image& image = texture.GetImage();
    if (texture._Handle) {
        int w = 0, h = 0;
        SDL_QueryTexture(texture._Handle, nullptr, nullptr, &w, &h);
        // An SDL texture has a fixed size, so an edit that changed the image's dimensions needs a
        // new one; otherwise the handle is reused.
        if (w != image.Width() || h != image.Height()) {
            SDL_DestroyTexture(texture._Handle);
            texture._Handle = nullptr;
        }
    }
    if (!texture._Handle) {
        texture._Handle = SDL_CreateTexture(_Renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.Width(),
                                            image.Height());
        if (!texture._Handle) {
            EngineLog::Error("Canvas", std::string("Cannot create a texture: ") + SDL_GetError());
            // The dirty flag is still set and the handle null, so the next draw tries again.
            return nullptr;
        }
        texture._Device = this;
        _Uploaded.insert(&texture);
    }
    SDL_UpdateTexture(texture._Handle, nullptr, image.Data(), image.Pitch());
    texture._Dirty = false;
    ++_Stats.uploads;
    return texture._Handle;
}

void RenderDevice::Clear(Color color) {
    if (!_Renderer) return;
    SDL_SetRenderDrawColor(_Renderer, Color::To8(color.r), Color::To8(color.g), Color::To8(color.b), Color::To8(color.a));
    SDL_RenderSetClipRect(_Renderer, nullptr);
    // Kept in step with the clip just removed, so the next unclipped draw has nothing to undo.
    _ClipOn = false;
    SDL_RenderClear(_Renderer);
}

void RenderDevice::DrawGeometry(Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                                int indexCount, BlendMode blend, const SDL_Rect* clip) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    // Counting and recording come before the headless exit, so both back-ends report the same draw
    // calls, vertices and indices. Uploads are counted only with a renderer.
    ++_Stats.drawCalls;
    _Stats.vertices += vertexCount;
    _Stats.indices += indexCount;
    if (_Recording)
        _Recorded.push_back({texture, blend, clip != nullptr, std::vector<SDL_Vertex>(vertices, vertices + vertexCount),
                             std::vector<int>(indices, indices + indexCount)});
    if (!_Renderer) {
        if (texture) texture->_Dirty = false;
        return;
    }
    SDL_Texture* handle = nullptr;
    if (texture && !texture->GetImage().IsEmpty()) {
        handle = (texture->_Dirty || !texture->_Handle) ? Upload(*texture) : texture->_Handle;
        // SDL takes the blend mode from the texture for textured geometry and from the renderer's
        // draw state for untextured, hence the two branches.
        if (handle) SDL_SetTextureBlendMode(handle, ToSdl(blend));
        if (handle && _Software) vertices = AvoidSoftwareRotatedCopies(vertices, vertexCount, indices, indexCount);
    } else {
        SDL_SetRenderDrawBlendMode(_Renderer, ToSdl(blend));
    }
    if (clip) {
        SDL_RenderSetClipRect(_Renderer, clip);
        // Remembers that a clip is set, so a run of unclipped batches resets it once rather than
        // on each draw.
        _ClipOn = true;
    } else if (_ClipOn) {
        SDL_RenderSetClipRect(_Renderer, nullptr);
        _ClipOn = false;
    }
    SDL_RenderGeometry(_Renderer, handle, vertices, vertexCount, indices, indexCount);
}

bool RenderDevice::ReadPixels(Image& out) {
    if (!_Renderer) return false;
    SDL_RenderFlush(_Renderer);
    // With a logical size SDL reads the output viewport; read the whole output then.
    SDL_Rect viewport;
    SDL_RenderGetViewport(_Renderer, &viewport);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(_Renderer, &ow, &oh);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(_Renderer, &lw, &lh);
    // No logical size is set: the picture fills the output one to one.
    if (lw <= 0 || lh <= 0) {
        lw = ow;
        lh = oh;
    }
    Image raw(ow, oh);
    // The logical size is lifted so the read covers the whole output, bars included. It is put
    // back before the result is checked, so a failed read does not leave it off.
    SDL_RenderSetLogicalSize(_Renderer, 0, 0);
    const int rc = SDL_RenderReadPixels(_Renderer, nullptr, SDL_PIXELFORMAT_RGBA32, raw.Data(), raw.Pitch());
    SDL_RenderSetLogicalSize(_Renderer, lw, lh);
    if (rc != 0) {
        EngineLog::Error("Canvas", std::string("Cannot read the frame back: ") + SDL_GetError());
        return false;
    }
    // Keep only the letterboxed picture, scaled back to the design size when the window differs.
    const float sx = float(ow) / float(lw), sy = float(oh) / float(lh);
    // The smaller ratio is the letterbox scale. A 640x360 design in a 1280x800 output has ratios 2
    // and 2.22, so scale 2, a picture of 1280x720 and bars of 40 pixels above and below.
    const float scale = std::min(sx, sy);
    const int vw = int(lw * scale + 0.5f), vh = int(lh * scale + 0.5f);
    const int vx = (ow - vw) / 2, vy = (oh - vh) / 2;
    if (vw == lw && vh == lh) {
        out = raw.Region(vx, vy, lw, lh);
    } else {
        out = Image(lw, lh);
        // Nearest-pixel sampling: in that example design row 10 comes from output row 40 + 20 =
        // 60.
        for (int y = 0; y < lh; ++y)
            for (int x = 0; x < lw; ++x) out.SetPixel(x, y, raw.GetPixel(vx + int(x * scale), vy + int(y * scale)));
    }
    // Blending can leave any alpha in the frame, so the fourth byte of each RGBA pixel is set to
    // opaque. The index assumes rows without padding.
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) out.Data()[(y * out.Width() + x) * 4 + 3] = 255;
    return true;
}

void RenderDevice::Present() {
    if (_Renderer) SDL_RenderPresent(_Renderer);
}

} // namespace Engine
