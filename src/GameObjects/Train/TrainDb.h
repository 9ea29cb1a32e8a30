// The carriage catalogue: the engine table and the table of the 33 carriage kinds with their
// rarity and base attack values, the paths of every kind's layout, picture and sound, and the
// factory that turns a key and a star level into a carriage shell with its unit. The tables
// are compiled in and never change; reading them is safe from any thread (the all-in worker
// asks rarities). Making carriages builds scene objects: main thread only.
// The per-run lists (banished and merge-only kinds) and the chest odds grow here with the
// chest offers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Math.h"
#include "GameObjects/Train/AttackRecord.h"
#include "GameObjects/Train/CarriageEnums.h"

namespace Engine {
class Layout;
class Texture;
} // namespace Engine
class CarriageDetails;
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
    // A new train of a kind picked from the train table with the run's generator.
    static std::unique_ptr<Train> RandomTrain();
    // In table order: every list drawn from the catalogue keeps it.
    static const std::vector<CarriageRow>& Carriages();
    // The row of a key, or null.
    static const CarriageRow* FindCarriage(std::string_view key);
    static bool HasCarriage(std::string_view key) { return FindCarriage(key) != nullptr; }

    // The shell layout, fetched on first use and kept.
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

    // Kinds taken out of this run's offers.
    static inline std::vector<std::string> BanishedCarriages;
    // Appends the kind to BanishedCarriages; false when it already is or is not in the table.
    static bool Banish(std::string_view key) {
        if (!HasCarriage(key) || std::find(BanishedCarriages.begin(), BanishedCarriages.end(), key) != BanishedCarriages.end())
            return false;
        BanishedCarriages.emplace_back(key);
        return true;
    }

    // The banished carriages emptied (the merge display list comes with the offers).
    static void NewGame() { BanishedCarriages.clear(); }
};
