// A theme: the looks of the interface by control type and item name (colours, integer
// constants, fonts, font sizes, style boxes and icons), with type variations, a named look
// that falls back to a base type ("LabelDim" based on "Label"). Controls look up their items
// through their own overrides, then the themes of their ancestors, then the default theme.
// The default theme is built in code (DefaultTheme.cpp) and may be replaced by the game.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Canvas/Font.h"
#include "Engine/Canvas/Texture.h"

namespace Engine {

class StyleBox;
using StyleBoxPtr = std::shared_ptr<StyleBox>;
class Theme;
using ThemePtr = std::shared_ptr<Theme>;

class Theme {
public:
    template <class T>
    class Items {
    public:
        void Set(std::string_view type, std::string_view name, T value) {
            _Types[std::string(type)][std::string(name)] = std::move(value);
        }
        const T* Find(std::string_view type, std::string_view name) const {
            const auto t = _Types.find(type);
            if (t == _Types.end()) return nullptr;
            const auto i = t->second.find(name);
            return i == t->second.end() ? nullptr : &i->second;
        }
        void Clear() { _Types.clear(); }

    private:
        std::map<std::string, std::map<std::string, T, std::less<>>, std::less<>> _Types;
    };

    Items<Color> ColorItems;
    Items<int> ConstantItems;
    Items<FontPtr> FontItems;
    Items<int> FontSizeItems;
    Items<StyleBoxPtr> StyleItems;
    Items<TexturePtr> IconItems;

    void SetColor(std::string_view name, std::string_view type, Color c) { ColorItems.Set(type, name, c); }
    void SetConstant(std::string_view name, std::string_view type, int v) { ConstantItems.Set(type, name, v); }
    void SetFont(std::string_view name, std::string_view type, FontPtr f) { FontItems.Set(type, name, std::move(f)); }
    void SetFontSize(std::string_view name, std::string_view type, int s) { FontSizeItems.Set(type, name, s); }
    void SetStylebox(std::string_view name, std::string_view type, StyleBoxPtr s) { StyleItems.Set(type, name, std::move(s)); }
    void SetIcon(std::string_view name, std::string_view type, TexturePtr t) { IconItems.Set(type, name, std::move(t)); }

    // A variation's look falls back to its base type's.
    void SetTypeVariation(std::string_view variation, std::string_view baseType);
    // "" when the name is not a variation here.
    std::string_view GetTypeVariationBase(std::string_view variation) const;

    // Used when no type of the chain has a font or font size.
    void SetDefaultFont(FontPtr font) { _DefaultFont = std::move(font); }
    const FontPtr& GetDefaultFont() const { return _DefaultFont; }
    void SetDefaultFontSize(int size) { _DefaultFontSize = size; }
    int GetDefaultFontSize() const { return _DefaultFontSize; }

    // The process-wide default theme (built on first use); SetDefault replaces it.
    static const ThemePtr& Default();
    static void SetDefault(ThemePtr theme);
    // The engine's own generic look: dark panels, light text, a yellow focus border.
    static ThemePtr MakeDefault();
    // Bumped whenever the default theme is replaced, so controls can drop cached looks.
    static std::uint64_t DefaultGeneration();

private:
    std::map<std::string, std::string, std::less<>> _Variations;
    FontPtr _DefaultFont;
    int _DefaultFontSize = 16;
};

} // namespace Engine
