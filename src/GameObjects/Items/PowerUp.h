// A power-up: a timed bonus for the whole train. It lies on the field (its outline pulsing; it
// never expires there) until the train's engine passes near it, then rises, flies to the train
// and activates: the match hands it to the power-up bar, its kind's effect starts, and once
// `Elapsed` (game time) reaches `Duration` it expires, its effect is taken back and it is freed.
//
// A moving body on the power-ups' physics layer that touches nothing (an empty mask); code
// moves it. Its kind comes from PowerUpDb through `LoadData`. The layout "GameObjects/Items/PowerUp"
// gives it its parts: "Sprite" (with the outline material) holding "Shadow", "Sparkles", and
// "Trail" holding "Trail2".
//
// Run-save block (written by SaveState inside the power-up bar's block, little-endian,
// 17 bytes): Duration real32, Elapsed real32, x real32, y real32 (its position), IsActivated u8.
// Loading an active block starts its effect again, without the announcement.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "GameObjects/Items/PowerUpDb.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
class CpuParticles2D;
class Sprite2D;
class Tween;
} // namespace Engine
class Creature;

class PowerUp : public Engine::KinematicBody2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Items/PowerUp";
    static constexpr const char* DefaultTexturePath = "Resources/Sprites/PowerUps/%s.png";
    static constexpr float Acceleration = 650.0f;
    static constexpr double BasePickUpRadius = 300.0;
    static constexpr double BaseRadiusToActivate = 48.0;
    static constexpr double RadiusToActivateSquared = BaseRadiusToActivate * BaseRadiusToActivate;
    static constexpr double DefaultDuration = 60.0;
    static constexpr float MaxHeight = 20.0f;
    static constexpr double MaxTimeFlyingSeconds = 5.0;
    static constexpr Engine::Vector2 Offset{12.0f, 12.0f};
    static constexpr std::size_t PositionHistoryLength = 5;
    static constexpr float PickUpSquareSize = 32.0f;
    static constexpr double RiseSeconds = 0.2;

    explicit PowerUp(std::string key = {});
    ~PowerUp() override;

    std::string Key;
    double Duration = DefaultDuration;
    double Elapsed = 0.0;
    std::string TexturePath;
    bool IsActivated = false;
    bool ApplyBonuses = true;
    // A kind's own state (air support keeps its damage and blast timer here).
    std::map<std::string, double> Variables;
    PowerUpRecord::Hook OnActivated;
    PowerUpRecord::Hook OnDeactivated;
    PowerUpRecord::ProcessHook OnProcess;
    PowerUpRecord::KillHook OnKill;

    // Reads the record's fields (the position only when both x and y are there); a hook the
    // record lacks comes from the kind's record. Then adds the run's duration bonuses (with
    // ApplyBonuses) and listens to the match's kills when the kind acts on them. A record
    // without a key logs an error and changes nothing.
    void LoadData(const PowerUpRecord& data);

    // The translated name ("POWERUP_NAME_" and the key in upper case).
    std::string DisplayName() const;
    // The translated description ("POWERUP_DESC_..."), or "" without one.
    std::string Description() const;

    // Collected: its effect starts, its picture goes and Activated is emitted, once.
    // show_power_up plays the sound and shows the announcement first.
    void Activate(bool show_power_up = true);
    // Freed at the end of the frame; an active one first takes its effect back and emits Expired.
    void Deactivate();

    // One fixed-rate step of the flight (its own fixed-rate update calls it).
    void Advance(double delta);
    // The per-frame pick-up test (its own per-frame update calls it while it lies on the field).
    void CheckPickUp();
    // Lifted off the field: it rises and, from the next fixed-rate step, flies to the train.
    void PickUp();

    bool IsPickedUp() const { return _PickedUp; }
    double GetHeight() const { return _Height; }
    double GetFlightTime() const { return _FlightTime; }
    const std::deque<Engine::Vector2>& GetTrail() const { return _Trail; }
    bool HasPickUpSquare() const { return _HasPickUpSquare; }
    Engine::Rect2 GetPickUpSquare() const { return _PickUpSquare; }
    Engine::Sprite2D* GetSprite() const { return _Sprite; }
    Engine::Sprite2D* GetShadow() const { return _Shadow; }
    Engine::CpuParticles2D* GetSparkles() const { return _Sparkles; }
    Engine::Sprite2D* GetTrailSprite(int which) const { return which == 0 ? _Trail1 : _Trail2; }
    bool IsPulsing() const;
    bool ListensToKills() const { return _KillConnection.IsConnected(); }

    // Looks up the named parts (the layout calls it; entering the world tries again).
    void BindParts();

    static constexpr std::size_t SaveBlockBytes = 17;
    void SaveState(Engine::BinaryWriter& file) const;
    // A block cut short, or times that are no number, gives InvalidData and changes nothing.
    // An active block activates the power-up again without the announcement.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file);

    Engine::Signal<PowerUp*> Activated;
    Engine::Signal<PowerUp*> Expired;

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;
    void PhysicsProcess(double delta) override;

private:
    void ListenToKills();
    void OnCreatureKilled(Creature* creature);
    void LoadTexture();
    void StartPulse();
    void StopPulse();

    Engine::Sprite2D* _Sprite = nullptr;
    Engine::Sprite2D* _Shadow = nullptr;
    Engine::CpuParticles2D* _Sparkles = nullptr;
    Engine::Sprite2D* _Trail1 = nullptr;
    Engine::Sprite2D* _Trail2 = nullptr;
    std::shared_ptr<Engine::Tween> _PulseTween, _RiseTween;
    Engine::Connection _KillConnection;

    double _Height = 0.0;
    bool _HasPickUpSquare = false;
    Engine::Rect2 _PickUpSquare{};
    bool _PickedUp = false;
    bool _Deactivated = false;
    bool _DropSoundPlayed = false;
    double _PickUpRadiusSquared = BasePickUpRadius * BasePickUpRadius;
    double _FlightTime = 0.0;
    std::deque<Engine::Vector2> _Trail;
};
