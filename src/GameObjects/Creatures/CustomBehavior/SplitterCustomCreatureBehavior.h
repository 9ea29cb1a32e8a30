// The splitter: on death it splits into two smaller, faster pieces of the next level, five
// levels deep; only the last level-5 piece of the whole family (63 creatures) drops the gem and
// the relic chest, and the whole family reports its damage under the root's id (ParentId). The
// kill handling runs in BeforeKilled, ahead of the match's, for fresh and restored pieces alike.
//
// Families: `Groups` maps a family's id to its living pieces (those in flight count), shared by
// every splitter of one world of one run; a world of another run or another world (a continued
// run) empties it on first use. Not saved: a restored piece enters itself again on load and
// raises `NextGroupId` past its id.
//
// Save block (little-endian, 23 bytes): u8 SpawnLevel (0..5, more is refused), u8 IsSuperBoss,
// u8 DropsRelicChest, i64 GroupId, i64 ParentId, f32 _ScaleSize. A restored piece keeps its
// level, flags, ids, and its creature's size and health; its level's damage (x1.5 for a super
// boss's piece), move speed and weight come back from the level table.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "GameObjects/Creatures/CustomBehavior/CustomCreatureBehavior.h"

struct CreatureData;

class SplitterCustomCreatureBehavior : public CustomCreatureBehavior {
public:
    static constexpr int SplitIntoParts = 2;
    static constexpr const char* CreatureKey = "splitter";
    static constexpr std::int64_t MaxSpawnLevel = 5;
    static constexpr double InitialScaling = 4.0;
    static constexpr double FinalScaling = 0.75;
    static constexpr double InitialWeight = 3.0;
    static constexpr double FinalWeight = 0.85;
    static constexpr std::size_t SaveBlockBytes = 23;

    std::unique_ptr<CustomCreatureBehavior> Clone() const override {
        return std::make_unique<SplitterCustomCreatureBehavior>();
    }

    // One level's row of the level table, from the kind's row (health and damage as fractions
    // of the row's, speed and weight as they are).
    struct LevelStats {
        double scale, healthFraction, damage, moveSpeed, weight;
    };
    static LevelStats StatsForLevel(const CreatureData& row, std::int64_t level);

    // Applies the level to the creature (see the file top); a level outside 0..5 is logged and
    // refused.
    void SetSpawnLevel(std::int64_t level);

    void HandleSpawn() override;
    void BeforeKilled() override;
    void SaveState(Engine::BinaryWriter& file) const override;
    Engine::ErrorCode LoadState(Engine::BinaryReader& file) override;

    // ---- the families of the world in play ----
    static inline std::int64_t NextGroupId = -1;
    static const std::unordered_map<std::int64_t, std::int64_t>& Groups() { return _Groups; }
    // The living pieces of a family (0 for none).
    static std::int64_t GroupCount(std::int64_t groupId);
    // A piece that will never land (its spawner went first): one fewer; a family reaching 0 this
    // way ends without loot.
    static void ForgetPiece(std::int64_t groupId);
    // Empties the map and claims it for the run and world in play when it belongs to others.
    static void ClaimGroups();
    // Back to the start of the process (tests).
    static void ResetGroups();

    std::int64_t SpawnLevel = 0;
    std::int64_t GroupId = -1;
    std::int64_t ParentId = -1;
    bool IsSuperBoss = false;
    bool DropsRelicChest = false;
    double _ScaleSize = InitialScaling;

protected:
    void OnFirstFrame() override;

private:
    void SendPiecesOff();

    std::int64_t _EnteredLevel = 0;
    static inline std::unordered_map<std::int64_t, std::int64_t> _Groups;
    static inline std::int64_t _GroupsSessionId = -1;
    static inline std::uint64_t _GroupsWorld = 0;
};
