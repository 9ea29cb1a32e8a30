/*
 * Builds a label whose looks are animations of a child player, and switches between them by name.
 * The tinting calls end in Play, which stops the player first, so one look replaces another.
 * "flicker" and "color" are templates whose key is rewritten with the wanted colour before they
 * play; the other tints are fixed. SetText plays "RESET" and drops pending repeats, so the text
 * must be set before the tint. A tween that moves the label is only held here, and Reset ends it
 * with everything else.
 */
#include "UI/Components/FlickeringLabel.h"

#include <utility>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Theme.h"

namespace {
using Engine::Color;

constexpr const char* PlayerName = "AnimationPlayer";
constexpr const char* Track = ".:self_modulate";
constexpr const char* Variation = "DamagePopupNumber";
constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color FlickerRedColor{1.0f, 0.12f, 0.1f, 1.0f};
constexpr Color DarkGray{0.663f, 0.663f, 0.663f, 1.0f};
constexpr Color Gold{1.0f, 0.843f, 0.0f, 1.0f};
constexpr Color Cyan{0.0f, 1.0f, 1.0f, 1.0f};
// One flash of a flicker: to the colour and back.
constexpr double FlashSeconds = 0.1;

// The damage-number look: bold enough to read over the field at any size.
void EnsureVariation() {
    const Engine::ThemePtr& theme = Engine::Theme::Default();
    // The default theme is shared by all labels, so the variation is registered once; a non-empty
    // base type means it is already there.
    if (!theme || !theme->GetTypeVariationBase(Variation).empty()) return;
    theme->SetTypeVariation(Variation, "Label");
    theme->SetColor("font_color", Variation, White);
    theme->SetColor("font_outline_color", Variation, Color{0.05f, 0.05f, 0.08f, 1.0f});
    theme->SetConstant("outline_size", Variation, 3);
    theme->SetFontSize("font_size", Variation, 20);
}

Engine::AnimationPtr Still(Color color) {
    auto animation = std::make_shared<Engine::Animation>(0.05);
    const int track = animation->AddValueTrack(Track, Engine::Animation::Interpolation::Step);
    animation->InsertKey(track, 0.0, color);
    return animation;
}

// `flashes` flashes between white and the colour; the first track's second key is the first
// flash's colour. The label ends on `end`.
Engine::AnimationPtr Flashes(Color color, int flashes, Color end) {
    // Two flashes give white at 0, the colour at 0.05, white at 0.1, the colour at 0.15 and `end`
    // at 0.2, exactly the animation's length.
    auto animation = std::make_shared<Engine::Animation>(FlashSeconds * flashes);
    const int track = animation->AddValueTrack(Track);
    for (int i = 0; i < flashes; ++i) {
        animation->InsertKey(track, FlashSeconds * i, White);
        animation->InsertKey(track, FlashSeconds * (i + 0.5), color);
    }
    animation->InsertKey(track, FlashSeconds * flashes, end);
    return animation;
}

} // namespace

std::unique_ptr<Engine::Node> FlickeringLabel::BuildLayout() {
    EnsureVariation();
    auto label = std::make_unique<FlickeringLabel>();
    label->SetThemeTypeVariation(Variation);
    label->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Combat text goes on while the run is paused.
    label->SetProcessMode(Engine::ProcessMode::Always);
    label->Hide();
    label->SetPosition(FlickeringLabel::ParkedPosition);
    auto* player = label->AddNew<Engine::AnimationPlayer>(PlayerName);
    // The rest state: opaque. The tint is set by whoever shows the label, after its text.
    auto rest = std::make_shared<Engine::Animation>(0.0);
    // Keys modulate, not self_modulate like the others, so it undoes a fade and leaves the tint
    // alone.
    rest->InsertKey(rest->AddValueTrack(".:modulate", Engine::Animation::Interpolation::Step), 0.0, White);
    player->AddAnimation("RESET", rest);
    // White is a placeholder here: Flicker writes the real flash colour into key 1 of track 0.
    player->AddAnimation("flicker", Flashes(White, 1, White));
    player->AddAnimation("color", Still(White));
    // The digit is the number of flashes. These end on the red, so the label stays tinted, while
    // "flicker" and "flicker_cyan_2" end on white.
    player->AddAnimation("flicker_red_1", Flashes(FlickerRedColor, 1, FlickerRedColor));
    player->AddAnimation("flicker_red_2", Flashes(FlickerRedColor, 2, FlickerRedColor));
    player->AddAnimation("flicker_red_3", Flashes(FlickerRedColor, 3, FlickerRedColor));
    player->AddAnimation("color_dark_gray", Still(DarkGray));
    player->AddAnimation("color_orange", Still(FlickeringLabel::Orange));
    player->AddAnimation("color_gold", Still(Gold));
    player->AddAnimation("flicker_cyan_2", Flashes(Cyan, 2, White));
    player->AnimationFinished.Connect(label.get(), &FlickeringLabel::_on_animation_player_animation_finished);
    return label;
}

namespace {
CLATTERMOOR_REGISTER_LAYOUT(FlickeringLabel::LayoutPath, FlickeringLabel::BuildLayout);
} // namespace

FlickeringLabel::FlickeringLabel() : Engine::Label("FlickeringLabel") {}

void FlickeringLabel::Ready() { (void)Animations(); }

Engine::AnimationPlayer* FlickeringLabel::Animations() {
    // Found on first use and cached, so callers need not wait for Ready; without a player they
    // skip the animation.
    if (!_Player) _Player = GetNode<Engine::AnimationPlayer>(PlayerName, true);
    return _Player;
}

void FlickeringLabel::Play(const std::string& animation) {
    if (Engine::AnimationPlayer* player = Animations()) {
        // Playing the running animation again restarts it: a new text flashes from the start.
        player->Stop(true);
        player->Play(animation);
    }
}

void FlickeringLabel::SetPool(FlickeringLabelNodePool* pool, const std::string& animation) {
    _Pool = pool;
    _AnimationName = animation;
}

void FlickeringLabel::SetText(std::string text) {
    Engine::Label::SetText(std::move(text));
    // Cleared before Play, so a flicker begun for the old text is not repeated over the new one.
    _Repeats = 0;
    Play("RESET");
}

void FlickeringLabel::Flicker(Engine::Color color, int repeats) {
    SetSelfModulate(White);
    Show();
    if (Engine::AnimationPlayer* player = Animations())
        if (Engine::Animation* flicker = player->GetAnimation("flicker")) flicker->SetKeyValue(0, 1, color);
    // A negative count becomes 0, which is a single flash. With 2, the finished handler plays
    // "flicker" two more times, three flashes in all.
    _Repeats = repeats > 0 ? repeats : 0;
    Play("flicker");
}

void FlickeringLabel::FlickerRed(int repeats) {
    Show();
    // `repeats` must be 1 to 3: BuildLayout adds animations under those names only.
    Play("flicker_red_" + std::to_string(repeats));
}

void FlickeringLabel::SetColor(Engine::Color color) {
    // The orange path also shows the label; the path below leaves its visibility as it is.
    if (color == Orange) {
        PlayOrange();
        return;
    }
    SetSelfModulate(color);
    if (Engine::AnimationPlayer* player = Animations())
        if (Engine::Animation* still = player->GetAnimation("color")) still->SetKeyValue(0, 0, color);
    Play("color");
}

void FlickeringLabel::PlayDarkGray() {
    Show();
    Play("color_dark_gray");
}
void FlickeringLabel::PlayOrange() {
    Show();
    Play("color_orange");
}
void FlickeringLabel::PlayGold() {
    Show();
    Play("color_gold");
}
void FlickeringLabel::FlickerCyan2() {
    Show();
    Play("flicker_cyan_2");
}

void FlickeringLabel::_on_animation_player_animation_finished(const std::string& animation) {
    if (animation != "flicker" || _Repeats <= 0) return;
    --_Repeats;
    Play("flicker");
}

void FlickeringLabel::SetMotion(std::shared_ptr<Engine::Tween> tween) {
    // Setting the same tween again must not kill it. A different one, or null, ends the old
    // motion, so two tweens do not pull at the position together.
    if (_Motion && _Motion != tween) _Motion->Kill();
    _Motion = std::move(tween);
}

void FlickeringLabel::Remove() {
    // The pool resets a label it takes back; the call below serves a free-standing label or one
    // the pool did not accept.
    if (_Pool && _Pool->Relinquish(this)) return;
    Reset();
}

void FlickeringLabel::Reset() {
    // Raised before anything is stopped, so code that runs during the steps below already sees the
    // lease as over.
    ++_Serial;
    if (_Motion) _Motion->Kill();
    _Motion.reset();
    _Repeats = 0;
    if (Engine::AnimationPlayer* player = Animations()) player->Stop(true);
    Hide();
    Engine::Label::SetText({});
    SetAutowrap(false);
    SetScale({1.0f, 1.0f});
    // The player was stopped above, so no running animation can write over these colours.
    SetModulate(White);
    SetSelfModulate(White);
    SetPosition(ParkedPosition);
}
