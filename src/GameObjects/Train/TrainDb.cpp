/*
 * Holds the table of carriage kinds and answers questions about it by key: names, paths, rarity,
 * and finished shells built from the shared layout. It also draws chest offers, first trying pity
 * cards suited to the current train, then rolling a rarity and picking a kind from those that pass
 * the filters. Two lists shape the offers during a run, the banished kinds and the merge results
 * made available; Banish and MergeCarriages grow them, NewGame empties them, and SaveState and
 * LoadState carry them in the save. Unlock answers are cached, and the cache is emptied on a first
 * pick.
 */
#include "GameObjects/Train/TrainDb.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>

#include "Engine/Canvas/CanvasFormats.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Core/Random.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicManager.h"
#include "Global/UnlockableNotification.h"
#include "Global/Upgrades/Custom/ProbabilityUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "UI/Components/RollResultButton.h"

namespace {

const Log& Logger() {
    static const Log logger{"TrainDb"};
    return logger;
}

using Row = TrainDb::CarriageRow;
using Q = CarriageQuality;
using T = TargetingType;

constexpr double PerSeconds(double seconds) { return TrainDb::CalculateAttackSpeedFromSeconds(seconds); }

Row Weapon(const char* key, Q quality, AttackRecord attack, bool merge_only = false) {
    Row row;
    row.Key = key;
    row.Type = CarriageType::Defensive;
    row.Quality = quality;
    row.Attack = std::move(attack);
    // Left absent rather than false for ordinary weapons; readers take absent as false.
    if (merge_only) row.MergeOnly = true;
    return row;
}

// Has no attack record: preloading therefore requests no sound for the kind, and LoadData gives
// its unit a default record.
Row Money(const char* key, Q quality) {
    Row row;
    row.Key = key;
    row.Type = CarriageType::Economic;
    row.Quality = quality;
    return row;
}

constexpr bool MergeOnly = true;

// The key is the root of a row's default paths and translation keys, and it is what saves store; a
// renamed key is skipped as unknown when an older save is loaded. Designated initialisers have to
// follow the order in which the record declares its fields.
std::vector<Row> BuildCarriageTable() {
    // Columns in the record's order: damage, attack speed, min range, max range, crit chance,
    // area, single target, targeting, sound ("" = none). Absent values stay absent.
    return {
        Weapon("sniper", Q::Common, {.Damage = 12, .AttackSpeed = 0.33, .MaxRange = 500.0, .CriticalStrikeChance = 0.25, .Targeting = T::Strongest}),
        Weapon("machine_gun", Q::Common, {.Damage = 4, .AttackSpeed = 5.0, .MaxRange = 450.0, .CriticalStrikeChance = 0.0, .Targeting = T::Strongest}),
        Weapon("cannon", Q::Common, {.Damage = 14, .AttackSpeed = 0.75, .MaxRange = 475.0, .CriticalStrikeChance = 0.0, .AreaOfEffect = 125.0, .IsSingleTarget = true}),
        Weapon("shotgun", Q::Common, {.Damage = 10, .AttackSpeed = 0.65, .MaxRange = 400.0, .CriticalStrikeChance = 0.0, .AreaOfEffect = 0.0, .IsSingleTarget = true}),
        Money("income", Q::Common),
        Weapon("disc", Q::Common, {.Damage = 11.0, .AttackSpeed = 2.5, .MaxRange = 225.0, .IsSingleTarget = true, .SFX = ""}),
        Weapon("turret", Q::Common, {.Damage = 6.0, .AttackSpeed = PerSeconds(7.5), .MaxRange = 450.0, .IsSingleTarget = true}),
        Weapon("boomerang", Q::Uncommon, {.Damage = 16.0, .AttackSpeed = 0.5, .MaxRange = 450.0, .IsSingleTarget = true}),
        Weapon("pulsing", Q::Uncommon, {.AttackSpeed = 0.25, .AreaOfEffect = 250.0}),
        Weapon("life", Q::Uncommon, {.Damage = 11.0, .AttackSpeed = 0.45, .MaxRange = 450.0}),
        Weapon("grenade", Q::Uncommon, {.Damage = 12.0, .AttackSpeed = 0.5, .MaxRange = 500.0, .AreaOfEffect = 150.0}),
        Weapon("sonic", Q::Uncommon, {.Damage = 15.0, .AttackSpeed = 0.8, .MaxRange = 600.0}),
        Weapon("freezing", Q::Rare, {.Damage = 10.0, .AttackSpeed = 0.33, .MaxRange = 550.0, .AreaOfEffect = 150.0}),
        Weapon("bazooka", Q::Rare, {.Damage = 20.0, .AttackSpeed = 0.3, .MaxRange = 466.0, .AreaOfEffect = 225.0}),
        Weapon("mine_layer", Q::Rare, {.Damage = 25.0, .AttackSpeed = PerSeconds(5), .MinRange = 50.0, .MaxRange = 650.0, .AreaOfEffect = 95.0, .SFX = ""}),
        Weapon("slime", Q::Rare, {.Damage = 7.0, .AttackSpeed = PerSeconds(2), .MinRange = 75.0, .MaxRange = 550.0, .AreaOfEffect = 195.0}),
        Weapon("saw", Q::Rare, {.Damage = 14.0, .AttackSpeed = 0.66, .MaxRange = 700.0, .IsSingleTarget = true, .Targeting = T::Strongest}),
        Weapon("railgun", Q::Rare, {.Damage = 50.0, .AttackSpeed = PerSeconds(3), .MaxRange = 525.0, .IsSingleTarget = true, .Targeting = T::Strongest}),
        Weapon("curse", Q::Rare, {.Damage = 0.0, .AttackSpeed = 0.5, .MaxRange = 500.0, .AreaOfEffect = 150.0, .Targeting = T::Smart}),
        Money("investment", Q::VeryRare),
        Weapon("flamethrower", Q::VeryRare, {.Damage = 8.0, .AttackSpeed = 5.0, .MaxRange = 350.0, .IsSingleTarget = false, .Targeting = T::Strongest}),
        Weapon("missile", Q::VeryRare, {.Damage = 15.0, .AttackSpeed = PerSeconds(1.5), .MaxRange = 700.0, .AreaOfEffect = 75.0, .IsSingleTarget = true}),
        Weapon("midas", Q::VeryRare, {.Damage = 13.0, .AttackSpeed = 0.25, .MaxRange = 525.0, .CriticalStrikeChance = 0.05}),
        Weapon("gravity", Q::VeryRare, {.Damage = 0.0, .AttackSpeed = PerSeconds(5), .MaxRange = 550.0, .AreaOfEffect = 180.0}),
        Weapon("flameturret", Q::VeryRare, {.Damage = 20.0, .AttackSpeed = PerSeconds(5), .MaxRange = 500.0, .IsSingleTarget = true}, MergeOnly),
        Weapon("beam", Q::SuperRare, {.Damage = 10.0, .AttackSpeed = PerSeconds(4), .MaxRange = 1000.0, .IsSingleTarget = false, .Targeting = T::Strongest}),
        Weapon("elementalist", Q::SuperRare, {.Damage = 12.0, .AttackSpeed = PerSeconds(4.5), .MaxRange = 700.0, .AreaOfEffect = 192.11, .Targeting = T::LargestClump}),
        Weapon("chainlit", Q::SuperRare, {.Damage = 20.0, .AttackSpeed = PerSeconds(2), .MaxRange = 500.0, .Targeting = T::Smart}),
        Weapon("laser", Q::SuperRare, {.Damage = 2.0, .AttackSpeed = PerSeconds(0.5), .MaxRange = 625.0, .Targeting = T::Smart}),
        Weapon("earthbreaker", Q::SuperRare, {.Damage = 40.0, .AttackSpeed = PerSeconds(3), .MaxRange = 700.0, .AreaOfEffect = 32.0, .Targeting = T::Smart}),
        Weapon("bounty_hunter", Q::SuperRare, {.Damage = 50.0, .AttackSpeed = PerSeconds(5), .MaxRange = 700.0, .IsSingleTarget = true, .Targeting = T::Smart}),
        Weapon("mecha_hunter", Q::SuperRare, {.Damage = 25.0, .AttackSpeed = 5.0, .MaxRange = 700.0, .IsSingleTarget = true, .Targeting = T::Smart}, MergeOnly),
        Weapon("electric_coil", Q::SuperRare, {.Damage = 18.0, .AttackSpeed = 2.25, .MaxRange = 250.0, .SFX = ""}, MergeOnly),
    };
}

template <class Fn>
auto OnTheMainThread(const char* what, Fn&& fn) {
    // Reports the wrong thread but does not refuse: fn runs either way and its result is passed
    // on.
    if (!Engine::IsMainThread()) Logger().Error("{} called off the main thread", what);
    return fn();
}

} // namespace

const std::vector<std::string>& TrainDb::AllEngines() {
    static const std::vector<std::string> paths = {TrainEngineResourcePath, TrainCarriageResourcePath, SteamTrainTexturePath,
                                                   CarriageBaseTexturePath};
    return paths;
}

const std::vector<TrainDb::EngineRow>& TrainDb::Trains() {
    static const std::vector<EngineRow> rows = {
        EngineRow{.Key = "steam", .Speed = 100.0, .PowerMultiplier = 1.0, .Engine = {.Texture = SteamTrainTexturePath}},
    };
    return rows;
}

const std::vector<TrainDb::CarriageRow>& TrainDb::Carriages() {
    // Built once and not changed afterwards, so row pointers from FindCarriage and references into
    // the table stay valid for the life of the process.
    static const std::vector<CarriageRow> rows = BuildCarriageTable();
    return rows;
}

const TrainDb::CarriageRow* TrainDb::FindCarriage(std::string_view key) {
    // An empty key stands for the engine, which has no row here.
    if (key.empty()) return nullptr;
    const auto& rows = Carriages();
    const auto it = std::find_if(rows.begin(), rows.end(), [key](const CarriageRow& row) { return row.Key == key; });
    return it == rows.end() ? nullptr : &*it;
}

std::shared_ptr<Engine::Layout> TrainDb::TrainCarriageScene() {
    // The loader keeps it; going through the loader lets an unloaded or replaced layout take effect.
    return Global::Resources().GetAs<Engine::Layout>(TrainCarriageResourcePath);
}

std::unique_ptr<TrainCarriage> TrainDb::CreateCarriage(std::string_view key, std::int64_t star_level) {
    return OnTheMainThread("CreateCarriage", [&]() -> std::unique_ptr<TrainCarriage> {
        // Gives null both for an unknown key and for a layout that yields no shell, so callers
        // test the result.
        const CarriageRow* row = FindCarriage(key);
        if (!row) {
            Logger().Warn("No carriage kind '{}' in the catalogue", key);
            return nullptr;
        }
        const auto scene = TrainCarriageScene();
        std::unique_ptr<TrainCarriage> carriage = scene ? scene->InstantiateAs<TrainCarriage>() : nullptr;
        if (!carriage) {
            Logger().Error("The carriage layout '{}' gives no carriage", TrainCarriageResourcePath);
            return nullptr;
        }
        carriage->LoadData(*row);
        // The first load made the unit at level 1; the second keeps that unit and changes the
        // plate. For level 3: load with plate 1, raise StarLevel to 3, load again with plate 3,
        // then scale the unit. A requested level of 1 or less leaves the shell at level 1.
        if (star_level > carriage->StarLevel) {
            carriage->StarLevel = star_level;
            carriage->LoadData(*row);
            // No burst, since this carriage is created at its level instead of rising to it.
            carriage->ApplyStarLevelScaling(false);
        }
        return carriage;
    });
}

std::unique_ptr<TrainCarriage> TrainDb::CreateCarriageFromDetails(const CarriageDetails& details) {
    return CreateCarriage(details.Key, details.StarLevel);
}

std::unique_ptr<TrainCarriage> TrainDb::RandomCarriage() {
    const auto& rows = Carriages();
    // Both ends of the range can be drawn, hence size minus 1. The draw covers the whole table,
    // with merge-only, locked and banished kinds included.
    const auto index = Engine::RandomGenerator::Global().RandiRange(0, static_cast<std::int64_t>(rows.size()) - 1);
    return CreateCarriage(rows[static_cast<std::size_t>(index)].Key);
}

const std::vector<std::string>& TrainDb::GetGoldGeneratingCarriageKeys() {
    // Kept by hand, because the row type does not tell: midas is a defensive row and still belongs
    // here. A new kind that earns gold has to be added.
    static const std::vector<std::string> keys = {"midas", "investment", "income"};
    return keys;
}

bool TrainDb::IsCarriageMergeOnly(std::string_view key) {
    const CarriageRow* row = FindCarriage(key);
    // An unknown key gives false, which is also how MergeCarriages turns down an unknown target.
    return row && row->MergeOnly.value_or(false);
}

CarriageQuality TrainDb::GetCarriageRarity(std::string_view key) {
    const CarriageRow* row = FindCarriage(key);
    // An unknown key reads as Common, as does a row without a rarity.
    return row ? row->Quality.value_or(CarriageQuality::Common) : CarriageQuality::Common;
}

CarriageQuality TrainDb::GetCarriageRarity(const CarriageDetails* details) {
    // A null pointer gives Invalid, so having no carriage can be told apart from an unknown key,
    // which gives Common.
    return details ? GetCarriageRarity(details->Key) : CarriageQuality::Invalid;
}

CarriageQuality TrainDb::GetCarriageRarity(const TrainCarriage* carriage) {
    return carriage ? GetCarriageRarity(carriage->Key) : CarriageQuality::Invalid;
}

namespace {
Engine::Color NameColor(CarriageQuality quality) {
    const auto& colors = RollResultButton::RarityNameColors();
    const auto it = colors.find(quality);
    // A rarity without a colour of its own is shown in white.
    return it == colors.end() ? Engine::Color(1, 1, 1, 1) : it->second;
}
} // namespace

Engine::Color TrainDb::GetCarriageNameRarityColor(std::string_view key) { return NameColor(GetCarriageRarity(key)); }
Engine::Color TrainDb::GetCarriageNameRarityColor(const CarriageDetails* details) { return NameColor(GetCarriageRarity(details)); }
Engine::Color TrainDb::GetCarriageNameRarityColor(const TrainCarriage* carriage) { return NameColor(GetCarriageRarity(carriage)); }

std::vector<std::string> TrainDb::GetAllNonMergeOnlyCarriageKeys() {
    std::vector<std::string> keys;
    // Only the merge-only flag is looked at; locked and banished kinds are in the result too.
    for (const CarriageRow& row : Carriages())
        if (!row.MergeOnly.value_or(false)) keys.push_back(row.Key);
    return keys;
}

const std::vector<std::string>& TrainDb::ProjectileLayoutPaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        for (const char* name : {"BazookaProjectile", "BeamProjectile", "BoomerangProjectile", "CannonProjectile", "ChainlitProjectile",
                                 "CurseMiasma", "DiscProjectile", "EarthbreakerColumn", "ElementalistProjectile", "FlameturretProjectile",
                                 "FreezingProjectile", "GravityBall", "GrenadeProjectile", "LifeProjectile", "MachineGunProjectile",
                                 "MidasProjectile", "Mine", "MissileProjectile", "SawProjectile", "ShotgunProjectile", "SlimePit",
                                 "SlimeProjectile", "SniperRifleProjectile", "SonicProjectile", "TurretProjectile"})
            out.push_back(std::string("GameObjects/Projectiles/Types/") + name);
        return out;
    }();
    return paths;
}

void TrainDb::PreloadTrainTextures() {
    // Has to precede the picture requests below, since the cache can load a picture only when its
    // format is known.
    Engine::CanvasFormats::Register();
    Loader& loader = Global::Resources();
    for (const CarriageRow& row : Carriages()) {
        if (row.Key.empty()) {
            Logger().Warn("A catalogue row without a key is skipped by the preloading");
            continue;
        }
        loader.BackgroundLoad(TopTexturePath(row));
        loader.BackgroundLoad(LayoutPath(row));
        // Rows without an attack record have no sound to fetch, and a weapon with an empty sound
        // path is passed over too.
        if (row.Attack)
            if (const std::string sound = SoundPath(row); !sound.empty()) loader.BackgroundLoad(sound);
    }
    // The shot layouts join the request as their kinds are built; asking for one that does not
    // exist yet would log a failed load at every start.
    std::vector<std::string> shots;
    for (const std::string& path : ProjectileLayoutPaths())
        if (Engine::LayoutRegistry::Get().Has(path)) shots.push_back(path);
    if (!shots.empty()) loader.BackgroundLoad(shots);
}

std::string TrainDb::ToPascalCase(std::string_view key) {
    // Underscores are dropped and the letter after one is raised, the rest lowered: "mine_layer"
    // becomes "MineLayer". Leading or doubled underscores leave no trace.
    std::string out;
    bool start = true;
    for (const char c : key) {
        if (c == '_') {
            start = true;
            continue;
        }
        // toupper and tolower are undefined for negative values, which a plain char can hold.
        const auto u = static_cast<unsigned char>(c);
        out.push_back(static_cast<char>(start ? std::toupper(u) : std::tolower(u)));
        start = false;
    }
    return out;
}

namespace {
std::string UpperCase(std::string_view key) {
    std::string out(key);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

// For "mine_layer" this gives CARRIAGE_NAME_MINE_LAYER; unlike in the paths, the underscores stay.
std::string TrainDb::NameKey(std::string_view key) { return "CARRIAGE_NAME_" + UpperCase(key); }
std::string TrainDb::DescriptionKey(std::string_view key) { return "CARRIAGE_DESC_" + UpperCase(key); }
std::string TrainDb::TopTexturePath(std::string_view key) { return "Resources/Sprites/Carriages/" + ToPascalCase(key) + ".png"; }
// Has to match the path the unit's layout is registered under, for example
// GameObjects/Train/Carriages/MineLayer.
std::string TrainDb::LayoutPath(std::string_view key) { return "GameObjects/Train/Carriages/" + ToPascalCase(key); }
std::string TrainDb::SoundPath(std::string_view key) { return "Resources/SoundEffects/Carriages/" + ToPascalCase(key) + ".wav"; }

// A path written in the row wins; the one derived from the key is the default. The layout path
// works the same way.
std::string TrainDb::TopTexturePath(const CarriageRow& row) { return row.TopTexture.empty() ? TopTexturePath(row.Key) : row.TopTexture; }
std::string TrainDb::LayoutPath(const CarriageRow& row) { return row.TopScene.empty() ? LayoutPath(row.Key) : row.TopScene; }
std::string TrainDb::SoundPath(const CarriageRow& row) {
    // Three cases: an absent SFX gives the path derived from the key, an empty one means no sound
    // and is returned as it is, and a filled one is used directly. So "sniper" gets Sniper.wav,
    // while "disc" gets an empty path.
    if (row.Attack && row.Attack->SFX) return *row.Attack->SFX;
    return SoundPath(row.Key);
}

// ---------------------------------------------------------------------------------------
// The train

std::unique_ptr<Train> TrainDb::RandomTrain() {
    const auto& rows = Trains();
    // With a single row no number is drawn, so the sequence of Rand does not move. A second row
    // would add a draw and shift the results after it.
    const std::size_t index = rows.size() > 1 ? static_cast<std::size_t>(Rand::IntRange(0, static_cast<std::int64_t>(rows.size()) - 1)) : 0;
    // The train receives a pointer into the static table, which outlives it.
    return std::make_unique<Train>(rows.empty() ? nullptr : &rows[index]);
}

// ---------------------------------------------------------------------------------------
// Chest offers

namespace {

void AssertMainThread(const char* what) {
    // As in OnTheMainThread, the caller carries on after the message.
    if (!Engine::IsMainThread()) Logger().Error("{} called off the main thread", what);
}

bool Contains(const std::vector<std::string>& list, std::string_view key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

std::string Joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) {
        if (!out.empty()) out += ", ";
        out += key;
    }
    return out;
}

// The walk of the pity pick over the train: the best key (the kind whose next copy shrinks
// the train the most) and the need-more keys (once per carriage).
struct PityWalk {
    // Empty when no kind on the train would shrink it.
    std::string best;
    // Filled even when there is a best key; callers look at best first. A kind with three
    // carriages on the train stands here three times, which gives it more weight in the random
    // pick.
    std::vector<std::string> need_more;
};

PityWalk WalkTrain(const Train& train, const std::vector<std::string>& exclude) {
    PityWalk walk;
    const LargeNumber carriages = LargeNumber::from_int(train.CarriageCount());
    // Starts at the largest value, so the first kind that shrinks the train is accepted.
    LargeNumber best_estimate = LargeNumber::from_int(std::numeric_limits<std::int64_t>::max());
    // Starts at 1, because place 0 is the engine.
    for (std::size_t i = 1; i < train.Carriages.size(); ++i) {
        const TrainCarriage* carriage = train.Carriages[i];
        if (TrainDb::IsBanished(carriage->Key) || Contains(exclude, carriage->Key)) continue;
        const LargeNumber estimate = train.GetCarriageCountAfterAdding(carriage->Key);
        // Both comparisons are strict. On a train of 6, estimates of 5 and then 4 end with the
        // second kind; an equal estimate later on does not replace the first, and an estimate of 6
        // is no gain at all.
        if (estimate < best_estimate && estimate < carriages) {
            walk.best = carriage->Key;
            best_estimate = estimate;
            continue;
        }
        const std::int64_t highest = train.GetHighestStarLevelByKey(carriage->Key);
        const LargeNumber worth = train.CountTotalNumberOfIndividualCarriageTypeByKey(carriage->Key);
        // A lone carriage's total is just what its star level costs. A kind with further copies
        // has a larger total and passes on to the next test.
        if (worth == Train::GetNumberOfCarriagesRequiredToReachLevel(highest)) continue; // one carriage of the kind
        // Taken only when one more copy would lengthen the train. An estimate equal to the present
        // count is left out, and so is a kind that would shrink the train but lost to the best
        // one.
        if (estimate > carriages) walk.need_more.push_back(carriage->Key);
    }
    return walk;
}

} // namespace

const TrainDb::ProbabilityTable& TrainDb::RarityProbabilityTable() {
    // A drain of 0 is a real override, so these are the base odds and the upgrades are not
    // consulted. That makes the table fit to be kept for the whole process.
    static const ProbabilityTable table = GetUpgradedProbabilityTable(0.0);
    return table;
}

const std::vector<std::string>& TrainDb::BannedCarriagesOnFirstPick() {
    static const std::vector<std::string> keys = {"pulsing", "slime", "mine_layer", "freezing", "midas", "disc", "gravity", "curse"};
    return keys;
}

TrainDb::ProbabilityTable TrainDb::GetUpgradedProbabilityTable(double drain_override) {
    // A negative override means none was given, and the amount then comes from the player's
    // upgrades.
    const double drain = drain_override >= 0.0 ? drain_override : Upgrades::Probability().CalculateAmountDrained();
    const auto odds = ProbabilityUpgrade::OddsForDrain(drain);
    // The odds are matched by position, from the most common rarity to the rarest, so this order
    // has to agree with that of OddsForDrain.
    return {{CarriageQuality::Common, odds[0]},
            {CarriageQuality::Uncommon, odds[1]},
            {CarriageQuality::Rare, odds[2]},
            {CarriageQuality::VeryRare, odds[3]},
            {CarriageQuality::SuperRare, odds[4]}};
}

bool TrainDb::IsCarriageUnlocked(std::string_view key) {
    AssertMainThread("TrainDb.IsCarriageUnlocked");
    // The cached answer stands until the cache is emptied, as a first pick does; a kind unlocked
    // after it was first asked about keeps reading as locked until then.
    if (const auto it = _IsUnlockedCache.find(key); it != _IsUnlockedCache.end()) return it->second;
    const bool unlocked = Global::Meta().IsUnlocked(UnlockableType::Carriage, std::string(key));
    _IsUnlockedCache.emplace(std::string(key), unlocked);
    return unlocked;
}

bool TrainDb::IsBanished(std::string_view key) { return Contains(BanishedCarriages, key); }

bool TrainDb::Banish(std::string_view key) {
    // Refusing repeated and unknown keys keeps the list to distinct catalogue keys, the same rule
    // ReadKeyList applies to a saved list.
    if (IsBanished(key) || !HasCarriage(key)) return false;
    BanishedCarriages.emplace_back(key);
    return true;
}

// A merge-only kind can be offered once MergeCarriages has put it on this list.
bool TrainDb::IsPlayableMergeCarriage(std::string_view key) { return Contains(MergeCarriagesToDisplay, key); }

bool TrainDb::MergeCarriages(std::string_view target, const std::vector<std::string>& keys) {
    AssertMainThread("TrainDb.MergeCarriages");
    // Joined up front because each refusal below quotes the full list.
    const std::string merged = Joined(keys);
    if (IsBanished(target)) {
        Logger().Error("Tried to merge '{}' into '{}', but {} is banished!", merged, target, target);
        return false;
    }
    // A target is made available once; merging into it again is refused before any key is touched.
    if (IsPlayableMergeCarriage(target)) {
        Logger().Error("Tried to merge '{}' into '{}', but {} is already in the merged list!", merged, target, target);
        return false;
    }
    // Also stops an unknown target, since a key without a row does not count as merge-only.
    if (!IsCarriageMergeOnly(target)) {
        Logger().Error("Tried to merge '{}' into '{}', but {} is not a MergeOnly carriage!", merged, target, target);
        return false;
    }
    // Every key is checked before any is banished, so a refused merge changes nothing.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Searches only the keys before position i. For sniper, cannon, sniper the third is found
        // at position 0 and the merge is refused.
        const bool repeated = std::find(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(i), keys[i]) != keys.begin() + static_cast<std::ptrdiff_t>(i);
        if (repeated || IsBanished(keys[i]) || !HasCarriage(keys[i])) {
            Logger().Error("Tried to merge '{}' into '{}', but {} was banished!", merged, target, keys[i]);
            return false;
        }
    }
    // The results can be ignored: the loop above has already ruled out what would make Banish
    // refuse.
    for (const std::string& key : keys) Banish(key);
    MergeCarriagesToDisplay.emplace_back(target);
    return true;
}

void TrainDb::BuildAllInCache() {
    AssertMainThread("TrainDb.BuildAllInCache");
    // The cache is a snapshot: a kind banished or unlocked later shows up after the next build,
    // not before.
    _AllInCarriagesByRarity.clear();
    for (const CarriageRow& row : Carriages()) {
        // The lookup creates the list, so a rarity that occurs in the table has an entry even when
        // none of its kinds pass.
        auto& list = _AllInCarriagesByRarity[row.Quality.value_or(CarriageQuality::Common)];
        if (!Contains(list, row.Key) && IsCarriageUnlocked(row.Key) && !IsBanished(row.Key)) list.push_back(row.Key);
    }
}

void TrainDb::ClearAllInCache() {
    AssertMainThread("TrainDb.ClearAllInCache");
    _AllInCarriagesByRarity.clear();
}

void TrainDb::NewGame() {
    // Clears the run's lists and leaves the caches alone; a first pick in RandomCarriagesByRarity
    // empties those.
    BanishedCarriages.clear();
    MergeCarriagesToDisplay.clear();
}

std::optional<CarriageDetails> TrainDb::GetPityTrainCarriage(const std::vector<std::string>& exclude) {
    AssertMainThread("TrainDb.GetPityTrainCarriage");
    const Train* train = Global::Player();
    if (!train) return std::nullopt;
    // The choice falls in three steps: the kind that shrinks the train most, else a random one of
    // the need-more kinds, else a random carriage of the train. The first step draws no random
    // number.
    const PityWalk walk = WalkTrain(*train, exclude);
    std::string key = walk.best;
    if (key.empty()) key = Rand::PickRandomPackedStringArray(walk.need_more);
    if (key.empty() && train->CarriageCount() > 0) {
        // The last resort comes from the process's generator, outside the run's sequence.
        const auto index = Engine::RandomGenerator::Global().RandiRange(1, train->CarriageCount());
        key = train->Carriages[static_cast<std::size_t>(index)]->Key;
    }
    // Reached with an empty key when the train is nothing but its engine.
    if (key.empty()) return std::nullopt;
    CarriageDetails card = CarriageDetails::FromKey(key, GameVars::ShopLevel);
    card.PityFlag = true;
    return card;
}

std::vector<std::string> TrainDb::GetPityCandidateKeys(const std::vector<std::string>& exclude) {
    AssertMainThread("TrainDb.GetPityCandidateKeys");
    const Train* train = Global::Player();
    if (!train) return {};
    // Runs the same walk as GetPityTrainCarriage but draws nothing, so asking for the candidates
    // does not disturb later offers. The last-resort carriage is not among the result.
    PityWalk walk = WalkTrain(*train, exclude);
    if (!walk.best.empty()) return {walk.best};
    // Each kind is listed once, in the order of its first carriage on the train.
    std::vector<std::string> keys;
    for (std::string& key : walk.need_more)
        if (!Contains(keys, key)) keys.push_back(std::move(key));
    return keys;
}

std::vector<CarriageDetails> TrainDb::RandomCarriagesByRarity(int number, CarriageType forced_type, bool first_pick) {
    AssertMainThread("TrainDb.RandomCarriagesByRarity");
    if (first_pick) {
        // Lets unlocks gained since the last run count in this offer; without it the old answers
        // would be used again.
        _IsUnlockedCache.clear();
        ClearAllInCache();
    }
    std::vector<CarriageDetails> offer;
    // A negative number counts as 0 and gives an empty offer.
    int remaining = std::max(number, 0);

    bool pity_offer = false;
    std::vector<std::string> exclude;
    const RelicManager* relics = Global::Relics();
    // The relic gives a second roll for a pity card, not a certain second card.
    const int tries = relics && relics->Has("double_dice") ? 2 : 1;
    for (int t = 0; t < tries && remaining > 0; ++t) {
        // Each try rolls by itself. Adding, dropping or reordering draws in this method shifts the
        // results of those that follow.
        if (!Rand::Chance(GameVars::PityChance)) continue;
        pity_offer = true;
        if (std::optional<CarriageDetails> card = GetPityTrainCarriage(exclude)) {
            // Keeps the walk of a second try from settling on the same kind again.
            exclude.push_back(card->Key);
            offer.push_back(std::move(*card));
            --remaining;
        }
    }

    // Worked out once, so the cards of one offer share the same odds.
    const ProbabilityTable table = GetUpgradedProbabilityTable();
    // The four tests that hold for an offer in any case: the first-pick ban, banishment, the
    // unlock, and merge-only kinds not yet merged. They are kept apart from rarity, type and
    // Active because the wider search below uses them alone.
    const auto passes_first_four = [first_pick](const CarriageRow& row) {
        if (first_pick && Contains(BannedCarriagesOnFirstPick(), row.Key)) return false;
        if (IsBanished(row.Key)) return false;
        if (!IsCarriageUnlocked(row.Key)) return false;
        return !row.MergeOnly.value_or(false) || IsPlayableMergeCarriage(row.Key);
    };
    std::optional<CarriageQuality> previous;
    std::vector<std::string> candidates;
    for (; remaining > 0; --remaining) {
        const CarriageQuality rarity = Rand::PickProbabilityTableKey(table).value_or(CarriageQuality::Common);
        // The list is rebuilt only when the rarity changes: rolls of Common, Common, Rare build it
        // twice. This holds because nothing in the loop changes what the filters look at.
        if (!previous || *previous != rarity) {
            previous = rarity;
            candidates.clear();
            for (const CarriageRow& row : Carriages()) {
                if (!passes_first_four(row)) continue;
                if (row.Quality.value_or(CarriageQuality::Common) != rarity) continue;
                // None means no type is forced. An absent type counts as defensive, as it does in
                // LoadData.
                if (forced_type != CarriageType::None && forced_type != row.Type.value_or(CarriageType::Defensive)) continue;
                if (!row.Active.value_or(true)) continue;
                candidates.push_back(row.Key);
            }
            // When the rolled rarity has nothing to give, for instance because its kinds are all
            // locked, the search widens to the whole table; rarity, forced type and Active no
            // longer count.
            if (candidates.empty())
                for (const CarriageRow& row : Carriages())
                    if (passes_first_four(row)) candidates.push_back(row.Key);
        }
        const std::optional<std::string> key = Rand::PickRandom(candidates);
        if (!key) {
            Logger().Error("No carriage kind can be offered: every kind is banished, locked or unavailable");
            // Further rolls would end the same way, since the wider search does not depend on the
            // rarity. The offer may then be shorter than asked for.
            break;
        }
        // The kind stays among the candidates, so one offer can hold it twice.
        offer.push_back(CarriageDetails::FromKey(*key, GameVars::ShopLevel));
    }

    if (pity_offer && !offer.empty()) {
        // Pity cards are added first, so the first card is moved towards the middle: to position 1
        // in an offer of three or four, to position 2 in one of five. A single card stays where it
        // is.
        const std::size_t middle = offer.size() < 5 ? 1 : 2;
        if (middle < offer.size()) std::swap(offer[0], offer[middle]);
    }
    return offer;
}

// ---------------------------------------------------------------------------------------
// The catalogue block

void TrainDb::SaveState(Engine::BinaryWriter& file) {
    // Each list is its length followed by its keys, banished first. LoadState reads in the same
    // order, so the two have to change together.
    file.WriteU64(BanishedCarriages.size());
    for (const std::string& key : BanishedCarriages) file.WriteString(key);
    file.WriteU64(MergeCarriagesToDisplay.size());
    for (const std::string& key : MergeCarriagesToDisplay) file.WriteString(key);
}

namespace {
// One list of keys; InvalidData (and the reader failed) for a count beyond the table or a cut.
Engine::ErrorCode ReadKeyList(Engine::BinaryReader& file, const char* what, std::vector<std::string>& out) {
    const std::uint64_t count = file.ReadU64();
    if (file.HasFailed()) return Engine::ErrorCode::InvalidData;
    // The lists hold distinct catalogue keys, so a proper count cannot exceed the table. Testing
    // it first keeps a damaged count from driving a very long loop.
    if (count > TrainDb::Carriages().size()) {
        Logger().Error("LoadState: {} {} keys, more than the {} carriage kinds", count, what, TrainDb::Carriages().size());
        // Marks the reader as well, so code that goes on using it sees the failure without this
        // return value.
        file.MarkFailed();
        return Engine::ErrorCode::InvalidData;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string key = file.ReadString();
        if (file.HasFailed()) {
            Logger().Error("LoadState: the {} list is cut short at key {}", what, i);
            return Engine::ErrorCode::InvalidData;
        }
        // One bad key does not spoil the load: it has been read already, so the reader stands at
        // the next key and the rest of the list is still usable.
        if (!TrainDb::HasCarriage(key) || Contains(out, key)) {
            Logger().Warn("LoadState: skipped the {} key '{}' (unknown or repeated)", what, key);
            continue;
        }
        out.push_back(std::move(key));
    }
    return Engine::ErrorCode::Ok;
}
} // namespace

Engine::ErrorCode TrainDb::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    // Both lists are read into locals and moved over at the end, so a load that fails halfway
    // leaves the current ones as they were.
    std::vector<std::string> banished;
    std::vector<std::string> merged;
    if (const auto code = ReadKeyList(file, "banished", banished); code != Engine::ErrorCode::Ok) return code;
    // Saves below version 5 hold no merged list, and reading one would eat into the data that
    // follows. The list then stays empty and replaces whatever was there.
    if (version >= 5)
        if (const auto code = ReadKeyList(file, "merged", merged); code != Engine::ErrorCode::Ok) return code;
    BanishedCarriages = std::move(banished);
    MergeCarriagesToDisplay = std::move(merged);
    return Engine::ErrorCode::Ok;
}
