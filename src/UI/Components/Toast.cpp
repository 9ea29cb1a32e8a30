/*
 * Runs a short message from construction to its own removal. The registered builder makes the node
 * tree, and text or time set before the toast joins the scene is only stored. EnterTree then looks
 * up the child nodes, applies the stored text, sizes the panel and starts the fade-in and the
 * timer. When the time is up, OnTimeout swaps the fade for one to transparent, whose last step
 * queues the toast for freeing and emits Expired.
 */
#include "UI/Components/Toast.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Timer.h"
#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Game.h"
#include "Global/Global.h"
#include "Util/TextUtil.h"

namespace {
std::unique_ptr<Engine::Node> BuildToast() {
    auto toast = std::make_unique<Toast>();
    toast->SetHSizeFlags(Engine::SizeShrinkCenter);
    auto style = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.1f, 0.1f, 0.12f, 0.92f));
    style->SetBorderWidthAll(1);
    style->SetBorderColor(Engine::Color(0.45f, 0.45f, 0.5f));
    style->SetCornerRadiusAll(6);
    style->SetContentMarginAll(0);
    toast->AddThemeStyleboxOverride("panel", style);
    toast->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* panel = toast->AddNew<Engine::Panel>("Panel");
    panel->AddThemeStyleboxOverride("panel", std::make_shared<Engine::StyleBoxFlat>(Engine::Colors::Transparent));
    panel->SetMouseFilter(Engine::MouseFilter::Ignore);
    // The label sits on the inner panel with the measured padding split evenly around it.
    auto* label = panel->AddNew<Engine::RichTextLabel>("Label");
    label->SetAnchorsPreset(Engine::LayoutPreset::FullRect);
    // Half the padding on each side: 50 pixels left and right, 3.5 above and below. Measure adds
    // the same TextPadding to the text's size, so the two must stay in step.
    label->SetOffset(Engine::SideLeft, Toast::TextPadding.x / 2);
    label->SetOffset(Engine::SideRight, -Toast::TextPadding.x / 2);
    label->SetOffset(Engine::SideTop, Toast::TextPadding.y / 2);
    label->SetOffset(Engine::SideBottom, -Toast::TextPadding.y / 2);
    label->SetAutowrap(false);
    label->AddThemeFontSizeOverride("normal_font_size", Toast::MeasureFontSize);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* timer = toast->AddNew<Engine::Timer>("Timer");
    timer->SetOneShot(true);
    return toast;
}
CLATTERMOOR_REGISTER_LAYOUT(Toast::LayoutPath, BuildToast);
} // namespace

Toast::Toast() : Engine::PanelContainer("Toast") {}

void Toast::SetText(const std::string& text) {
    // Until EnterTree has found the label the text is only kept, a later call replacing an earlier
    // one.
    if (!_Label) {
        _PendingText = text;
        return;
    }
    _Label->SetText(text);
    Measure();
}

std::string Toast::GetText() const {
    if (_PendingText) return *_PendingText;
    return _Label ? _Label->GetText() : std::string();
}

void Toast::SetTimeToLiveMs(int ms) {
    _TimeToLiveMs = ms;
    if (_Timer && _Timer->IsInsideTree() && ms > 0) _Timer->Start(ms / 1000.0);
}

void Toast::EnterTree() {
    SetZIndex(Global::Z_Tooltip + 100);
    _Panel = GetNode<Engine::Panel>("Panel", true);
    _Label = GetNode<Engine::RichTextLabel>("Panel/Label", true);
    _Timer = GetNode<Engine::Timer>("Timer", true);
    if (_PendingText) {
        // Taken out and cleared first, because GetText prefers a held text over the label's.
        const std::string text = std::move(*_PendingText);
        _PendingText.reset();
        SetText(text);
    } else {
        Measure();
    }
    if (_Expiring) return;
    Engine::Color c = GetModulate();
    c.a = 0.0f;
    SetModulate(c);
    _Fade = CreateTween();
    c.a = 1.0f;
    _Fade->TweenProperty(this, "modulate", c, FadeTime);
    if (_Timer) {
        // EnterTree runs again if the toast is moved in the tree, and a second connection would
        // call OnTimeout twice.
        if (!_Timer->Timeout.GetConnectionCount()) _Timer->Timeout.Connect(this, &Toast::OnTimeout);
        if (_TimeToLiveMs > 0) _Timer->Start(_TimeToLiveMs / 1000.0);
        else OnTimeout();
    }
}

float Toast::MaxWidth() const {
    float limit = Game::ScreenRect().size.x;
    if (const Engine::Gui* gui = GetGui()) limit = gui->GetLayoutRect().size.x;
    limit *= MaxWidthOfScreen;
    // A layout 1920 wide allows 1440, a column 1000 wide cuts that to 1000. A column that has no
    // width yet is passed over.
    if (const Engine::Control* column = GetParentControl(); column && column->GetSize().x > 0)
        limit = std::min(limit, column->GetSize().x);
    return std::floor(limit);
}

// A text of 300 by 34 gives a toast of 400 by 41. If the padded width exceeds a limit of, say,
// 1440, the toast takes 1440 and the height is measured again for the 1340 left to the text,
// replacing the earlier height.
void Toast::Measure() {
    if (!_Label) return;
    Engine::Vector2 size = TextUtil::MeasureRichTextLabelText(_Label, MeasureFontSize);
    size.x += TextPadding.x;
    size.y += TextPadding.y;
    if (_Label->GetText().find("[img") != std::string::npos) size.y += InlineImageHeight;
    const float limit = MaxWidth();
    const bool wraps = size.x > limit;
    _Label->SetAutowrap(wraps);
    if (wraps) size = {limit, std::ceil(_Label->MeasureHeight(limit - TextPadding.x)) + TextPadding.y};
    SetCustomMinimumSize(size);
    if (_Panel) _Panel->SetCustomMinimumSize(size);
}

void Toast::OnTimeout() {
    if (_Expiring) return;
    _Expiring = true;
    // A fade-in still running would write modulate as well. The new fade starts from the alpha
    // reached so far.
    if (_Fade) _Fade->Kill();
    _Fade = CreateTween();
    Engine::Color transparent = GetModulate();
    transparent.a = 0.0f;
    _Fade->TweenProperty(this, "modulate", transparent, FadeTime).SetTrans(Engine::TransitionType::Linear).SetEase(Engine::EaseType::In);
    _Fade->TweenCallback([self = Engine::WeakRef<Toast>(this)] {
        if (Toast* t = self.Get()) {
            t->QueueFree();
            t->Expired.Emit();
        }
    });
}
