/*
 * Builds the relic chest node by node, puts it into the match and takes it from waiting, through
 * opening, to gone. A press starts the shaking animation, whose end starts the lid animation,
 * whose end opens the choice window; the window's callback hands the chosen relic to the relic bar
 * and fades the chest out. The flags _Appeared, _Opened and _Closing each go from false to true
 * once and keep a stage from running twice. The press pauses the music and sets the game speed to
 * 1, and closing the choice undoes both. Position, rerolls and rarity are what a save keeps, so
 * the stage of the opening is not stored.
 */
#include "Global/Relics/RelicChest.h"

#include <algorithm>
#include <cmath>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/SpriteFrames.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Tween.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Button.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/RelicManager.h"
#include "Global/UISFXPlayer.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Dialog/RelicSelectionDialog.h"
#include "Util/GameTimer.h"

namespace {
const Log& Logger() {
    static const Log log("RelicChest");
    return log;
}

// The sheet holds eight 52 x 52 cells in a row: the closed chest, four shaking poses and
// three poses of the lid opening.
constexpr int SheetCells = 8;

// Built on the first call and then shared by all chests through the function's static. The cell
// width comes from the picture itself: a sheet 416 wide gives 416 / 8 = 52, and cell 3 starts at x
// = 156.
Engine::SpriteFramesPtr ChestFrames() {
    static Engine::SpriteFramesPtr frames = [] {
        auto made = std::make_shared<Engine::SpriteFrames>();
        const Engine::TexturePtr sheet = Global::Resources().GetAs<Engine::Texture>(RelicChest::SpriteSheetPath);
        if (!sheet) Logger().Error("The chest's picture '{}' did not load; the chest shows nothing", RelicChest::SpriteSheetPath);
        // A missing picture still gives every animation its frames (drawn as nothing), so the
        // opening sequence ends as it should.
        const Engine::Vector2 cell = sheet ? Engine::Vector2{sheet->Size().x / SheetCells, sheet->Size().y} : Engine::Vector2{};
        auto add = [&](const std::string& name, std::initializer_list<int> cells) {
            for (int i : cells) made->AddFrame(name, sheet, sheet ? Engine::Rect2{{i * cell.x, 0}, cell} : Engine::Rect2{});
        };
        add("default", {0});
        made->SetAnimationSpeed("default", 1.0f);
        made->AddAnimation("bubbling");
        // Ten frames: the four shaking poses twice, then the first two again. It must not loop,
        // because its end is what makes _OnAnimationFinished go on to the lid.
        add("bubbling", {1, 2, 3, 4, 1, 2, 3, 4, 1, 2});
        made->SetAnimationSpeed("bubbling", 14.0f);
        made->SetAnimationLoop("bubbling", false);
        made->AddAnimation("opening");
        // The last pose is listed twice, so the open lid stays in view for one more frame before
        // the choice window appears.
        add("opening", {5, 6, 7, 7});
        made->SetAnimationSpeed("opening", 8.0f);
        made->SetAnimationLoop("opening", false);
        return made;
    }();
    return frames;
}

UISFXPlayer* AddSound(Engine::Node& chest, const char* name, const char* path) {
    auto* player = chest.AddNew<UISFXPlayer>(name);
    player->SetStream(Global::Resources().GetAs<Engine::AudioStream>(path));
    return player;
}

// The node names given here are the ones BindLayout looks up; a renamed child has to be changed in
// both places. The chest's origin is its centre, so children are placed around (0, 0).
std::unique_ptr<Engine::Node> BuildRelicChest() {
    const float scale = PlatformAPI::IsUsingPhone() ? RelicChest::PhoneScale : 1.0f;
    auto chest = std::make_unique<RelicChest>();
    auto* sprite = chest->AddNew<Engine::AnimatedSprite2D>("sprite");
    sprite->SetSpriteFrames(ChestFrames());
    sprite->SetScale({2.0f * scale, 2.0f * scale});
    auto outline = Engine::Material::Create(Engine::Material::OutlinePath);
    outline->SetShaderParameter("line_color", Engine::Color{1.0f, 0.86f, 0.35f, 1.0f});
    outline->SetShaderParameter("line_thickness", 0.0f);
    sprite->SetMaterial(std::move(outline));
    auto* sparkles = chest->AddNew<Engine::CpuParticles2D>("sparkles");
    sparkles->SetAmount(14);
    sparkles->SetLifetime(1.2f);
    sparkles->SetEmitting(true);
    AddSound(*chest, "shake_sfx", RelicChest::ShakeSoundPath);
    AddSound(*chest, "open_sfx", RelicChest::OpenSoundPath);
    AddSound(*chest, "alert_sfx", RelicChest::AlertSoundPath);
    auto* timer = chest->AddNew<GameTimer>("reminder_timer");
    timer->one_shot = false;
    // Half the drawn chest's width with the phone scale applied. It places the prompt just below
    // the chest and makes the click area a square from -half to +half on both axes.
    const float half = RelicChest::ChestWidth * scale / 2;
    // The prompt grows less than the chest on phones, so that it stays on the screen.
    const float prompt = PlatformAPI::IsUsingPhone() ? 1.4f : 1.0f;
    auto* open = chest->AddNew<Engine::Button>("open_button", "UI_OPEN_RELIC_CHEST");
    open->SetSize({140.0f * prompt, 40.0f * prompt});
    // Minus half the width centres the prompt: with prompt = 1.4 it is 196 wide and runs from x =
    // -98 to 98.
    open->SetPosition({-70.0f * prompt, half + 6.0f});
    open->AddThemeFontSizeOverride("font_size", static_cast<int>(22 * prompt));
    open->SetFocusMode(Engine::FocusMode::None);
    // With a relative index the chest's own Z index would be added to the one set below.
    open->SetZAsRelative(false);
    open->SetZIndex(Global::Z_UIBackground - 1);
    auto* interceptor = chest->AddNew<Engine::Button>("input_interceptor");
    interceptor->SetFlat(true);
    interceptor->SetFocusMode(Engine::FocusMode::None);
    interceptor->SetPosition({-half, -half});
    interceptor->SetSize({2 * half, 2 * half});
    // Alpha 0 makes the click area invisible while it stays a shown button that takes presses;
    // hiding it would stop them.
    interceptor->SetModulate(Engine::Color{1, 1, 1, 0});
    return chest;
}
// Ties the builder to the path, so that Create gets the chest through the resource cache like any
// other layout.
CLATTERMOOR_REGISTER_LAYOUT(RelicChest::RelicChestSceneResourcePath, BuildRelicChest);

bool RunOver() { return GameScene::IsGameOver; }
} // namespace

RelicChest::RelicChest() : Engine::Node2D("RelicChest") {
    SetZIndex(Global::Z_Units + 3);
    // The match pauses the game while the chest opens; the chest goes on.
    SetProcessMode(Engine::ProcessMode::Always);
}

// The speed signal and the tweens call back into this object, so they are cut off before its
// members go.
RelicChest::~RelicChest() {
    _SpeedConnection.Disconnect();
    for (auto* tween : {&_PulseTween, &_PromptTween, &_FadeTween})
        if (*tween) (*tween)->Kill();
}

Engine::Vector2 RelicChest::ClampToPlayArea(Engine::Vector2 position) {
    return ClampToPlayArea(position, Game::PlayableScreenRect());
}

// Keeps the chest's centre inside the area, less a margin of 200 on the left, 150 on the right and
// 165 at the bottom. An area of 1280 x 720 at (0, 0) allows x from 200 + ChestWidth / 2 to 1130 -
// ChestWidth / 2, and y from ChestHeight / 2 to 555 - ChestHeight / 2.
Engine::Vector2 RelicChest::ClampToPlayArea(Engine::Vector2 position, Engine::Rect2 area) {
    const float width = area.size.x - 150.0f, height = area.size.y - 165.0f;
    const float left = area.position.x + ChestWidth / 2 + 200.0f;
    const float right = area.position.x + width - ChestWidth / 2;
    const float top = area.position.y + ChestHeight / 2;
    const float bottom = area.position.y + height - ChestHeight / 2;
    // The lower bound last: an area too small for the range puts the chest on the lower bound.
    return {std::max(left, std::min(position.x, right)), std::max(top, std::min(position.y, bottom))};
}

// Returns null without a match, after the run is over or when the layout does not build, so
// callers must check. Rarity, rerolls and position are set before the chest joins the scene. The
// scene then owns it, and the returned pointer is only a borrowed one.
RelicChest* RelicChest::Create(Engine::Vector2 position, RelicRarity rarity, int rerolls) {
    GameScene* scene = GameScene::Instance();
    if (!scene || RunOver()) return nullptr;
    auto layout = Global::Resources().GetAs<Engine::Layout>(RelicChestSceneResourcePath);
    std::unique_ptr<RelicChest> chest = layout ? layout->InstantiateAs<RelicChest>() : nullptr;
    if (!chest) {
        Logger().Error("Create: the chest's layout '{}' did not build", RelicChestSceneResourcePath);
        return nullptr;
    }
    chest->Rarity = rarity;
    chest->Rerolls = rerolls;
    chest->SetPosition(ClampToPlayArea(position));
    return static_cast<RelicChest*>(scene->AddChild(std::move(chest)));
}

// A found Sprite marks the binding as done, so a later call does not connect the signals a second
// time.
void RelicChest::BindLayout() {
    if (Sprite) return;
    Sprite = GetNode<Engine::AnimatedSprite2D>("sprite", true);
    Sparkles = GetNode<Engine::CpuParticles2D>("sparkles", true);
    ShakeSound = GetNode<UISFXPlayer>("shake_sfx", true);
    OpenSound = GetNode<UISFXPlayer>("open_sfx", true);
    AlertSound = GetNode<UISFXPlayer>("alert_sfx", true);
    ReminderTimer = GetNode<GameTimer>("reminder_timer", true);
    OpenButton = GetNode<Engine::Button>("open_button", true);
    InputInterceptor = GetNode<Engine::Button>("input_interceptor", true);
    if (Sprite) {
        _Outline = Sprite->GetMaterial();
        Sprite->AnimationFinished.Connect(this, &RelicChest::_OnAnimationFinished);
    }
    if (ReminderTimer) ReminderTimer->timeout.Connect(this, &RelicChest::_OnReminder);
    // The prompt and the click area over the chest both lead to Press; _OnPressed ignores
    // whichever comes second.
    for (Engine::Button* button : {OpenButton, InputInterceptor})
        if (button) button->Pressed.Connect(this, &RelicChest::Press);
}

void RelicChest::EnterTree() {
    BindLayout();
    // A chest that leaves the tree and enters it again keeps its state and does not fade in anew.
    if (!_Appeared) _Appear();
}

void RelicChest::_Appear() {
    _Appeared = true;
    // Tween lengths count in game time, hence the factor: at speed 2 a pulse of 4 game seconds
    // takes 2 real ones. The speed is read once here, so the pulse and the blinking keep these
    // lengths when it changes later; the reminder alone is set again.
    const double speed = Global::GetGameSpeed();
    // 1. Fade in.
    SetModulate(Engine::Color{1, 1, 1, 0});
    auto fade = CreateTween();
    fade->TweenValue([this] { return Engine::Variant(GetModulate().a); },
                     [this](const Engine::Variant& a) { SetModulate(Engine::Color{1, 1, 1, static_cast<float>(Engine::VariantToDouble(a))}); },
                     Engine::Variant(1.0), FadeSeconds, this);
    // 2. The outline pulse, two seconds of real time each way at the present speed.
    _SetOutline(OutlineThin);
    _PulseTween = CreateTween();
    _PulseTween->SetLoops(0);
    _PulseTween->TweenMethod([this](const Engine::Variant& v) { _SetOutline(static_cast<float>(Engine::VariantToDouble(v))); },
                             Engine::Variant(static_cast<double>(OutlineThin)), Engine::Variant(static_cast<double>(OutlineThick)),
                             2.0 * speed);
    _PulseTween->TweenMethod([this](const Engine::Variant& v) { _SetOutline(static_cast<float>(Engine::VariantToDouble(v))); },
                             Engine::Variant(static_cast<double>(OutlineThick)), Engine::Variant(static_cast<double>(OutlineThin)),
                             2.0 * speed);
    // 3. The open prompt blinks, a second shown and a second hidden.
    if (OpenButton) {
        OpenButton->Show();
        _PromptTween = CreateTween();
        _PromptTween->SetLoops(0);
        _PromptTween->TweenInterval(1.0 * speed);
        _PromptTween->TweenCallback([this] { if (OpenButton) OpenButton->Hide(); });
        _PromptTween->TweenInterval(1.0 * speed);
        _PromptTween->TweenCallback([this] { if (OpenButton) OpenButton->Show(); });
    }
    // 4.
    if (Sprite) Sprite->Play("default");
    // 5. The reminder every 5 s of real time, whatever the speed.
    _SetReminderPeriod();
    // The connection is kept so that the destructor can cut it.
    _SpeedConnection = Global::Signals().GameSpeedChanged.Connect(this, &RelicChest::_SetReminderPeriod);
    // 6.
    SpawnGameTimeSeconds = GameVars::ElapsedTimeSeconds;
}

// Runs at the start and on each speed change, and starts a full period over each time. The _Opened
// test matters because the press itself changes the speed after stopping the timer; without it the
// reminder could start again on an opened chest.
void RelicChest::_SetReminderPeriod() {
    if (!ReminderTimer || _Opened) return;
    // The timer counts game time: at speed s, 5 x s game seconds pass in 5 real seconds.
    ReminderTimer->start(RelicAlertWaitTime * Global::GetGameSpeed());
}

// A reminder that falls due while a dialog is open is dropped, neither counted nor made up for;
// the timer repeats, so the next one comes a period later.
void RelicChest::_OnReminder() {
    if (_Opened || RunOver() || Game::IsDialogOpen) return;
    ++_AlertsPlayed;
    if (AlertSound) AlertSound->Play();
}

float RelicChest::OutlineThickness() const { return _Outline ? _Outline->GetFloat("line_thickness", 0.0f) : 0.0f; }

void RelicChest::_SetOutline(float thickness) {
    if (_Outline) _Outline->SetShaderParameter("line_thickness", thickness);
}

// The signal goes out for every press, also for one that _OnPressed ignored, so a listener cannot
// take it as proof that the chest has just opened.
void RelicChest::Press() {
    _OnPressed();
    pressed.Emit(this);
}

// Sets _Opened before anything else, so that further presses, reminders and speed changes during
// the steps below find the chest already opened.
void RelicChest::_OnPressed() {
    // 1.
    if (RunOver() || _Opened) return;
    // 2.
    _Opened = true;
    if (Game* game = Game::Instance(); game && game->Music) game->Music->Pause();
    for (auto* tween : {&_PulseTween, &_PromptTween})
        if (*tween) {
            (*tween)->Kill();
            tween->reset();
        }
    _SetOutline(0.0f);
    if (OpenButton) OpenButton->Hide();
    if (ReminderTimer) ReminderTimer->stop();
    // Must be read before the next line overwrites it; _OnChoiceClosed puts this speed back.
    _SpeedBeforeOpening = Global::GetGameSpeed();
    Global::SetGameSpeed(1.0);
    if (Sprite) Sprite->Play("bubbling");
    else _OnAnimationFinished();
    if (ShakeSound) ShakeSound->Play();
}

// Picks the next stage by the name of the animation that ended: "bubbling" leads to "opening",
// "opening" to the choice window, and other names do nothing. An end reported before the press, or
// after the window was asked for, is ignored, so a chest offers one choice at most.
void RelicChest::_OnAnimationFinished() {
    if (RunOver() || !_Opened || _Closing) return;
    const std::string animation = Sprite ? Sprite->GetAnimation() : std::string("opening");
    if (animation == "bubbling") {
        // 3.
        if (ShakeSound) ShakeSound->Stop();
        if (OpenSound) OpenSound->Play();
        if (Sprite) Sprite->Play("opening");
        return;
    }
    if (animation != "opening") return;
    // 4.
    _Closing = true;
    if (Sparkles) Sparkles->SetEmitting(false);
    // The window's callback may run after the chest has been freed, for instance when the match
    // goes away; the weak handle then turns it into a no-op.
    Engine::WeakRef<RelicChest> self(this);
    RelicSelectionDialog* dialog = RelicSelectionDialog::Show(
        Rarity,
        [self](const std::optional<RelicData>& relic) {
            if (RelicChest* chest = self.Get()) chest->_OnChoiceClosed(relic);
        },
        Rerolls);
    Opened.Emit(this);
    // Closing without a relic still runs the cleanup, so the music and the game speed come back
    // even when there is no window.
    if (!dialog) {
        Logger().Error("The relic choice window did not open; the chest closes without a relic");
        _OnChoiceClosed(std::nullopt);
    }
}

// An empty value means that no relic was chosen. The chest closes in every case: a relic that the
// bar does not take is logged and RelicSelected stays silent, but the steps after it still run.
void RelicChest::_OnChoiceClosed(const std::optional<RelicData>& relic) {
    // 5.
    if (relic) {
        RelicManager* relics = Global::Relics();
        if (!relics || !relics->AddRelic(*relic, relic->SelectedCarriage)) {
            Logger().Error("Failed to add relic '{}'!", relic->to_string());
        } else {
            // Listeners get the relic as it stands on the bar, looked up by key, not the data from
            // the window.
            RelicSelected.Emit(relics->GetRelicByKey(relic->Key));
        }
    }
    // 6.
    if (Game* game = Game::Instance(); game && game->Music) game->Music->Resume();
    Global::SetGameSpeed(_SpeedBeforeOpening);
    if (_FadeTween) _FadeTween->Kill();
    _FadeTween = CreateTween();
    _FadeTween->TweenValue([this] { return Engine::Variant(GetModulate().a); },
                           [this](const Engine::Variant& a) { SetModulate(Engine::Color{1, 1, 1, static_cast<float>(Engine::VariantToDouble(a))}); },
                           Engine::Variant(0.0), FadeSeconds, this);
    // The node is freed only once the fade has ended. Closed goes out right away, so its listeners
    // still get a living chest, but should not keep the pointer.
    _FadeTween->TweenCallback([this] { QueueFree(); });
    Closed.Emit(this);
}

// Writes x, y, the rerolls in one byte and the rarity in eight; LoadState must read them in the
// same order and widths.
void RelicChest::SaveState(Engine::BinaryWriter& file) const {
    const Engine::Vector2 at = GetPosition();
    file.WriteFloat(at.x);
    file.WriteFloat(at.y);
    // A negative Rerolls is replaced by the run's present count, since the byte has no room for a
    // sign. With Rerolls = -1 and RelicRerolls = 3 the file gets 3, and the loaded chest then
    // keeps 3 as its own number. Counts above 255 are written as 255.
    const std::int64_t rerolls = Rerolls < 0 ? std::max<std::int64_t>(0, GameVars::RelicRerolls) : Rerolls;
    file.WriteU8(static_cast<std::uint8_t>(std::min<std::int64_t>(rerolls, 255)));
    file.WriteI64(static_cast<std::int64_t>(Rarity));
}

// Reads and checks the whole block before it sets anything, so a refused block leaves the chest as
// it was.
Engine::ErrorCode RelicChest::LoadState(Engine::BinaryReader& file) {
    const float x = file.ReadFloat(), y = file.ReadFloat();
    const std::uint8_t rerolls = file.ReadU8();
    const std::int64_t rarity = file.ReadI64();
    if (file.HasFailed()) {
        Logger().Error("LoadState: the chest's block is cut short");
        return Engine::ErrorCode::InvalidData;
    }
    // NaN or infinity would get through or distort the clamping below, as comparisons with NaN are
    // false.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        Logger().Error("LoadState: the chest's position ({}, {}) is not a number", x, y);
        return Engine::ErrorCode::InvalidData;
    }
    // Accepts -1 (Any) to 2 (Rare). Starting, 3, is a valid relic rarity but not one that a chest
    // may carry, so it is refused.
    if (rarity < static_cast<std::int64_t>(RelicRarity::Any) || rarity > static_cast<std::int64_t>(RelicRarity::Rare)) {
        Logger().Error("LoadState: rarity {} is not a chest's rarity", rarity);
        return Engine::ErrorCode::InvalidData;
    }
    // A run saved in a larger window keeps its chests inside this window's play area.
    SetPosition(ClampToPlayArea({x, y}));
    Rerolls = rerolls;
    Rarity = static_cast<RelicRarity>(rarity);
    return Engine::ErrorCode::Ok;
}
