// The pages that every rendered glyph of every font, size and outline is packed into, row by
// row: 1024 x 1024 RGBA, white with the coverage in alpha (tinted when drawn). Sharing the
// pages lets all the text of a frame, outlines included, go out in one batch.
#pragma once

#include <vector>

#include "Engine/Canvas/Texture.h"
#include "Engine/Canvas/TextureVariants.h"

namespace Engine {

class GlyphAtlas {
public:
    static constexpr int PageSize = 1024;
    static GlyphAtlas& Global();

    // Finds room for a w x h bitmap; null when it is larger than a page.
    Texture* Pack(int w, int h, PixelRect& where);
    std::size_t PageCount() const { return _Pages.size(); }

private:
    std::vector<TexturePtr> _Pages;
    int _PenX = 0, _PenY = 0, _RowHeight = 0;
};

} // namespace Engine
