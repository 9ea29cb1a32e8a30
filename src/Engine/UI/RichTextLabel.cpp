/*
 * Lays out parsed markup as positioned pieces, caches them, and draws them with per-glyph effects,
 * decorations and clickable links. SetText parses into the document; LayOut walks its paragraphs
 * and tables and lets Flow break the runs into lines of pieces. Pieces point back into the
 * document's runs, so a cached layout must not be read after SetText until it is rebuilt; the
 * dirty flag marks it stale, and drawing, clicks and size queries call Relayout first. A layout
 * width of 0 means no wrapping. With effects present, Process advances a clock and asks for a
 * redraw.
 */
#include "Engine/UI/RichTextLabel.h"

#include <filesystem>

#include "Engine/Canvas/FontCache.h"
#include "Engine/Canvas/FontFace.h"
#include "Engine/Canvas/GlyphAtlas.h"
#include "Engine/Canvas/Painter.h"
#include "Engine/Canvas/TextureCache.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Core/Tween.h"
#include "Engine/UI/RichTextEffect.h"

namespace Engine {

namespace {
bool IsSpace(char32_t c) { return c == ' ' || c == '\t'; }
// Characters that may break a line on their own (CJK scripts have no spaces).
bool BreaksAlone(char32_t c) { return c >= 0x2E80; }

// Gives the same number from 0 to 1 for the same two inputs, so a shaken glyph holds still within
// a time step and its outline gets the same offset as its fill.
float Hash01(int a, int b) {
    std::uint32_t h = std::uint32_t(a) * 2654435761u ^ (std::uint32_t(b) + 0x9E3779B9u + (std::uint32_t(a) << 6));
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}
} // namespace

RichTextLabel::RichTextLabel(std::string name, std::string markup) : Control(name.empty() ? "RichTextLabel" : std::move(name)) {
    SetThemeTypes("RichTextLabel");
    SetMouseFilter(MouseFilter::Pass);
    SetText(std::move(markup));
}

void RichTextLabel::SetText(std::string markup) {
    _Text = std::move(markup);
    // The predicate accepts only tags registered at this moment; registering an effect later does
    // not parse the text again.
    _Document = RichTextParser::Parse(Translated(_Text), [](std::string_view tag) { return RichTextEffect::Find(tag) != nullptr; });
    _Time = 0.0;
    // The old pieces now point into a document that is gone, so they must not be read before a new
    // layout.
    _Dirty = true;
    SetProcess(!_Document.effects.empty());
    UpdateMinimumSize();
    QueueRedraw();
}

void RichTextLabel::SetFitContent(bool on) {
    _FitContent = on;
    UpdateMinimumSize();
}

void RichTextLabel::SetAutowrap(bool on) {
    _Wrap = on;
    _Dirty = true;
    UpdateMinimumSize();
}

void RichTextLabel::OnThemeChanged() { _Dirty = true; }

void RichTextLabel::OnResized() {
    // Without wrapping the width has no influence, and a change of height alone never moves a line
    // break.
    if (!_Wrap || _Laid.width == GetSize().x) return;
    const float before = _Laid.size.y;
    _Dirty = true;
    Relayout();
    if (_FitContent && _Laid.size.y != before) UpdateMinimumSize();
}

void RichTextLabel::Process(double delta) {
    _Time += delta;
    QueueRedraw();
}

TexturePtr RichTextLabel::LoadImage(const std::string& path) const {
    std::string p = path;
    if (p.rfind("res://", 0) == 0) p = p.substr(6);
    if (!p.empty() && !std::filesystem::path(p).is_absolute()) p = FontCache::DataDir() + "/" + p;
    return TextureCache::Global().Load(p);
}

void RichTextLabel::Relayout() const {
    const float width = _Wrap ? GetSize().x : 0.0f;
    if (!_Dirty && _Laid.width == width) return;
    _Dirty = false;
    LayOut(width, _Laid);
}

// Breaks runs into lines starting at x0 and y, and returns the height used, including the
// separation after the last line: two lines of 20 with a separation of 4 give 48. charIndex runs
// on across calls, so effects can number characters over the whole text. With measureOnly no
// pieces are stored, and naturalWidth receives the widest line.
float RichTextLabel::Flow(const std::vector<RichRun>& runs, float x0, float width, float y, HorizontalAlignment align,
                          int& charIndex, Laid& out, bool measureOnly, float* naturalWidth) const {
    const FontPtr normal = GetThemeFont("normal_font");
    const FontPtr bold = GetThemeFont("bold_font");
    const FontPtr italic = GetThemeFont("italics_font");
    const int baseSize = GetThemeFontSize("normal_font_size");
    const float lineSep = float(GetThemeConstant("line_separation"));
    const bool wrap = width > 0.0f;

    std::vector<Piece> line;
    float x = 0.0f, top = y, widest = 0.0f;
    bool wrapped = false; // the line being filled follows a line broken by the width
    // Until here, positions in the line are relative to its start and carry no y; both are settled
    // once the tallest piece is known. An empty line is kept only when forced, by a line break,
    // and then takes the normal font's height.
    auto finishLine = [&](bool force) {
        if (line.empty() && !force) return;
        // trailing spaces take no room at the end of a line
        float used = 0.0f, height = 0.0f, ascent = 0.0f;
        for (const Piece& p : line) {
            // A word of 30 followed by a space of 5 counts as 30, so centring it in 100 shifts it
            // by 35.
            if (!p.space) used = p.position.x + p.size.x;
            height = std::max(height, p.size.y);
            ascent = std::max(ascent, p.ascent);
        }
        if (line.empty()) {
            height = normal ? normal->LineHeight(baseSize) : 0.0f;
        }
        widest = std::max(widest, used);
        float shift = 0.0f;
        if (wrap && align == HorizontalAlignment::Center) shift = std::floor((width - used) * 0.5f);
        else if (wrap && align == HorizontalAlignment::Right) shift = width - used;
        for (Piece& p : line) {
            // Ascents are lined up, so pieces of different size share a baseline: beside an ascent
            // of 24, a piece with ascent 12 starts 12 lower.
            p.position = {x0 + shift + p.position.x, top + ascent - p.ascent};
            if (!measureOnly) out.pieces.push_back(std::move(p));
        }
        line.clear();
        top += height + lineSep;
        ++out.lines;
        x = 0.0f;
    };
    auto push = [&](Piece&& p) {
        p.position.x = x;
        x += p.size.x;
        line.push_back(std::move(p));
    };
    auto place = [&](Piece&& p) {
        if (p.lineBreak) {
            finishLine(true);
            // After a written line break, blanks at the start of the next line are kept as
            // indentation.
            wrapped = false;
            return;
        }
        if (wrap && !p.space && !line.empty() && x + p.size.x > width) {
            finishLine(false);
            wrapped = true;
        }
        // no leading space on a line that the width broke
        if (p.space && line.empty() && wrapped) return;
        // a word longer than a whole line is broken between its characters, as much on each
        // line as fits (at least one character, so a very narrow label still makes progress)
        while (wrap && !p.space && p.font && line.empty() && p.size.x > width) {
            // DrawPiece gives a bold run in the normal font a second copy one pixel to the right,
            // so its width needs that extra pixel here and where the piece is first measured.
            const bool fauxBold = p.run && p.run->style.bold && p.font == normal;
            const auto widthOf = [&](std::string_view t) { return p.font->MeasureString(t, p.fontSize).x + (fauxBold ? 1.0f : 0.0f); };
            const std::string_view word = p.text;
            std::size_t cut = 0, chars = 0;
            // Whole prefixes are measured, not single characters, so spacing between letters
            // counts. With a width of 50 and letters of 20, abcdef gives ab, then cd, and ef stays
            // in p to be joined by what follows.
            for (std::size_t probe = 0; probe < word.size();) {
                std::size_t next = probe;
                Utf8::Next(word, next);
                if (cut > 0 && widthOf(word.substr(0, next)) > width) break;
                cut = next;
                ++chars;
                probe = next;
            }
            // Nothing would be left over, as with one character wider than the line; it is placed
            // whole below, instead of leaving an empty piece for another line.
            if (cut >= word.size()) break;
            Piece head = p;
            head.text = std::string(word.substr(0, cut));
            head.size.x = widthOf(head.text);
            // word is a view of p.text, so the tail is copied out before the assignment replaces
            // the text it looks at.
            p.text = std::string(word.substr(cut));
            // The tail keeps its true character numbers, or effects would start over after the
            // break.
            p.firstChar += int(chars);
            p.size.x = widthOf(p.text);
            push(std::move(head));
            finishLine(false);
            wrapped = true;
        }
        push(std::move(p));
    };

    for (const RichRun& run : runs) {
        if (run.kind == RichRun::Kind::Image) {
            Piece p;
            p.run = &run;
            p.image = LoadImage(run.text);
            Vector2 s = run.imageSize;
            const Vector2 natural = p.image ? p.image->Size() : Vector2{};
            // A missing side follows the picture's proportions: a 200 by 100 image with only a
            // height of 50 given becomes 100 wide. Without a loaded image the given side is used
            // for both.
            if (s.x <= 0 && s.y <= 0) s = natural;
            else if (s.x <= 0) s.x = natural.y > 0 ? std::round(natural.x * s.y / natural.y) : s.y;
            else if (s.y <= 0) s.y = natural.x > 0 ? std::round(natural.y * s.x / natural.x) : s.x;
            p.size = s;
            p.ascent = s.y;
            p.firstChar = charIndex++;
            place(std::move(p));
            continue;
        }
        const int size = run.style.fontSize > 0 ? run.style.fontSize : baseSize;
        // Bold wins over italic when a run has both, and a style whose font is absent falls back
        // to the normal font.
        const FontPtr font = run.style.bold && bold ? bold : run.style.italic && italic ? italic : normal;
        if (!font) continue;
        const float lineHeight = font->LineHeight(size), ascent = font->Ascent(size);
        // measuring a lone space gives nothing (trailing blanks are trimmed), so take it between letters
        const float spaceWidth = font->MeasureString("a a", size).x - font->MeasureString("aa", size).x;
        std::size_t pos = 0;
        const std::string_view text = run.text;
        // Each pass cuts one piece: a line break, a stretch of blanks, a word, or a single
        // character that may break alone. The text ab, two spaces and cd gives three pieces.
        // Character numbers count code points, not bytes.
        while (pos < text.size()) {
            const std::size_t start = pos;
            const int first = charIndex;
            std::size_t probe = pos;
            const char32_t c = Utf8::Next(text, probe);
            Piece p;
            p.run = &run;
            p.font = font;
            p.fontSize = size;
            if (c == '\n') {
                pos = probe;
                ++charIndex;
                p.lineBreak = true;
                place(std::move(p));
                continue;
            }
            p.space = IsSpace(c);
            pos = probe;
            ++charIndex;
            if (!BreaksAlone(c)) {
                while (pos < text.size()) {
                    std::size_t next = pos;
                    const char32_t d = Utf8::Next(text, next);
                    if (d == '\n' || IsSpace(d) != p.space || BreaksAlone(d)) break;
                    pos = next;
                    ++charIndex;
                }
            }
            p.text = std::string(text.substr(start, pos - start));
            p.firstChar = first;
            p.size = {p.space ? spaceWidth * float(charIndex - first) * 1.0f : font->MeasureString(p.text, size).x, lineHeight};
            if (p.space && p.text.find('\t') != std::string::npos) p.size.x = spaceWidth * 4.0f * float(charIndex - first);
            if (run.style.bold && font == normal) p.size.x += 1.0f;
            p.ascent = ascent;
            place(std::move(p));
        }
    }
    // A line break at the very end has already finished its line, so it adds no empty one after
    // it.
    finishLine(false);
    if (naturalWidth) *naturalWidth = widest;
    return top - y;
}

void RichTextLabel::LayOut(float width, Laid& out) const {
    out = Laid{};
    out.width = width;
    int chars = 0;
    float y = 0.0f, widest = 0.0f;
    const float indent = float(GetThemeConstant("list_indent"));
    const float hs = float(GetThemeConstant("table_h_separation")), vs = float(GetThemeConstant("table_v_separation"));
    for (const RichParagraph& para : _Document.paragraphs) {
        if (para.IsTable()) {
            const int columns = para.tableColumns;
            std::vector<float> natural(columns, 0.0f);
            for (std::size_t c = 0; c < para.cells.size(); ++c) {
                Laid scratch;
                // The measuring pass counts characters in a throwaway index, since the real pass
                // below advances chars for the same cells.
                int ci = 0;
                float w = 0.0f;
                Flow(para.cells[c], 0, 0, 0, HorizontalAlignment::Left, ci, scratch, true, &w);
                natural[c % columns] = std::max(natural[c % columns], w);
            }
            float total = hs * float(columns - 1);
            for (float w : natural) total += w;
            // When the natural widths do not fit, all columns share the room equally: a width of
            // 300 with three columns and separations of 10 leaves 280, about 93 each.
            if (width > 0.0f && total > width)
                for (float& w : natural) w = std::max(1.0f, (width - hs * float(columns - 1)) / float(columns));
            // a table counts one line per row, however its cells wrap
            const int linesBefore = out.lines;
            int rows = 0;
            for (std::size_t row = 0; row * columns < para.cells.size(); ++row, ++rows) {
                float x = 0.0f, height = 0.0f;
                for (int col = 0; col < columns && row * columns + col < para.cells.size(); ++col) {
                    const float h = Flow(para.cells[row * columns + col], x, natural[col], y, HorizontalAlignment::Left,
                                         chars, out, false, nullptr);
                    height = std::max(height, h);
                    x += natural[col] + hs;
                }
                widest = std::max(widest, x - hs);
                y += height + vs;
            }
            out.lines = linesBefore + rows;
            continue;
        }
        if (para.blankLine) {
            // an empty line keeps one line's height, as in a plain label
            const FontPtr normal = GetThemeFont("normal_font");
            y += (normal ? normal->LineHeight(GetThemeFontSize("normal_font_size")) : 0.0f) + float(GetThemeConstant("line_separation"));
            ++out.lines;
            continue;
        }
        const float x0 = indent * float(para.listDepth);
        float w = 0.0f;
        const std::size_t firstPiece = out.pieces.size();
        // At least 1 is kept for the text, because 0 would switch wrapping off: with a width of
        // 100 and an indent of 120, lines break at 1, character by character.
        const float h = Flow(para.runs, x0, width > 0.0f ? std::max(1.0f, width - x0) : 0.0f, y, para.align, chars, out,
                             false, &w);
        // The bullet comes after Flow because it takes its baseline from the paragraph's first
        // piece: a baseline at 30 and a bullet ascent of 12 put its top at 18. With no run
        // attached it gets no underline and cannot be a link.
        if (para.listDepth > 0) {
            Piece bullet;
            bullet.bullet = true;
            bullet.text = "\xE2\x80\xA2";
            bullet.font = GetThemeFont("normal_font");
            bullet.fontSize = GetThemeFontSize("normal_font_size");
            const float baseAscent = bullet.font ? bullet.font->Ascent(bullet.fontSize) : 0.0f;
            const float lineAscent = out.pieces.size() > firstPiece ? out.pieces[firstPiece].position.y + out.pieces[firstPiece].ascent : y + baseAscent;
            bullet.position = {x0 - indent * 0.7f, lineAscent - baseAscent};
            bullet.size = {indent * 0.5f, h};
            bullet.ascent = baseAscent;
            out.pieces.push_back(std::move(bullet));
        }
        widest = std::max(widest, x0 + w);
        y += h;
    }
    out.size = {widest, y};
}

float RichTextLabel::GetContentHeight() const {
    Relayout();
    return _Laid.size.y;
}

float RichTextLabel::GetContentWidth() const {
    Relayout();
    return _Laid.size.x;
}

int RichTextLabel::GetLineCount() const {
    Relayout();
    return _Laid.lines;
}

// Runs a full layout into a scratch result, so the cached one stays as it is; a width of 0 gives
// the unwrapped height.
float RichTextLabel::MeasureHeight(float width) const {
    Laid scratch;
    LayOut(width, scratch);
    return scratch.size.y;
}

float RichTextLabel::MeasureNaturalWidth() const {
    Laid scratch;
    LayOut(0.0f, scratch);
    return scratch.size.x;
}

Vector2 RichTextLabel::GetMinimumSize() const {
    if (!_FitContent) return {};
    Relayout();
    // With wrapping the minimum width is 0, because the height follows from whatever width the
    // label gets; asking for the laid-out width would keep it from shrinking.
    return _Wrap ? Vector2(0, _Laid.size.y) : _Laid.size;
}

void RichTextLabel::DrawPiece(Painter& painter, const Piece& piece, Color base, Color outline) const {
    const RichStyle* style = piece.run ? &piece.run->style : nullptr;
    const Color color = style && style->color ? *style->color : base;
    if (piece.image) {
        painter.DrawTextureRect(piece.image, Rect2(piece.position, piece.size), {}, color);
        return;
    }
    if (!piece.font) return;
    // Glyphs are placed on the first draw and kept with the piece; a theme change marks the layout
    // dirty, so the new pieces pick up a new outline size.
    if (!piece.laid) {
        TextLayoutOptions options;
        options.outline = std::max(0, GetThemeConstant("outline_size"));
        piece.font->Layout(piece.text, piece.fontSize, options, piece.layout);
        piece.laid = true;
    }
    const bool italic = style && style->italic && GetThemeFont("italics_font") == GetThemeFont("normal_font");
    const bool fauxBold = style && style->bold && GetThemeFont("bold_font") == GetThemeFont("normal_font");
    const bool effects = style && !style->effects.empty();
    // Runs once for the outline and once for the fill. Both passes compute the built-in effects
    // from the same clock and character numbers, so the two move together.
    auto drawGlyphs = [&](const std::vector<LaidGlyph>& glyphs, Color tint, bool isOutline) {
        const float inv = 1.0f / float(GlyphAtlas::PageSize);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            const LaidGlyph& g = glyphs[i];
            CharFx fx;
            fx.color = tint;
            fx.absoluteIndex = piece.firstChar + int(i);
            fx.elapsed = _Time;
            if (effects) {
                // Effects work on the same fx in turn, so offsets add up and a later one sees the
                // colour left by an earlier one.
                for (const int e : style->effects) {
                    const RichEffectSpan& span = _Document.effects[e];
                    fx.span = &span;
                    fx.relativeIndex = fx.absoluteIndex - span.firstChar;
                    const float t = float(_Time);
                    if (span.name == "pulse") {
                        const float freq = span.Param("freq", 1.0f);
                        const Color to = span.ColorParam("color", Color(1, 1, 1, 0.25f));
                        const float wave = 0.5f + 0.5f * std::sin(t * freq * Tau);
                        const float ease = span.Param("ease", -2.0f);
                        const float k = ease < 0 ? float(EaseValue(TransitionType::Sine, EaseType::InOut, wave)) : std::pow(wave, ease);
                        // Fill and outline fade by the same factor, but the outline keeps its own
                        // hue: with the default alpha of 0.25 both fall to a quarter at k = 1.
                        if (!isOutline) fx.color = fx.color.Lerp(to * Color(1, 1, 1, fx.color.a), k);
                        else fx.color.a *= Lerp(1.0f, to.a, k);
                    } else if (span.name == "rainbow") {
                        const float freq = span.Param("freq", 1.0f);
                        // Each character is a twentieth of the colour circle past the one before,
                        // and at freq 1 the circle takes four seconds.
                        const float hue = std::fmod(t * freq * 0.25f + float(fx.absoluteIndex) * 0.05f, 1.0f);
                        if (!isOutline) fx.color = Color::FromHsv(hue, span.Param("sat", 0.8f), span.Param("val", 0.8f), fx.color.a);
                    } else if (span.name == "wave") {
                        const float amp = span.Param("amp", 50.0f), freq = span.Param("freq", 5.0f);
                        // The default amp of 50 moves a glyph by up to 5 pixels either way.
                        fx.offset.y += std::sin(t * freq + float(fx.absoluteIndex) * 0.6f) * amp * 0.1f;
                    } else if (span.name == "shake") {
                        const float rate = span.Param("rate", 20.0f), level = span.Param("level", 5.0f);
                        // The offset changes rate times a second; the default level of 5 keeps
                        // each axis within half a pixel.
                        const int step = int(t * rate);
                        fx.offset += Vector2(Hash01(fx.absoluteIndex, step) - 0.5f, Hash01(fx.absoluteIndex + 7919, step) - 0.5f) *
                                     (level * 0.2f);
                    } else if (const RichTextEffect* custom = RichTextEffect::Find(span.name)) {
                        // Looked up by name for each glyph, so an effect unregistered meanwhile
                        // simply stops; built-in names are tested first and win.
                        custom->Process(fx);
                    }
                }
            }
            if (!fx.visible || fx.color.a <= 0.0f) continue;
            const Vector2 p0 = piece.position + g.position + fx.offset;
            const Vector2 p1 = p0 + Vector2(float(g.source.w), float(g.source.h));
            // The slant is one shear of the whole run about its baseline, so stems that run
            // from glyph to glyph stay straight and descenders lean back under their letters.
            const float baseline = piece.position.y + piece.ascent + fx.offset.y;
            const float top = italic ? (baseline - p0.y) * ItalicSlant : 0.0f;
            const float bottom = italic ? (baseline - p1.y) * ItalicSlant : 0.0f;
            const Vector2 pts[4] = {{p0.x + top, p0.y}, {p1.x + top, p0.y}, {p1.x + bottom, p1.y}, {p0.x + bottom, p1.y}};
            const float u0 = float(g.source.x) * inv, v0 = float(g.source.y) * inv;
            const float u1 = float(g.source.x + g.source.w) * inv, v1 = float(g.source.y + g.source.h) * inv;
            const Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
            const Color colours[4] = {fx.color, fx.color, fx.color, fx.color};
            static constexpr int idx[6] = {0, 1, 2, 0, 2, 3};
            painter.DrawTriangles(g.page, pts, uvs, colours, 4, idx, 6);
            if (fauxBold && !isOutline) {
                const Vector2 shifted[4] = {pts[0] + Vector2(1, 0), pts[1] + Vector2(1, 0), pts[2] + Vector2(1, 0), pts[3] + Vector2(1, 0)};
                painter.DrawTriangles(g.page, shifted, uvs, colours, 4, idx, 6);
            }
        }
    };
    if (outline.a > 0.0f && !piece.layout.outlineGlyphs.empty()) drawGlyphs(piece.layout.outlineGlyphs, outline, true);
    drawGlyphs(piece.layout.glyphs, color, false);
}

void RichTextLabel::DrawDecorations(Painter& painter, const Piece& piece, Color base) const {
    const RichStyle* style = piece.run ? &piece.run->style : nullptr;
    if (!style || piece.image || !(style->underline || style->link >= 0 || style->strike)) return;
    const Color color = style->color ? *style->color : base;
    const float w = piece.size.x;
    if (style->underline || style->link >= 0) {
        // Lines follow the laid-out piece, not the glyphs moved by effects.
        const float y = std::round(piece.position.y + piece.ascent + 2.0f);
        painter.DrawLine({piece.position.x, y}, {piece.position.x + w, y}, color, 1.0f);
    }
    if (style->strike) {
        const float y = std::round(piece.position.y + piece.ascent * 0.65f);
        painter.DrawLine({piece.position.x, y}, {piece.position.x + w, y}, color, 1.0f);
    }
}

void RichTextLabel::DrawControl(Painter& painter) {
    Relayout();
    const Color base = GetThemeColor("default_color");
    const Color outline = GetThemeConstant("outline_size") > 0 ? GetThemeColor("font_outline_color") : Color(0, 0, 0, 0);
    const float height = GetSize().y;
    // glyphs first, then the lines under and through them: one texture change, not one per word
    std::size_t shown = 0;
    for (; shown < _Laid.pieces.size(); ++shown) {
        const Piece& p = _Laid.pieces[shown];
        if (p.position.y > height + 1.0f && !_FitContent) break; // below the label: nothing more shows
        // Blanks have no glyphs to draw but stay counted in shown, so underlines run on between
        // words.
        if (!p.space) DrawPiece(painter, p, base, outline);
    }
    for (std::size_t i = 0; i < shown; ++i) DrawDecorations(painter, _Laid.pieces[i], base);
}

void RichTextLabel::GuiInput(InputEvent& event) {
    auto* b = dynamic_cast<InputEventMouseButton*>(&event);
    if (!b || b->ButtonIndex != MouseButton::Left || !b->Pressed) return;
    Relayout();
    for (const Piece& p : _Laid.pieces) {
        if (!p.run || p.run->style.link < 0) continue;
        if (Rect2(p.position, p.size).HasPoint(b->Position)) {
            AcceptEvent();
            LinkClicked.Emit(_Document.links[p.run->style.link]);
            // Leave at once: a handler may call SetText, which replaces the runs this loop reads.
            return;
        }
    }
}

} // namespace Engine
