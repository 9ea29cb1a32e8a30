// The necromancer: walks in until it is as near the objective as the midpoint between its spawn
// and the track, then stands and channels; while it channels every creature killed on the field
// (but skeletons) rises again as a skeleton at the spot where it fell, stronger for the stronger
// kinds.
//
// Save block (little-endian, 24 bytes): u8 Channeling, u8 _5MinuteSpawnFlag, u8 IsSuperBoss,
// f32 _StartChannelingRange, f32 _StartChannelingRangeSq, f32 _Scaling,
// f32 _SkeletonHealthModifier, f32 _SkeletonMovespeedBonus, u8 _SkeletonShieldBonus.
// Read back, the range stands (it is not measured again) and a channeling necromancer goes on
// channeling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"

enum class CreatureType : int;
enum class CreatureSpawnType : int;

class NecromancerCustomCreatureBehavior : public CustomCreatureBehavior {
public:
    static constexpr const char* ChannelingAnimation = "channeling";
    static constexpr const char* SkeletonKey = "skeleton";
    static constexpr std::size_t SaveBlockBytes = 24;

    ~NecromancerCustomCreatureBehavior() override;
    std::unique_ptr<CustomCreatureBehavior> Clone() const override {
        return std::make_unique<NecromancerCustomCreatureBehavior>();
    }

    void ApplyScaling(double difficultyScaling) override;
    bool Update(double delta) override;
    void SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

    // What a killed creature leaves for its skeleton, taken when the kill is reported.
    struct Fallen {
        Engine::Vector2 position;
        CreatureType type;
        CreatureSpawnType spawnType;
    };
    // Raises the skeleton of a fallen creature now (the end of the kill's frame calls it).
    void RaiseSkeleton(const Fallen& fallen);
    // Kills of this frame waiting for their skeletons. One call at the end of the frame raises
    // them all, however many fell (a blast over a packed field kills a thousand at once), and a
    // list grown past RisingKeep by such a frame gives its memory back.
    static constexpr std::size_t RisingKeep = 64;
    std::size_t PendingRisings() const { return _Fallen.size(); }
    std::size_t PendingRisingsCapacity() const { return _Fallen.capacity(); }

    bool Channeling = false;
    double _StartChannelingRange = 100.0;
    double _StartChannelingRangeSq = 10000.0;
    double _Scaling = 1.0;
    Engine::Vector2 _ObjPosition{};
    bool _5MinuteSpawnFlag = false;
    double _SkeletonHealthModifier = 1.0;
    std::int64_t _SkeletonShieldBonus = 0;
    double _SkeletonMovespeedBonus = 0.0;
    bool IsSuperBoss = false;

protected:
    void OnFirstFrame() override;

private:
    void StartChanneling();
    void _OnCreatureKilled(Creature* creature);
    void RaisePending();

    std::vector<Fallen> _Fallen;

    Engine::Connection _KilledConnection;
};
