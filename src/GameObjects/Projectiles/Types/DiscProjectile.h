// A disc of the disc and electric-coil carriages: it circles its carriage (a child of it) at
// the fixed physics rate, spins, and reports every living, ready creature it passes (Hit; the
// carriage deals the damage). In charge mode each counted hit tints it toward yellow; the 15th
// charges it fully (the charged picture, FullyCharged) for 30 s, during which hits are not
// counted. A permanently charged disc (the electric coil's) never charges or lapses, and its
// coil zone reports every creature that comes near (ElectricCoilHit). LightningStrike draws the
// disc's one or two lightning lines to a point.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/Physics/Area2D.h"

namespace Engine {
class AudioStream;
class CollisionShape2D;
class Sprite2D;
} // namespace Engine
class Creature;
class Lightning;

class DiscProjectile : public Engine::Area2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/DiscProjectile";
    static constexpr const char* Picture = "Resources/Sprites/Projectiles/Disc.png";
    static constexpr const char* ChargedPicture = "Resources/Sprites/Projectiles/ChargedDisc.png";
    static constexpr const char* HitSound = "Resources/SoundEffects/Carriages/DiscHit.wav";
    static constexpr double DefaultElectricCoilRadius = 100.0;
    static constexpr double DefaultRotationSpeed = 15.0;
    // The disc's cutting circle and the coil zone's circle at scale 1.
    static constexpr float DiscRadius = 24.0f;
    static constexpr float CoilZoneRadius = 60.0f;

    DiscProjectile();

    Engine::Signal<Creature*> Hit;
    Engine::Signal<> FullyCharged;
    Engine::Signal<Creature*> ElectricCoilHit;

    // Settings.
    double RotationSpeed = DefaultRotationSpeed; // radians per second, spun backwards
    double OrbitAngle = 0.0;                     // radians
    double OrbitSpeed = 1.0;                     // radians per second
    double OrbitRange = 350.0;
    bool IsChargeMode = false;

    // The disc picture's opacity.
    double GetOpacity() const { return _Opacity; }
    void SetOpacity(double opacity);
    // The coil zone is on exactly while set; the charged picture shows while set.
    bool IsPermanentlyFullCharged() const { return _PermanentlyFullCharged; }
    void SetPermanentlyFullCharged(bool charged);
    // How many of the two lines a strike draws: held to 1..2.
    std::int64_t GetLightningLinesToUse() const { return _LightningLinesToUse; }
    void SetLightningLinesToUse(std::int64_t lines);
    // Also keeps its square.
    double GetElectricCoilRadius() const { return _ElectricCoilRadius; }
    void SetElectricCoilRadius(double radius);
    double ElectricCoilRadiusSq() const { return _ElectricCoilRadiusSq; }

    std::int64_t StarLevel = 1;
    std::int64_t Charges = 0;
    bool IsFullyCharged = false;
    double ChargedAttackTimer = 0.0;

    // The layout's parts.
    Engine::Sprite2D* Sprite = nullptr;
    Lightning* Lightning1 = nullptr;
    Lightning* Lightning2 = nullptr;
    Engine::Area2D* CoilZone = nullptr;
    Engine::CollisionShape2D* CoilShape = nullptr;

    // Takes the orbit and the star level, spins faster by the bonus, and puts the disc on its
    // orbit at once.
    void StartOrbit(double orbit_angle, double orbit_speed, double orbit_range, double bonus_rotation_speed,
                    std::int64_t star_level);
    // Scales the disc on both axes; the coil radius becomes the coil circle x the scale + 100.
    using Engine::Area2D::SetScale;
    void SetScale(double scale);
    // Redraws the lines in use from the disc to the world point, then fades them.
    void LightningStrike(Engine::Vector2 target);
    // The same from the disc's world position the caller already holds.
    void LightningStrike(Engine::Vector2 from, Engine::Vector2 target);

    // min(3 + (star - 1), 6).
    static float LineWidth(std::int64_t star_level);

    void _OnBodyEntered(Engine::CollisionObject2D* body);
    void _OnElectricCoilAreaEntered(Engine::CollisionObject2D* body);

protected:
    void EnterTree() override;
    void Process(double delta) override;
    void PhysicsProcess(double delta) override;

private:
    void PlaceOnOrbit();
    void ApplyLineWidths();
    void SetTint(Engine::Color tint);
    // Loads the picture in the background and shows it (tint back to white) when it arrives.
    void ShowPicture(const char* picture);
    void EndCharge();

    double _Opacity = 1.0;
    // The cut sound, kept once the cache has it: a disc in a crowd cuts many creatures a frame.
    std::shared_ptr<Engine::AudioStream> _HitSound;
    // The sound was asked of the cache: a sound that failed to load stays failed there, and
    // asking again on every hit would build its path and search the cache each time.
    bool _HitSoundLooked = false;
    bool _PermanentlyFullCharged = false;
    std::int64_t _LightningLinesToUse = 1;
    double _ElectricCoilRadius = DefaultElectricCoilRadius;
    double _ElectricCoilRadiusSq = DefaultElectricCoilRadius * DefaultElectricCoilRadius;
};
