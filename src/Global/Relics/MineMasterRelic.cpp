/*
 * Runs a timer that throws rings of mines from the objective on behalf of the strongest mine
 * layer. Values that depend on the stack count are computed once per change and reused by each
 * volley. The mine layer is held weakly, renewed on train signals and looked up again when it is
 * no longer usable. Each mine placed raises the active count, and its signals lower it again,
 * which is what lets later volleys through the cap.
 */
#include "Global/Relics/MineMasterRelic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Engine/Core/Random.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/Mine.h"
#include "GameObjects/Train/Carriages/MineLayer.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("MineMasterRelic");
    return log;
}

} // namespace

MineMasterRelic::MineMasterRelic() : Relic(Key) {
    Rarity = RelicRarity::Uncommon;
    IsUnique = false;
    CarriagesTargeted = {MineLayerKey};
    SetProcess(true);
    _Compute();
}

std::int64_t MineMasterRelic::GetNumberOfMinesLaid(std::int64_t count) {
    return BaseNumberOfMinesFired + AdditionalNumberOfMinesFiredPerLevel * (EffectiveCount(count) - 1);
}

double MineMasterRelic::GetCooldown(std::int64_t count) {
    // Six stacks reach 30 - 25 = 5 s, and a seventh would give 0 without the floor. Process adds
    // this value to its timer, so it must stay above 0 or a volley would be tried each frame.
    return std::max(ScaledValue(BaseCooldownSeconds, -MinusCooldownSecondsPerLevel, count), MinimumCooldownSeconds);
}

std::int64_t MineMasterRelic::GetNumberOfExplosions(std::int64_t count) {
    return BaseAdditionalExplosions + NumberOfAdditionalExplosionsPerLevel * (EffectiveCount(count) - 1);
}

std::int64_t MineMasterRelic::HeldNumberOfExplosions() {
    return OwnedValue(Key, std::int64_t{0}, [](const Relic& relic) { return GetNumberOfExplosions(relic.Count); });
}

void MineMasterRelic::_Compute() {
    NumberOfMinesFired = GetNumberOfMinesLaid(Count);
    NumberOfExplosions = GetNumberOfExplosions(Count);
    LayMinesEverySeconds = GetCooldown(Count);
    // Once per count change rather than per volley.
    PrecomputedAnglesToFireAt.resize(static_cast<std::size_t>(NumberOfMinesFired));
    // Spaces the angles evenly over a full turn: 8 mines stand pi / 4 apart, 16 stand pi / 8
    // apart.
    for (std::int64_t i = 0; i < NumberOfMinesFired; ++i)
        PrecomputedAnglesToFireAt[static_cast<std::size_t>(i)] =
            2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(NumberOfMinesFired);
}

void MineMasterRelic::OnAcquired() {
    UpgradeOrAddCarriage(MineLayerKey);
    _Compute();
    _ListenToTrain();
}

Engine::ErrorCode MineMasterRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    if (code != Engine::ErrorCode::Ok) return code;
    _Compute();
    // At 0 the first frame's delta already makes a volley due.
    MineTimer = 0.0;
    _ListenToTrain();
    return code;
}

void MineMasterRelic::_ListenToTrain() {
    Train* train = Global::Player();
    if (!train) return;
    // The flag guards only the connections; the refresh below runs on each call, so a load also
    // picks up the current mine layer.
    if (!_ListeningToTrain) {
        _ListeningToTrain = true;
        train->CarriageAdded.Connect(this, [this](TrainCarriage*) { RefreshStrongestMineLayer(); });
        train->CarriageRemoved.Connect(this, [this](TrainCarriage*) { RefreshStrongestMineLayer(); });
    }
    RefreshStrongestMineLayer();
}

void MineMasterRelic::RefreshStrongestMineLayer() {
    TrainCarriage* carriage = GetStrongestCarriageOfType(MineLayerKey);
    // The strongest carriage is the outer shell, and the weapon is its top node. With no such
    // carriage, or a top node of another type, the reference becomes empty.
    StrongestMineLayer = carriage ? dynamic_cast<MineLayer*>(carriage->TopNode()) : nullptr;
}

MineLayer* MineMasterRelic::_KnownMineLayer() {
    if (!StrongestMineLayer.IsUsable()) RefreshStrongestMineLayer();
    return StrongestMineLayer.IsUsable() ? StrongestMineLayer.Get() : nullptr;
}

void MineMasterRelic::EnterTree() {
    Relic::EnterTree();
    // Entering the tree again does not request the layout a second time.
    if (_LayoutRequested) return;
    _LayoutRequested = true;
    if (Global::Resources().BackgroundLoad(Mine::LayoutPath) != Engine::ErrorCode::Ok)
        Logger().Error("The mine layout '{}' could not be loaded; the relic lays no mines of its own", Mine::LayoutPath);
}

void MineMasterRelic::Process(double delta) {
    Relic::Process(delta);
    MineTimer -= delta;
    if (MineTimer > 0.0) return;
    // Adding the interval keeps the overshoot: a timer at -0.2 goes to 29.8, so volleys do not
    // drift. It is set before the volley is tried, so a volley that finds something missing waits
    // for the next interval.
    MineTimer += LayMinesEverySeconds;
    FireVolley();
}

void MineMasterRelic::FireVolley() {
    // The layout is kept once the cache holds it.
    if (!MineLayout && _LayoutRequested && Global::Resources().IsCached(Mine::LayoutPath))
        MineLayout = Global::Resources().GetAs<Engine::Layout>(Mine::LayoutPath);
    if (!MineLayout) return;
    MineLayer* layer = _KnownMineLayer();
    // The cap is tested once, ahead of the ring, so a ring that starts is not cut short by it.
    if (!layer || NumberOfMinesActive >= MaxNumberOfMines) return;
    GameScene* scene = GetGameScene();
    if (!scene) return;
    const Engine::Vector2 centre = GetObjectivePosition();
    if (!scene->GetStrongestCreatureFromPoint(centre)) return;

    const auto* shell = dynamic_cast<const TrainCarriage*>(layer->GetParent());
    // Star 1 stands in when the weapon's parent is not a train carriage.
    const std::int64_t star = shell ? shell->StarLevel : 1;
    const bool low_effects = Global::Config().GetValue("low_effects_mode", "Display", false).AsBool(false) ||
                             star > LowEffectsAboveStarLevel;
    // The process-wide generator: a volley's ring is no part of the run's seeded sequence.
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    // Distance and offset are drawn once per volley, outside the loop; drawn per mine they would
    // scatter the ring.
    const double distance = random.RandfRange(MinDistance, MaxDistance);
    const double offset = random.Randf();
    const Mine::Placer placer{layer->GetGlobalPosition(), star, layer->MinRange(), layer->MaxRange(), layer->EffectOpacity};

    for (const double angle : PrecomputedAnglesToFireAt) {
        std::unique_ptr<Mine> made = MineLayout->InstantiateAs<Mine>();
        if (!made) {
            Logger().Error("The mine layout '{}' did not make a mine", Mine::LayoutPath);
            return;
        }
        Mine* mine = made.get();
        mine->SetScale(layer->MineScaling);
        // Signals are connected before the mine enters the scene and is placed, so nothing it
        // emits from then on is missed. One-shot lets expiry lower the count only once per mine.
        mine->Expired.Connect(this, &MineMasterRelic::OnVolleyMineExpired, Engine::ConnectOneShot);
        // The weak reference lets the handler find out that the mine is gone instead of holding a
        // dangling pointer.
        mine->Explode.Connect(this, [this, ref = Engine::WeakRef<Mine>(mine)](Creature* creature) {
            OnVolleyMineExploded(ref.Get(), creature);
        });
        // The mine's own explosion plus the extra ones: 3 stacks give 1 + 2 = 3.
        mine->number_of_explosions = 1 + static_cast<int>(NumberOfExplosions);
        scene->AddChild(std::move(made));
        // The offset turns the whole ring and keeps the spacing between its mines.
        const Engine::Vector2 landing =
            centre + Engine::Vector2{static_cast<float>(std::cos(angle + offset)), static_cast<float>(std::sin(angle + offset))} *
                         static_cast<float>(distance);
        mine->Place(placer, centre, landing, false, low_effects);
        ++NumberOfMinesActive;
    }
}

void MineMasterRelic::OnVolleyMineExploded(const Mine* mine, Creature* creature) {
    // The blast goes through the mine layer that is strongest now, which may differ from the one
    // that threw the mine. Without one there is no blast, but the count is still kept.
    if (MineLayer* layer = _KnownMineLayer()) layer->OnMineExploded(creature);
    // A mine with explosions left still counts as active; only a spent or vanished one is taken
    // off.
    if (!mine || mine->IsExpired()) _LowerActiveCount();
}

void MineMasterRelic::OnVolleyMineExpired() { _LowerActiveCount(); }

// Held at 0, because a negative count would let extra mines past the cap.
void MineMasterRelic::_LowerActiveCount() { NumberOfMinesActive = std::max<std::int64_t>(0, NumberOfMinesActive - 1); }

std::string MineMasterRelic::DescribeAt(std::int64_t count, bool preview) const {
    const std::int64_t n = EffectiveCount(count);
    const auto cooldown_text = [](std::int64_t c) { return NumberFormat::FormatFloat(GetCooldown(c), 1); };
    std::string cooldown = WrapValueColor(cooldown_text(n));
    // Compares the formatted texts, so no preview appears where the shown number stays the same: 6
    // and 7 stacks both give 5 s.
    if (preview && cooldown_text(n) != cooldown_text(n + 1)) cooldown = PreviewValue(cooldown_text(n), cooldown_text(n + 1));
    const Engine::TranslationValues values{
        {"mines", CountedValue(count, preview, [](std::int64_t c) { return NumberFormat::Format(static_cast<double>(GetNumberOfMinesLaid(c))); })},
        {"cooldown", cooldown},
        {"explosions", CountedValue(count, preview, [](std::int64_t c) {
             return NumberFormat::FormatFloat(static_cast<double>(GetNumberOfExplosions(c)), 0);
         })},
        {"slow", NumberFormat::FormatPercent(SlowAmount, 0)},
        {"slow_duration", NumberFormat::FormatFloat(SlowTimeSeconds, 2)}};
    // The first stack's text has no line for extra explosions.
    if (n == 1 && !preview) return Engine::TrFormat(TRKEY("RELIC_DESC_MINE_MASTER"), values);
    // A preview at one stack uses this text too, since the next stack brings the first extra
    // explosion.
    return Engine::TrFormat(TRKEY("RELIC_DESC_MINE_MASTER2"), values);
}

std::string MineMasterRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(MineLayerKey, 1); }
