/*
 * Shows one tutorial message with a draining time bar, and closes it when the time runs out or the
 * player presses it. A table gives each key its duration, place and optional arrow or picture.
 * Start builds the bubble from its layout and StartAndShow also puts it into the notification
 * layer, which has to happen before Show. Show fills the elements and starts the fade, Process
 * counts real time, and Close fades everything out, queues the bubble for freeing and emits
 * Finished. The flags _Showing, _Opening and _Closing keep these stages apart.
 */
#include "UI/Components/TutorialBubble.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Engine/Canvas/Painter.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/OS/OS.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"

namespace {
const Log& Logger() {
    static const Log log("TutorialBubble");
    return log;
}

using Arrow = std::pair<Engine::Vector2, Engine::Vector2>;
// Key, seconds on screen, bubble position, then the arrow's start and end as screen points, and
// last whether the side picture is shown. TUTORIAL_PAUSE, for example, stays 10 seconds and its
// arrow moves up from y 775 to 675. A new row needs the array's size raised as well.
const std::array<TutorialBubble::Row, 7> Rows{{
    {"TUTORIAL_GEM", 10, {425, 550}, std::nullopt},
    {"TUTORIAL_PAUSE", 10, {325, 500}, Arrow{{1200, 775}, {1200, 675}}},
    {"TUTORIAL_MINERS", 10, {730, 620}, Arrow{{1400, 550}, {1300, 550}}},
    {"TUTORIAL_LEVEL", 10, {425, 0}, std::nullopt},
    {"TUTORIAL_IMMUNE", 10, {0, 0}, std::nullopt},
    {"TUTORIAL_ENEMY_BONUS", 10, {425, 600}, std::nullopt},
    {"TUTORIAL_SHIELD", 15, {125, 450}, std::nullopt, true},
}};

constexpr float Pad = 17.0f, IconSize = 48.0f, ArrowSize = 64.0f, BarHeight = 6.0f;
constexpr int TextFontSize = 22;

Engine::TexturePtr Picture(const std::string& path) {
    return path.empty() ? nullptr : Global::Resources().GetAs<Engine::Texture>(path);
}

Engine::Control* AddExtraInfo(Engine::Control& parent, const char* name) {
    auto* row = parent.AddNew<Engine::Control>(name);
    row->SetMouseFilter(Engine::MouseFilter::Ignore);
    row->SetSize({300, IconSize});
    auto* icon = row->AddNew<Engine::TextureRect>("Icon");
    icon->SetSize({IconSize, IconSize});
    icon->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    icon->SetIgnoreTextureSize(true);
    icon->SetMouseFilter(Engine::MouseFilter::Ignore);
    // The binding's text over a key cap.
    auto* cap = icon->AddNew<Engine::Label>("KeyCap");
    // The cap shows the binding's own text, which is not a translation key.
    cap->SetAutoTranslate(false);
    cap->SetSize({IconSize, IconSize});
    cap->SetFontSize(16);
    cap->AddThemeColorOverride("font_color", Engine::Color(0.1f, 0.1f, 0.12f, 1.0f));
    cap->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    cap->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    cap->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* label = row->AddNew<Engine::Label>("Label");
    label->SetPosition({IconSize + 10, 0});
    label->SetSize({240, IconSize});
    label->SetFontSize(20);
    label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    row->Hide();
    return row;
}

// The text is a translation key, resolved by the row's label. A glyph without a texture path
// leaves the icon empty, so that the binding is readable from the cap's text alone.
void SetExtraInfo(Engine::Control& row, const char* text, const Engine::Glyph& glyph) {
    row.GetNode<Engine::Label>("Label", true)->SetText(text);
    row.GetNode<Engine::TextureRect>("Icon", true)->SetTexture(Picture(glyph.TexturePath));
    row.GetNode<Engine::Label>("Icon/KeyCap", true)->SetText(glyph.Label);
}

// Show, Resize and Close use the element pointers set here without checking them, so a bubble has
// to be made through this layout and not by its constructor alone.
std::unique_ptr<Engine::Node> BuildBubble() {
    auto b = std::make_unique<TutorialBubble>();
    b->SetSize({TutorialBubble::MinWidth, 100});
    // The whole area is filled with the border colour and the inner panel covers all but 4 pixels
    // at each edge. Resize keeps that frame by making the panel 8 smaller both ways.
    b->SetDrawCallback([raw = b.get()](Engine::Painter& p) {
        p.DrawRect({{0, 0}, raw->GetSize()}, Engine::Color(0.96f, 0.85f, 0.45f, 1.0f));
    });
    auto* inner = b->AddNew<Engine::Control>("InnerPanel");
    inner->SetMouseFilter(Engine::MouseFilter::Ignore);
    inner->SetPosition({4, 4});
    inner->SetDrawCallback([inner](Engine::Painter& p) {
        p.DrawRect({{0, 0}, inner->GetSize()}, Engine::Color(0.1f, 0.11f, 0.16f, 0.97f));
    });
    b->InnerPanel = inner;
    auto* text = b->AddNew<Engine::RichTextLabel>("Text");
    // Show sets a text it has already translated, so the label must not translate it again.
    text->SetAutoTranslate(false);
    text->AddThemeFontSizeOverride("normal_font_size", TextFontSize);
    text->SetAutowrap(true);
    text->SetMouseFilter(Engine::MouseFilter::Ignore);
    text->SetPosition({Pad, Pad});
    b->Text = text;
    auto* bar = b->AddNew<Engine::ProgressBar>("TimeBar");
    bar->SetShowPercentage(false);
    bar->SetStep(0.0);
    bar->SetMouseFilter(Engine::MouseFilter::Ignore);
    b->TimeBar = bar;
    b->ExtraInfo1 = AddExtraInfo(*b, "ExtraInfo1");
    b->ExtraInfo2 = AddExtraInfo(*b, "ExtraInfo2");
    auto* side = b->AddNew<Engine::TextureRect>("SidePicture");
    side->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    side->SetIgnoreTextureSize(true);
    side->SetMouseFilter(Engine::MouseFilter::Ignore);
    side->Hide();
    b->SidePicture = side;
    auto* arrow = b->AddNew<Engine::TextureRect>("Arrow");
    arrow->SetSize({ArrowSize, ArrowSize});
    arrow->SetPivotOffset({ArrowSize / 2, ArrowSize / 2});
    arrow->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    arrow->SetIgnoreTextureSize(true);
    arrow->SetMouseFilter(Engine::MouseFilter::Ignore);
    arrow->Hide();
    b->Arrow = arrow;
    // The layout starts it transparent: it fades in when shown.
    b->SetModulate(Engine::Color(1, 1, 1, 0));
    return b;
}
CLATTERMOOR_REGISTER_LAYOUT(TutorialBubble::LayoutPath, BuildBubble);

bool IsPadConnected() { return !Engine::Input::Get().GetConnectedJoypads().empty(); }

// Prefers the pad the glyphs already follow, then the first one connected. With no pad at all the
// family is Xbox.
Engine::GlyphFamily PadFamily() {
    const Engine::ControllerGlyphs& glyphs = Engine::ControllerGlyphs::Get();
    int device = glyphs.GetControllerDevice();
    const std::vector<int> pads = Engine::Input::Get().GetConnectedJoypads();
    if (device < 0 && !pads.empty()) device = pads.front();
    return device >= 0 ? Engine::ControllerGlyphs::FamilyForJoypadName(Engine::Input::Get().GetJoyName(device))
                       : Engine::GlyphFamily::Xbox;
}

Engine::Color WithAlpha(Engine::Color c, float a) {
    c.a = a;
    return c;
}
} // namespace

// The pointer leads into the static table and stays valid for the whole run; an unknown key gives
// null.
const TutorialBubble::Row* TutorialBubble::FindRow(const std::string& key) {
    for (const Row& row : Rows)
        if (key == row.key) return &row;
    return nullptr;
}

// The angle is taken from the end back to the start, with y growing downward, and 0 means the
// arrow points left, as the picture is drawn. From (1400, 550) to (1300, 550) it is 0, so AsDrawn;
// from (1200, 775) to (1200, 675) it is a quarter turn, so Rotated90, pointing up. Equal points
// also give 0.
TutorialBubble::ArrowOrientation TutorialBubble::ArrowOrientationFor(Engine::Vector2 start, Engine::Vector2 end) {
    constexpr double pi = std::numbers::pi;
    double angle = std::atan2(double(start.y) - end.y, double(start.x) - end.x);
    if (angle < 0) angle += 2 * pi;
    // The left-pointing quarter straddles angle 0, so it is the one that needs two ranges.
    if (angle < pi / 4 || angle >= 7 * pi / 4) return ArrowOrientation::AsDrawn;
    if (angle < 3 * pi / 4) return ArrowOrientation::Rotated90;
    if (angle < 5 * pi / 4) return ArrowOrientation::MirroredHorizontally;
    // Pointing down: a quarter turn the other way (half a turn would point it right).
    return ArrowOrientation::Rotated270;
}

TutorialBubble::TutorialBubble() : Engine::Control("TutorialBubble") {
    // Real time, and it plays while the match is paused.
    SetProcessMode(Engine::ProcessMode::Always);
    SetZIndex(Global::Z_Tooltip + 1);
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    // Hovering holds the countdown in Process. The elements inside ignore the mouse, so the
    // pointer over the text still counts as over the bubble.
    MouseEntered.Connect(this, [this] { _Hovered = true; });
    MouseExited.Connect(this, [this] { _Hovered = false; });
}

// The caller owns the result and must put it into the tree before calling Show. An unknown key or
// a layout that can't be built is logged and gives null.
std::unique_ptr<TutorialBubble> TutorialBubble::Start(const std::string& tutorial_key) {
    if (!FindRow(tutorial_key)) {
        Logger().Error("Invalid tutorial key: {}", tutorial_key);
        return nullptr;
    }
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<TutorialBubble> bubble = layout ? layout->InstantiateAs<TutorialBubble>() : nullptr;
    if (!bubble) {
        Logger().Error("Failed to build a bubble from '{}'", LayoutPath);
        return nullptr;
    }
    bubble->_Key = tutorial_key;
    return bubble;
}

TutorialBubble* TutorialBubble::StartAndShow(const std::string& tutorial_key) {
    std::unique_ptr<TutorialBubble> bubble = Start(tutorial_key);
    if (!bubble) return nullptr;
    // Above the match's interface, with the notices.
    TutorialBubble* raw = bubble.get();
    if (!Game::AddChildToNotificationLayer(raw)) {
        Logger().Error("No layer to show '{}' on", tutorial_key);
        return nullptr; // `bubble` still owns it and frees it
    }
    // Only now does the tree own the bubble. Releasing it before the layer has accepted it would
    // leak it on failure.
    bubble.release();
    raw->Show(tutorial_key);
    return raw;
}

// Works once per bubble: later calls return at once. A key without a row still shows, for the
// default time and at the origin.
void TutorialBubble::Show(const std::string& key) {
    if (_Showing) return;
    _Showing = true;
    _Key = key;
    const Row* row = FindRow(key);
    _Counter = 0.0;
    // The length is fixed now in real seconds: a later change of speed leaves it alone.
    _Duration = row ? row->seconds : DefaultSeconds;
    // Whoever made it owns it until it is in the tree: it must be placed before it shows.
    if (!IsInsideTree()) {
        Logger().Error("Show: '{}' is not in the tree", key);
        // Cleared again so that a later call, made once the bubble is in the tree, gets past the
        // guard above.
        _Showing = false;
        return;
    }
    // Must come before StartArrow, which works out the arrow's place from the bubble's position.
    SetPosition(row ? row->position : Engine::Vector2{});
    Text->SetText(Engine::Tr(key));
    ExtraInfo1->Hide();
    ExtraInfo2->Hide();
    if (row && row->side_picture) {
        SidePicture->SetTexture(Picture(ShieldPicture));
        SidePicture->Show();
    }
    // Only this tutorial shows button hints, so only it has to follow a change of input type or a
    // pad being plugged in or out.
    if (key == "TUTORIAL_PAUSE") {
        Engine::ControllerGlyphs::Get().InputTypeChanged.Connect(this, [this](Engine::ControllerGlyphs::InputType) { RefreshButtons(); });
        Engine::Input::Get().JoyConnectionChanged.Connect(this, [this](int, bool) { RefreshButtons(); });
    }
    // Also does the first layout for the other keys. It comes after the side picture is shown,
    // because Resize makes room only for what is visible.
    RefreshButtons();

    Sounds::PlayUISoundEffect(Sounds::TutorialAlert);
    TimeBar->SetMax(_Duration);
    TimeBar->SetValue(_Duration);
    _Opening = true;
    _Fade = CreateTween();
    // The bubble must fade at the same pace at any game speed and while the match is paused.
    _Fade->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Fade->TweenProperty(this, "modulate", WithAlpha(GetModulate(), 1.0f), FadeDuration);
    _Fade->TweenCallback([self = Engine::WeakRef<TutorialBubble>(this)] {
        if (TutorialBubble* b = self.Get()) b->_Opening = false;
    });
    if (row && row->arrow) StartArrow(row->arrow->first, row->arrow->second);
    SetProcess(true);
}

// Touch mode hides both hints, keyboard and mouse show the first, and a connected pad adds the
// second. Resize runs in every case, since the number of visible hints changes the height.
void TutorialBubble::RefreshButtons() {
    if (_Key == "TUTORIAL_PAUSE") {
        const Engine::ControllerGlyphs& glyphs = Engine::ControllerGlyphs::Get();
        const bool touch = glyphs.IsTouchMode();
        ExtraInfo1->SetVisible(!touch);
        if (!touch) SetExtraInfo(*ExtraInfo1, "TUTORIAL_PAUSE_BUTTON_INFO", glyphs.GetGlyph("pause_game"));
        const bool pad = !touch && IsPadConnected();
        ExtraInfo2->SetVisible(pad);
        if (pad) SetExtraInfo(*ExtraInfo2, "TUTORIAL_PAUSE_SELECT_INTERFACE", glyphs.GetGlyph("focus_interface_buttons", PadFamily()));
    }
    Resize();
}

void TutorialBubble::Resize() {
    const bool extra = ExtraInfo1->IsVisible() || ExtraInfo2->IsVisible() || SidePicture->IsVisible();
    const int buttons = int(ExtraInfo1->IsVisible()) + int(ExtraInfo2->IsVisible());
    // Short texts keep their natural width and longer ones wrap at the maximum. The height depends
    // on this width, so it is measured second.
    const float textWidth = std::ceil(std::min(Text->MeasureNaturalWidth(), MaxTextWidth));
    const float textHeight = std::ceil(Text->MeasureHeight(textWidth));
    // Slightly wider than measured, so that the label does not wrap a line earlier than the
    // measurement did.
    Text->SetSize({textWidth + 2, textHeight});
    const float width = std::max(MinWidth, textWidth + Margin + (extra ? ExtraWidth : 0.0f));
    const float height = textHeight + Margin + ButtonHeight * float(buttons);
    SetSize({width, height});
    InnerPanel->SetSize({width - 8, height - 8});
    // With a text 60 high the first visible hint starts at 17 + 60 + 4 = 81. A hidden hint takes
    // no space, so the second moves up into its place.
    float y = Pad + textHeight + 4;
    for (Engine::Control* row : {ExtraInfo1, ExtraInfo2}) {
        if (!row->IsVisible()) continue;
        row->SetPosition({Pad, y});
        y += ButtonHeight;
    }
    // The picture is a square in the strip kept free at the right edge, limited by the strip's
    // width and the bubble's height. A bubble 134 high allows at most 100, which then sits at y
    // 15.
    const float side = std::min(ExtraWidth - 40, height - 2 * Pad);
    SidePicture->SetPosition({width - ExtraWidth + (ExtraWidth - side) / 2, (height - side) / 2 - 2});
    SidePicture->SetSize({side, side});
    TimeBar->SetPosition({10, height - BarHeight - 8});
    TimeBar->SetSize({width - 20, BarHeight});
}

void TutorialBubble::StartArrow(Engine::Vector2 start, Engine::Vector2 end) {
    Arrow->SetTexture(Picture(ArrowPicture));
    // The arrow starts again from its drawn form, because each case below sets only the turn or
    // the flip it needs.
    Arrow->SetFlipH(false);
    Arrow->SetRotation(0.0f);
    switch (ArrowOrientationFor(start, end)) {
    case ArrowOrientation::AsDrawn: break;
    case ArrowOrientation::Rotated90: Arrow->SetRotation(float(std::numbers::pi / 2)); break;
    case ArrowOrientation::MirroredHorizontally: Arrow->SetFlipH(true); break;
    case ArrowOrientation::Rotated270: Arrow->SetRotation(float(-std::numbers::pi / 2)); break;
    }
    // The arrow lies in the bubble, its middle on the screen points of the row.
    const Engine::Vector2 half{ArrowSize / 2, ArrowSize / 2};
    // For TUTORIAL_PAUSE, with the bubble at (325, 500), the start (1200, 775) becomes (843, 243)
    // and the end (843, 143). The arrow is a child, so moving the bubble afterwards would carry it
    // off its target.
    const Engine::Vector2 from = start - GetPosition() - half, to = end - GetPosition() - half;
    Arrow->SetPosition(from);
    Arrow->SetModulate(WithAlpha(Arrow->GetModulate(), 0.0f));
    Arrow->Show();
    _Bounce = CreateTween();
    // Zero loops repeat without end, so the bounce has to be killed explicitly, as Close and
    // ExitTree do.
    _Bounce->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process).SetLoops(0);
    _Bounce->TweenProperty(Arrow, "position", to, ArrowBounceSeconds).SetTrans(Engine::TransitionType::Expo).SetEase(Engine::EaseType::Out);
    _Bounce->TweenProperty(Arrow, "position", from, ArrowBounceSeconds).SetTrans(Engine::TransitionType::Expo).SetEase(Engine::EaseType::In);
    // A tween of its own, as a fade inside the looping bounce would play again on every round.
    auto fade = CreateTween();
    fade->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    fade->TweenProperty(Arrow, "modulate", WithAlpha(Arrow->GetModulate(), 1.0f), FadeDuration);
}

// The scaled delta passed in is ignored in favour of the tree's real one, so game speed does not
// shorten the reading time. The clock stands still during the fade-in and while the pointer is
// over the bubble. After 4 of 10 seconds the bar stands at 6.
void TutorialBubble::Process(double) {
    if (!_Showing || _Opening || _Closing || _Hovered) return;
    const Engine::SceneTree* tree = GetTree();
    _Counter += tree ? tree->GetRealDelta() : 0.0;
    TimeBar->SetValue(std::max(0.0, _Duration - _Counter));
    // The tolerance lets a sum of frame times that lands just short of the duration count as
    // complete, instead of costing one more frame.
    if (_Counter >= _Duration - Engine::TimerTolerance) Close();
}

// Takes only the press of the left button or a finger, not the release. A press during the fade-in
// closes the bubble too. While the platform asks for inputs to be ignored, the event is left
// unaccepted.
void TutorialBubble::GuiInput(Engine::InputEvent& event) {
    bool press = false;
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event))
        press = mouse->Pressed && mouse->ButtonIndex == Engine::MouseButton::Left;
    else if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event))
        press = touch->Pressed;
    if (!press || !_Showing || PlatformAPI::GetShouldIgnoreInputs()) return;
    AcceptEvent();
    Close();
}

// Both the countdown and a press lead here, and a second call must not restart the fade.
void TutorialBubble::Close() {
    if (_Closing) return;
    _Closing = true;
    SetDefaultCursorShape(Engine::CursorShape::Arrow);
    TimeBar->Hide();
    // Killing the fade-in also drops the callback that clears _Opening. Process stays idle through
    // _Closing from here on.
    if (_Fade) _Fade->Kill();
    _Fade = CreateTween();
    _Fade->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Fade->TweenProperty(this, "modulate", WithAlpha(GetModulate(), 0.0f), FadeDuration);
    // Runs beside the bubble's own fade; as a further step in sequence it would start only after
    // the bubble had vanished.
    if (Arrow->IsVisible()) _Fade->Parallel().TweenProperty(Arrow, "modulate", WithAlpha(Arrow->GetModulate(), 0.0f), FadeDuration);
    // Runs after both fades. Finished goes out last, when the bubble is already hidden and queued
    // for freeing, and the weak reference covers a bubble destroyed before this point.
    _Fade->TweenCallback([self = Engine::WeakRef<TutorialBubble>(this)] {
        TutorialBubble* b = self.Get();
        if (!b) return;
        if (b->_Bounce) b->_Bounce->Kill();
        b->Arrow->Hide();
        b->Hide();
        b->QueueFree();
        b->Finished.Emit();
    });
}

// Covers a bubble taken out of the tree without Close, whose endless bounce would otherwise not be
// stopped here.
void TutorialBubble::ExitTree() {
    if (_Bounce) _Bounce->Kill();
}
