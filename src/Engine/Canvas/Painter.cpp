/*
 * Turns drawing calls into coloured, textured triangles and sends them to the device in batches.
 * Draw calls transform their points at once and append them to a shared vertex and index list; Use
 * sends that list off when the texture or blend mode changes, and so do clip changes and the end
 * of the frame. BeginFrame resets the drawing state, so it comes before any drawing, and EndFrame
 * sends the last batch. Vertex numbers hold only within the current batch, which is why shapes
 * call Use before adding vertices.
 */
#include "Engine/Canvas/Painter.h"

#include <cstring>

#include "Engine/Canvas/GlyphAtlas.h"
#include "Engine/Canvas/TextureVariants.h"

namespace Engine {

namespace {
std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

// Twice the signed area; the sign tells the winding direction, which is all Triangulate needs.
float Area2(const Vector2* p, int n) {
    float a = 0;
    for (int i = 0, j = n - 1; i < n; j = i++) a += p[j].Cross(p[i]);
    return a;
}

bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    const float d1 = (b - a).Cross(p - a), d2 = (c - b).Cross(p - b), d3 = (a - c).Cross(p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    // The point is outside only when it lies on different sides of different edges. A point on an
    // edge gives a zero and counts as inside, so an ear touching another vertex is not cut.
    return !(neg && pos);
}

// Ear clipping; appends triangles (indices into points) for a simple polygon.
void Triangulate(const Vector2* p, int n, std::vector<int>& out) {
    out.clear();
    if (n < 3) return;
    std::vector<int> v(n);
    const bool ccw = Area2(p, n) > 0;
    // Brings both windings to the same order, so a positive cross product below means a convex
    // corner.
    for (int i = 0; i < n; ++i) v[i] = ccw ? i : n - 1 - i;
    int guard = 0;
    // Each round cuts one ear and leaves a smaller polygon. The square (0,0), (10,0), (10,10),
    // (0,10) first gives the triangle 3, 0, 1; the loop then stops at three corners and the fan
    // below adds 1, 2, 3. The guard bounds the rounds.
    while (v.size() > 3 && guard++ < n * n) {
        bool clipped = false;
        const int m = int(v.size());
        for (int i = 0; i < m; ++i) {
            const int a = v[(i + m - 1) % m], b = v[i], c = v[(i + 1) % m];
            // Corners in a straight line are skipped too, as they would give a triangle without
            // area.
            if ((p[b] - p[a]).Cross(p[c] - p[b]) <= 0) continue; // reflex
            bool inside = false;
            for (int k = 0; k < m && !inside; ++k) {
                const int q = v[k];
                if (q != a && q != b && q != c) inside = PointInTriangle(p[q], p[a], p[b], p[c]);
            }
            if (inside) continue;
            out.insert(out.end(), {a, b, c});
            v.erase(v.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) break; // degenerate: fan the rest
    }
    for (std::size_t i = 1; i + 1 < v.size(); ++i) out.insert(out.end(), {v[0], v[i], v[i + 1]});
}
} // namespace

Painter::Painter(RenderDevice& device) : _Device(device) {
    // Clearing a vector keeps its capacity, so later batches reuse this room instead of allocating
    // again.
    _Vertices.reserve(1 << 16);
    _Indices.reserve(1 << 17);
}

void Painter::BeginFrame(Color clear) {
    _Device.Clear(clear);
    _Device.ResetStats();
    _Device.ClearRecorded();
    _Batches = 0;
    // Restarted each frame, so the hash depends on this frame's batches alone.
    _Hash = 0xcbf29ce484222325ull;
    _Transform = {};
    _Modulate = Colors::White;
    _Material = nullptr;
    _Blend = BlendMode::Mix;
    // Clips left over from the last frame and geometry not yet sent are dropped, not drawn.
    _Clips.clear();
    _Vertices.clear();
    _Indices.clear();
    _BatchTexture = nullptr;
    _BatchTextureHold.reset();
}

void Painter::EndFrame() { Flush(); }

void Painter::Flush() {
    // Vertices without indices draw nothing; they are cleared so that the next batch numbers its
    // own from zero.
    if (_Indices.empty()) {
        _Vertices.clear();
        return;
    }
    // Runs before the lists are cleared. The vertices are already in canvas coordinates, so a
    // moved item changes the hash even if its local shape is the same.
    if (_TrackChanges) {
        _Hash = Fnv(_Hash, _Vertices.data(), _Vertices.size() * sizeof(SDL_Vertex));
        const std::uint64_t key[2] = {_BatchTexture ? _BatchTexture->Id() : 0, std::uint64_t(_BatchBlend)};
        _Hash = Fnv(_Hash, key, sizeof key);
    }
    // The clip on top of the stack applies to the whole batch, so a clip may change only after a
    // flush.
    _Device.DrawGeometry(_BatchTexture, _Vertices.data(), int(_Vertices.size()), _Indices.data(), int(_Indices.size()),
                         _BatchBlend, _Clips.empty() ? nullptr : &_Clips.back());
    ++_Batches;
    _Vertices.clear();
    _Indices.clear();
}

void Painter::Use(Texture* texture, BlendMode blend) {
    if (texture != _BatchTexture || blend != _BatchBlend) {
        // The waiting geometry must go out with its old texture and blend mode, before either is
        // replaced.
        Flush();
        _BatchTexture = texture;
        // Shares ownership of the texture until the batch is sent, so a caller may pass one held
        // only by a temporary pointer. It also means the texture must itself be owned by a shared
        // pointer.
        _BatchTextureHold = texture ? texture->shared_from_this() : nullptr;
        _BatchBlend = blend;
    }
}

// Takes canvas coordinates: the current transform is not applied here. The rectangle grows
// outwards to whole pixels, so 0.4 to 10.2 becomes 0 to 11, and is cut to the clip already in
// force, so a nested clip can only shrink the area.
void Painter::PushClip(Rect2 r) {
    Flush();
    // kept well inside int range, whatever the caller passes
    const auto px = [](float v) { return int(std::clamp(std::isfinite(v) ? v : 0.0f, -1.0e6f, 1.0e6f)); };
    const Vector2 a = r.position, b = r.End();
    SDL_Rect clip{px(std::floor(a.x)), px(std::floor(a.y)), 0, 0};
    clip.w = std::max(0, px(std::ceil(b.x)) - clip.x);
    clip.h = std::max(0, px(std::ceil(b.y)) - clip.y);
    if (!_Clips.empty()) {
        SDL_Rect inter;
        // Without overlap the clip stays on the stack with zero size, which keeps pushes and pops
        // paired and the clips nested in it empty.
        if (!SDL_IntersectRect(&clip, &_Clips.back(), &inter)) inter = {clip.x, clip.y, 0, 0};
        clip = inter;
    }
    _Clips.push_back(clip);
}

void Painter::PopClip() {
    // Sent first, because Flush uses the clip about to be removed.
    Flush();
    if (!_Clips.empty()) _Clips.pop_back();
}

// All four corners are transformed because a rotation can make any of them the outermost. The test
// uses their bounding box, so a turned rectangle near a corner of the view may pass without
// showing, and touching the edge counts as visible.
bool Painter::IsVisible(Rect2 local) const {
    const Vector2 corners[4] = {local.position, {local.End().x, local.position.y}, local.End(),
                                {local.position.x, local.End().y}};
    Vector2 lo = _Transform.Xform(corners[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        const Vector2 p = _Transform.Xform(corners[i]);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return hi.x >= _View.position.x && hi.y >= _View.position.y && lo.x <= _View.End().x && lo.y <= _View.End().y;
}

SDL_Color Painter::ToSdl(Color c) const {
    const Color m = c * _Modulate;
    return {Color::To8(m.r), Color::To8(m.g), Color::To8(m.b), Color::To8(m.a)};
}

// The transform is applied here, so changing it between two draws needs no flush. The returned
// number is valid until the next flush.
int Painter::AddVertex(Vector2 local, Vector2 uv, SDL_Color color) {
    const Vector2 p = _Transform.Xform(local);
    _Vertices.push_back(SDL_Vertex{{p.x, p.y}, color, {uv.x, uv.y}});
    return int(_Vertices.size()) - 1;
}

// Corners go round the outline in order; the two triangles share the diagonal from the first to
// the third.
void Painter::AddQuad(const Vector2 p[4], const Vector2 uv[4], SDL_Color color) {
    const int base = int(_Vertices.size());
    for (int i = 0; i < 4; ++i) AddVertex(p[i], uv[i], color);
    _Indices.insert(_Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Painter::DrawTextureQuad(Texture* texture, Rect2 dst, Rect2 uv, Color color, bool flipH, bool flipV) {
    const SDL_Color c = ToSdl(color);
    // Checked after the modulation and before Use, so an invisible quad does not break up the
    // batch.
    if (c.a == 0) return;
    Use(texture, _Blend);
    float u0 = uv.position.x, u1 = uv.End().x, v0 = uv.position.y, v1 = uv.End().y;
    // Flipping swaps texture coordinates and leaves the corners alone, so the picture mirrors in
    // place.
    if (flipH) std::swap(u0, u1);
    if (flipV) std::swap(v0, v1);
    const Vector2 p[4] = {dst.position, {dst.End().x, dst.position.y}, dst.End(), {dst.position.x, dst.End().y}};
    const Vector2 t[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    AddQuad(p, t, c);
}

void Painter::DrawTexture(const TexturePtr& texture, Vector2 position, Color color) {
    if (!texture) return;
    DrawTextureRect(texture, Rect2(position, texture->Size()), {}, color);
}

void Painter::DrawTextureRect(const TexturePtr& texture, Rect2 dst, Rect2 region, Color color, bool flipH, bool flipV) {
    if (!texture || texture->Width() <= 0) return;
    const Vector2 size = texture->Size();
    // An empty region stands for the whole texture.
    if (region.size.x <= 0 || region.size.y <= 0) region = Rect2({0, 0}, size);
    const EffectKind kind = _Material ? _Material->Kind() : EffectKind::None;
    // Pixels become fractions of the texture: in a 64 x 32 texture the region at (16, 0) sized 16
    // x 16 starts at (0.25, 0) and spans 0.25 x 0.5.
    const Rect2 uv(region.position / size, region.size / size);
    switch (kind) {
        case EffectKind::Outline: {
            const int thickness = int(std::lround(_Material->GetFloat("line_thickness", 1.0f)));
            if (thickness > 0) {
                const PixelRect px{int(region.position.x), int(region.position.y), int(region.size.x), int(region.size.y)};
                TexturePtr mask = TextureVariants::Global().OutlineMask(texture, px, thickness);
                // The thickness is in texture pixels and is scaled like the picture. A 16 x 16
                // region drawn at 32 x 32 with thickness 2 grows by 4 on each side, giving a 40 x
                // 40 mask.
                const Vector2 grow = Vector2(float(thickness), float(thickness)) * (dst.size / region.size);
                const Rect2 maskDst(dst.position - grow, dst.size + grow * 2.0f);
                const Color line = _Material->GetColor("line_color", Colors::White);
                // Drawn before the picture, which then covers the middle of the mask. Only the
                // alpha of the item's colour is used, so the outline fades with the item but keeps
                // its own colour.
                DrawTextureQuad(mask.get(), maskDst, Rect2(0, 0, 1, 1), line * Color(1, 1, 1, color.a), flipH, flipV);
            }
            DrawTextureQuad(texture.get(), dst, uv, color, flipH, flipV);
            return;
        }
        case EffectKind::Silhouette: {
            // Drawn with the same texture coordinates as the original, so the variant has to keep
            // its layout.
            TexturePtr shape = TextureVariants::Global().Silhouette(texture);
            const Color tint = _Material->GetColor("silhouette_color", Colors::Black);
            DrawTextureQuad(shape.get(), dst, uv, tint * Color(1, 1, 1, color.a), flipH, flipV);
            return;
        }
        case EffectKind::Greyscale:
            DrawTextureQuad(TextureVariants::Global().Greyscale(texture).get(), dst, uv, color, flipH, flipV);
            return;
        case EffectKind::Modulate:
            DrawTextureQuad(texture.get(), dst, uv, color * _Material->GetColor("modulate_color", Colors::White), flipH,
                            flipV);
            return;
        case EffectKind::Shockwave:
            // The rectangle only supplies a default centre; colour, region and flips play no part.
            DrawShockwave(dst);
            return;
        case EffectKind::None: break;
    }
    DrawTextureQuad(texture.get(), dst, uv, color, flipH, flipV);
}

void Painter::DrawRect(Rect2 rect, Color color, bool filled, float width) {
    if (_Material && _Material->Kind() == EffectKind::Shockwave) {
        DrawShockwave(rect);
        return;
    }
    // Rectangles have no picture, so the effects that work on one leave them plain.
    if (_Material && _Material->Kind() == EffectKind::Modulate) color = color * _Material->GetColor("modulate_color", Colors::White);
    if (filled) {
        DrawTextureQuad(nullptr, rect, Rect2(0, 0, 0, 0), color, false, false);
        return;
    }
    const float w = std::max(width, 0.0f);
    const Vector2 a = rect.position, b = rect.End();
    // four bands inside the rectangle, corners once
    DrawTextureQuad(nullptr, Rect2(a.x, a.y, b.x - a.x, w), {}, color, false, false);
    DrawTextureQuad(nullptr, Rect2(a.x, b.y - w, b.x - a.x, w), {}, color, false, false);
    // The side bands stop short of the top and bottom ones, since overlapping corners would show
    // darker in a translucent colour. A rectangle 50 high with width 2 has side bands 46 high.
    DrawTextureQuad(nullptr, Rect2(a.x, a.y + w, w, b.y - a.y - 2 * w), {}, color, false, false);
    DrawTextureQuad(nullptr, Rect2(b.x - w, a.y + w, w, b.y - a.y - 2 * w), {}, color, false, false);
}

void Painter::DrawLine(Vector2 from, Vector2 to, Color color, float width) {
    const Vector2 d = to - from;
    const float len = d.Length();
    if (len <= 0.0f) return;
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    Use(nullptr, _Blend);
    // Half the width, at right angles to the line. From (0,0) to (10,0) with width 4 this is (0,
    // 2), so the quad reaches from y = -2 to y = 2.
    const Vector2 n = Vector2(-d.y, d.x) / len * (std::max(width, 1.0f) * 0.5f);
    const Vector2 p[4] = {from + n, to + n, to - n, from - n};
    const Vector2 t[4] = {};
    AddQuad(p, t, c);
}

void Painter::DrawPolyline(const Vector2* points, int count, Color color, float width, bool closed) {
    if (count < 2) return;
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    Use(nullptr, _Blend);
    const float half = std::max(width, 1.0f) * 0.5f;
    // A closed line visits its first point again at the end, which adds the closing segment.
    const int n = closed ? count + 1 : count;
    // one quad per segment with mitred joints (limited so sharp turns do not spike)
    auto normalAt = [&](int i) {
        const Vector2 p = points[i % count];
        const bool hasPrev = closed || i > 0, hasNext = closed || i < count - 1;
        const Vector2 prev = hasPrev ? points[(i - 1 + count) % count] : p;
        const Vector2 next = hasNext ? points[(i + 1) % count] : p;
        const Vector2 d0 = (p - prev).Normalized(), d1 = (next - p).Normalized();
        Vector2 tangent = (d0 + d1).Normalized();
        // When the line turns straight back the two directions cancel out, so one of them is used
        // instead.
        if (tangent.LengthSquared() < 1e-6f) tangent = d1.LengthSquared() > 0 ? d1 : d0;
        const Vector2 normal(-tangent.y, tangent.x);
        const Vector2 ref = d1.LengthSquared() > 0 ? d1 : d0;
        const float cosHalf = std::max(0.25f, std::fabs(normal.Dot(Vector2(-ref.y, ref.x))));
        return normal * (half / cosHalf);
    };
    int prevA = -1, prevB = -1;
    for (int i = 0; i < n; ++i) {
        const Vector2 p = points[i % count];
        const Vector2 off = normalAt(i % count);
        const int a = AddVertex(p + off, {}, c), b = AddVertex(p - off, {}, c);
        if (prevA >= 0) _Indices.insert(_Indices.end(), {prevA, a, b, prevA, b, prevB});
        prevA = a;
        prevB = b;
    }
}

// Follows the size on the canvas, so an enlarged circle gets more segments. Radius 100 at scale 1
// gives 50 for a full turn and 13 for a quarter; radius 10 gives 5, raised to 12.
int Painter::SegmentsFor(float radius, float sweep) const {
    const float scale = std::max(_Transform.x.Length(), _Transform.y.Length());
    const int full = std::clamp(int(std::ceil(radius * scale * 0.5f)), 12, 128);
    return std::max(3, int(std::ceil(full * std::fabs(sweep) / Tau)));
}

// Expects Use to have been called and at least one segment, as the step divides by their number.
// It adds one more pair of vertices than segments; on a full turn the last pair lies on the first
// and closes the ring.
void Painter::DrawRing(Vector2 center, float inner, float outer, float start, float end, int segments, SDL_Color color) {
    const float step = (end - start) / float(segments);
    int prevA = -1, prevB = -1;
    for (int i = 0; i <= segments; ++i) {
        const Vector2 dir = Vector2::FromAngle(start + step * float(i));
        // A band wider than its radius would have a negative inner edge; held at 0 it fills the
        // centre. Radius 3 with width 10 runs from 0 to 8.
        const int a = AddVertex(center + dir * outer, {}, color), b = AddVertex(center + dir * std::max(0.0f, inner), {}, color);
        if (prevA >= 0) _Indices.insert(_Indices.end(), {prevA, a, b, prevA, b, prevB});
        prevA = a;
        prevB = b;
    }
}

void Painter::DrawCircle(Vector2 center, float radius, Color color, bool filled, float width) {
    if (radius <= 0.0f) return;
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    Use(nullptr, _Blend);
    const int segments = SegmentsFor(radius, Tau);
    if (!filled) {
        // ring built in local space, so a non-uniform scale turns it into a true ellipse band
        const float half = std::max(width, 1.0f) * 0.5f;
        DrawRing(center, radius - half, radius + half, 0.0f, Tau, segments, c);
        return;
    }
    // A fan around the centre: each rim vertex after the first adds a triangle with the one before
    // it.
    const int middle = AddVertex(center, {}, c);
    int first = -1, prev = -1;
    for (int i = 0; i < segments; ++i) {
        const int v = AddVertex(center + Vector2::FromAngle(Tau * float(i) / float(segments)) * radius, {}, c);
        if (prev >= 0) _Indices.insert(_Indices.end(), {middle, prev, v});
        else first = v;
        prev = v;
    }
    // Joins the last rim vertex to the first, closing the gap the loop leaves.
    _Indices.insert(_Indices.end(), {middle, prev, first});
}

void Painter::DrawArc(Vector2 center, float radius, float startAngle, float endAngle, int segments, Color color,
                      float width) {
    if (radius <= 0.0f || startAngle == endAngle) return;
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    Use(nullptr, _Blend);
    if (segments <= 0) segments = SegmentsFor(radius, endAngle - startAngle);
    const float half = std::max(width, 1.0f) * 0.5f;
    DrawRing(center, radius - half, radius + half, startAngle, endAngle, segments, c);
}

void Painter::DrawPolygon(const Vector2* points, int count, Color color, const TexturePtr& texture, const Vector2* uvs) {
    if (count < 3) return;
    // These indices count from the polygon's first point, so the batch's current vertex count is
    // added to them below.
    Triangulate(points, count, _ScratchIndices);
    if (_ScratchIndices.empty()) return;
    const SDL_Color c = ToSdl(color);
    if (c.a == 0) return;
    Texture* tex = texture && uvs ? texture.get() : nullptr;
    Use(tex, _Blend);
    const int base = int(_Vertices.size());
    const Vector2 size = tex ? tex->Size() : Vector2(1, 1);
    // Texture coordinates come in pixels here and are divided by the texture size; DrawTriangles
    // takes them as fractions. Without both a texture and coordinates the polygon is plain colour.
    for (int i = 0; i < count; ++i) AddVertex(points[i], tex ? uvs[i] / size : Vector2{}, c);
    for (const int i : _ScratchIndices) _Indices.push_back(base + i);
}

void Painter::DrawTriangles(Texture* texture, const Vector2* points, const Vector2* uvs, const Color* colors, int count,
                            const int* indices, int indexCount) {
    if (count <= 0 || indexCount <= 0) return;
    Use(texture, _Blend);
    const int base = int(_Vertices.size());
    // Colours may differ per vertex, so there is no early exit for a transparent one.
    for (int i = 0; i < count; ++i)
        AddVertex(points[i], uvs ? uvs[i] : Vector2{}, ToSdl(colors ? colors[i] : Colors::White));
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] >= 0 && indices[i] < count) _Indices.push_back(base + indices[i]);
}

void Painter::DrawText(const TextLayout& layout, Vector2 position, Color color, Color outlineColor) {
    auto run = [&](const std::vector<LaidGlyph>& glyphs, Color tint) {
        const SDL_Color c = ToSdl(tint);
        if (c.a == 0) return;
        for (const LaidGlyph& g : glyphs) {
            // Called for each glyph because a text can use several atlas pages; neighbours on the
            // same page share a batch.
            Use(g.page, _Blend);
            const float inv = 1.0f / float(GlyphAtlas::PageSize);
            const Vector2 p0 = position + g.position;
            const Vector2 p1 = p0 + Vector2(float(g.source.w), float(g.source.h));
            const float u0 = float(g.source.x) * inv, v0 = float(g.source.y) * inv;
            const float u1 = float(g.source.x + g.source.w) * inv, v1 = float(g.source.y + g.source.h) * inv;
            const Vector2 p[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
            const Vector2 t[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            AddQuad(p, t, c);
        }
    };
    // The outline goes first so that the letters lie on top of it. Each run has its own alpha
    // test, so transparent letters can still show their outline.
    run(layout.outlineGlyphs, outlineColor);
    run(layout.glyphs, color);
}

void Painter::DrawString(Font& font, Vector2 position, std::string_view text, int size, Color color,
                         const TextLayoutOptions& options) {
    // Laid out afresh on each call; for text that stays the same, keeping a layout and passing it
    // to DrawText saves that work.
    TextLayout layout;
    font.Layout(text, size, options, layout);
    DrawText(layout, position, color);
}

void Painter::DrawProgressBar(Rect2 rect, float ratio, Color background, Color fill, bool fromRight) {
    DrawRect(rect, background);
    // A ratio that is not finite counts as 0 and shows only the background.
    const float r = std::clamp(std::isfinite(ratio) ? ratio : 0.0f, 0.0f, 1.0f);
    if (r <= 0.0f) return;
    const float w = rect.size.x * r;
    // From the right, the bar's left edge moves instead of its right one: 200 wide at ratio 0.25,
    // the fill is 50 wide and starts 150 in.
    DrawRect(Rect2(fromRight ? rect.End().x - w : rect.position.x, rect.position.y, w, rect.size.y), fill);
}

// Reads the current material without a check, so it must be called only with one set.
void Painter::DrawShockwave(Rect2 rect) {
    // A bright band around the centre that the animation widens or shrinks through "radius".
    const Vector2 center = _Material->GetVector("global_position", rect.Center());
    const float radius = _Material->GetFloat("radius", 0.0f);
    const float width = std::max(1.0f, _Material->GetFloat("width", 24.0f));
    const float opacity = std::clamp(_Material->GetFloat("opacity", 1.0f), 0.0f, 1.0f);
    if (radius <= 0.0f || opacity <= 0.0f) return;
    const SDL_Color edge = ToSdl(Color(1, 1, 1, 0));
    const SDL_Color mid = ToSdl(Color(1, 1, 1, 0.35f * opacity));
    if (mid.a == 0) return;
    // Blends additively for this batch alone; _Blend is untouched, so the next draw goes back to
    // the item's own mode.
    Use(nullptr, BlendMode::Add);
    const int segments = SegmentsFor(radius + width, Tau);
    // Three rings make the band: transparent at both edges and brightest at the radius, with the
    // device blending between them. Radius 100 with width 24 gives rings at 88, 100 and 112.
    const float r0 = std::max(0.0f, radius - width * 0.5f), r2 = radius + width * 0.5f;
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i <= segments; ++i) {
        const Vector2 dir = Vector2::FromAngle(Tau * float(i) / float(segments));
        const int v[3] = {AddVertex(center + dir * r0, {}, edge), AddVertex(center + dir * radius, {}, mid),
                          AddVertex(center + dir * r2, {}, edge)};
        // The first round only supplies vertices; each later one joins its three to the previous
        // three with two quads.
        if (prev[0] >= 0)
            for (int k = 0; k < 2; ++k)
                _Indices.insert(_Indices.end(), {prev[k], v[k], v[k + 1], prev[k], v[k + 1], prev[k + 1]});
        std::memcpy(prev, v, sizeof v);
    }
}

} // namespace Engine
