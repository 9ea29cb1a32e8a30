/*
 * Builds a small framed hint, places it to the left of the side bar and takes it through a fade
 * in, a countdown in real time and a fade out. Show instantiates the registered layout, measures
 * the translated text to size the panel, hands ownership to the side bar's parent and starts
 * FadeIn. Process runs the countdown, and both its end and a press lead to FadeOut, which queues
 * the hint for freeing. A weak reference to the shown hint keeps a second one from appearing and
 * turns empty once the hint is gone.
 */
#include "UI/Components/TutorialShowMoreInfo.h"

#include <algorithm>
#include <cmath>

#include "Engine/Canvas/Painter.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ProgressBar.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {
const Log& Logger() {
    static const Log log("TutorialShowMoreInfo");
    return log;
}

Engine::WeakRef<TutorialShowMoreInfo> g_Instance;

constexpr float Pad = 12.0f;

std::unique_ptr<Engine::Node> BuildHint() {
    auto hint = std::make_unique<TutorialShowMoreInfo>();
    hint->SetSize({TutorialShowMoreInfo::Width, 100});
    // The outer rectangle is the frame: the inner one starts 3 in and is 6 smaller each way, so a
    // 300 by 88 hint has a dark field of 294 by 82. The size is read when drawing because Show
    // changes it after the layout is built.
    hint->SetDrawCallback([raw = hint.get()](Engine::Painter& p) {
        p.DrawRect({{0, 0}, raw->GetSize()}, Engine::Color(0.96f, 0.85f, 0.45f, 1.0f));
        p.DrawRect({{3, 3}, raw->GetSize() - Engine::Vector2{6, 6}}, Engine::Color(0.1f, 0.11f, 0.16f, 0.97f));
    });
    auto* text = hint->AddNew<Engine::RichTextLabel>("Label");
    text->SetAutoTranslate(false);
    text->AddThemeFontSizeOverride("normal_font_size", 20);
    text->SetAutowrap(true);
    text->SetPosition({Pad, Pad});
    text->SetMouseFilter(Engine::MouseFilter::Ignore);
    hint->Text = text;
    auto* bar = hint->AddNew<Engine::ProgressBar>("Bar");
    bar->SetShowPercentage(false);
    bar->SetStep(0.0);
    // The range is 1 because Process sets the share of the time left, not seconds.
    bar->SetMax(1.0);
    bar->SetValue(1.0);
    bar->SetMouseFilter(Engine::MouseFilter::Ignore);
    hint->Bar = bar;
    return hint;
}
CLATTERMOOR_REGISTER_LAYOUT(TutorialShowMoreInfo::LayoutPath, BuildHint);
} // namespace

TutorialShowMoreInfo::TutorialShowMoreInfo() : Engine::Control("TutorialShowMoreInfo") {
    SetProcessMode(Engine::ProcessMode::Always);
    SetMouseFilter(Engine::MouseFilter::Stop);
}

TutorialShowMoreInfo::~TutorialShowMoreInfo() = default;

TutorialShowMoreInfo* TutorialShowMoreInfo::Instance() { return g_Instance.Get(); }

TutorialShowMoreInfo* TutorialShowMoreInfo::Show() {
    // A hint already there is returned as it stands; its counter does not start again, even while
    // it fades out.
    if (TutorialShowMoreInfo* shown = Instance()) return shown;
    GameScene* scene = GameScene::Instance();
    InGameSideBarUI* bar = scene ? scene->side_bar : nullptr;
    Engine::Node* parent = bar ? bar->GetParent() : nullptr;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<TutorialShowMoreInfo> hint = layout ? layout->InstantiateAs<TutorialShowMoreInfo>() : nullptr;
    if (!parent || !hint) {
        Logger().Error("Show: no hint or no side bar to show it beside");
        return nullptr;
    }
    TutorialShowMoreInfo* raw = hint.get();
    raw->Text->SetText(Engine::Tr(PlatformAPI::IsUsingPhone() ? TutorialKeyMobile : TutorialKeyDesktop));
    const float textWidth = Width - 2 * Pad;
    const float textHeight = std::ceil(raw->Text->MeasureHeight(textWidth));
    raw->Text->SetSize({textWidth, textHeight});
    // The extra 14 makes room for the bar. A text 50 high gives a hint 88 high, with the text
    // ending at 62 and the bar running from 72 to 78.
    const Engine::Vector2 size{Width, textHeight + 2 * Pad + 14};
    raw->SetSize(size);
    raw->Bar->SetPosition({Pad, size.y - 16});
    raw->Bar->SetSize({Width - 2 * Pad, 6});
    raw->SetZIndex(bar->GetZIndex());
    raw->SetPosition(bar->GetPosition() - Engine::Vector2{size.x, -15});
    parent->AddChild(std::move(hint));
    g_Instance = Engine::WeakRef<TutorialShowMoreInfo>(raw);
    raw->FadeIn();
    return raw;
}

void TutorialShowMoreInfo::Hide() {
    TutorialShowMoreInfo* hint = Instance();
    if (hint && hint->IsVisible()) hint->FadeOut();
}

void TutorialShowMoreInfo::FadeIn() {
    SetModulate(Engine::Color(1, 1, 1, 0));
    _Fading = true;
    Sounds::PlayUISoundEffect(Sounds::TutorialAlert);
    _Tween = CreateTween();
    _Tween->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Tween->TweenProperty(this, "modulate", Engine::Color(1, 1, 1, 1), FadeTimeSeconds);
    _Tween->TweenCallback([self = Engine::WeakRef<TutorialShowMoreInfo>(this)] {
        TutorialShowMoreInfo* h = self.Get();
        if (!h) return;
        // Cleared before FadeOut is called, which would otherwise take the fade in as still
        // running and only set _CloseAfterFade again.
        h->_Fading = false;
        if (h->_CloseAfterFade) h->FadeOut();
        else h->SetProcess(true);
    });
}

void TutorialShowMoreInfo::FadeOut() {
    if (_FadingOut) return;
    if (_Fading) {
        // A press while it fades in closes it as soon as it is in.
        _CloseAfterFade = true;
        return;
    }
    // _Fading stops the countdown in Process, while _FadingOut makes further calls return at once,
    // so a second press cannot restart the fade.
    _Fading = _FadingOut = true;
    SetProcess(false);
    _Tween = CreateTween();
    _Tween->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Tween->TweenProperty(this, "modulate", Engine::Color(1, 1, 1, 0), FadeTimeSeconds);
    _Tween->TweenCallback([self = Engine::WeakRef<TutorialShowMoreInfo>(this)] {
        if (TutorialShowMoreInfo* h = self.Get()) h->QueueFree();
    });
}

void TutorialShowMoreInfo::Process(double) {
    if (_Fading) return;
    const Engine::SceneTree* tree = GetTree();
    _Counter += tree ? tree->GetRealDelta() : 0.0;
    // After 3.5 of the 7 seconds the bar stands at 0.5; the lower bound keeps a long last frame
    // from giving a negative value.
    Bar->SetValue(std::max(0.0, 1.0 - _Counter / TimeToDisplaySeconds));
    if (_Counter >= TimeToDisplaySeconds - Engine::TimerTolerance) FadeOut();
}

void TutorialShowMoreInfo::GuiInput(Engine::InputEvent& event) {
    bool press = false;
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) press = mouse->Pressed;
    else if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) press = touch->Pressed;
    if (!press || PlatformAPI::GetShouldIgnoreInputs()) return;
    AcceptEvent();
    FadeOut();
}
