// The player's train during a run: a follower on the map's track that holds its parts in
// order (the engine at index 0, up to 39 carriages behind it), moves along the track and
// places every part one gap behind the one ahead. It is the one place where carriages enter
// and leave the run: it adds them, merges three equal carriages into one of the next star
// level (cascading), raises carriages to the shop's star level, upgrades, removes and swaps
// them, relays the carriages' focus, swap and hit reports, and writes and reads its block of
// the run save. It registers itself as the registry's Player. Main thread only.
//
// Carriages taken off the train (removed, replaced, absorbed by a merge, or refused) are freed
// at the end of the frame, so a caller may still read one it passed in during the same step.
//
// Run-save block (slot Train, after the elite upgrades, before the relics), little-endian:
//   u8   engine kind (Steam = 0)
//   f32  progress along the track
//   f32  base speed
//   u8   carriage count, engine excluded (0..39)
//   per carriage, front to back:
//     u32 byte length + UTF-8   catalogue key
//     u32 star level            (u8 before save version 8; 1..999 accepted)
//     the carriage unit's own block
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Canvas/PathFollow2D.h"
#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Log.h"
#include "Util/LargeNumber.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
class CollisionObject2D;
class Path2D;
} // namespace Engine
class CarriageDetails;
class TrainCarriage;

enum class TrainEngineType : std::uint8_t { Steam = 0 };

class Train : public Engine::PathFollow2D {
public:
    // Centre-to-centre distance of neighbouring parts, in world units.
    static constexpr float c_CarriageGap = 32.0f;
    // Equal carriages (key and star level) that merge into one of the next level.
    static constexpr int c_NumberToStarUp = 3;
    // The most parts a train holds, the engine included.
    static constexpr int c_MaxCarriageCount = 40;
    // The highest star level a loaded run save may name.
    static constexpr std::int64_t c_MaxLoadedStarLevel = 999;
    // Base speed of a new train, world units per second.
    static constexpr double c_DefaultSpeed = 100.0;

    // A train of the engine row (none: no engine). Registers itself as Player of the registry,
    // replacing (with a warning) a train already registered.
    explicit Train(const TrainDb::EngineRow* row = nullptr);
    ~Train() override;

    // ---- state ----
    // Index 0 is the engine; the train owns every part as its child.
    std::vector<TrainCarriage*> Carriages;
    TrainEngineType Type = TrainEngineType::Steam;
    // The engine row's key, when it has one (the steam row has none).
    std::string Key;
    // Distance of the head along the track, wrapped by the track's length.
    float progress = 0.0f;

    // ---- derived values ----
    int Count() const { return static_cast<int>(Carriages.size()); }
    int CarriageCount() const { return Count() > 0 ? Count() - 1 : 0; }
    // The highest star level of any part, at least 1.
    std::int64_t MaxStarLevel() const;
    TrainCarriage* Head() const { return Carriages.empty() ? nullptr : Carriages.front(); }
    // The effective speed (base speed with every bonus).
    double Speed() const { return _speed_cache; }
    double BaseSpeed() const { return _speed; }
    bool IsFull() const { return Count() >= c_MaxCarriageCount; }
    // The second follower that samples track points behind the head (none without a track);
    // guided objects read it with the progress and the base speed.
    Engine::PathFollow2D* PositionSetter() const { return _position_setter.Get(); }

    // ---- placement ----
    // Attaches the position sampler to the map's track (the train itself is added to the
    // track by the match first).
    void SetTrack(Engine::Path2D* track);
    // Advances the head by the effective speed times delta and re-places every part; 0
    // re-places without moving. Allocates nothing.
    void UpdatePosition(double delta);

    // ---- adding and removing ----
    // Each takes ownership of the carriage it is given, except a refused second engine, which
    // stays with the caller. A refused carriage is otherwise freed at the end of the frame.
    bool Add(std::unique_ptr<TrainCarriage>&& carriage, bool show_upgrades = true);
    // A negative index means the end; index 0 is the engine's alone (others get 1).
    bool Insert(int index, std::unique_ptr<TrainCarriage>&& carriage, bool show_upgrades = true,
                bool upgrade_carriages_below_shop_level = true);
    bool Remove(TrainCarriage* carriage);
    // The created carriage or none. When it merged on, it is already off the train and freed at
    // the end of the frame: read only its key and star level.
    TrainCarriage* UpgradeCarriage(TrainCarriage* carriage);
    TrainCarriage* UpgradeCarriage(int index);
    bool UpgradeCarriagesBelowShopLevel(bool show_celebration = false);
    bool AddUntilUpgrade(const CarriageDetails& details, std::int64_t target_level = 2);
    // number level-1 carriages' worth of the kind, as few carriages as base 3 allows.
    bool AddBatch(std::string_view key, std::int64_t number);
    // The carriage is only read for its key and then freed at the end of the frame.
    bool AddBatch(std::unique_ptr<TrainCarriage>&& carriage, std::int64_t number);
    bool AddBatch(const CarriageDetails& details, std::int64_t number);

    // ---- queries (the engine is never counted) ----
    int IndexOf(const TrainCarriage* carriage) const;
    std::int64_t GetHighestStarLevelByKey(std::string_view key) const;
    std::int64_t GetHighestStarLevel(const TrainCarriage* carriage) const;
    bool ContainsCarriage(std::string_view key) const { return ContainsCarriageKey(key); }
    bool ContainsCarriage(const TrainCarriage* carriage) const;
    bool ContainsCarriage(const CarriageDetails& details) const;
    bool ContainsCarriageKey(std::string_view key) const;
    int _CountNumberOfTypes(std::string_view key, std::int64_t star_level) const;
    // The kind's worth in level-1 carriages: the sum of 3^(star level - 1).
    LargeNumber CountTotalNumberOfIndividualCarriageType(std::string_view key) const;
    LargeNumber CountTotalNumberOfIndividualCarriageType(const TrainCarriage* carriage) const;
    LargeNumber CountTotalNumberOfIndividualCarriageType(const CarriageDetails& details) const;
    LargeNumber CountTotalNumberOfIndividualCarriageTypeByKey(std::string_view key) const;
    // A ranking of how much one more carriage of the kind shrinks the train (the pity pick's
    // measure); not a true count.
    LargeNumber GetCarriageCountAfterAdding(std::string_view key) const;
    LargeNumber GetCarriageCountAfterAdding(const TrainCarriage* carriage) const;
    LargeNumber GetCarriageCountAfterAdding(const CarriageDetails& details) const;
    // Whether adding level-1 carriages of the kind one at a time reaches the level (0 or less:
    // the kind's highest plus one) within the train's room.
    bool SimulateAddingUntilLevelUp(std::string_view key, std::int64_t until_level = -1) const;
    static LargeNumber GetNumberOfCarriagesRequiredToReachLevel(std::int64_t level);
    static LargeNumber GetCarriagesPurchasedPerChest();

    // ---- focus and swapping (while the game is paused) ----
    TrainCarriage* GetFocusedCarriage() const;
    bool IsInSwapMode() const;
    void SetFocusedCarriage(TrainCarriage* carriage, bool cancel_swap = true);
    void SelectCarriage(TrainCarriage* carriage, bool cancel_swap_mode = false);
    void SelectCarriage(int index, bool cancel_swap_mode = false);
    // Carriage indices only (1 or more); anything else is logged and changes nothing.
    void SwapCarriagesByIndex(int from, int to);

    // ---- speed and saving ----
    void RecalculateSpeed();
    Engine::ErrorCode SaveState(Engine::BinaryWriter& file) const;
    // On a train that holds only its engine. Damaged content stops the read with InvalidData
    // and a line naming the key and the index.
    Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);
    // Puts the train block into the run save's Train slot (the registered Player's block).
    static void RegisterSaveBlock();

    // ---- signals ----
    Engine::Signal<TrainCarriage*> CarriageAdded;
    Engine::Signal<TrainCarriage*> CarriageRemoved;
    Engine::Signal<TrainCarriage*> CarriageUpgraded;
    Engine::Signal<double> SpeedChanged;
    Engine::Signal<TrainCarriage*> CarriageFocused;
    Engine::Signal<TrainCarriage*> CarriageDeselected;
    Engine::Signal<TrainCarriage*> CarriageSelected;
    Engine::Signal<> CarriageSwapCanceled;
    // (the carriage that stood at the first index, the one that stood at the second)
    Engine::Signal<TrainCarriage*, TrainCarriage*> CarriageSwapped;

    // True until the "allcarriages" achievement is reached, for the whole process.
    static inline bool _CheckCarriagesAchievement = true;

protected:
    void EnterTree() override;
    void ExitTree() override;

private:
    // The end-of-frame half of entering the world: the match's game-over and the relic bar.
    void _ConnectWorld();
    void _OnRelicsChanged();
    void _OnObjectiveKilled();
    void _OnCarriageHit(TrainCarriage* carriage, Engine::CollisionObject2D* body);
    void _ConnectCarriage(TrainCarriage* carriage);
    void _RefreshIndices();
    void _PlaceAtInsertion(TrainCarriage* carriage, int index);
    // Takes a part out of the list and the world; the caller announces and frees it.
    std::unique_ptr<TrainCarriage> _Detach(TrainCarriage* carriage);
    // Freed at the end of the frame (at once when no frame will come).
    static void _Release(std::unique_ptr<TrainCarriage> carriage);
    void _RequestShopLevelPass();
    std::vector<TrainCarriage*> _Collect(std::string_view key, std::int64_t star_level) const;
    void _PlaceFromSampler(TrainCarriage* part, Engine::Vector2 head);

    double _speed = c_DefaultSpeed;
    double _speed_cache = c_DefaultSpeed;
    // A child of the track, which owns it.
    Engine::WeakRef<Engine::PathFollow2D> _position_setter;
    // Whether the relic "slow_hit" is held; refreshed on every relic change.
    bool _slow_hit_relic = false;
    bool _Connected = false;
    Engine::Connection _ObjectiveKilledConnection;
    Engine::Connection _RelicsChangedConnection;
    Log _logger{"Train"};
};
