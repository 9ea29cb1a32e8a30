// A gem on the field: gold that lies where it was dropped until the engine of the player's train
// passes near it (inside its pick-up radius, or over the stretch of track nearest to it), then
// homes on the engine and pays its value once when it arrives (or after 4 s of flight, wherever
// it is). Leased from the match's GemPool; `OnAcquire` readies it for a new lease, and once its
// pick-up particles have finished it leaves the world and goes back to the pool.
//
// Setting `Value` sets the gem up (tier, picture, size, bounce) once per lease, as soon as the gem
// also has its parts (the layout "GameObjects/Items/Gem": "GemSprite", "ShadowSprite",
// "SparkleParticleEmitter", "PickUpEmitter", "AutoPickUpGameTimer"). The gem moves in its
// fixed-rate step: one squared distance and one square overlap a step, no physics body.
#pragma once

#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Items/GemType.h"
#include "Util/LargeNumber.h"

namespace Engine {
class CpuParticles2D;
class Sprite2D;
class Tween;
} // namespace Engine
class GameTimer;
class GemPool;

class Gem : public Engine::Node2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Items/Gem";
    static constexpr const char* SheetPath = "Resources/Sprites/Effects/Gems.png";
    static constexpr const char* PickupSoundPath = "Resources/SoundEffects/PickupGem.wav";
    static constexpr double BaseRadius = 300.0;
    static constexpr float Acceleration = 750.0f;
    static constexpr float SmallestSize = 1.0f, LargestSize = 1.3f;
    static constexpr double LongestFlightSeconds = 4.0;
    static constexpr float PickUpSquareSize = 32.0f, PickUpSquareOffset = 16.0f;
    static constexpr Engine::Vector2 ParkingPosition{-999.0f, -999.0f};
    // About 71.7 pixels; doubled (about 101.4) for a gem set up at game speed 3 or more.
    static constexpr double CollectionDistanceSquared = 5140.0;
    static constexpr float PickUpParticleSeconds = 0.35f;

    // The gem's value: reading gives the number, assigning sets the gem up.
    class ValueField {
    public:
        explicit ValueField(Gem* gem) : _Gem(gem) {}
        ValueField(const ValueField&) = delete;
        ValueField& operator=(const LargeNumber& value);
        ValueField& operator=(const ValueField&) = delete;
        operator const LargeNumber&() const { return _Value; }
        const LargeNumber& Get() const { return _Value; }
        bool is_zero() const { return _Value.is_zero(); }
        friend bool operator==(const ValueField& a, const LargeNumber& b) { return a._Value == b; }

    private:
        friend class Gem;
        Gem* _Gem;
        LargeNumber _Value;
    };

    Gem();
    ~Gem() override;

    ValueField Value{this};
    GemType Type = GemType::Blue;

    double GetRadius() const { return _Radius; }
    void SetRadius(double radius);

    // Looks up the named parts (the layout calls it once they are added; entering the world
    // tries again for a gem built bare).
    void BindParts();
    bool HasParts() const { return _GemSprite && _Shadow && _Sparkles && _PickUpEmitter && _AutoPickUpTimer; }

    void SetPool(GemPool* pool) { _Pool = pool; }
    GemPool* GetPool() const { return _Pool; }
    // Called by the pool at each lease: a fresh, parked gem.
    void OnAcquire();

    // Stops the bounce and both shadow tweens if the bounce runs; reset_shadows also puts the
    // shadow back at offset 0 and scale 1.
    void CancelBounceTween(bool reset_shadows = false);

    // One fixed-rate step (the gem's own fixed-rate update calls it).
    void Advance(double delta);
    // Pays the value once per lease; a second call does nothing.
    void Collect();

    bool IsSetUp() const { return _SetUp; }
    bool IsPickedUp() const { return _PickedUp; }
    bool IsCollected() const { return _Collected; }
    double GetCollectionDistanceSquared() const { return _CollectionDistanceSquared; }
    Engine::Vector2 GetVelocity() const { return _Velocity; }
    void SetVelocity(Engine::Vector2 velocity) { _Velocity = velocity; }
    bool HasPickUpSquare() const { return _HasPickUpSquare; }
    Engine::Rect2 GetPickUpSquare() const { return _PickUpSquare; }
    Engine::Sprite2D* GetGemSprite() const { return _GemSprite; }
    Engine::Sprite2D* GetShadowSprite() const { return _Shadow; }
    Engine::CpuParticles2D* GetPickUpEmitter() const { return _PickUpEmitter; }
    GameTimer* GetAutoPickUpTimer() const { return _AutoPickUpTimer; }
    bool IsBouncing() const;

    // The auto pick-up timer's end: collected wherever it is.
    void _OnAutoPickUpTimeout();

    // Emitted once per lease with the gem's value when it is collected.
    Engine::Signal<const LargeNumber&> Collected;

protected:
    void EnterTree() override;
    void ExitTree() override;
    void PhysicsProcess(double delta) override;
    void Process(double delta) override;

private:
    friend class GemPool;
    void Update();
    void StartBounce();
    void PickUp();
    void OnPickUpParticlesFinished();

    GemPool* _Pool = nullptr;
    Engine::Sprite2D* _GemSprite = nullptr;
    Engine::Sprite2D* _Shadow = nullptr;
    Engine::CpuParticles2D* _Sparkles = nullptr;
    Engine::CpuParticles2D* _PickUpEmitter = nullptr;
    GameTimer* _AutoPickUpTimer = nullptr;
    std::shared_ptr<Engine::Tween> _BounceTween, _ShadowPositionTween, _ShadowScaleTween;

    double _Radius = BaseRadius;
    double _RadiusSquared = BaseRadius * BaseRadius;
    double _CollectionDistanceSquared = CollectionDistanceSquared;
    Engine::Rect2 _PickUpSquare{};
    Engine::Vector2 _Velocity{};
    bool _HasPickUpSquare = false;
    bool _HasValue = false;
    bool _SetUp = false;
    bool _PickedUp = false;
    bool _Collected = false;
    // Collected and waiting for the pick-up particles before leaving the world; the wait ends
    // with their Finished or, should that not come, after their lifetime.
    bool _AwaitingParticles = false;
    double _AwaitedSeconds = 0.0;
    // Bumped at every lease so work deferred to the end of a frame skips a gem leased again.
    unsigned _Lease = 0;
};
