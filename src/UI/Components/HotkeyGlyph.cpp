/*
 * Shows an action's binding as one texture stretched over the control, with a child label on top
 * for a key's name. Refresh does the work: it asks the glyph service for the action, picks texture
 * and text, and fits the size. The constructor and SetAction both end in it, and the draw callback
 * only paints what it stored.
 */
#include "UI/Components/HotkeyGlyph.h"

#include <algorithm>

#include "Engine/Canvas/Font.h"
#include "Engine/Canvas/Painter.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/UI/Label.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace {
constexpr Engine::Color KeyTextColor{0.12f, 0.13f, 0.16f, 1.0f};
}

HotkeyGlyph::HotkeyGlyph(std::string name, std::string action, float height)
    : Engine::Control(std::move(name)), _Action(std::move(action)), _Height(height) {
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetSize({height, height});
    auto* text = AddNew<Engine::Label>("Text");
    text->SetAutoTranslate(false);
    text->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    text->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    text->SetFontSize(static_cast<int>(height * 0.55f));
    text->SetFontColor(KeyTextColor);
    text->SetMouseFilter(Engine::MouseFilter::Ignore);
    SetDrawCallback([this](Engine::Painter& p) {
        if (_Texture) p.DrawTextureRect(_Texture, {{0, 0}, GetSize()});
    });
    Refresh();
}

void HotkeyGlyph::SetAction(std::string action) {
    _Action = std::move(action);
    Refresh();
}

void HotkeyGlyph::Refresh() {
    const Engine::Glyph glyph = Engine::ControllerGlyphs::Get().GetGlyph(_Action);
    // Without a valid glyph or a loaded texture this is null, and the key text below then stays
    // empty too.
    _Texture = glyph.IsValid() ? Global::Resources().GetAs<Engine::Texture>(glyph.TexturePath) : nullptr;
    const bool keyboard = Engine::ControllerGlyphs::Get().GetCurrentFamily() == Engine::GlyphFamily::Keyboard;
    _KeyText = _Texture && keyboard ? glyph.Label : std::string();
    auto* text = GetNode<Engine::Label>("Text");
    // Never narrower than high: at height 28 a name 10 wide keeps 28, and one 40 wide gives 40 +
    // 14 = 54.
    float width = _Height;
    if (!_KeyText.empty()) {
        // The cap as wide as the key's name needs.
        if (Engine::FontPtr font = GetThemeFont())
            width = std::max(_Height, font->MeasureString(_KeyText, static_cast<int>(_Height * 0.55f)).x + _Height * 0.5f);
    }
    SetSize({width, _Height});
    if (text) {
        text->SetText(_KeyText);
        text->SetPosition({0, -_Height * 0.06f});
        text->SetSize({width, _Height});
    }
    QueueRedraw();
}
