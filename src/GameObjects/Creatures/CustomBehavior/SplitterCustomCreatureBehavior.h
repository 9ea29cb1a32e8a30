// The splitter: on death it splits into two smaller, faster pieces of the next level, five
// levels deep; only the last level-5 piece of the whole family (63 creatures) drops the gem and
// the relic chest, and the whole family reports its damage under the root's id (ParentId). The
// kill handling runs in BeforeKilled, ahead of the match's, for fresh and restored pieces alike.
//
// Families: `Groups` maps a family's id to its living pieces (those in flight count), shared by
// every splitter of one world of one run; a world of another run or another world (a continued
// run) empties it on first use. Not saved: a restored piece enters itself again on load and
// raises `NextGroupId` past its id. Each piece knows whether it is counted: its death takes its
// count, and a piece that leaves the field any other way (given back to the pool, cleared at a
// wave's end, its world ending, a spawner freed before landing) gives its count back when its
// behaviour goes, so a family whose pieces are all gone leaves no entry behind.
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

    SplitterCustomCreatureBehavior() = default;
    SplitterCustomCreatureBehavior(const SplitterCustomCreatureBehavior&) = delete;
    SplitterCustomCreatureBehavior& operator=(const SplitterCustomCreatureBehavior&) = delete;
    ~SplitterCustomCreatureBehavior() override { LeaveFamily(); }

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
    static const std::unordered_map<std::int64_t, std::int64_t>& Groups() { return GroupMap(); }
    // The living pieces of a family (0 for none).
    static std::int64_t GroupCount(std::int64_t groupId);
    // Counts this piece into its family (GroupId) of the families in play.
    void JoinFamily();
    // This piece leaves the field without dying: its count, if it holds one of the families in
    // play, is given back (a family left without pieces ends without loot).
    void LeaveFamily();
    bool IsCountedInFamily() const { return _InFamily; }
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

    // The family map outlives every creature (one may be freed late in the process's exit).
    static std::unordered_map<std::int64_t, std::int64_t>& GroupMap();

    std::int64_t _EnteredLevel = 0;
    bool _InFamily = false;
    std::uint64_t _FamilyEpoch = 0;
    // Which filling of the family map is in play: every emptying starts a new one, so a piece
    // counted in an earlier one gives nothing back to today's families.
    static inline std::uint64_t _GroupsEpoch = 1;
    static inline std::int64_t _GroupsSessionId = -1;
    static inline std::uint64_t _GroupsWorld = 0;
};
