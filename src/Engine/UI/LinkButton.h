// A button drawn as a text link: the font colours of type "LinkButton" per state and an
// underline always, on hover, or never.
#pragma once

#include "Engine/Canvas/Font.h"
#include "Engine/UI/BaseButton.h"

namespace Engine {

class LinkButton : public BaseButton {
public:
    enum class Underline { Always, OnHover, Never };

    explicit LinkButton(std::string name = {}, std::string text = {});
    void SetText(std::string text);
    const std::string& GetText() const { return _Text; }
    void SetUnderline(Underline mode) {
        _Underline = mode;
        QueueRedraw();
    }
    // An address the game may open when the link is pressed (kept, not opened here).
    void SetUri(std::string uri) { _Uri = std::move(uri); }
    const std::string& GetUri() const { return _Uri; }
    Vector2 GetMinimumSize() const override;

protected:
    void DrawControl(Painter& painter) override;
    void OnLocaleChanged() override { SetText(_Text); }
    void OnThemeChanged() override { _Dirty = true; }

private:
    void Relayout() const;
    std::string _Text, _Displayed, _Uri;
    Underline _Underline = Underline::Always;
    mutable TextLayout _Layout;
    mutable bool _Dirty = true;
};

} // namespace Engine
