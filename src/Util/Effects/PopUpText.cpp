/*
 * Registers a layout of pop-up, label and animation player, and carries each instance from flash
 * to removal. Show sets the text and target before adding the pop-up to a parent; Ready then
 * applies them and starts the flash. The player's finished signal leads from the flash to the
 * fade, and from the fade to deletion.
 */
#include "Util/Effects/PopUpText.h"

#include <memory>
#include <utility>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"

namespace {
using Engine::Color;

const Log& Logger() {
    static const Log log("PopUpText");
    return log;
}

constexpr const char* LabelName = "RichTextLabel";
constexpr const char* PlayerName = "AnimationPlayer";
constexpr Engine::Vector2 LabelSize{160.0f, 40.0f};
constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};

// A pop of the word: it jumps up from small, flashing between white and the colour.
Engine::AnimationPtr Flash(Color light, Color deep) {
    auto animation = std::make_shared<Engine::Animation>(0.6);
    // The flash tints self_modulate while the fade drives modulate, so neither animation writes
    // the other's property.
    const int tint = animation->AddValueTrack(".:self_modulate");
    animation->InsertKey(tint, 0.0, White);
    animation->InsertKey(tint, 0.1, light);
    animation->InsertKey(tint, 0.2, White);
    animation->InsertKey(tint, 0.3, deep);
    animation->InsertKey(tint, 0.45, White);
    animation->InsertKey(tint, 0.6, light);
    // The scale settles at 1.0 after 0.25 s, so the word keeps its size for the rest of the 0.6 s
    // of flashing.
    const int scale = animation->AddValueTrack(".:scale");
    animation->InsertKey(scale, 0.0, Engine::Vector2{0.5f, 0.5f});
    animation->InsertKey(scale, 0.12, Engine::Vector2{1.2f, 1.2f});
    animation->InsertKey(scale, 0.25, Engine::Vector2{1.0f, 1.0f});
    return animation;
}

std::unique_ptr<Engine::Node> BuildPopUpText() {
    auto popup = std::make_unique<PopUpText>();
    auto* label = popup->AddNew<Engine::RichTextLabel>(LabelName);
    // Centred on the pop-up's point, the word just above the control's top edge.
    label->SetPosition({-LabelSize.x / 2.0f, -LabelSize.y * 0.75f});
    label->SetSize(LabelSize);
    // With the pivot in the middle, the scale keys grow the word around its centre instead of its
    // top left corner.
    label->SetPivotOffset(LabelSize / 2.0f);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    label->AddThemeFontSizeOverride("normal_font_size", 26);
    label->AddThemeColorOverride("font_outline_color", Color{0.05f, 0.05f, 0.1f, 1.0f});
    label->AddThemeConstantOverride("outline_size", 6);
    auto* player = label->AddNew<Engine::AnimationPlayer>(PlayerName);
    player->AddAnimation("flash_blue", Flash(Color{0.55f, 0.8f, 1.0f, 1.0f}, Color{0.2f, 0.45f, 1.0f, 1.0f}));
    player->AddAnimation("flash_gold", Flash(Color{1.0f, 0.92f, 0.55f, 1.0f}, Color{1.0f, 0.75f, 0.1f, 1.0f}));
    player->AddAnimation("flash_green", Flash(Color{0.7f, 1.0f, 0.7f, 1.0f}, Color{0.25f, 0.85f, 0.3f, 1.0f}));
    auto fade = std::make_shared<Engine::Animation>(0.35);
    const int alpha = fade->AddValueTrack(".:modulate");
    fade->InsertKey(alpha, 0.0, White);
    fade->InsertKey(alpha, 0.35, White.WithAlpha(0.0f));
    const int rise = fade->AddValueTrack(".:position");
    // The keys are absolute and read from the label now, so its position must be set before this;
    // moving it later would make the fade jump back here.
    fade->InsertKey(rise, 0.0, label->GetPosition());
    fade->InsertKey(rise, 0.35, label->GetPosition() - Engine::Vector2{0.0f, 14.0f});
    player->AddAnimation("fade_out", fade);
    player->AnimationFinished.Connect(popup.get(), &PopUpText::_OnAnimationFinished);
    return popup;
}
CLATTERMOOR_REGISTER_LAYOUT(PopUpText::LayoutPath, BuildPopUpText);
} // namespace

PopUpText::PopUpText() : Engine::Control("PopUpText") {
    SetMouseFilter(Engine::MouseFilter::Ignore);
    // Dialogs pause the run; the word still pops and goes.
    SetProcessMode(Engine::ProcessMode::Always);
}

// The returned pointer does not own the pop-up, which deletes itself after its fade, so callers
// must not keep it beyond that. Any flash other than the default can be set on it straight away.
PopUpText* PopUpText::Show(const Engine::Control& control, const std::string& text, Engine::Node* parent) {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<PopUpText> popup = layout ? layout->InstantiateAs<PopUpText>() : nullptr;
    if (!popup) {
        Logger().Error("Failed to make the pop-up from {}", LayoutPath);
        return nullptr;
    }
    popup->SetText(text);
    popup->SetTarget(control.GetGlobalPosition(), control.GetSize());
    PopUpText* made = popup.get();
    if (parent) {
        parent->AddChild(std::move(popup));
        return made;
    }
    // Until it is handed over, the unique_ptr still owns the pop-up, so this early return destroys
    // it.
    Game* game = Game::Instance();
    if (!game || !game->NotificationCanvasLayer) {
        Logger().Error("No notification layer to show the pop-up '{}' on", text);
        return nullptr;
    }
    (void)Game::AddChildToNotificationLayer(popup.release());
    return made;
}

Engine::RichTextLabel* PopUpText::Label() const { return GetNode<Engine::RichTextLabel>(LabelName, true); }

Engine::AnimationPlayer* PopUpText::Player() const {
    const Engine::RichTextLabel* label = Label();
    return label ? label->GetNode<Engine::AnimationPlayer>(PlayerName, true) : nullptr;
}

void PopUpText::SetTarget(Engine::Vector2 position, Engine::Vector2 size) {
    _TargetPosition = position;
    _TargetSize = size;
    // A control at x 100 and 80 wide puts the pop-up at x 140; the label, offset by half its own
    // width, then spans 60 to 220. Before Ready only the target is stored.
    if (_Ready) SetPosition({_TargetPosition.x + _TargetSize.x / 2.0f, _TargetPosition.y});
}

void PopUpText::SetText(std::string text) {
    _Text = std::move(text);
    // The word is escaped before the centring tags go round it, so brackets in it are not read as
    // markup.
    if (Engine::RichTextLabel* label = Label()) label->SetText("[center]" + Engine::RichTextLabel::Escape(_Text) + "[/center]");
}

void PopUpText::SetFlashAnimationName(std::string name) {
    _FlashAnimationName = std::move(name);
    // Before Ready the name is only remembered, and Ready passes it in again to start it. A name
    // the player lacks goes straight to the fade, so the pop-up still ends.
    if (!_Ready) return;
    Engine::AnimationPlayer* player = Player();
    if (player && player->HasAnimation(_FlashAnimationName)) player->Play(_FlashAnimationName);
    else FadeOut();
}

void PopUpText::Ready() {
    // Must be set before the flash call below, which would otherwise return without playing
    // anything.
    _Ready = true;
    SetZIndex(Global::Z_Tooltip);
    SetText(_Text);
    SetPosition({_TargetPosition.x + _TargetSize.x / 2.0f, _TargetPosition.y});
    SetFlashAnimationName(_FlashAnimationName);
}

// Without a player or its fade animation no finished signal would come, so the node is queued for
// deletion directly.
void PopUpText::FadeOut() {
    Engine::AnimationPlayer* player = Player();
    if (player && player->HasAnimation("fade_out")) player->Play("fade_out");
    else QueueFree();
}

void PopUpText::_OnAnimationFinished(const std::string& animation) {
    // The name prefix decides the next step: a new flash animation must start with "flash", or the
    // pop-up is removed without fading.
    if (animation.starts_with("flash")) FadeOut();
    else QueueFree();
}
