// The engine's default look, built in code: dark slate panels with light text, buttons that
// lighten on hover and darken when pressed, a yellow focus border, and generated check-box
// pictures. Games put their own theme over it (Theme::SetDefault or a theme on a control).
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/Theme.h"

namespace Engine {

namespace {
// Makes a new box on each call, so a box can be adjusted afterwards without touching another one.
// Callers that stop after the border colour, as the button states do, get a corner radius of 4 and
// a content margin of 6.
std::shared_ptr<StyleBoxFlat> Flat(Color bg, float border = 0.0f, Color borderColor = {}, float radius = 4.0f,
                                   float margin = 6.0f) {
    auto s = std::make_shared<StyleBoxFlat>(bg);
    s->SetBorderWidthAll(border);
    s->SetBorderColor(borderColor);
    s->SetCornerRadiusAll(radius);
    s->SetContentMarginAll(margin);
    return s;
}

// A square box picture, optionally with a tick, or a switch picture.
TexturePtr BoxPicture(int size, bool checked, Color frame, Color fill) {
    // Starting from a transparent image matters: pixels that neither branch below writes stay
    // see-through, which gives the gap between frame and tick.
    Image image(size, size, Colors::Transparent);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The frame is 2 pixels thick. At size 18 it covers columns and rows 0, 1, 16 and 17,
            // and the tick is a filled square from 4 to 13, so 2 clear pixels remain between them
            // on each side.
            const bool edge = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
            if (edge) image.SetPixel(x, y, frame);
            else if (checked && x >= 4 && y >= 4 && x < size - 4 && y < size - 4) image.SetPixel(x, y, fill);
        }
    return Texture::FromImage(std::move(image));
}

// Paints in two passes, first the track as a bar with round ends, then the knob. The order
// matters, because the knob overwrites track pixels.
TexturePtr SwitchPicture(int w, int h, bool on, Color track, Color knob) {
    Image image(w, h, Colors::Transparent);
    // Half the height is the radius of the round ends. The width must be at least the height, or
    // the clamp below would get a lower bound above its upper one.
    const float r = float(h) * 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Takes the nearest point on the line between the two end centres; pixels within r of
            // it belong to the track. At 38 by 20, r is 10 and cx runs from 10 to 28. The corner
            // pixel (0, 0) is 9.5 away on both axes, about 13.4 in all, so it stays clear.
            const float cx = std::clamp(float(x) + 0.5f, r, float(w) - r);
            if (Vector2(float(x) + 0.5f - cx, float(y) + 0.5f - r).Length() <= r) image.SetPixel(x, y, track);
        }
    // The knob sits on the centre of one round end: at 38 by 20 that is x = 28 when on and x = 10
    // when off. Its radius is 3 less than the track's, here 7, which leaves a rim of track around
    // it.
    const float kx = on ? float(w) - r : r;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Vector2(float(x) + 0.5f - kx, float(y) + 0.5f - r).Length() <= r - 3.0f) image.SetPixel(x, y, knob);
    return Texture::FromImage(std::move(image));
}
} // namespace

// Builds a fresh theme on each call. Entries are keyed by item name and control type, and both
// strings must match what the controls ask for: FlowContainer, for instance, reads "h_separation"
// and "v_separation" under the type names it registers.
ThemePtr Theme::MakeDefault() {
    auto t = std::make_shared<Theme>();
    const Color text(0.92f, 0.92f, 0.94f);
    const Color dimText(0.6f, 0.6f, 0.65f);
    const Color panel(0.13f, 0.15f, 0.19f, 1.0f);
    const Color frame(0.35f, 0.39f, 0.47f);
    const Color accent(0.35f, 0.62f, 0.95f);
    const Color focus(1.0f, 1.0f, 0.0f);
    t->SetDefaultFontSize(16);

    t->SetColor("font_color", "Label", text);
    t->SetColor("font_outline_color", "Label", Colors::Black);
    t->SetConstant("outline_size", "Label", 0);
    t->SetConstant("line_spacing", "Label", 0);

    t->SetStylebox("panel", "Panel", Flat(panel, 1.0f, frame, 6.0f, 8.0f));
    t->SetStylebox("panel", "PanelContainer", Flat(panel, 1.0f, frame, 6.0f, 8.0f));
    // A drop-down list lies over other controls (sliders, boxes): it is drawn fully opaque.
    t->SetStylebox("panel", "PopupMenu", Flat(Color(panel.r, panel.g, panel.b, 1.0f), 1.0f, frame, 6.0f, 8.0f));
    // An alpha of 0.95 lets a little of what lies beneath show through, unlike the panels above.
    t->SetStylebox("panel", "TooltipPanel", Flat(Color(0.06f, 0.07f, 0.09f, 0.95f), 1.0f, frame, 3.0f, 6.0f));
    t->SetColor("font_color", "TooltipLabel", text);
    t->SetFontSize("font_size", "TooltipLabel", 14);

    for (const char* box : {"BoxContainer", "HBoxContainer", "VBoxContainer"}) t->SetConstant("separation", box, 4);
    // These types space their children in two directions, so both constants are set, while the
    // plain boxes above need a single one.
    for (const char* grid : {"GridContainer", "FlowContainer", "HFlowContainer", "VFlowContainer"}) {
        t->SetConstant("h_separation", grid, 4);
        t->SetConstant("v_separation", grid, 4);
    }
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) t->SetConstant(side, "MarginContainer", 0);

    // buttons
    t->SetStylebox("normal", "Button", Flat(Color(0.22f, 0.25f, 0.31f), 1.0f, frame));
    // The button state boxes share a 1 pixel border and the default margin and radius, so a change
    // of state alters colours but not the space around the text.
    t->SetStylebox("hover", "Button", Flat(Color(0.29f, 0.33f, 0.41f), 1.0f, Color(0.5f, 0.55f, 0.65f)));
    t->SetStylebox("pressed", "Button", Flat(Color(0.15f, 0.17f, 0.22f), 1.0f, accent));
    // Lies between pressed and normal in brightness (red 0.15, 0.18, 0.22) and keeps the accent
    // border, so a held button still reacts to the pointer.
    t->SetStylebox("hover_pressed", "Button", Flat(Color(0.18f, 0.2f, 0.26f), 1.0f, accent));
    t->SetStylebox("disabled", "Button", Flat(Color(0.18f, 0.19f, 0.22f, 0.8f), 1.0f, Color(0.25f, 0.27f, 0.3f)));
    // Only a 2 pixel outline: the fill is transparent and the centre is switched off. The radius
    // of 4 follows the corners of the button boxes.
    auto focusBox = Flat(Color(0, 0, 0, 0), 2.0f, focus, 4.0f, 0.0f);
    focusBox->SetDrawCenter(false);
    t->SetStylebox("focus", "Button", focusBox);
    t->SetColor("font_color", "Button", text);
    t->SetColor("font_hover_color", "Button", Colors::White);
    // Halfway from the accent to white, about (0.68, 0.81, 0.98), which stays readable on the dark
    // pressed box.
    t->SetColor("font_pressed_color", "Button", accent.Lerp(Colors::White, 0.5f));
    t->SetColor("font_hover_pressed_color", "Button", Colors::White);
    t->SetColor("font_focus_color", "Button", Colors::White);
    t->SetColor("font_disabled_color", "Button", dimText);
    t->SetColor("font_outline_color", "Button", Colors::Black);
    t->SetColor("icon_normal_color", "Button", Colors::White);
    t->SetColor("icon_disabled_color", "Button", Color(1, 1, 1, 0.4f));
    t->SetConstant("h_separation", "Button", 6);
    t->SetConstant("icon_max_width", "Button", 0);
    t->SetConstant("outline_size", "Button", 0);

    // check box and check button: no panel, a picture beside the text
    auto plain = std::make_shared<StyleBoxFlat>(Color(0, 0, 0, 0));
    // One box serves two kinds times five states, ten slots in all, so its margin is set before
    // the loop hands it out.
    plain->SetContentMarginAll(4.0f);
    for (const char* kind : {"CheckBox", "CheckButton"})
        for (const char* state : {"normal", "hover", "pressed", "hover_pressed", "disabled"}) t->SetStylebox(state, kind, plain);
    // The enabled frame is lightened by 0.4 towards white, to about (0.61, 0.63, 0.68), while the
    // disabled pictures use the plain frame colour.
    t->SetIcon("checked", "CheckBox", BoxPicture(18, true, frame.Lerp(Colors::White, 0.4f), accent));
    // The fill colour has no effect here, since BoxPicture uses it only for a checked box.
    t->SetIcon("unchecked", "CheckBox", BoxPicture(18, false, frame.Lerp(Colors::White, 0.4f), accent));
    t->SetIcon("checked_disabled", "CheckBox", BoxPicture(18, true, frame, dimText));
    t->SetIcon("unchecked_disabled", "CheckBox", BoxPicture(18, false, frame, dimText));
    t->SetIcon("checked", "CheckButton", SwitchPicture(38, 20, true, accent, Colors::White));
    t->SetIcon("unchecked", "CheckButton", SwitchPicture(38, 20, false, frame, text));
    // Both disabled switches have the same colours, so the side the knob is on is all that tells
    // on from off.
    t->SetIcon("checked_disabled", "CheckButton", SwitchPicture(38, 20, true, frame, dimText));
    t->SetIcon("unchecked_disabled", "CheckButton", SwitchPicture(38, 20, false, frame, dimText));

    // Links get no box here, so their states differ by text colour alone: lighter on hover and
    // focus, darker when pressed.
    t->SetColor("font_color", "LinkButton", accent);
    t->SetColor("font_hover_color", "LinkButton", accent.Lerp(Colors::White, 0.4f));
    t->SetColor("font_pressed_color", "LinkButton", accent.Lerp(Colors::Black, 0.3f));
    t->SetColor("font_disabled_color", "LinkButton", dimText);
    t->SetColor("font_focus_color", "LinkButton", accent.Lerp(Colors::White, 0.4f));

    // rich text
    t->SetColor("default_color", "RichTextLabel", text);
    t->SetColor("font_outline_color", "RichTextLabel", Colors::Black);
    t->SetColor("selection_color", "RichTextLabel", accent.WithAlpha(0.4f));
    t->SetConstant("outline_size", "RichTextLabel", 0);
    t->SetConstant("line_separation", "RichTextLabel", 0);
    t->SetConstant("table_h_separation", "RichTextLabel", 6);
    t->SetConstant("table_v_separation", "RichTextLabel", 2);
    t->SetConstant("list_indent", "RichTextLabel", 22);

    // ranges
    t->SetStylebox("background", "ProgressBar", Flat(Color(0.08f, 0.09f, 0.12f), 1.0f, frame, 3.0f, 0.0f));
    // Same radius and zero margin as the background box, so the corners of the two agree.
    t->SetStylebox("fill", "ProgressBar", Flat(accent, 0.0f, {}, 3.0f, 0.0f));
    t->SetColor("font_color", "ProgressBar", text);
    t->SetColor("font_outline_color", "ProgressBar", Colors::Black);
    t->SetFontSize("font_size", "ProgressBar", 14);
    // Calling Flat inside the loop gives each bar its own boxes. The grabber gets lighter on
    // highlight and takes the accent colour when pressed.
    for (const char* bar : {"HScrollBar", "VScrollBar"}) {
        t->SetStylebox("scroll", bar, Flat(Color(0.08f, 0.09f, 0.12f, 0.8f), 0.0f, {}, 4.0f, 4.0f));
        t->SetStylebox("grabber", bar, Flat(Color(0.4f, 0.44f, 0.52f), 0.0f, {}, 4.0f, 4.0f));
        t->SetStylebox("grabber_highlight", bar, Flat(Color(0.5f, 0.55f, 0.64f), 0.0f, {}, 4.0f, 4.0f));
        t->SetStylebox("grabber_pressed", bar, Flat(accent, 0.0f, {}, 4.0f, 4.0f));
    }
    // Neither colour nor inset: a scroll container shows what is behind it and loses no room to a
    // margin.
    auto none = std::make_shared<StyleBoxFlat>(Color(0, 0, 0, 0));
    none->SetContentMarginAll(0.0f);
    t->SetStylebox("panel", "ScrollContainer", none);
    return t;
}

} // namespace Engine
