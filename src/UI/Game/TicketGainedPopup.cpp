/*
 * Builds a small label node from a registered layout, places it in the running match and hands the
 * rest of its life to one tween. ShowPopup sets the amount and position first, because Play reads
 * both when it writes the text and works out the end of the rise. After that nothing needs to hold
 * the pointer: the tween's last step frees the node.
 */
#include "UI/Game/TicketGainedPopup.h"

#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Label.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Relics/FarmingRunRelic.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("TicketGainedPopup");
    return log;
}

// Half of this is taken off the label's position, so it spans -80 to 80 across and -20 to 20 down
// around the node's origin.
constexpr Engine::Vector2 LabelSize{160.0f, 40.0f};

std::unique_ptr<Engine::Node> BuildPopup() {
    auto popup = std::make_unique<TicketGainedPopup>();
    auto* label = popup->AddNew<Engine::Label>("Label");
    label->SetAutoTranslate(false);
    label->SetFontSize(28);
    label->SetOutline(6, {0.1f, 0.05f, 0.0f, 1.0f});
    label->AddThemeColorOverride("font_color", Engine::Color(1.0f, 0.86f, 0.35f, 1.0f));
    label->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Centred on the point it rises from.
    label->SetPosition(LabelSize * -0.5f);
    label->SetSize(LabelSize);
    popup->Text = label;
    return popup;
}
CLATTERMOOR_REGISTER_LAYOUT(TicketGainedPopup::LayoutPath, BuildPopup);
} // namespace

TicketGainedPopup::TicketGainedPopup() : Engine::Node2D("TicketGainedPopup") {
    SetProcessMode(Engine::ProcessMode::Always);
    SetZIndex(Global::Z_DamageNumbers);
    AddToGroup(Group);
}

TicketGainedPopup::Timings TicketGainedPopup::CurrentTimings() {
    // Read once when Play starts, so gaining the relic later leaves a running pop-up's timings
    // alone.
    return FarmingRunRelic::IsOwned() ? FarmingRunTimings : NormalTimings;
}

TicketGainedPopup* TicketGainedPopup::ShowPopup(std::int64_t amount, Engine::Vector2 pos) {
    GameScene* scene = GameScene::Instance();
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<TicketGainedPopup> popup = layout ? layout->InstantiateAs<TicketGainedPopup>() : nullptr;
    // Without a match, a pop-up already built is freed by its unique_ptr on return.
    if (!scene || !popup) {
        Logger().Error("ShowPopup: no pop-up or no match to show {} tickets in", amount);
        return nullptr;
    }
    // The raw pointer is taken before the move below empties popup.
    TicketGainedPopup* raw = popup.get();
    raw->Tickets = amount;
    scene->AddChild(std::move(popup));
    raw->SetGlobalPosition(pos);
    raw->Play();
    return raw;
}

void TicketGainedPopup::Play() {
    if (Text) Text->SetText("+" + NumberFormat::FormatNumberWithSeparators(static_cast<double>(Tickets), false));
    Engine::Color c = GetModulate();
    c.a = 0.0f;
    SetModulate(c);
    const Timings t = CurrentTimings();
    Engine::Color opaque = c, clear = c;
    opaque.a = 1.0f;
    // Real time: the tween ignores the speed and runs through a pause.
    auto tween = CreateTween();
    tween->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    tween->SetTrans(Engine::TransitionType::Expo).SetEase(Engine::EaseType::Out);
    tween->TweenProperty(this, "modulate", opaque, t.fade);
    // Runs together with the fade-in, and the hold starts after the longer of the two. Normal
    // timings last 0.5 + 2.0 + 0.25 = 2.75 s, the farming ones 0.2 + 0.35 + 0.125 = 0.675 s. Y
    // grows downwards, so a start at 100 ends at 75.
    tween->Parallel().TweenProperty(this, "position", GetPosition() - Engine::Vector2{0, RiseDistance}, t.rise);
    tween->TweenInterval(t.hold);
    tween->TweenProperty(this, "modulate", clear, t.fade);
    // The weak reference yields null if the node is already gone.
    tween->TweenCallback([self = Engine::WeakRef<TicketGainedPopup>(this)] {
        if (TicketGainedPopup* p = self.Get()) p->QueueFree();
    });
}
