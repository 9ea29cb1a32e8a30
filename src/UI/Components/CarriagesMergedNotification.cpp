/*
 * Builds, shows and retires one timed notice about a carriage merge. Show takes an instance from
 * the layout registered here, hands it to the notification layer and then fills in its keys and
 * time. From there Process counts down, and the countdown, the cancel action and a left click all
 * end in Close. Close starts the fade whose callback hides the node, queues its freeing and emits
 * Closed. The flags _Shown, _Fading and _Closing keep start and end to a single run.
 */
#include "UI/Components/CarriagesMergedNotification.h"

#include <algorithm>

#include "Engine/Canvas/Painter.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/OS/OS.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"

namespace {
const Log& Logger() {
    static const Log log("CarriagesMergedNotification");
    return log;
}

// Pictures are 96 wide and signs 40, so the row has no gaps: picture from 22 to 118, sign to 158,
// picture to 254, sign to 294, picture to 390. A new size here needs new x values in
// BuildNotification.
constexpr float Width = 420.0f, Height = 176.0f, PictureSize = 96.0f;

Engine::TextureRect* AddPicture(Engine::Control& parent, const char* name, float x) {
    auto* picture = parent.AddNew<Engine::TextureRect>(name);
    picture->SetPosition({x, 44});
    picture->SetSize({PictureSize, PictureSize});
    picture->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    picture->SetIgnoreTextureSize(true);
    // The mouse passes through, so a click on a picture still reaches the notice's own GuiInput
    // and closes it.
    picture->SetMouseFilter(Engine::MouseFilter::Ignore);
    return picture;
}

void AddSign(Engine::Control& parent, const char* name, const char* sign, float x) {
    auto* label = parent.AddNew<Engine::Label>(name, sign);
    label->SetAutoTranslate(false);
    label->SetPosition({x, 44});
    label->SetSize({40, PictureSize});
    label->SetFontSize(40);
    label->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
}

// Fills the member pointers that the setters write to. A notice made by its constructor alone has
// them null, which is why the setters check them first.
std::unique_ptr<Engine::Node> BuildNotification() {
    auto n = std::make_unique<CarriagesMergedNotification>();
    n->SetSize({Width, Height});
    // The callback is kept by the notice it points to, so the raw pointer stays valid when
    // ownership moves to the caller.
    n->SetDrawCallback([raw = n.get()](Engine::Painter& p) {
        p.DrawRect({{0, 0}, raw->GetSize()}, Engine::Color(0.09f, 0.1f, 0.14f, 0.94f));
        p.DrawRect({{0, 0}, raw->GetSize()}, Engine::Color(0.86f, 0.68f, 0.25f, 1.0f), false, 2.0f);
    });
    auto* title = n->AddNew<Engine::Label>("Title", "CARRIAGES_MERGED_TITLE");
    title->SetPosition({0, 8});
    title->SetSize({Width, 32});
    title->SetFontSize(24);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    title->SetMouseFilter(Engine::MouseFilter::Ignore);
    n->CarriageA = AddPicture(*n, "CarriageA", 22);
    AddSign(*n, "Plus", "+", 118);
    n->CarriageB = AddPicture(*n, "CarriageB", 158);
    AddSign(*n, "Equals", "=", 254);
    n->MergeTarget = AddPicture(*n, "MergeTarget", 294);
    auto* bar = n->AddNew<Engine::ProgressBar>("TimeBar");
    bar->SetPosition({16, Height - 22});
    bar->SetSize({Width - 32, 10});
    bar->SetShowPercentage(false);
    bar->SetStep(0.0);
    bar->SetMouseFilter(Engine::MouseFilter::Ignore);
    n->TimeBar = bar;
    return n;
}
CLATTERMOOR_REGISTER_LAYOUT(CarriagesMergedNotification::LayoutPath, BuildNotification);

bool IsCatalogueKey(const std::string& key) { return TrainDb::HasCarriage(key); }

// An empty key silently means no picture; an unknown one is logged and also gives null, which
// clears the texture in the setters.
Engine::TexturePtr TopPicture(const std::string& key) {
    if (key.empty()) return nullptr;
    if (!IsCatalogueKey(key)) {
        Logger().Error("No carriage '{}' to picture", key);
        return nullptr;
    }
    return TrainCarriage::GetTopCarriageTexture(key);
}
} // namespace

CarriagesMergedNotification::CarriagesMergedNotification() : Engine::Control("CarriagesMergedNotification") {
    // A notice counts real time and runs through a pause.
    SetProcessMode(Engine::ProcessMode::Always);
    SetFocusMode(Engine::FocusMode::All);
    SetMouseFilter(Engine::MouseFilter::Stop);
}

CarriagesMergedNotification* CarriagesMergedNotification::Show(const std::string& key_a, const std::string& key_b,
                                                               const std::string& merge_target_key, double time_seconds) {
    if (Engine::OS::Get().IsDeveloperBuild()) {
        for (const std::string* key : {&key_a, &key_b, &merge_target_key})
            if (!IsCatalogueKey(*key)) Logger().Error("Show: '{}' is no carriage of the catalogue", *key);
        if (IsCatalogueKey(merge_target_key) && !TrainDb::IsCarriageMergeOnly(merge_target_key))
            Logger().Error("Show: the merge target '{}' is not a merge-only carriage", merge_target_key);
    }
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<CarriagesMergedNotification> n = layout ? layout->InstantiateAs<CarriagesMergedNotification>() : nullptr;
    if (!n) {
        Logger().Error("Failed to build a notice from '{}'", LayoutPath);
        return nullptr;
    }
    CarriagesMergedNotification* raw = n.get();
    if (!Game::AddChildToNotificationLayer(raw)) {
        Logger().Error("No notification layer to show the merge into '{}' on", merge_target_key);
        return nullptr; // `n` still owns it and frees it
    }
    // The layer owns the node from here on; without the release it would be deleted at the end of
    // this function.
    n.release();
    raw->SetCarriageKeysToBeMerged({key_a, key_b, merge_target_key});
    // Comes after the node was added, because EnterTree puts the countdown back to 5 and would
    // undo a shorter time applied before it.
    raw->SetTimeToLiveSeconds(time_seconds);
    return raw;
}

// A list shorter than three clears the remaining pictures, and an empty one also clears the target
// key. Entries past the third are stored but not shown.
void CarriagesMergedNotification::SetCarriageKeysToBeMerged(const std::vector<std::string>& keys) {
    _Keys = keys;
    if (CarriageA) CarriageA->SetTexture(keys.size() > 0 ? TopPicture(keys[0]) : nullptr);
    if (CarriageB) CarriageB->SetTexture(keys.size() > 1 ? TopPicture(keys[1]) : nullptr);
    SetMergeTargetCarriageKey(keys.size() > 2 ? keys[2] : std::string());
}

void CarriagesMergedNotification::SetMergeTargetCarriageKey(const std::string& key) {
    _TargetKey = key;
    if (MergeTarget) MergeTarget->SetTexture(TopPicture(key));
}

void CarriagesMergedNotification::SetTimeToLiveSeconds(double seconds) {
    _TimeToLive = seconds;
    if (TimeBar) {
        TimeBar->SetMax(seconds);
        TimeBar->SetValue(_Countdown);
    }
    // At the start, a time of 3 cuts the countdown from 5 to 3. A time of 8 leaves it at 5, so the
    // bar begins at five eighths and the notice still lasts 5 seconds.
    if (_Countdown > seconds) _Countdown = seconds;
}

void CarriagesMergedNotification::EnterTree() {
    // Entering the tree again must not restart the countdown or the fade.
    if (_Shown) return;
    _Shown = true;
    _Countdown = DefaultTimeToLiveSeconds;
    if (TimeBar) TimeBar->SetValue(_Countdown);
    Engine::Color c = GetModulate();
    c.a = 0.0f;
    SetModulate(c);
    Fade(1.0f, false);
    SetProcess(true);
    SetProcessInput(true);
    // Its size is only final once its layer has laid it out: placed on the next two frames,
    // then it takes the focus (so "ui_cancel" reaches it first).
    Engine::WeakRef<CarriagesMergedNotification> self(this);
    // Each step looks the notice up again through the weak reference, since it may have been freed
    // between frames.
    Engine::CallNextFrame([self] {
        if (CarriagesMergedNotification* n = self.Get()) n->PlaceAtBottomCentre();
        Engine::CallNextFrame([self] {
            if (CarriagesMergedNotification* n = self.Get()) n->PlaceAtBottomCentre();
            Engine::CallNextFrame([self] {
                CarriagesMergedNotification* n = self.Get();
                if (n && !n->_Closing && n->IsInsideTree()) n->GrabFocus();
            });
        });
    });
}

void CarriagesMergedNotification::PlaceAtBottomCentre() {
    const Engine::Rect2 screen = Game::ScreenRect();
    const Engine::Vector2 size = GetSize();
    // On a 1920 by 1080 screen starting at 0, 0 this gives x = (1920 - 420) / 2 = 750 and y = 1080
    // - 176 - 42 = 862.
    SetPosition({screen.position.x + (screen.size.x - size.x) / 2, screen.position.y + screen.size.y - size.y - BottomMargin});
}

// Runs one tween at a time. The earlier one is killed so that, when a close interrupts the
// fade-in, the old tween neither raises the alpha again nor clears _Fading too soon.
void CarriagesMergedNotification::Fade(float to, bool close_after) {
    if (_Tween) _Tween->Kill();
    _Fading = true;
    Engine::Color c = GetModulate();
    c.a = to;
    _Tween = CreateTween();
    _Tween->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Tween->TweenProperty(this, "modulate", c, FadeTimeSeconds);
    _Tween->TweenCallback([self = Engine::WeakRef<CarriagesMergedNotification>(this), close_after] {
        CarriagesMergedNotification* n = self.Get();
        if (!n) return;
        n->_Fading = false;
        if (!close_after) return;
        n->Hide();
        n->QueueFree();
        // Emitted last, so listeners find the notice hidden and queued for freeing; they must not
        // keep a pointer to it.
        n->Closed.Emit();
    });
}

void CarriagesMergedNotification::Process(double) {
    if (_Closing || _Countdown <= 0.0) return;
    const Engine::SceneTree* tree = GetTree();
    _Countdown -= tree ? tree->GetRealDelta() : 0.0;
    if (TimeBar) TimeBar->SetValue(std::max(_Countdown, 0.0));
    // The countdown does not ask TakesInput, so a very short time can close the notice during its
    // fade-in, when cancel and clicks cannot.
    if (_Countdown <= Engine::TimerTolerance) Close();
}

bool CarriagesMergedNotification::TakesInput() const {
    return _Shown && !_Closing && !_Fading && !PlatformAPI::GetShouldIgnoreInputs();
}

// With the focus the key comes through the interface first; without it, through the tree.
bool CarriagesMergedNotification::HandleCancel(Engine::InputEvent& event) {
    // A refusal leaves the event unhandled, so a cancel pressed during a fade can still go on to
    // other listeners.
    if (event.IsHandled() || !TakesInput()) return false;
    if (!Engine::InputMap::Get().EventIsActionPressed(event, "ui_cancel", false, true)) return false;
    event.SetHandled();
    Close();
    return true;
}

void CarriagesMergedNotification::Input(Engine::InputEvent& event) { HandleCancel(event); }

void CarriagesMergedNotification::GuiInput(Engine::InputEvent& event) {
    if (HandleCancel(event)) return;
    const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event);
    if (!mouse || !mouse->Pressed || mouse->ButtonIndex != Engine::MouseButton::Left || !TakesInput()) return;
    AcceptEvent();
    Close();
}

void CarriagesMergedNotification::Close() {
    if (_Closing) return;
    // Set before the fade: it stops the countdown, refuses input and the pending focus grab, and
    // makes further calls return at once.
    _Closing = true;
    SetProcessInput(false);
    Fade(0.0f, true);
}
