/*
 * Runs a power-up through one-way stages: lying on the field, flying to the train, active, and
 * freed. The per-frame update tests for pick-up and later counts the active time, while the
 * fixed-rate update moves the flight and ends it by calling Activate. The flags for picked up,
 * activated and deactivated guard each stage, so repeated calls do nothing. LoadData must supply
 * the key and hooks before activation, because Activate, Process and Deactivate run the kind's
 * effect only through those hooks.
 */
#include "GameObjects/Items/PowerUp.h"

#include <cmath>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Tween.h"
#include "Engine/Core/Variant.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/TextUtf.h"
#include "GameObjects/Items/PhysicsHelper.h"
#include "Global/Collision.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/Custom/PowerUpDurationUpgrade.h"
#include "Global/Upgrades/Custom/PowerUpFrequencyUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("PowerUp");
    return log;
}

constexpr const char* SpriteName = "Sprite";
constexpr const char* ShadowName = "Shadow";
constexpr const char* SparklesName = "Sparkles";
constexpr const char* TrailName = "Trail";
constexpr const char* Trail2Name = "Trail2";
constexpr const char* TrailSheetPath = "Resources/Sprites/PowerUps/Trail.png";
constexpr const char* ShadowSheetPath = "Resources/Sprites/Objects/Shadow16x16.png";

// The outline's pulse while the power-up lies on the field.
constexpr double PulseSeconds = 0.5;
constexpr float PulseThinnest = 0.1f, PulseThickest = 1.0f;
constexpr Engine::Color PulseFrom{0.63f, 0.13f, 0.94f, 1.0f}; // purple
constexpr Engine::Color PulseTo{1.0f, 1.0f, 0.0f, 1.0f};      // yellow

// Both upgrades at their top level: power-ups come often and last long, so they come quietly.
bool QuietPowerUps() {
    return Upgrades::PowerUpFrequency().IsMaxLevel() && Upgrades::PowerUpDuration().IsMaxLevel();
}

// Builds the parts under the names that BindParts looks up; a renamed or moved part would leave
// its pointer null. The shadow hangs under the sprite, which Advance relies on when it places the
// two.
std::unique_ptr<Engine::Node> BuildPowerUp() {
    auto power_up = std::make_unique<PowerUp>();
    auto* sprite = power_up->AddNew<Engine::Sprite2D>(SpriteName);
    auto outline = Engine::Material::Create(Engine::Material::OutlinePath);
    outline->SetShaderParameter("line_thickness", PulseThinnest);
    outline->SetShaderParameter("line_color", PulseFrom);
    sprite->SetMaterial(outline);
    sprite->SetZIndex(Global::Z_OnFloor);
    auto* shadow = sprite->AddNew<Engine::Sprite2D>(ShadowName);
    shadow->SetTexture(Global::Resources().GetAs<Engine::Texture>(ShadowSheetPath));
    shadow->SetShowBehindParent(true);
    auto* sparkles = power_up->AddNew<Engine::CpuParticles2D>(SparklesName);
    sparkles->SetAmount(6);
    sparkles->SetLifetime(0.9f);
    auto trail_texture = Global::Resources().GetAs<Engine::Texture>(TrailSheetPath);
    auto* trail = power_up->AddNew<Engine::Sprite2D>(TrailName);
    trail->SetTexture(trail_texture);
    // Top-level sprites do not follow their parent's transform, so each trail picture stays at the
    // world point that Advance gives it while the power-up flies on.
    trail->SetTopLevel(true);
    trail->Hide();
    auto* trail2 = trail->AddNew<Engine::Sprite2D>(Trail2Name);
    trail2->SetTexture(trail_texture);
    trail2->SetTopLevel(true);
    trail2->SetScale({0.7f, 0.7f});
    power_up->BindParts();
    return power_up;
}
CLATTERMOOR_REGISTER_LAYOUT(PowerUp::LayoutPath, BuildPowerUp);

std::string TexturePathFor(const std::string& key) {
    std::string path = PowerUp::DefaultTexturePath;
    // Replaces the two characters "%s" with the key, so "Foo" gives
    // "Resources/Sprites/PowerUps/Foo.png". The default path must contain the marker, or replace
    // throws.
    path.replace(path.find("%s"), 2, key);
    return path;
}
} // namespace

PowerUp::PowerUp(std::string key) : Engine::KinematicBody2D("PowerUp"), Key(std::move(key)) {
    SetCollisionLayer(Collision::Bit(Collision::PowerUps));
    SetCollisionMask(0);
    SetZIndex(Global::Z_Gems + 1);
    SetProcessMode(Engine::ProcessMode::Pausable);
    // Tests the member, since the parameter has been moved from. The layout builds with an empty
    // key, so the path stays empty until LoadData fills it.
    if (!Key.empty()) TexturePath = TexturePathFor(Key);
}

PowerUp::~PowerUp() {
    // The kill handler and the tween callbacks capture this, so they are cut off before the object
    // goes.
    _KillConnection.Disconnect();
    for (auto* tween : {&_PulseTween, &_RiseTween})
        if (*tween) (*tween)->Kill();
}

void PowerUp::BindParts() {
    _Sprite = dynamic_cast<Engine::Sprite2D*>(GetNodeOrNull(SpriteName));
    _Shadow = _Sprite ? dynamic_cast<Engine::Sprite2D*>(_Sprite->GetNodeOrNull(ShadowName)) : nullptr;
    _Sparkles = dynamic_cast<Engine::CpuParticles2D*>(GetNodeOrNull(SparklesName));
    _Trail1 = dynamic_cast<Engine::Sprite2D*>(GetNodeOrNull(TrailName));
    _Trail2 = _Trail1 ? dynamic_cast<Engine::Sprite2D*>(_Trail1->GetNodeOrNull(Trail2Name)) : nullptr;
}

void PowerUp::LoadData(const PowerUpRecord& data) {
    if (!data.Key || data.Key->empty()) {
        Logger().Error("LoadData Error: 'Key' must be defined in power-up! Data: {}", data.ToText());
        return;
    }
    const PowerUpRecord* kind = PowerUpDb::Find(*data.Key);
    Key = *data.Key;
    TexturePath = data.TexturePath ? *data.TexturePath : TexturePathFor(Key);
    // The record's own duration wins, then the kind's, then 60 seconds. One of them is always
    // assigned, so loading again does not pile bonuses on an already extended duration.
    if (data.Duration) Duration = *data.Duration;
    else if (kind && kind->Duration) Duration = *kind->Duration;
    else Duration = DefaultDuration;
    if (data.Elapsed) Elapsed = *data.Elapsed;
    if (data.IsActivated) IsActivated = *data.IsActivated;
    if (data.ApplyBonuses) ApplyBonuses = *data.ApplyBonuses;
    if (data.x && data.y) SetPosition({*data.x, *data.y});
    OnActivated = data.OnActivated ? data.OnActivated : (kind ? kind->OnActivated : nullptr);
    OnDeactivated = data.OnDeactivated ? data.OnDeactivated : (kind ? kind->OnDeactivated : nullptr);
    OnProcess = data.OnProcess ? data.OnProcess : (kind ? kind->OnProcess : nullptr);
    OnKill = data.OnKill ? data.OnKill : (kind ? kind->OnKill : nullptr);
    if (ApplyBonuses) {
        // The flat bonus comes first and the percentage then acts on the sum: 60 with a bonus of
        // 10 and a fraction of 0.2 gives 70, then 84.
        Duration += GameVars::PowerUpBonusDuration;
        Duration += Duration * GameVars::PowerUpBonusPercentDuration;
    }
    // Must follow the hook assignments, because without OnKill no connection is made.
    ListenToKills();
    if (IsInsideTree()) LoadTexture();
}

std::string PowerUp::DisplayName() const {
    const std::string key = "POWERUP_NAME_" + Engine::TextUtf::ToUpper(Key);
    return Engine::Tr(key);
}

std::string PowerUp::Description() const {
    const std::string key = "POWERUP_DESC_" + Engine::TextUtf::ToUpper(Key);
    return Engine::TranslationServer::Get().HasText(key) ? Engine::Tr(key) : std::string();
}

// Called on loading and again on entering the tree, since either may come before the match or the
// hook exists. The connection check keeps one kill from being handled twice.
void PowerUp::ListenToKills() {
    if (!OnKill || _KillConnection.IsConnected()) return;
    GameScene* match = GameScene::Instance();
    if (!match) return;
    _KillConnection = match->CreatureKilled.Connect(this, [this](Creature* creature) { OnCreatureKilled(creature); });
}

void PowerUp::OnCreatureKilled(Creature* creature) {
    // Lying on the field a power-up does nothing.
    if (!IsActivated || _Deactivated || !creature || !OnKill) return;
    OnKill(*this, *creature);
}

void PowerUp::LoadTexture() {
    // The picture may arrive after the power-up has been freed, so the callback holds a weak
    // reference and checks it before touching anything.
    if (TexturePath.empty() || !_Sprite) return;
    (void)Global::Resources().Stream(TexturePath, [self = Engine::WeakRef<PowerUp>(this)](
                                                      const Engine::ResourcePtr& resource, Engine::ErrorCode err) {
        PowerUp* power_up = self.Get();
        if (!power_up || !power_up->_Sprite) return;
        if (err != Engine::ErrorCode::Ok) {
            Logger().Error("The picture {} of power-up '{}' cannot be loaded", power_up->TexturePath, power_up->Key);
            return;
        }
        power_up->_Sprite->SetTexture(std::dynamic_pointer_cast<Engine::Texture>(resource));
    });
}

void PowerUp::EnterTree() {
    Engine::KinematicBody2D::EnterTree();
    if (!_Sprite) BindParts();
    ListenToKills();
    LoadTexture();
    // A power-up that enters the tree already active stays invisible and only counts its time; it
    // neither pulses nor flies.
    if (IsActivated) {
        if (_Sprite) _Sprite->Hide();
        if (_Sparkles) _Sparkles->SetEmitting(false);
        if (_Trail1) _Trail1->Hide();
        SetProcess(true);
        SetPhysicsProcess(false);
        return;
    }
    StartPulse();
    // Remembered across re-entries, so moving the node to another parent does not sound a second
    // drop.
    if (!_DropSoundPlayed) {
        _DropSoundPlayed = true;
        if (!QuietPowerUps()) Sounds::PlayInGameSoundEffect(std::string(Sounds::PowerUpDrop));
    }
    SetProcess(true);
    SetPhysicsProcess(true);
}

void PowerUp::ExitTree() {
    StopPulse();
    Engine::KinematicBody2D::ExitTree();
}

bool PowerUp::IsPulsing() const { return _PulseTween && _PulseTween->IsValid(); }

void PowerUp::StartPulse() {
    if (IsPulsing() || !_Sprite || !_Sprite->GetMaterial()) return;
    // Its own copy, so the power-ups on the field pulse each on its own.
    _Sprite->SetMaterial(_Sprite->GetMaterial()->Duplicate());
    _PulseTween = CreateTween();
    _PulseTween->SetLoops(0);
    _PulseTween->TweenMethod(
        [this](const Engine::Variant& v) {
            if (!_Sprite || !_Sprite->GetMaterial()) return;
            const float t = static_cast<float>(Engine::VariantToDouble(v));
            // Thickness and colour share one t: at 0.5 the line is 0.55 thick and its colour is
            // halfway between purple and yellow.
            _Sprite->GetMaterial()->SetShaderParameter("line_thickness", Engine::Lerp(PulseThinnest, PulseThickest, t));
            _Sprite->GetMaterial()->SetShaderParameter("line_color", PulseFrom.Lerp(PulseTo, t));
        },
        Engine::Variant(0.0), Engine::Variant(1.0), PulseSeconds);
}

void PowerUp::StopPulse() {
    if (_PulseTween) _PulseTween->Kill();
    _PulseTween.reset();
}

void PowerUp::Process(double delta) {
    if (_Deactivated) return;
    if (IsActivated) {
        Elapsed += delta;
        // Checked before the hook, so OnProcess does not run in the frame in which the time runs
        // out.
        if (Elapsed >= Duration) {
            Deactivate();
            return;
        }
        if (OnProcess) OnProcess(*this, delta);
        return;
    }
    if (!_PickedUp) CheckPickUp();
}

void PowerUp::CheckPickUp() {
    if (_PickedUp || IsActivated) return;
    const PhysicsHelper::TrainView& train = PhysicsHelper::View();
    if (!train.has_engine) return;
    const Engine::Vector2 here = GetGlobalPosition();
    // Worked out once, from the place where the power-up lies at the first test; moving it
    // afterwards does not move the square. A nearest track point of (100, 100) gives a square from
    // (88, 88) to (120, 120).
    if (!_HasPickUpSquare) {
        _HasPickUpSquare = true;
        _PickUpSquare = {GameScene::GetClosestTrackPointTo(here) - Offset, {PickUpSquareSize, PickUpSquareSize}};
    }
    const Engine::Rect2 engine = train.engine_square;
    // Touching edges count as an overlap.
    const bool overlaps = engine.position.x <= _PickUpSquare.position.x + _PickUpSquare.size.x &&
                          _PickUpSquare.position.x <= engine.position.x + engine.size.x &&
                          engine.position.y <= _PickUpSquare.position.y + _PickUpSquare.size.y &&
                          _PickUpSquare.position.y <= engine.position.y + engine.size.y;
    // Compares squares, so no root is needed: 180 across and 240 down gives 90000, exactly the 300
    // radius, and still counts. The square test also catches a train passing the nearest track
    // point when the power-up lies farther away than that.
    const double dx = double(train.engine_position.x) - here.x, dy = double(train.engine_position.y) - here.y;
    if (overlaps || dx * dx + dy * dy <= _PickUpRadiusSquared) PickUp();
}

void PowerUp::PickUp() {
    if (_PickedUp || IsActivated) return;
    _PickedUp = true;
    if (_Sprite) _Sprite->SetZIndex(Global::Z_Gems + 1);
    if (_RiseTween) _RiseTween->Kill();
    // The tween changes only the number _Height, from 0 to 20 in 0.2 seconds; Advance turns it
    // into sprite and shadow positions.
    _RiseTween = CreateTween();
    _RiseTween->TweenMethod([this](const Engine::Variant& v) { _Height = Engine::VariantToDouble(v); },
                            Engine::Variant(0.0), Engine::Variant(static_cast<double>(MaxHeight)), RiseSeconds);
}

void PowerUp::PhysicsProcess(double delta) { Advance(delta); }

void PowerUp::Advance(double delta) {
    if (_Sprite) {
        // The shadow is the sprite's child, so its opposite offset cancels the lift: at height 20
        // the sprite sits at -20 and the shadow at +20 within it, which is the ground. Its scale
        // is then 1.5, and 1.25 at height 10.
        _Sprite->SetPosition({0.0f, static_cast<float>(-_Height)});
        if (_Shadow) {
            // On the ground under the rising picture, larger the higher it is.
            _Shadow->SetPosition({0.0f, static_cast<float>(_Height)});
            const float scale = static_cast<float>(1.0 + _Height / MaxHeight * 0.5);
            _Shadow->SetScale({scale, scale});
        }
    }
    if (!_PickedUp || IsActivated || _Deactivated) return;
    // Game speed scales both the movement and the flight clock, so at double speed the five-second
    // limit is reached in half the time.
    const double step = delta * GameVars::GameSpeed;
    PhysicsHelper::UpdateObjectMovingTowardsTrain(*this, Acceleration, step);
    const Engine::Vector2 here = GetGlobalPosition();
    // Trimming comes before adding, so the deque settles at six points: the present one and five
    // earlier. The first trail sprite sits two steps back and the second at the oldest point; with
    // just three points they coincide.
    if (_Trail.size() > PositionHistoryLength) _Trail.pop_front();
    _Trail.push_back(here);
    if (_Trail1 && _Trail.size() >= 3) {
        _Trail1->Show();
        _Trail1->SetGlobalPosition(_Trail[_Trail.size() - 3]);
        if (_Trail2) _Trail2->SetGlobalPosition(_Trail.front());
    }
    _FlightTime += step;
    const PhysicsHelper::TrainView& train = PhysicsHelper::View();
    // Measured from the place after this step's move; 48 units or less activates. Without an
    // engine the position is only a default, so the distance is ignored and the flight time alone
    // ends the flight.
    const double dx = double(train.engine_position.x) - here.x, dy = double(train.engine_position.y) - here.y;
    // The fixed steps add up to the limit only within rounding.
    if (_FlightTime >= MaxTimeFlyingSeconds - 1e-9 || (train.has_engine && dx * dx + dy * dy <= RadiusToActivateSquared))
        Activate();
}

void PowerUp::Activate(bool show_power_up) {
    if (IsActivated || _Deactivated) return;
    if (show_power_up) {
        if (!QuietPowerUps()) Sounds::PlayInGameSoundEffect(std::string(Sounds::PowerUpSFX));
        GameScene::ShowPowerUp(DisplayName());
    }
    // Set before the hook and the signal run, so a call back into Activate from either returns at
    // once.
    IsActivated = true;
    Velocity = {};
    StopPulse();
    if (OnActivated) OnActivated(*this);
    if (_Sprite) _Sprite->Hide();
    if (_Sparkles) _Sparkles->SetEmitting(false);
    if (_Trail1) _Trail1->Hide();
    // Ends the flight updates and leaves the per-frame update to count Elapsed.
    SetPhysicsProcess(false);
    SetProcess(true);
    Activated.Emit(this);
}

void PowerUp::Deactivate() {
    if (_Deactivated) return;
    // Set first, so an effect hook that calls Deactivate again cannot run the ending twice. The
    // hook still sees IsActivated as true, whereas Expired listeners see it false. A power-up that
    // was never activated is freed without hook or signal.
    _Deactivated = true;
    if (IsActivated) {
        if (OnDeactivated) OnDeactivated(*this);
        IsActivated = false;
        _KillConnection.Disconnect();
        Expired.Emit(this);
    }
    // Last: outside any tree this frees the power-up at once.
    QueueFree();
}

// Four 4-byte floats and one byte make the 17 of SaveBlockBytes; a change in fields or order must
// be made in LoadState too. The key is not written, so whoever loads the block must have set the
// kind first.
void PowerUp::SaveState(Engine::BinaryWriter& file) const {
    file.WriteFloat(static_cast<float>(Duration));
    file.WriteFloat(static_cast<float>(Elapsed));
    file.WriteFloat(GetPosition().x);
    file.WriteFloat(GetPosition().y);
    file.WriteBool(IsActivated);
}

Engine::ErrorCode PowerUp::LoadState(Engine::BinaryReader& file) {
    // Declarators in one declaration are initialised from left to right, so the reads follow the
    // written order. As function arguments their order would not be fixed.
    const float duration = file.ReadFloat(), elapsed = file.ReadFloat(), x = file.ReadFloat(), y = file.ReadFloat();
    const bool activated = file.ReadU8() != 0;
    // Everything is read and checked before any member changes. The times are refused only when
    // NaN, while the position must also be finite.
    if (file.HasFailed() || std::isnan(duration) || std::isnan(elapsed) || !std::isfinite(x) || !std::isfinite(y)) {
        Logger().Error("LoadState: the block of power-up '{}' is cut short or damaged", Key);
        return Engine::ErrorCode::InvalidData;
    }
    // The saved duration already holds the bonuses from LoadData, so it is taken as it is and not
    // extended again.
    Duration = duration;
    Elapsed = elapsed;
    SetPosition({x, y});
    // The run's bonuses were zeroed when the run was set up: an active power-up starts its
    // effect again, quietly.
    if (activated && !IsActivated) Activate(false);
    return Engine::ErrorCode::Ok;
}
