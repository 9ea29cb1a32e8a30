// The channeler: walks to a spot 50 px short of the track and from there burns the objective
// with a beam whose damage per tick grows by a step every few seconds for as long as it lives.
// Neither displacement nor the train moves it.
//
// Save block (little-endian, 30 bytes): u8 IsChanneling, u8 _MovingIntoPosition,
// f32 ChannelingTimer, f32 ChannelingDamage, i64 IncreaseDamageBy, f32 IncreaseDamageTimer,
// f32 _ChannelingPosition x, f32 y. The tick timer is not stored. A channeler read back while
// channeling starts channeling again at the end of its first frame (a new beam at its starting
// width) with the damage and steps it read.
#pragma once

#include <cstdint>

#include "Engine/Core/Node.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"

class ChannelerLaser;

class ChannelerCustomCreatureBehavior : public CustomCreatureBehavior {
public:
    static constexpr double StartingDamage = 1.0;
    static constexpr double IncreaseDamageEverySeconds = 5.0;
    static constexpr double DealDamageEverySeconds = 1.0;
    static constexpr float DistanceFromTrack = 50.0f;
    static constexpr double SuperBossHealthFactor = 0.85;
    static constexpr std::size_t SaveBlockBytes = 30;
    static constexpr const char* StartSoundPath = "Resources/SoundEffects/Creatures/channeler.wav";
    static constexpr const char* TickSoundPath = "Resources/SoundEffects/Creatures/channeler_tick.wav";
    // The tick's number on the objective.
    static constexpr Engine::Color TickColor{1.0f, 0.27f, 0.0f, 1.0f};

    ~ChannelerCustomCreatureBehavior() override;
    std::unique_ptr<CustomCreatureBehavior> Clone() const override {
        return std::make_unique<ChannelerCustomCreatureBehavior>();
    }

    void ApplyScaling(double difficultyScaling) override;
    bool Update(double delta) override;
    void SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

    bool IsChanneling = false;
    double ChannelingTimer = 0.0;
    double DamageTimer = 0.0;
    double ChannelingDamage = StartingDamage;
    std::int64_t IncreaseDamageBy = 1;
    double IncreaseDamageTimer = IncreaseDamageEverySeconds;
    Engine::Vector2 _ChannelingPosition{};
    bool _MovingIntoPosition = false;

    // The beam while channeling, or none.
    ChannelerLaser* GetLaser() const;

protected:
    void OnFirstFrame() override;

private:
    void ChooseChannelingPosition();
    void StartChanneling();
    void ProcessChanneling(double delta);

    Engine::WeakRef<Engine::Node> _Laser;
};
