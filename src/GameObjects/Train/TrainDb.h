// The carriage catalogue: the engine table and the table of the 33 carriage kinds with their
// rarity and base attack values, the paths of every kind's layout, picture and sound, and the
// factory that turns a key and a star level into a carriage shell with its unit. The tables
// are compiled in and never change; reading them is safe from any thread (the all-in worker
// asks rarities). Making carriages builds scene objects: main thread only.
//
// The chest offers are drawn here too: the rarity odds (raised by the probability upgrade),
// the filters that keep banished, locked, merge-only and (on a run's first pick) unsuitable
// kinds out, and the pity card of a kind already on the train. The per-run lists of banished
// and merge-only kinds, the cache of unlocked kinds and the all-in opener's per-rarity lists
// are built, read and cleared on the main thread only.
//
// Catalogue block of the run save (inside the match block, right after the random
// generator's state), little-endian:
//   u64 banished count (at most the 33 kinds), then each key: u32 byte length + UTF-8
//   u64 merge count, then each key as above   (from save version 5; absent before)
// An unknown or repeated key is skipped with a warning.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Core/ErrorCode.h"
#include "GameObjects/Train/AttackRecord.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/CarriageEnums.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
class Layout;
class Texture;
} // namespace Engine
class Train;
class TrainCarriage;

class TrainDb {
public:
    // One row of the carriage table. No row sets the three paths; a row that does replaces the
    // kind's default picture, layout or plate.
    struct CarriageRow {
        std::string Key;
        std::optional<CarriageType> Type;
        std::optional<CarriageQuality> Quality;
        std::optional<AttackRecord> Attack;
        std::optional<bool> MergeOnly;
        std::string TopTexture;
        std::string TopScene;
        std::string BottomTexture;
        // Offered in chests; true when absent (no row sets it).
        std::optional<bool> Active;
    };
    // What the train reads of an engine row.
    struct EngineRecord {
        std::optional<std::string> Texture;
    };
    struct EngineRow {
        std::string Key;
        double Speed = 0.0;
        double PowerMultiplier = 1.0;
        EngineRecord Engine;
    };

    static constexpr const char* TrainEngineResourcePath = "GameObjects/Train/TrainEngine";
    static constexpr const char* TrainCarriageResourcePath = "GameObjects/Train/TrainCarriage";
    static constexpr const char* SteamTrainTexturePath = "Resources/Sprites/Trains/SteamTrain.png";
    static constexpr const char* CarriageBaseTexturePath = "Resources/Sprites/Carriages/CarriageBase.png";
    static const std::vector<std::string>& AllEngines();

    static const std::vector<EngineRow>& Trains();
    // In table order: every list drawn from the catalogue keeps it.
    static const std::vector<CarriageRow>& Carriages();
    // The row of a key, or null.
    static const CarriageRow* FindCarriage(std::string_view key);
    static bool HasCarriage(std::string_view key) { return FindCarriage(key) != nullptr; }

    // The shell layout, as the loader holds it.
    static std::shared_ptr<Engine::Layout> TrainCarriageScene();

    // A new shell of the kind at the star level (1 or less gives 1) with its unit; none for
    // a key outside the table.
    static std::unique_ptr<TrainCarriage> CreateCarriage(std::string_view key, std::int64_t star_level = 1);
    static std::unique_ptr<TrainCarriage> CreateCarriageFromDetails(const CarriageDetails& details);
    // A carriage of a kind drawn from the process-wide generator (the run's Rand is left
    // alone); for the developer keys.
    static std::unique_ptr<TrainCarriage> RandomCarriage();

    // Attacks per second of "one attack every N seconds"; 0 for 0 seconds or less.
    static constexpr double CalculateAttackSpeedFromSeconds(double seconds) { return seconds > 0.0 ? 1.0 / seconds : 0.0; }

    static const std::vector<std::string>& GetGoldGeneratingCarriageKeys();
    static bool IsCarriageMergeOnly(std::string_view key);
    // The row's rarity; Common for an unknown key or a row without one; Invalid for none.
    static CarriageQuality GetCarriageRarity(std::string_view key);
    static CarriageQuality GetCarriageRarity(const CarriageDetails* details);
    static CarriageQuality GetCarriageRarity(const TrainCarriage* carriage);
    // The rarity's name colour of the chest card; white when it has none.
    static Engine::Color GetCarriageNameRarityColor(std::string_view key);
    static Engine::Color GetCarriageNameRarityColor(const CarriageDetails* details);
    static Engine::Color GetCarriageNameRarityColor(const TrainCarriage* carriage);
    static std::vector<std::string> GetAllNonMergeOnlyCarriageKeys();

    // Fills the resource cache with every kind's picture, layout and attack sound, then the
    // shots' layouts. Once at start-up.
    static void PreloadTrainTextures();
    static const std::vector<std::string>& ProjectileLayoutPaths();

    // "machine_gun" -> "MachineGun": the key's words with a capital first letter, joined.
    static std::string ToPascalCase(std::string_view key);
    // "CARRIAGE_NAME_" and "CARRIAGE_DESC_" followed by the key in upper case.
    static std::string NameKey(std::string_view key);
    static std::string DescriptionKey(std::string_view key);
    static std::string TopTexturePath(std::string_view key);
    static std::string LayoutPath(std::string_view key);
    static std::string SoundPath(std::string_view key);
    // Where a row's picture, layout and attack sound come from ("" for no sound).
    static std::string TopTexturePath(const CarriageRow& row);
    static std::string LayoutPath(const CarriageRow& row);
    static std::string SoundPath(const CarriageRow& row);

    // A new train of a random engine row (Rand; one row draws nothing).
    static std::unique_ptr<Train> RandomTrain();

    // ---- chest offers ----
    using ProbabilityTable = std::vector<std::pair<CarriageQuality, double>>;
    // Common, Uncommon, Rare, VeryRare, SuperRare: 0.75, 0.15, 0.06, 0.035, 0.005.
    static const ProbabilityTable& RarityProbabilityTable();
    static const std::vector<std::string>& BannedCarriagesOnFirstPick();
    // Kinds banished for the run, in banish order; merge-only kinds made available.
    static inline std::vector<std::string> BanishedCarriages;
    static inline std::vector<std::string> MergeCarriagesToDisplay;
    static inline std::map<std::string, bool, std::less<>> _IsUnlockedCache;
    static inline std::map<CarriageQuality, std::vector<std::string>> _AllInCarriagesByRarity;

    // The offer: number cards at the shop's star level (a first pick forces no pity and
    // clears the unlock cache and the all-in lists).
    static std::vector<CarriageDetails> RandomCarriagesByRarity(int number = 3, CarriageType forced_type = CarriageType::None,
                                                                bool first_pick = false);
    // The odds in use: a drain of 0 or more overrides the probability upgrade's.
    static ProbabilityTable GetUpgradedProbabilityTable(double drain_override = -1.0);
    // The pity card (PityFlag set) from the train, or none without a carriage on it.
    static std::optional<CarriageDetails> GetPityTrainCarriage(const std::vector<std::string>& exclude = {});
    // The keys the pity pick favours (for the all-in opener): the best key alone, else the
    // need-more keys without repeats, else none.
    static std::vector<std::string> GetPityCandidateKeys(const std::vector<std::string>& exclude = {});
    // The profile's answer, kept until the next first pick.
    static bool IsCarriageUnlocked(std::string_view key);
    static bool IsBanished(std::string_view key);
    // False for a key already banished or not in the table.
    static bool Banish(std::string_view key);
    // Banishes the merged kinds and makes the merge-only target available, all or nothing.
    static bool MergeCarriages(std::string_view target, const std::vector<std::string>& keys);
    static bool IsPlayableMergeCarriage(std::string_view key);
    static void BuildAllInCache();
    static void ClearAllInCache();

    // Both per-run lists emptied; every run start does it.
    static void NewGame();

    static void SaveState(Engine::BinaryWriter& file);
    static Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);
};
