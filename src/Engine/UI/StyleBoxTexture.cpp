/*
 * Cuts a texture region and a target rectangle into three by three cells and draws each source
 * cell stretched onto its target; the style box only passes its fields on.
 */
#include "Engine/UI/StyleBoxTexture.h"

#include "Engine/Canvas/Painter.h"

namespace Engine {

void DrawNinePatch(Painter& painter, const TexturePtr& texture, Rect2 rect, Rect2 region,
                   const std::array<float, 4>& margins, bool drawCenter, Color modulate) {
    if (!texture) return;
    if (region.size.x <= 0 || region.size.y <= 0) region = Rect2({0, 0}, texture->Size());
    // Margins larger than the rectangle shrink together so the corners never overlap.
    float l = margins[SideLeft], t = margins[SideTop], r = margins[SideRight], b = margins[SideBottom];
    // Two margins of 20 in a width of 30 scale by 0.75 to 15 each. The source cuts below keep the
    // full 20, so a corner is squeezed, not cropped. The test for a sum above zero guards the
    // division.
    const float sx = (l + r > rect.size.x && l + r > 0) ? rect.size.x / (l + r) : 1.0f;
    const float sy = (t + b > rect.size.y && t + b > 0) ? rect.size.y / (t + b) : 1.0f;
    const float dl = l * sx, dr = r * sx, dt = t * sy, db = b * sy;
    const float xs[4] = {rect.position.x, rect.position.x + dl, rect.End().x - dr, rect.End().x};
    const float ys[4] = {rect.position.y, rect.position.y + dt, rect.End().y - db, rect.End().y};
    const float us[4] = {region.position.x, region.position.x + l, region.End().x - r, region.End().x};
    const float vs[4] = {region.position.y, region.position.y + t, region.End().y - b, region.End().y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !drawCenter) continue;
            const Rect2 dst(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            const Rect2 src(us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]);
            // A zero margin, or a region used up by its margins, leaves cells without area; these
            // are skipped.
            if (dst.size.x <= 0 || dst.size.y <= 0 || src.size.x <= 0 || src.size.y <= 0) continue;
            painter.DrawTextureRect(texture, dst, src, modulate);
        }
}

void StyleBoxTexture::Draw(Painter& painter, Rect2 rect) const {
    DrawNinePatch(painter, _Texture, rect, _Region, _Margins, _DrawCenter, _Modulate);
}

} // namespace Engine
