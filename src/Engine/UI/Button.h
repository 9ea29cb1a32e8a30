// A button with a text (a translation key is shown translated) and an optional icon beside
// it, drawn with the theme's style boxes per state ("normal", "hover", "pressed",
// "hover_pressed", "disabled", and "focus" over them while focused) and font colours per state.
// The icon sits left, centred or right, and is scaled down to a maximum width when one is set
// (the theme constant "icon_max_width", or SetIconMaxWidth).
#pragma once

#include "Engine/Canvas/Font.h"
#include "Engine/UI/BaseButton.h"

namespace Engine {

class Button : public BaseButton {
public:
    explicit Button(std::string name = {}, std::string text = {});

    void SetText(std::string text);
    const std::string& GetText() const { return _Text; }
    const std::string& GetDisplayedText() const { return _Displayed; }
    void SetIcon(TexturePtr icon);
    const TexturePtr& GetIcon() const { return _Icon; }
    void SetIconAlignment(HorizontalAlignment a);
    void SetIconMaxWidth(int width);
    // The icon grows or shrinks to the button's height (less the style's margins).
    void SetExpandIcon(bool on);
    void SetTextAlignment(HorizontalAlignment a);
    // A flat button draws no style box (only the focus style).
    void SetFlat(bool flat);
    void SetClipText(bool clip);

    Vector2 GetMinimumSize() const override;

protected:
    void DrawControl(Painter& painter) override;
    void OnLocaleChanged() override;
    void OnThemeChanged() override {
        _Dirty = true;
        _MinDirty = true;
    }
    // The state picture of check boxes and check buttons (none for a plain button).
    virtual TexturePtr StateIcon() const { return nullptr; }
    virtual bool StateIconOnRight() const { return false; }

private:
    void Refresh();
    void Relayout() const;
    Vector2 IconSize(float available) const;
    const char* StyleName(DrawMode mode) const;

    std::string _Text, _Displayed;
    TexturePtr _Icon;
    HorizontalAlignment _IconAlign = HorizontalAlignment::Left;
    HorizontalAlignment _TextAlign = HorizontalAlignment::Center;
    int _IconMaxWidth = -1;
    bool _ExpandIcon = false, _Flat = false, _Clip = false;
    mutable TextLayout _Layout;
    mutable bool _Dirty = true;
    // Containers ask for the minimum size several times per layout; it only changes with the
    // text, the icon or the theme.
    mutable Vector2 _MinSize;
    mutable bool _MinDirty = true;
    mutable std::uint64_t _MinThemeGeneration = 0;
    mutable bool _MinDisabled = false, _MinPressed = false;
};

} // namespace Engine
