// A label of rich text (markup in RichTextParser.h): styled runs wrapped at the label's width,
// inline pictures, links that emit LinkClicked with their meta, bullet lists, tables, and
// animated per-character effects. Theme items of type "RichTextLabel": "normal_font",
// "bold_font", "italics_font", "normal_font_size", "default_color", "font_outline_color",
// "outline_size", "line_separation", "table_h_separation", "table_v_separation",
// "list_indent". With fit content its minimum height is the height of its text.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Canvas/Font.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/RichTextParser.h"

namespace Engine {

class RichTextLabel : public Control {
public:
    explicit RichTextLabel(std::string name = {}, std::string markup = {});

    // The horizontal shift per pixel of height of the faked italic (no italic face shipped).
    static constexpr float ItalicSlant = 0.2f;

    void SetText(std::string markup);
    const std::string& GetText() const { return _Text; }
    // The text without markup.
    std::string GetParsedText() const { return _Document.PlainText(); }
    const RichDocument& GetDocument() const { return _Document; }
    void SetFitContent(bool on);
    bool IsFitContent() const { return _FitContent; }
    void SetAutowrap(bool on);
    // Size of the laid-out text at the current width (no width limit without wrapping).
    float GetContentHeight() const;
    float GetContentWidth() const;
    // The height the text takes at a given width, without changing the label.
    float MeasureHeight(float width) const;
    // The width of its widest line when no line is broken by the width.
    float MeasureNaturalWidth() const;
    int GetLineCount() const;
    // Outside text made safe to put into markup.
    static std::string Escape(std::string_view text) { return RichTextParser::Escape(text); }

    Vector2 GetMinimumSize() const override;

    Signal<std::string> LinkClicked;

protected:
    void DrawControl(Painter& painter) override;
    void GuiInput(InputEvent& event) override;
    void OnResized() override;
    void OnThemeChanged() override;
    void OnLocaleChanged() override { SetText(_Text); }
    void Process(double delta) override;

private:
    struct Piece {
        const RichRun* run = nullptr;
        std::string text;
        TexturePtr image;
        FontPtr font;
        int fontSize = 0;
        Vector2 position, size;
        float ascent = 0.0f;
        int firstChar = 0;
        bool space = false;
        bool lineBreak = false;
        bool bullet = false;
        mutable bool laid = false;
        mutable TextLayout layout;
    };
    struct Laid {
        std::vector<Piece> pieces;
        Vector2 size;
        int lines = 0;
        float width = -1.0f;
    };
    void Relayout() const;
    void LayOut(float width, Laid& out) const;
    float Flow(const std::vector<RichRun>& runs, float x0, float width, float y, HorizontalAlignment align,
               int& charIndex, Laid& out, bool measureOnly, float* naturalWidth) const;
    void DrawPiece(Painter& painter, const Piece& piece, Color base, Color outline) const;
    void DrawDecorations(Painter& painter, const Piece& piece, Color base) const;
    TexturePtr LoadImage(const std::string& path) const;

    std::string _Text;
    RichDocument _Document;
    bool _FitContent = false;
    bool _Wrap = true;
    double _Time = 0.0;
    mutable Laid _Laid;
    mutable bool _Dirty = true;
};

} // namespace Engine
