/*
 * Packs bitmaps left to right in rows on the newest page, opening another page when the height
 * left is too small.
 */
#include "Engine/Canvas/GlyphAtlas.h"

namespace Engine {

GlyphAtlas& GlyphAtlas::Global() {
    static GlyphAtlas atlas;
    return atlas;
}

Texture* GlyphAtlas::Pack(int w, int h, PixelRect& where) {
    if (w <= 0 || h <= 0 || w > PageSize || h > PageSize) return nullptr;
    if (!_Pages.empty() && _PenX + w > PageSize) {
        _PenX = 0;
        _PenY += _RowHeight + 1;
        _RowHeight = 0;
    }
    if (_Pages.empty() || _PenY + h > PageSize) {
        _Pages.push_back(Texture::FromImage(Image(PageSize, PageSize, Color(1, 1, 1, 0)), "<glyph atlas>"));
        _PenX = _PenY = _RowHeight = 0;
    }
    where = {_PenX, _PenY, w, h};
    // One free pixel between glyphs keeps a neighbour out of filtered edges.
    _PenX += w + 1;
    _RowHeight = std::max(_RowHeight, h);
    return _Pages.back().get();
}

} // namespace Engine
