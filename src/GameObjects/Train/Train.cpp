/*
 * Runs the player's train: an ordered list with the engine first and the carriages behind it, an
 * order the child nodes repeat. Carriages come in through Insert, where equal ones merge into
 * higher stars; the upgrade, batch and load paths all end there. The list holds plain pointers
 * while the node tree owns the parts, so a part leaves through _Detach and is queued for freeing
 * by _Release once the listeners have seen it. A sampler node on the track gives each part its
 * place, one gap behind the part ahead.
 */
#include "GameObjects/Train/Train.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "Engine/Canvas/Path2D.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/MainThread.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Physics/CollisionObject2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainEngine.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/MetaData.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/SlowHitRelic.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/ToastRunner.h"
#include "Util/GameSave/GameSaveFileSerializer.h"

namespace {

constexpr const char* AllCarriagesAchievement = "allcarriages";
constexpr const char* SlowHitRelicKey = "slow_hit";

void AssertMainThread(const Log& logger, const char* what) {
    if (!Engine::IsMainThread()) logger.Error("{} called off the main thread", what);
}

bool IsEngine(const TrainCarriage* carriage) { return dynamic_cast<const TrainEngine*>(carriage) != nullptr; }

bool ApproximatelyEqual(double a, double b) {
    const double tolerance = std::max(1e-5, std::abs(a) * 1e-5);
    return std::abs(a - b) < tolerance;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Construction and placement

Train::Train(const TrainDb::EngineRow* row) : Engine::PathFollow2D("Train") {
    // The train itself stays unturned, which _PlaceFromSampler relies on when it sets a part's
    // place as a plain difference of track points; each part is turned on its own.
    SetRotates(false);
    SetZIndex(Global::Z_Units);
    SetZAsRelative(false);
    Carriages.reserve(c_MaxCarriageCount + 1);
    if (row) {
        // The engine rows carry no "Key" entry of their own (the table's key is not one), so
        // Key stays empty.
        const auto layout = Global::Resources().GetAs<Engine::Layout>(TrainDb::TrainEngineResourcePath);
        std::unique_ptr<TrainEngine> engine = layout ? layout->InstantiateAs<TrainEngine>() : nullptr;
        if (engine) {
            engine->LoadData(row->Engine);
            Insert(0, std::move(engine));
        } else {
            _logger.Error("The engine layout '{}' gives no engine", TrainDb::TrainEngineResourcePath);
        }
    }
    // The newest train takes the global slot even when another still holds it, so the destructor
    // clears the slot only when it is its own.
    if (Global::Player()) _logger.Warn("Global.Player was not null in _init!");
    Global::SetPlayer(this);
    RegisterSaveBlock();
}

Train::~Train() {
    if (Global::Player() == this) Global::SetPlayer(nullptr);
    // The sampler is a child of the track, so it would outlive the train if it were not freed
    // here.
    if (Engine::PathFollow2D* sampler = _position_setter.Get()) sampler->QueueFree();
}

void Train::EnterTree() {
    Engine::PathFollow2D::EnterTree();
    if (_Connected) return;
    // Connecting waits until the current step of entering is over. The weak reference covers a
    // train freed before then, and since entering twice in one frame can queue two calls,
    // _ConnectWorld tests the flag again.
    Engine::CallDeferred([self = Engine::WeakRef<Train>(this)] {
        if (Train* train = self.Get()) train->_ConnectWorld();
    });
}

void Train::ExitTree() {
    // Without its sampler the train is no longer placed: UpdatePosition returns early until
    // SetTrack gives it a new one.
    if (Engine::PathFollow2D* sampler = _position_setter.Get()) sampler->QueueFree();
    _position_setter.Reset();
    Engine::PathFollow2D::ExitTree();
}

void Train::_ConnectWorld() {
    if (_Connected) return;
    _Connected = true;
    if (GameScene* scene = Global::GameState())
        _ObjectiveKilledConnection = scene->ObjectiveKilled.Connect(this, [this] { _OnObjectiveKilled(); });
    if (RelicManager* relics = Global::Relics())
        _RelicsChangedConnection = relics->RelicsChanged.Connect(this, [this] { _OnRelicsChanged(); });
    _OnRelicsChanged();
}

void Train::_OnRelicsChanged() {
    const RelicManager* relics = Global::Relics();
    _slow_hit_relic = relics && relics->Has(SlowHitRelicKey);
}

// Stops the per-frame and the physics step of each part and of its top unit. It acts once, on the
// parts present; a carriage inserted later is not stopped by it.
void Train::_OnObjectiveKilled() {
    for (TrainCarriage* part : Carriages) {
        part->SetProcess(false);
        part->SetPhysicsProcess(false);
        if (CarriageUnit* unit = part->TopNode()) {
            unit->SetProcess(false);
            unit->SetPhysicsProcess(false);
        }
    }
}

// Takes the track to ride on, or none to leave it. The new sampler loops, so that places behind
// the track's start wrap to its end, and the zero step puts the parts in place without moving the
// head.
void Train::SetTrack(Engine::Path2D* track) {
    if (Engine::PathFollow2D* old = _position_setter.Get()) old->QueueFree();
    _position_setter.Reset();
    if (!track) return;
    auto sampler = std::make_unique<Engine::PathFollow2D>("TrainPositionSetter");
    sampler->SetRotates(false);
    sampler->SetLoop(true);
    _position_setter = static_cast<Engine::PathFollow2D*>(track->AddChild(std::move(sampler)));
    UpdatePosition(0.0);
}

// Needs the sampler already moved to the part's own progress; head is the head's point in the
// track's coordinates. When train and sampler share a parent, a head at (300, 0) and a part's
// point at (240, 0) give the local place (-60, 0).
void Train::_PlaceFromSampler(TrainCarriage* part, Engine::Vector2 head) {
    Engine::PathFollow2D* sampler = _position_setter.Get();
    const Engine::Vector2 point = sampler->GetPosition();
    if (GetParent() == sampler->GetParent()) {
        // The usual case: the train rides on the track itself, unturned, so a part's place
        // relative to the train is its track point less the head's.
        part->SetPosition(point - head);
        part->SetRotation(sampler->GetTangent().Angle());
    } else {
        part->SetGlobalPosition(sampler->ToGlobal(Engine::Vector2()));
        part->SetGlobalRotation(sampler->GetGlobalRotation() + sampler->GetTangent().Angle());
    }
}

// Advances the head by speed times delta and lays out every part behind it. Other methods call it
// with 0.0 after changing the list or the track, which closes gaps or reorders the parts without
// moving the head.
void Train::UpdatePosition(double delta) {
    progress += static_cast<float>(_speed_cache * delta);
    Engine::PathFollow2D* sampler = _position_setter.Get();
    if (!sampler) return;
    sampler->SetProgress(progress);
    progress = sampler->GetProgress(); // wrapped around the track
    if (GetParent() == sampler->GetParent()) SetProgress(progress);
    const Engine::Vector2 head = sampler->GetPosition();
    // Falls by one gap per part and may drop below 0 just after the head has passed the track's
    // start. On a track 1000 long, a part 60 behind a head at 10 asks for -50, which the looping
    // sampler turns into 950.
    float at = progress;
    for (TrainCarriage* part : Carriages) {
        sampler->SetProgress(at);
        _PlaceFromSampler(part, head);
        at -= c_CarriageGap;
    }
}

void Train::_PlaceAtInsertion(TrainCarriage* carriage, int index) {
    Engine::PathFollow2D* sampler = _position_setter.Get();
    if (!sampler) return;
    sampler->SetProgress(progress);
    const Engine::Vector2 head = sampler->GetPosition();
    sampler->SetProgress(progress - c_CarriageGap * static_cast<float>(index));
    _PlaceFromSampler(carriage, head);
}

// ---------------------------------------------------------------------------------------
// Derived values and queries

std::int64_t Train::MaxStarLevel() const {
    std::int64_t best = 1;
    for (const TrainCarriage* part : Carriages) best = std::max(best, part->StarLevel);
    return best;
}

int Train::IndexOf(const TrainCarriage* carriage) const {
    const auto it = std::find(Carriages.begin(), Carriages.end(), carriage);
    return it == Carriages.end() ? -1 : static_cast<int>(it - Carriages.begin());
}

// The best star level of the kind in the train, 0 when it has none. The scan starts behind the
// engine, as the other scans by key do, and an empty key matches nothing.
std::int64_t Train::GetHighestStarLevelByKey(std::string_view key) const {
    std::int64_t best = 0;
    if (key.empty()) return best;
    for (std::size_t i = 1; i < Carriages.size(); ++i)
        if (Carriages[i]->Key == key) best = std::max(best, Carriages[i]->StarLevel);
    return best;
}

std::int64_t Train::GetHighestStarLevel(const TrainCarriage* carriage) const {
    return carriage ? GetHighestStarLevelByKey(carriage->Key) : 0;
}

bool Train::ContainsCarriage(const TrainCarriage* carriage) const { return carriage && ContainsCarriageKey(carriage->Key); }
bool Train::ContainsCarriage(const CarriageDetails& details) const { return ContainsCarriageKey(details.Key); }

bool Train::ContainsCarriageKey(std::string_view key) const {
    if (key.empty()) return false;
    for (std::size_t i = 1; i < Carriages.size(); ++i)
        if (Carriages[i]->Key == key) return true;
    return false;
}

int Train::_CountNumberOfTypes(std::string_view key, std::int64_t star_level) const {
    int count = 0;
    for (std::size_t i = 1; i < Carriages.size(); ++i)
        if (Carriages[i]->Key == key && Carriages[i]->StarLevel == star_level) ++count;
    return count;
}

// Sums what the carriages of a kind are worth in level-1 carriages: levels 1, 1 and 3 give 1 + 1 +
// 9 = 11.
LargeNumber Train::CountTotalNumberOfIndividualCarriageTypeByKey(std::string_view key) const {
    LargeNumber total;
    if (key.empty()) return total;
    for (std::size_t i = 1; i < Carriages.size(); ++i)
        if (Carriages[i]->Key == key) total.mutable_add(GetNumberOfCarriagesRequiredToReachLevel(Carriages[i]->StarLevel));
    return total;
}

LargeNumber Train::CountTotalNumberOfIndividualCarriageType(std::string_view key) const {
    return CountTotalNumberOfIndividualCarriageTypeByKey(key);
}
LargeNumber Train::CountTotalNumberOfIndividualCarriageType(const TrainCarriage* carriage) const {
    return carriage ? CountTotalNumberOfIndividualCarriageTypeByKey(carriage->Key) : LargeNumber();
}
LargeNumber Train::CountTotalNumberOfIndividualCarriageType(const CarriageDetails& details) const {
    return CountTotalNumberOfIndividualCarriageTypeByKey(details.Key);
}

// Each level is worth three of the level below: 1, 3, 9 and 27 for levels 1 to 4. Below level 1
// the answer is 0, which also keeps the unsigned exponent from wrapping.
LargeNumber Train::GetNumberOfCarriagesRequiredToReachLevel(std::int64_t level) {
    if (level < 1) return LargeNumber::from_int(0);
    return LargeNumber::from_int(3).power_uint(static_cast<std::uint64_t>(level - 1));
}

LargeNumber Train::GetCarriagesPurchasedPerChest() { return LargeNumber::from_int(GameVars::ChestPriceIncreaseFactor); }

LargeNumber Train::GetCarriageCountAfterAdding(std::string_view key) const {
    const std::int64_t c = CarriageCount();
    if (_CountNumberOfTypes(key, 1) < 2) return LargeNumber::from_int(c + 1);
    const std::int64_t highest = GetHighestStarLevelByKey(key);
    const LargeNumber worth = CountTotalNumberOfIndividualCarriageTypeByKey(key);
    const LargeNumber full = LargeNumber::from_int(3).power_uint(static_cast<std::uint64_t>(highest));
    if (worth.add_int(1) == full) return LargeNumber::from_int(c).subtract(worth);
    std::int64_t value = c;
    for (std::int64_t level = 2; level < 2 + 101; ++level) {
        if (_CountNumberOfTypes(key, level) != 2) {
            value -= 1;
            break;
        }
        value -= 3 * 3 - 2;
    }
    return LargeNumber::from_int(value);
}
LargeNumber Train::GetCarriageCountAfterAdding(const TrainCarriage* carriage) const {
    return GetCarriageCountAfterAdding(carriage ? std::string_view(carriage->Key) : std::string_view());
}
LargeNumber Train::GetCarriageCountAfterAdding(const CarriageDetails& details) const { return GetCarriageCountAfterAdding(details.Key); }

// Tells whether adding level-1 carriages one after another brings the kind to the wanted level
// before the train is full. An until_level of 0 or below asks for one level above the present
// best; a level already reached gives false. It works on counts alone and leaves the train as it
// is.
bool Train::SimulateAddingUntilLevelUp(std::string_view key, std::int64_t until_level) const {
    const std::int64_t highest = GetHighestStarLevelByKey(key);
    const std::int64_t target = until_level > 0 ? until_level : highest + 1;
    if (until_level > 0 && target <= highest) return false;

    std::map<std::int64_t, std::int64_t> counts;
    for (std::size_t i = 1; i < Carriages.size(); ++i)
        if (Carriages[i]->Key == key) ++counts[Carriages[i]->StarLevel];
    std::int64_t count = CarriageCount();
    const std::int64_t full = c_MaxCarriageCount - 1;
    // Tests for an entry, not for its count, so no lookup with [] may touch a level at or above
    // the target unless a carriage is made there.
    const auto reached = [&] { return counts.lower_bound(target) != counts.end(); };

    // Below the target each level settles at two carriages at most, so a train with room for
    // two of every level below the target never fills up on the way.
    std::int64_t below = 0;
    bool settled = true;
    for (const auto& [level, n] : counts) {
        if (level >= target) break;
        below += n;
        settled = settled && n <= 2;
    }
    // With target 3 and 10 carriages of other kinds, the train settles at 10 + 2 x 2 = 14 at most,
    // so the answer is yes when that is below full. This spares the loop below.
    if (!reached() && settled && count < full && count - below + 2 * (target - 1) < full) return true;

    while (!reached()) {
        const std::int64_t before = count;
        ++counts[1];
        ++count;
        std::int64_t level = 1;
        // Carries merges upward: a full set at one level becomes one carriage of the next, which
        // may complete a set there. Two 1s and two 2s plus one more 1 end as a single 3.
        while (level < target) {
            if (counts[level] >= c_NumberToStarUp) {
                counts[level] -= c_NumberToStarUp;
                ++counts[level + 1];
                count -= c_NumberToStarUp - 1;
            } else if (level + 1 < target && counts[level + 1] >= c_NumberToStarUp) {
                // The condition tests the bound before the lookup, which would otherwise create an
                // empty entry at the target and make reached() true.
                ++level;
            } else {
                break;
            }
        }
        // A full train takes one more only when the newcomer merged at once and left fewer
        // carriages than before; Insert likewise merges before it tests for room.
        if (before >= full && !(count < full && count < before)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Adding and removing

bool Train::Add(std::unique_ptr<TrainCarriage>&& carriage, bool show_upgrades) {
    return Insert(-1, std::move(carriage), show_upgrades);
}

// The first carriages of this kind and level in train order, at most c_NumberToStarUp of them, so
// front() is the one nearest the engine.
std::vector<TrainCarriage*> Train::_Collect(std::string_view key, std::int64_t star_level) const {
    std::vector<TrainCarriage*> found;
    for (std::size_t i = 1; i < Carriages.size() && found.size() < static_cast<std::size_t>(c_NumberToStarUp); ++i)
        if (Carriages[i]->Key == key && Carriages[i]->StarLevel == star_level) found.push_back(Carriages[i]);
    return found;
}

// Takes a carriage off the list and out of the tree and hands over its ownership; none when it is
// not in the train. It neither renumbers the indices nor emits a signal, so callers see to both.
std::unique_ptr<TrainCarriage> Train::_Detach(TrainCarriage* carriage) {
    const auto it = std::find(Carriages.begin(), Carriages.end(), carriage);
    if (it == Carriages.end()) return nullptr;
    Carriages.erase(it);
    std::unique_ptr<Engine::Node> node = RemoveChild(carriage);
    if (!node) return nullptr;
    return std::unique_ptr<TrainCarriage>(static_cast<TrainCarriage*>(node.release()));
}

// Queued instead of deleted at once: the pointer stays valid until the end of the frame for
// callers such as LoadState that still use it.
void Train::_Release(std::unique_ptr<TrainCarriage> carriage) {
    if (carriage) carriage.release()->QueueFree();
}

// Keeps Index and the child order equal to the place in Carriages; needed after each insertion,
// removal or swap. Going up from 0, each move leaves the children already placed where they are.
void Train::_RefreshIndices() {
    for (std::size_t i = 0; i < Carriages.size(); ++i) {
        Carriages[i]->Index = static_cast<int>(i);
        if (Carriages[i]->GetParent() == this) MoveChild(Carriages[i], static_cast<int>(i));
    }
}

void Train::_ConnectCarriage(TrainCarriage* carriage) {
    carriage->Hit.Connect(this, [this, carriage](Engine::CollisionObject2D* body) { _OnCarriageHit(carriage, body); });
    carriage->Swap.Connect(this, [this](int from, int to) { SwapCarriagesByIndex(from, to); });
    carriage->FocusEntered.Connect(this, [this, carriage] { CarriageFocused.Emit(carriage); });
    carriage->FocusExited.Connect(this, [this, carriage] { CarriageDeselected.Emit(carriage); });
    carriage->Swapping.Connect(this, [this, carriage] { CarriageSelected.Emit(carriage); });
    carriage->SwappingCanceled.Connect(this, [this] { CarriageSwapCanceled.Emit(); });
}

// Deferred, so that the pass does not merge or free carriages under the code that has just called
// Insert.
void Train::_RequestShopLevelPass() {
    Engine::CallDeferred([self = Engine::WeakRef<Train>(this)] {
        if (Train* train = self.Get()) train->UpgradeCarriagesBelowShopLevel(false);
    });
}

// Adds a carriage, merging it first with equal ones. A negative index appends, 0 becomes 1 to keep
// the head for the engine, and after a merge the place of the foremost absorbed carriage wins over
// the index asked for. Except after a refused second engine, the caller's pointer is empty
// afterwards, even when false comes back.
bool Train::Insert(int index, std::unique_ptr<TrainCarriage>&& carriage, bool show_upgrades, bool upgrade_carriages_below_shop_level) {
    AssertMainThread(_logger, "Train.Insert");
    if (!carriage) {
        _logger.Error("Tried to Insert no carriage at index {}", index);
        return false;
    }
    const bool is_engine = IsEngine(carriage.get());
    if (is_engine) {
        // A refused second engine stays with the caller.
        if (Head()) {
            _logger.Error("Tried to Insert new TrainEngine, but there already was one!");
            return false;
        }
        index = 0;
    } else if (index == 0) {
        index = 1;
    }

    std::unique_ptr<TrainCarriage> incoming = std::move(carriage);
    bool merged = false;
    if (!is_engine) {
        // Repeats because the merged carriage may complete a set one level up: with 1, 1, 2, 2 in
        // the train, a new 1 becomes a 2 and then a 3.
        for (;;) {
            const std::vector<TrainCarriage*> equal = _Collect(incoming->Key, incoming->StarLevel);
            if (equal.size() < 2) break;
            // Still right after the removals below, since the other absorbed carriages all stand
            // behind this one.
            index = IndexOf(equal.front());
            std::unique_ptr<TrainCarriage> next =
                equal.front()->CreateStarLevelUpVersion(std::vector<const TrainCarriage*>(equal.begin(), equal.end()), show_upgrades);
            // The next version is built while the old carriages are still in place; if none comes,
            // they stay and the newcomer goes in unmerged.
            if (!next) break;
            _Release(std::move(incoming));
            for (TrainCarriage* absorbed : equal) {
                std::unique_ptr<TrainCarriage> detached = _Detach(absorbed);
                // The carriage is out of the list but still alive here. The remaining ones keep
                // their old Index until _RefreshIndices after the loop.
                CarriageRemoved.Emit(absorbed);
                _Release(std::move(detached));
            }
            _RefreshIndices();
            incoming = std::move(next);
            merged = true;
        }
    }

    // Tested only after merging, so a full train still takes a carriage that merges. A refused one
    // is freed, not given back.
    if (Count() >= c_MaxCarriageCount) {
        _logger.Error("Cannot Insert new carriage -- it would exceed max count of {}", c_MaxCarriageCount);
        _Release(std::move(incoming));
        ToastRunner::Show(Engine::Tr("TOAST_CANT_ADD_CARRIAGE"));
        return false;
    }
    if (index < 0) index = Count();
    index = std::clamp(index, 0, Count());

    TrainCarriage* added = incoming.get();
    Carriages.insert(Carriages.begin() + index, added);
    if (!is_engine) Global::Meta().SetHighestLevelOfCarriage(added->Key, added->StarLevel);

    // Listed and connected before AddChild, so that whatever runs on entering the tree finds the
    // carriage in the list and its signals heard.
    _ConnectCarriage(added);
    AddChild(std::move(incoming), index);
    _PlaceAtInsertion(added, index);
    _RefreshIndices();

    // A chain of merges counts as one upgrade, with one score and one signal for the final
    // carriage. Here show_upgrades governs only the sound and the display.
    if (merged) {
        if (show_upgrades) {
            Sounds::PlayUISoundEffect(std::string(Sounds::CarriageUpgrade));
            GameScene::ShowLevelUp(added);
        }
        GameVars::AddScore(GameVars::AddScoreType::UpgradeCarriage, *added);
        CarriageUpgraded.Emit(added);
    }

    // Once the platform reports the achievement as reached, the flag drops and later insertions
    // skip this.
    if (!is_engine && _CheckCarriagesAchievement) {
        MetaData::Services& links = MetaData::Links();
        if (links.HasPlatform()) {
            if (links.SetAchievementValue) links.SetAchievementValue(AllCarriagesAchievement, MetaData::GetNumberOfCarriagesSeenAndUnlocked());
            if (links.IsAchieved && links.IsAchieved(AllCarriagesAchievement)) _CheckCarriagesAchievement = false;
        }
    }

    CarriageAdded.Emit(added);
    if (upgrade_carriages_below_shop_level) _RequestShopLevelPass();
    return true;
}

bool Train::Remove(TrainCarriage* carriage) {
    AssertMainThread(_logger, "Train.Remove");
    std::unique_ptr<TrainCarriage> detached = _Detach(carriage);
    if (!detached) return false;
    CarriageRemoved.Emit(carriage);
    _Release(std::move(detached));
    _RefreshIndices();
    UpdatePosition(0.0);
    return true;
}

TrainCarriage* Train::UpgradeCarriage(int index) {
    if (index < 1 || index >= Count()) {
        _logger.Error("Carriage not found in UpgradeCarriage({})", index);
        return nullptr;
    }
    return UpgradeCarriage(Carriages[static_cast<std::size_t>(index)]);
}

TrainCarriage* Train::UpgradeCarriage(TrainCarriage* carriage) {
    AssertMainThread(_logger, "Train.UpgradeCarriage");
    const int index = IndexOf(carriage);
    // Refuses the engine (0) as well as a carriage that is not in the train (-1).
    if (index < 1) {
        _logger.Error("Carriage not found in UpgradeCarriage({})", carriage ? carriage->ToString() : std::string("<null>"));
        return nullptr;
    }
    // The new version is built first, so a refusal changes nothing. The old carriage then leaves
    // before the new one enters, which makes room even in a full train.
    std::unique_ptr<TrainCarriage> next = carriage->CreateStarLevelUpVersion({carriage}, true);
    if (!next) return nullptr;
    const std::string key = carriage->Key;
    const std::int64_t old_level = carriage->StarLevel;

    std::unique_ptr<TrainCarriage> detached = _Detach(carriage);
    CarriageRemoved.Emit(carriage);
    // Read for the text and the score below, then freed at the end of the frame.
    TrainCarriage* old = detached.get();

    TrainCarriage* created = next.get();
    if (!Insert(index, std::move(next), true, true)) {
        _logger.Error("UpgradeCarriage: Could not insert the new carriage, but we already removed the old one!");
        _Release(std::move(detached));
        return nullptr;
    }
    _logger.Info("UpgradeCarriage: upgraded {} from level {} to {}.", key, old_level, old_level + 1);
    Sounds::PlayUISoundEffect(std::string(Sounds::CarriageUpgrade));
    GameScene::ShowLevelUp(old);
    GameVars::AddScore(GameVars::AddScoreType::UpgradeCarriage, *old);
    _Release(std::move(detached));
    _RefreshIndices();
    return created;
}

// Raises the carriages below the shop's level and tells whether it raised any. Its insertions pass
// false for a further pass, so this one does not queue itself again.
bool Train::UpgradeCarriagesBelowShopLevel(bool show_celebration) {
    const std::int64_t shop_level = GameVars::ShopLevel;
    if (shop_level <= 1) return false;
    bool any = false;
    // Searches afresh from the back each time, because Insert may merge and shift the places. Each
    // full turn takes out one low carriage and puts back one at the shop level, and merging only
    // raises levels, so the loop ends.
    for (;;) {
        int found = -1;
        for (int i = Count() - 1; i >= 1; --i) {
            if (Carriages[static_cast<std::size_t>(i)]->StarLevel < shop_level) {
                found = i;
                break;
            }
        }
        if (found < 0) break;
        TrainCarriage* carriage = Carriages[static_cast<std::size_t>(found)];
        _logger.Debug("UpgradeCarriagesBelowShopLevel: upgrading {} ({}) to level {}", carriage->Key, carriage->StarLevel, shop_level);
        const std::string key = carriage->Key;
        const std::int64_t level = carriage->StarLevel;
        std::unique_ptr<TrainCarriage> raised = _Detach(carriage);
        if (!raised) {
            _logger.Error("UpgradeCarriagesBelowShopLevel: Failed to remove original carriage from train! key={}, level={}", key, level);
            break;
        }
        CarriageRemoved.Emit(carriage);
        _RefreshIndices();
        UpdatePosition(0.0);
        while (raised && raised->StarLevel < shop_level) {
            std::unique_ptr<TrainCarriage> next = raised->CreateStarLevelUpVersion({raised.get()}, false);
            _Release(std::move(raised));
            raised = std::move(next);
        }
        if (!raised) break;
        any = true;
        Insert(found, std::move(raised), show_celebration, false);
        // Only the first insertion may celebrate, however many carriages are raised.
        show_celebration = false;
    }
    return any;
}

// Makes one carriage of target_level, using up the equal carriages it finds at each level below
// without asking for a full set. For level 3 it takes the 1s it finds, up to a set, then the 2s. A
// target of 1 or below inserts the new carriage as it is.
bool Train::AddUntilUpgrade(const CarriageDetails& details, std::int64_t target_level) {
    AssertMainThread(_logger, "Train.AddUntilUpgrade");
    std::unique_ptr<TrainCarriage> carriage = TrainDb::CreateCarriageFromDetails(details);
    if (!carriage) return false;
    // Every level is built before any carriage leaves the train, so a refused upgrade leaves
    // the train as it was.
    std::vector<TrainCarriage*> absorbed;
    for (std::int64_t level = 1; level < target_level; ++level) {
        const std::vector<TrainCarriage*> equal = _Collect(carriage->Key, level);
        std::unique_ptr<TrainCarriage> next =
            carriage->CreateStarLevelUpVersion(std::vector<const TrainCarriage*>(equal.begin(), equal.end()), false);
        if (!next) {
            _logger.Error("AddUntilUpgrade: could not build level {} of '{}'; the train keeps its carriages", level + 1, carriage->Key);
            _Release(std::move(carriage));
            return false;
        }
        _Release(std::move(carriage));
        carriage = std::move(next);
        absorbed.insert(absorbed.end(), equal.begin(), equal.end());
    }
    int index = std::numeric_limits<int>::max();
    // Found before the removals, which would shift it. The lowest place stays right afterwards, as
    // everything removed stands there or behind it; with nothing absorbed, 999 is clamped to the
    // end of the train.
    for (TrainCarriage* part : absorbed) index = std::min(index, IndexOf(part));
    for (TrainCarriage* part : absorbed) Remove(part);
    return Insert(index == std::numeric_limits<int>::max() ? 999 : index, std::move(carriage), true, true);
}

bool Train::AddBatch(std::string_view key, std::int64_t number) {
    AssertMainThread(_logger, "Train.AddBatch");
    if (number < 0) {
        _logger.Error("AddBatch: refused a negative count {} of '{}'", number, key);
        return false;
    }
    if (!TrainDb::HasCarriage(key)) {
        _logger.Error("AddBatch: no carriage kind '{}' in the catalogue", key);
        return false;
    }
    const CarriageDetails details = CarriageDetails::FromKey(std::string(key), 1);
    // Splits the number into base-3 digits, lowest first: digit k asks for that many carriages of
    // level k + 1, each worth 3^k. 14 gives 2, 1, 1, that is one of level 3, one of level 2 and
    // two of level 1 (9 + 3 + 2). 0 gives no digits, and the batch succeeds with nothing added.
    std::vector<std::int64_t> digits;
    for (std::int64_t rest = number; rest > 0; rest /= 3) digits.push_back(rest % 3);
    // Highest level first. A failure part of the way leaves in the train what was already added.
    for (std::size_t k = digits.size(); k-- > 1;) {
        for (std::int64_t n = 0; n < digits[k]; ++n) {
            const auto level = static_cast<std::int64_t>(k) + 1;
            if (!AddUntilUpgrade(details, level)) {
                _logger.Warn("AddBatch failed: AddUntilUpgrade failed: level={}", level);
                return false;
            }
        }
    }
    for (std::int64_t n = 0; !digits.empty() && n < digits[0]; ++n) {
        if (!Insert(-1, TrainDb::CreateCarriage(key, 1), false)) {
            _logger.Warn("AddBatch failed: Insert failed: level=1");
            return false;
        }
    }
    return true;
}

bool Train::AddBatch(std::unique_ptr<TrainCarriage>&& carriage, std::int64_t number) {
    if (!carriage) {
        _logger.Error("AddBatch: no carriage given");
        return false;
    }
    // Only the key is used; the star level of the given carriage does not count.
    const std::string key = carriage->Key;
    _Release(std::move(carriage));
    return AddBatch(std::string_view(key), number);
}

bool Train::AddBatch(const CarriageDetails& details, std::int64_t number) { return AddBatch(std::string_view(details.Key), number); }

// ---------------------------------------------------------------------------------------
// Focus and swapping

TrainCarriage* Train::GetFocusedCarriage() const {
    for (TrainCarriage* part : Carriages)
        if (part->IsFocused()) return part;
    return nullptr;
}

bool Train::IsInSwapMode() const {
    if (!Game::IsPaused()) return false;
    return std::any_of(Carriages.begin(), Carriages.end(), [](const TrainCarriage* part) { return part->IsSwapping(); });
}

// Does nothing unless the game is paused. The others lose their focus before the chosen one gains
// it, and passing no carriage clears the focus of all.
void Train::SetFocusedCarriage(TrainCarriage* carriage, bool cancel_swap) {
    if (!Game::IsPaused()) return;
    // By index: a receiver of the focus signals may change the train.
    for (std::size_t i = 0; i < Carriages.size(); ++i) {
        TrainCarriage* part = Carriages[i];
        if (part == carriage) continue;
        part->SetIsFocused(false);
        if (cancel_swap) part->CancelSwap();
    }
    if (carriage && IndexOf(carriage) >= 0) carriage->SetIsFocused(true);
}

void Train::SelectCarriage(int index, bool cancel_swap_mode) {
    if (index < 0 || index >= Count()) return;
    SelectCarriage(Carriages[static_cast<std::size_t>(index)], cancel_swap_mode);
}

void Train::SelectCarriage(TrainCarriage* carriage, bool cancel_swap_mode) {
    if (!carriage || IndexOf(carriage) < 0) return;
    if (cancel_swap_mode && IsInSwapMode())
        for (std::size_t i = 0; i < Carriages.size(); ++i) Carriages[i]->CancelSwap();
    carriage->Click();
    if (cancel_swap_mode) carriage->CancelSwap();
}

// Index 0 is refused for both, so the engine stays at the head. Equal indices pass and still emit
// CarriageSwapped, with the same carriage twice.
void Train::SwapCarriagesByIndex(int from, int to) {
    const int size = Count();
    if (from < 1 || from >= size) {
        _logger.Error("SwapCarriagesByIndex: invalid 'from' index: {} (to: {}, carriages size: {})", from, to, size);
        return;
    }
    if (to < 1 || to >= size) {
        _logger.Error("SwapCarriagesByIndex: invalid 'to' index: {} (from: {}, carriages size: {})", to, from, size);
        return;
    }
    TrainCarriage* first = Carriages[static_cast<std::size_t>(from)];
    TrainCarriage* second = Carriages[static_cast<std::size_t>(to)];
    std::swap(Carriages[static_cast<std::size_t>(from)], Carriages[static_cast<std::size_t>(to)]);
    _RefreshIndices();
    UpdatePosition(0.0);
    CarriageSwapped.Emit(first, second);
}

// ---------------------------------------------------------------------------------------
// Speed and hits

void Train::RecalculateSpeed() {
    // The bonuses multiply: a base of 100 with 0.1 and 0.2 gives 100 x 1.1 x 1.2 = 132.
    const double speed = _speed * (1.0 + GameVars::BonusPercentTrainSpeed) * (1.0 + PowerUps::TrainSpeedBonusPercent);
    _logger.Debug("Base speed: {:f}; Cached speed: {:f}", _speed, speed);
    const bool changed = !ApproximatelyEqual(speed, _speed_cache);
    _speed_cache = speed;
    if (changed) SpeedChanged.Emit(speed);
}

// A body that belongs to no creature is ignored. The creature handles the hit before the relic's
// slow is laid on it.
void Train::_OnCarriageHit(TrainCarriage* carriage, Engine::CollisionObject2D* body) {
    auto* creature = CreatureBody(body);
    if (!creature) return;
    creature->_HandleTrainHit(carriage);
    if (_slow_hit_relic) SlowHitRelic::ApplySlow(*creature);
}

// ---------------------------------------------------------------------------------------
// The run-save block

Engine::ErrorCode Train::SaveState(Engine::BinaryWriter& file) const {
    // The order and widths here must match LoadState. The speed written is the base one without
    // bonuses, and the engine is left out, which is why the loop starts at index 1.
    file.WriteU8(static_cast<std::uint8_t>(Type));
    file.WriteFloat(progress);
    file.WriteFloat(static_cast<float>(_speed));
    file.WriteU8(static_cast<std::uint8_t>(CarriageCount()));
    for (std::size_t i = 1; i < Carriages.size(); ++i) {
        const TrainCarriage* carriage = Carriages[i];
        file.WriteString(carriage->Key);
        file.WriteU32(static_cast<std::uint32_t>(carriage->StarLevel));
        if (const Engine::ErrorCode code = carriage->SaveState(file); code != Engine::ErrorCode::Ok) {
            _logger.Error("SaveState: carriage '{}' at index {} could not write its block: {}", carriage->Key, i, Engine::ErrorCodeText(code));
            return code;
        }
    }
    return file.HasFailed() ? Engine::ErrorCode::Failed : Engine::ErrorCode::Ok;
}

Engine::ErrorCode Train::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    AssertMainThread(_logger, "Train.LoadState");
    const auto refuse = [&](const std::string& why) {
        _logger.Error("LoadState: {}", why);
        file.MarkFailed();
        return Engine::ErrorCode::InvalidData;
    };
    if (CarriageCount() > 0) return refuse(fmt::format("the train already holds {} carriages", CarriageCount()));

    const std::uint8_t type = file.ReadU8();
    const float loaded_progress = file.ReadFloat();
    const float loaded_speed = file.ReadFloat();
    const std::uint8_t count = file.ReadU8();
    // The header is checked in full before the train takes anything from it; a failure in the loop
    // below, by contrast, leaves the carriages inserted so far.
    if (file.HasFailed()) return refuse("the train block is cut short");
    if (type != static_cast<std::uint8_t>(TrainEngineType::Steam)) return refuse(fmt::format("unknown engine kind {}", type));
    if (!std::isfinite(loaded_progress) || !std::isfinite(loaded_speed))
        return refuse(fmt::format("progress {} or speed {} is not a number", loaded_progress, loaded_speed));
    if (count > c_MaxCarriageCount - 1) return refuse(fmt::format("{} carriages, more than {}", count, c_MaxCarriageCount - 1));

    Type = static_cast<TrainEngineType>(type);
    progress = loaded_progress;
    _speed = loaded_speed;
    // Until the deferred call runs, _speed_cache keeps its former value; the loaded base speed
    // counts from then on.
    Engine::CallDeferred([self = Engine::WeakRef<Train>(this)] {
        if (Train* train = self.Get()) train->RecalculateSpeed();
    });

    for (int i = 0; i < count; ++i) {
        const std::string key = file.ReadString();
        // Star levels take four bytes from version 8 on and a single byte before; SaveState writes
        // four.
        const std::int64_t star = version >= 8 ? std::int64_t(file.ReadU32()) : std::int64_t(file.ReadU8());
        if (file.HasFailed()) return refuse(fmt::format("carriage {} of {} is cut short (key '{}')", i, count, key));
        if (star < 1 || star > c_MaxLoadedStarLevel)
            return refuse(fmt::format("carriage '{}' at index {} has star level {}", key, i, star));
        std::unique_ptr<TrainCarriage> carriage = TrainDb::CreateCarriage(key, star);
        if (!carriage) return refuse(fmt::format("unknown carriage key '{}' at index {}", key, i));
        TrainCarriage* made = carriage.get();
        // One behind i, as the engine holds place 0; if earlier carriages merged, Insert clamps
        // the place to the end.
        if (!Insert(i + 1, std::move(carriage), false)) return refuse(fmt::format("carriage '{}' at index {} was refused", key, i));
        // Even a carriage that merged on insertion is alive until the end of the frame, so
        // its block is read from it and the stream stays in step.
        if (made->LoadState(file, version) != Engine::ErrorCode::Ok || file.HasFailed())
            return refuse(fmt::format("the unit block of carriage '{}' at index {} is damaged", key, i));
    }
    UpdatePosition(0.0);
    return Engine::ErrorCode::Ok;
}

void Train::RegisterSaveBlock() {
    // The two functions capture no train but look up the current one when they run, so they do not
    // depend on the train that registered them.
    GameSaveFileSerializer::SetBlock(
        GameSaveFileSerializer::Block::Train,
        [](Engine::BinaryWriter& w) {
            const Train* train = Global::Player();
            if (!train) {
                Log("Train").Error("SaveState: there is no train to save");
                return Engine::ErrorCode::DoesNotExist;
            }
            return train->SaveState(w);
        },
        [](Engine::BinaryReader& r, std::uint16_t version) {
            Train* train = Global::Player();
            if (!train) {
                Log("Train").Error("LoadState: there is no train to load into");
                r.MarkFailed();
                return Engine::ErrorCode::InvalidData;
            }
            return train->LoadState(r, version);
        });
}
