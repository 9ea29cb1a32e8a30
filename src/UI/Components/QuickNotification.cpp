/*
 * Shows a short text panel in a screen corner and takes it through fade in, countdown and fade
 * out. Notify builds the panel, hands it to the notification layer and fills it in before
 * ShowNotification places it and starts the first fade. The end of that fade switches on the
 * countdown in Process, and the end of the countdown starts a second fade whose callback frees the
 * panel. Place depends on both the text and the corner, so it runs again when the text changes on
 * a shown panel.
 */
#include "UI/Components/QuickNotification.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("QuickNotification");
    return log;
}

// The child's name "Label" is what the text, font size and placement methods look up.
std::unique_ptr<Engine::Node> BuildNotification() {
    auto n = std::make_unique<QuickNotification>();
    auto style = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.08f, 0.08f, 0.1f, 0.85f));
    style->SetCornerRadiusAll(4);
    style->SetContentMarginAll(10);
    n->AddThemeStyleboxOverride("panel", style);
    n->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* label = n->AddNew<Engine::RichTextLabel>("Label");
    label->AddThemeFontSizeOverride("normal_font_size", QuickNotification::DefaultFontSize);
    label->SetFitContent(true);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    return n;
}
CLATTERMOOR_REGISTER_LAYOUT(QuickNotification::LayoutPath, BuildNotification);
} // namespace

QuickNotification::QuickNotification() : Engine::PanelContainer("QuickNotification") {
    // The countdown is game time and stands still while paused, even on an always-running layer.
    SetProcessMode(Engine::ProcessMode::Pausable);
}

std::unique_ptr<QuickNotification> QuickNotification::Create() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<QuickNotification> n = layout ? layout->InstantiateAs<QuickNotification>() : nullptr;
    if (!n) Logger().Error("Failed to build a notification from '{}'", LayoutPath);
    return n;
}

QuickNotification* QuickNotification::Notify(const std::string& text, ScreenCorner corner, double seconds) {
    std::unique_ptr<QuickNotification> n = Create();
    if (!n) return nullptr;
    QuickNotification* raw = n.get();
    // Ownership passes only if the layer accepts the panel, so the unique pointer is released
    // after this check; releasing it earlier would leak a refused panel.
    if (!Game::AddChildToNotificationLayer(raw)) {
        Logger().Error("No notification layer to show '{}' on", text);
        return nullptr; // `n` still owns it and frees it
    }
    n.release();
    // Text, corner and time are set before showing, so the first placement already has the final
    // size and corner.
    raw->SetText(text);
    raw->Corner = corner;
    raw->SetTimeToLiveSeconds(seconds);
    raw->ShowNotification();
    return raw;
}

void QuickNotification::SetText(const std::string& text) {
    if (auto* label = GetNode<Engine::RichTextLabel>("Label", true)) label->SetText(text);
    // New text changes the panel's size, and the right and bottom corners are measured from that
    // size.
    if (_Shown) Place();
}

std::string QuickNotification::GetText() const {
    auto* label = GetNode<Engine::RichTextLabel>("Label", true);
    return label ? label->GetText() : std::string();
}

void QuickNotification::SetTimeToLiveSeconds(double seconds) {
    _TimeToLive = seconds;
    // Setting the time also restarts the countdown from the full value.
    _Remaining = seconds;
}

int QuickNotification::GetFontSize() const {
    auto* label = GetNode<Engine::RichTextLabel>("Label", true);
    return label ? label->GetThemeFontSize("normal_font_size") : DefaultFontSize;
}

void QuickNotification::ShowNotification() {
    _Shown = true;
    Place();
    // Only the alpha is changed, which keeps any tint the panel has.
    Engine::Color c = GetModulate();
    c.a = 0.0f;
    SetModulate(c);
    FadeTo(1.0f, false);
}

void QuickNotification::Place() {
    const Engine::Rect2 screen = Game::ScreenRect();
    if (auto* label = GetNode<Engine::RichTextLabel>("Label", true)) {
        // The label wraps, so it asks for no width of its own: give it the text's width, up to
        // the limit, and the height of the text laid out at that width.
        const float width = std::ceil(std::min(label->MeasureNaturalWidth(), screen.size.x * MaxWidthOfScreen));
        label->SetCustomMinimumSize({width, std::ceil(label->MeasureHeight(width))});
    }
    // The label's minimum size must be set by now, as the panel's minimum follows from it and the
    // style's margins.
    SetSize(GetCombinedMinimumSize());
    const Engine::Vector2 size = GetSize();
    const float left = screen.position.x + 1;
    const float top = screen.position.y + 1;
    // With the screen starting at 0 and 1920 wide, a panel 321 wide goes to 1598 and ends one
    // pixel short of the edge.
    const float right = screen.position.x + screen.size.x - size.x - 1;
    const float bottom = screen.position.y + screen.size.y - size.y - 1;
    switch (Corner) {
    case ScreenCorner::TopLeft: SetPosition({left, top}); break;
    case ScreenCorner::TopRight: SetPosition({right, top}); break;
    case ScreenCorner::BottomLeft: SetPosition({left, bottom}); break;
    case ScreenCorner::BottomRight: SetPosition({right, bottom}); break;
    }
}

void QuickNotification::FadeTo(float alpha, bool freeAfter) {
    // Two live fades would both drive the modulate colour, and the older one's callback could
    // still fire.
    if (_Fade) _Fade->Kill();
    Engine::Color c = GetModulate();
    c.a = alpha;
    _Fade = CreateTween();
    // Fades are real time and run through a pause; only the countdown stops.
    _Fade->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Fade->TweenProperty(this, "modulate", c, FadeInOutTimeSeconds);
    // The weak reference covers a panel that is freed before its fade ends.
    _Fade->TweenCallback([self = Engine::WeakRef<QuickNotification>(this), freeAfter] {
        QuickNotification* n = self.Get();
        if (!n) return;
        if (freeAfter) {
            n->QueueFree();
        } else {
            // The display time starts only now, so the fade in does not use any of it up.
            n->_Counting = true;
            n->SetProcess(true);
        }
    });
}

void QuickNotification::Process(double delta) {
    if (!_Counting) return;
    _Remaining -= delta;
    if (_Remaining <= 0.0) {
        // Cleared first so the fade out starts once. A time of zero or less ends on the first
        // counted frame.
        _Counting = false;
        SetProcess(false);
        FadeTo(0.0f, true);
    }
}
