/*
 * Steers one creature along jittered screen corners and turns the damage it takes into gold.
 * Control arrives three ways: ApplyScaling or LoadState sets the creature up, Update advances a
 * small state machine each step, and the signal handlers react to hits, speed changes and death.
 * Hits only add to DamageBuffer; Update or OnKilled then queues a payout, and SpawnGems prices the
 * whole buffer at the end of the frame and empties it. Movement is one leg at a time, so whatever
 * changes target or speed has to go through StartLeg. The Expired flag separates a fairy that ran
 * out of time from one the player killed, and must be set before the final blow.
 */
#include "GameObjects/Creatures/CustomBehavior/LootFairyCustomCreatureBehavior.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Curve2D.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Canvas/Path2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Items/Gem.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Rand.h"
#include "Global/Relics/Relic.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/Effects/DamageNumbers.h"
#include "Util/ImmuneTimers.h"
#include "Util/NumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("LootFairy");
    return log;
}
// log10(2): the decimal digits of a number from its bit length.
constexpr double Log10Of2 = 0.301029995663981;

// A 10-bit number such as 1000 gives floor(3.01) + 1 = 4. A bit length of 0 gives 1, so the result
// is at least 1 and can serve as a factor without wiping out a product.
LargeNumber DigitsOf(const LargeNumber& n) {
    return LargeNumber::from_int(static_cast<std::int64_t>(std::floor(static_cast<double>(n.bit_length()) * Log10Of2)) + 1);
}
} // namespace

LootFairyCustomCreatureBehavior::~LootFairyCustomCreatureBehavior() {
    // The handlers capture this copy's address, so they must be cut before the copy goes, or a
    // later signal would call into freed memory.
    for (Engine::Connection* c : {&_Damaged, &_Killed, &_Speed, &_Applied, &_Removed}) c->Disconnect();
    // The shadow is a child of the scene, not of the creature, so it does not go away with the
    // fairy. The weak reference is empty if the scene freed it first.
    if (Engine::Sprite2D* shadow = _Shadow.Get()) shadow->QueueFree();
}

// ---- set-up ----

void LootFairyCustomCreatureBehavior::SetUpCreature() {
    // Both ApplyScaling and LoadState come through here, possibly for the same copy, so each step
    // must bear repeating: the handlers and the shadow are guarded, the rest just sets the same
    // values again.
    Creature* fairy = Parent();
    if (!fairy) return;
    // 1.
    if (fairy->ImmTimers) {
        fairy->ImmTimers->make_immune(Debuff::Displace);
        fairy->ImmTimers->make_immune(Debuff::Knockback);
    }
    // 2.
    if (fairy->MoveSpeed > MaxMovementSpeed) fairy->MoveSpeed = MaxMovementSpeed;
    fairy->Attacks = false;
    // 3.
    if (!_Damaged.IsConnected()) {
        // The five connections are made together, so testing the first one stands for all.
        // Connecting again would count each hit twice in DamageBuffer.
        _Damaged = fairy->Damaged.Connect(fairy, [this](double amount) { OnDamageReceived(amount); });
        _Killed = fairy->Killed.Connect(fairy, [this](Creature*) { OnKilled(); });
        _Speed = fairy->MoveSpeedChanged.Connect(fairy, [this] { OnMoveSpeedChanged(); });
        _Applied = fairy->DebuffApplied.Connect(fairy, [this](Debuff* d) { OnDebuffChanges(d); });
        _Removed = fairy->DebuffRemoved.Connect(fairy, [this](Debuff* d) { OnDebuffChanges(d); });
    }
    // 5.
    fairy->SetZIndex(Global::Z_Gems + 1);
    // 8.
    SetOutline(true);
    if (!_Shadow.Get()) {
        if (GameScene* scene = GameScene::Instance()) {
            auto shadow = std::make_unique<Engine::Sprite2D>("LootFairyShadow");
            shadow->SetTexture(Global::Resources().GetAs<Engine::Texture>(ShadowTexturePath));
            // One layer below the fairy, which is drawn at Z_Gems + 1.
            shadow->SetZIndex(Global::Z_Gems);
            // The weak reference has to be taken before the move below, which hands ownership to
            // the scene and leaves the local pointer empty.
            _Shadow = Engine::WeakRef<Engine::Sprite2D>(shadow.get());
            scene->AddChild(std::move(shadow));
        }
    }
}

void LootFairyCustomCreatureBehavior::SetOutline(bool on) {
    Creature* fairy = Parent();
    if (!fairy || !fairy->AnimatedSprite) return;
    if (!on) {
        fairy->AnimatedSprite->SetMaterial(nullptr);
        return;
    }
    auto outline = Engine::Material::Create(Creature::OutlineShaderPath);
    // Colour channels run from 0 to 1, so each hex byte is divided by 255: 0x6e is 110, about
    // 0.43.
    outline->SetShaderParameter("line_color", Engine::Color(0x6e / 255.0f, 0xfa / 255.0f, 0xfa / 255.0f, 1.0f));
    outline->SetShaderParameter("line_thickness", 2.0f);
    fairy->AnimatedSprite->SetMaterial(std::move(outline));
}

// The order matters: the corners must exist before the nearest is chosen, and the choice before
// the leg starts. LoadState shares only SetUpCreature and GenerateCorners with this path, so the
// armour bonus and the spawn sound are added here alone. With three fairies killed earlier the
// armour grows by 0.15.
void LootFairyCustomCreatureBehavior::ApplyScaling(double difficultyScaling) {
    (void)difficultyScaling;
    Creature* fairy = Parent();
    if (!fairy) return;
    // 1-3, 5, 8.
    SetUpCreature();
    // 4.
    fairy->SetArmor(fairy->GetArmor() + ArmorPerLootFairyKilled * static_cast<double>(GameVars::LootFairiesKilled));
    // 6.
    GenerateCorners();
    FairyState = FairyBehaviorState::Moving;
    TargetCornerIdx = NearestCornerIndex();
    StartLeg(FourCorners[static_cast<std::size_t>(TargetCornerIdx)]);
    // 7.
    Sounds::PlayUISoundEffect(std::string(SpawnSoundPath));
    Logger().Info("Loot Fairy spawned! Health = {}", NumberFormat::FormatNumberWithSeparators(fairy->MaxHealth, true));
}

// ---- paths ----

void LootFairyCustomCreatureBehavior::GenerateCorners() {
    // Offsets point inward from each edge, so a negative one puts the corner outside the screen:
    // with the right edge at 1920, an offset of -50 gives x = 1970. Each corner draws separate
    // offsets for x and y.
    const Engine::Rect2 screen = Game::PlayableScreenRect();
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    const auto offset = [&random] {
        return static_cast<float>(random.RandfRange(ScreenEdgeOffsetMin, ScreenEdgeOffsetMax));
    };
    const float l = screen.position.x, t = screen.position.y;
    const float r = l + screen.size.x, b = t + screen.size.y;
    for (int i = 0; i < 4; ++i) {
        const float a = offset(), c = offset();
        const float x = (i == 0 || i == 2) ? l + a : r - a;
        const float y = (i == 0 || i == 1) ? t + c : b - c;
        FourCorners[static_cast<std::size_t>(i)] = {x, y};
    }
}

// Squared distances give the same order as real ones without a square root. The comparison is
// strict, so a tie keeps the lower index.
int LootFairyCustomCreatureBehavior::NearestCornerIndex() const {
    const Engine::Vector2 here = GetGlobalPosition();
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (here.DistanceSquaredTo(FourCorners[static_cast<std::size_t>(i)]) <
            here.DistanceSquaredTo(FourCorners[static_cast<std::size_t>(best)]))
            best = i;
    return best;
}

int LootFairyCustomCreatureBehavior::NextCornerIndex() {
    GenerateCorners();
    // The corners have just been redrawn, so the fairy no longer stands exactly on one; the
    // nearest new corner tells which it reached.
    const int reached = NearestCornerIndex();
    // Corners 0 and 3 are diagonal opposites, as are 1 and 2. Picking from the other pair gives a
    // neighbour along an edge, never the same corner or a flight across the middle.
    if (reached == 0 || reached == 3) return Engine::RandomGenerator::Global().RandiRange(0, 1) == 0 ? 1 : 2;
    return Rand::Chance1in2() ? 0 : 3;
}

// A leg begins wherever the fairy is now, so this can also be called halfway to re-time the rest.
// At speed 35 a distance of 700 takes 20 s.
void LootFairyCustomCreatureBehavior::StartLeg(Engine::Vector2 target) {
    Creature* fairy = Parent();
    LegStart = GetGlobalPosition();
    LegTarget = target;
    double speed = fairy ? fairy->GetMoveSpeedReducedByDebuffs() : 0.0;
    // Keeps the division below finite. A fairy slowed to nothing gets an enormous duration and
    // practically stands still until a speed or debuff change starts the leg again.
    if (speed <= 0.0) speed = 0.001;
    LegDuration = static_cast<double>(LegStart.DistanceTo(LegTarget)) / speed;
    LegTimer = 0.0;
}

void LootFairyCustomCreatureBehavior::HeadForExit() {
    const Engine::Vector2 here = GetGlobalPosition();
    Engine::Vector2 nearest = here;
    if (const GameScene* scene = GameScene::Instance(); scene && scene->spawner && scene->spawner->GetCurve()) {
        // The curve works in the path's local space, so the position is taken into it for the
        // search and the result brought back to world space. Without a scene or curve, the exit is
        // measured from the fairy itself.
        const Engine::Transform2D toWorld = scene->spawner->GetGlobalTransform();
        nearest = toWorld.Xform(scene->spawner->GetCurve()->GetClosestPoint(toWorld.AffineInverse().Xform(here)));
    }
    // The signed angle between the two points taken as vectors from the world origin.
    const float t = std::atan2(here.Cross(LegTarget), here.Dot(LegTarget));
    // LegTarget must still be the old target here, since StartLeg overwrites it. From (100, 0)
    // with target (0, 100) the angle is a quarter turn, so the exit lies 150 below the nearest
    // point. A waiting fairy stands on its target, so its angle is about 0 and the exit lies to
    // the right.
    const Engine::Vector2 exit = nearest + Engine::Vector2{std::cos(t), std::sin(t)} * static_cast<float>(ExitOffset);
    StartLeg(exit);
    FairyState = FairyBehaviorState::Leaving;
}

// ---- each step ----

bool LootFairyCustomCreatureBehavior::Update(double delta) {
    // Every path returns true, so the creature's own handling never runs in a step. The gold meter
    // is advanced before the stun check, so its time goes on while the fairy is held.
    Creature* fairy = Parent();
    if (!fairy) return true;
    // 1.
    if (Expired) {
        if (fairy->IsAlive()) {
            // Reached only if the fairy is still alive in a step after Expire. With 100 health and
            // 0.5 armour the blow is 750; if it is refused, the creature is removed outright.
            const double blow = std::ceil(fairy->Health * (1.0 + fairy->GetArmor()) * 5.0);
            if (!fairy->InflictDamage(blow)) {
                Logger().Error("Failed to kill loot fairy!");
                fairy->_EmergencyRemoveCreature();
            }
        }
        return true;
    }
    // 2.
    Meter.UpdateGameTime(delta);
    // 3. A stunned or frozen fairy neither moves nor ages.
    if (!ShouldUpdate()) return true;
    // 4.
    if (LeavingTimer < MaxTimeSeconds) {
        // The outer test stops the timer once it has reached the limit, so HeadForExit is called
        // at most once from here.
        LeavingTimer += delta;
        if (LeavingTimer >= MaxTimeSeconds && FairyState != FairyBehaviorState::Leaving) HeadForExit();
    }
    // 5.
    const auto advance = [&] {
        // The position is interpolated from the leg's start rather than added up step by step, so
        // rounding does not build up, and the clamp makes the fairy land exactly on its target. A
        // leg of length 0 has duration 0 and counts as finished at once, without dividing by it.
        LegTimer = std::min(LegTimer + delta, LegDuration);
        const float f = LegDuration > 0.0 ? static_cast<float>(LegTimer / LegDuration) : 1.0f;
        SetGlobalPosition(LegStart + (LegTarget - LegStart) * f);
        return LegTimer >= LegDuration;
    };
    switch (FairyState) {
        case FairyBehaviorState::Moving:
            if (advance()) {
                FairyState = FairyBehaviorState::Waiting;
                SetState(CreatureState::Idle);
            }
            break;
        case FairyBehaviorState::Waiting:
            WaitTimer += delta;
            if (WaitTimer >= TimeToWaitSeconds) {
                TargetCornerIdx = NextCornerIndex();
                const Engine::Vector2 target = FourCorners[static_cast<std::size_t>(TargetCornerIdx)];
                SetState(CreatureState::Moving);
                FairyState = FairyBehaviorState::Moving;
                // Gives the creature its new heading, which the leg itself does not set: StartLeg
                // only handles position and time.
                fairy->RecalculateDirectionSpeed(target);
                StartLeg(target);
                WaitTimer = 0.0;
            }
            break;
        case FairyBehaviorState::Leaving:
            if (advance()) {
                // Returning at once skips the shadow and the payout check for a fairy that has
                // just been removed from play.
                Expire();
                return true;
            }
            break;
    }
    // 6.
    if (Engine::Sprite2D* shadow = _Shadow.Get())
        shadow->SetGlobalPosition(GetGlobalPosition() + Engine::Vector2{0.0f, static_cast<float>(ShadowOffset)});
    // 7.
    if (DamageBuffer.is_less_or_equal(LargeNumber::zero())) return true;
    // 8. The payout interval counts real time.
    const double speed = fairy->GetTree() ? fairy->GetTree()->GetTimeScale() : 1.0;
    // At time scale 2 a delta of 0.02 adds only 0.01. The early return above holds the timer while
    // no damage is waiting, and it starts at a full DropInterval, so the first hit pays without
    // delay.
    CreateGemsTimerSeconds += speed > 0.0 ? delta / speed : delta;
    if (CreateGemsTimerSeconds >= DropInterval) {
        // Carries the excess into the next interval: 0.26 leaves 0.01, so the average rate holds.
        CreateGemsTimerSeconds = std::max(0.0, CreateGemsTimerSeconds - DropInterval);
        PayOutAtEndOfFrame();
    }
    return true;
}

void LootFairyCustomCreatureBehavior::Expire() {
    Creature* fairy = Parent();
    // Must come before the blow: the death it causes runs OnKilled, which hands out a reward
    // unless this flag is already set.
    Expired = true;
    SetOutline(false);
    if (fairy && fairy->IsAlive()) {
        const double blow = std::ceil(fairy->MaxHealth * (1.0 + fairy->GetArmor()) * 5.0);
        // Each stronger means is tried only if the one before reported failure and the fairy is
        // still alive: damage, then Kill, then removal.
        if (!fairy->InflictDamage(blow) && fairy->IsAlive() && !fairy->Kill() && fairy->IsAlive()) {
            Logger().Error("Loot Fairy can't seem to be killed (health: {}/{}).", NumberFormat::FormatFloat(fairy->Health),
                           NumberFormat::FormatFloat(fairy->MaxHealth));
            fairy->_EmergencyRemoveCreature();
        }
    }
    Logger().Info("Loot Fairy expired. Generated a total of {} gold ({}/m).",
                  NumberFormat::FormatLargeNumber(TotalGoldGenerated), NumberFormat::FormatLargeNumber(Meter.GetGoldPerMinute()));
}

// ---- speed changes ----

void LootFairyCustomCreatureBehavior::OnMoveSpeedChanged() {
    // Only a corner leg is re-timed; a waiting fairy has none, and a leaving one keeps the
    // duration it set out with. Halfway through 700 at speed 35, a drop to 17.5 makes the
    // remaining 350 take 20 s.
    if (FairyState == FairyBehaviorState::Moving) StartLeg(LegTarget);
}

void LootFairyCustomCreatureBehavior::OnDebuffChanges(Debuff* debuff) {
    (void)debuff;
    // StartLeg reads the speed after debuffs, so gaining or losing one may change it. If it did
    // not, the leg restarts on the same line with the same arrival time.
    OnMoveSpeedChanged();
}

// ---- damage to gold ----

void LootFairyCustomCreatureBehavior::OnDamageReceived(double amount) {
    // Written as a negation so that NaN is turned away as well as zero and negative amounts.
    if (!(amount > 0.0)) return;
    DamageBuffer = DamageBuffer.add(LargeNumber::from_double(amount));
}

void LootFairyCustomCreatureBehavior::PayOutAtEndOfFrame() {
    // Update may ask several times before the frame ends, and OnKilled once more; the flag folds
    // these into one payout, which also takes in hits that land in between.
    if (_PayoutQueued) return;
    _PayoutQueued = true;
    Defer([](CustomCreatureBehavior& self) {
        auto& fairy = static_cast<LootFairyCustomCreatureBehavior&>(self);
        // Cleared before the gems spawn, so a request made during the spawning can queue a new
        // payout.
        fairy._PayoutQueued = false;
        fairy.SpawnGems();
    });
}

LargeNumber LootFairyCustomCreatureBehavior::CalculateTotalGoldValueFromDamage(const LargeNumber& damage) const {
    // 1.
    if (damage.is_less_or_equal(LargeNumber::zero())) return {};
    if (GameVars::GoldCount.is_equal_to(Global::GoldMaxValue())) return {};
    const Creature* fairy = Parent();
    const double elapsed = GameVars::ElapsedTimeSeconds;
    const double hours = std::floor(elapsed / 3600.0);
    // 2.
    const double ratio = fairy && fairy->MaxHealth > 0.0 ? fairy->Health / fairy->MaxHealth : 1.0;
    // Half health in the second hour gives (2 - 0.5) x 2 = 3. It is applied here and again at the
    // end, so it counts ninefold in all.
    const double h = (2.0 - ratio) * (1.0 + hours);
    // 3.
    LargeNumber r = damage.multiply_percent(h);
    // 4.
    std::int64_t level = 1;
    if (const GameScene* scene = GameScene::Instance())
        if (const EndlessModeRunner* director = scene->GetDirector()) level = director->CurrentLevel;
    // A negative level is raised to 0 first; cast directly to unsigned it would become a gigantic
    // exponent.
    const std::uint64_t L = static_cast<std::uint64_t>(std::max<std::int64_t>(0, level));
    // Multiplying before dividing keeps the fraction in whole-number arithmetic: 1000 at level 2
    // becomes 121000 / 100 = 1210.
    r = r.multiply(LargeNumber::from_int(11).power_uint(L)).divide(LargeNumber::ten().power_uint(L));
    // 5.
    const auto T = static_cast<std::int64_t>(std::floor(elapsed));
    // T / 5400 is an integer division, so the tenfold step comes once per full 90 minutes: 3600 s
    // gives 3660 / 60 = 61 times, 5400 s gives 5460 x 10 / 60 = 910 times.
    r = r.multiply_int(T + 60).multiply(LargeNumber::ten().power_uint(static_cast<std::uint64_t>(T / 5400))).divide_int(60);
    // 6.
    const auto P = static_cast<std::uint64_t>(std::clamp(hours, 1.0, 6.0));
    // 7.
    r = r.multiply(DigitsOf(GameVars::GoldRequiredToOpenChest).power_uint(P));
    // 8.
    LargeNumber base = DigitsOf(GameVars::GoldCount);
    // Eight digits of gold count as 2 before two hours and as 8 from then on. The floor of 1 below
    // keeps a small balance from turning the product to zero or negative. P is also at least 1,
    // since a power of 0 would drop both digit factors during the first hour.
    if (elapsed < 7200.0) base = base.subtract_int(6);
    base = base.max_int(1);
    r = r.multiply(base.power_uint(P));
    // 9.
    r = r.multiply(GameVars::GetCachedTotalGemValue().divide_int(100).add_int(1));
    // 10.
    return r.multiply_percent(h).max_int(1000);
}

void LootFairyCustomCreatureBehavior::SpawnGems() {
    // 1.
    const LargeNumber gold = CalculateTotalGoldValueFromDamage(DamageBuffer);
    if (gold.is_less_or_equal(LargeNumber::zero())) {
        // Damage that earns nothing, as with gold at its cap, is discarded here; left in place it
        // would make Update queue a payout every interval.
        DamageBuffer = LargeNumber();
        return;
    }
    // 2.
    const LargeNumber each = gold.divide_int(GemsPerPayout);
    // In radians: turns the whole ring by a random amount, so successive bursts do not fly along
    // the same eight lines.
    const double offset = Engine::RandomGenerator::Global().RandfRange(0.0, 1.0);
    const Engine::Vector2 here = GetGlobalPosition();
    // 3.
    for (int i = 0; i < GemsPerPayout; ++i) {
        const double angle = i * 2.0 * std::numbers::pi / GemsPerPayout + offset;
        const Engine::Vector2 dir{static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
        Gem* gem = GameScene::SpawnGem(each, here);
        if (!gem) {
            // Without a gem its share is credited directly, so the player does not lose it.
            GameScene::AddGoldLargeNumber(each);
            continue;
        }
        gem->SetGlobalPosition(here + dir * 8.0f);
        // The gem may be gone by the time this runs, hence the weak reference and the tree check;
        // the destination is copied because the fairy may be gone too. The bounce is cancelled
        // first so that it does not compete with the new tween for the position.
        Engine::CallDeferred([ref = Engine::WeakRef<Gem>(gem), to = here + dir * 128.0f] {
            Gem* g = ref.Get();
            if (!g || !g->IsInsideTree()) return;
            g->CancelBounceTween(true);
            g->CreateTween()->TweenProperty(g, "global_position", to, 0.5);
        });
    }
    // 4.
    Meter.AddGoldLargeNumber(gold);
    // Checked first so that the large numbers are not turned into text for a message nobody logs.
    if (Log::IsEnabled(Log::Level::Debug))
        Logger().Debug("[Loot Fairy] {} damage => {} gold ({}/m)", DamageBuffer.to_string(), gold.to_string(),
                       Meter.GetGoldPerMinute().to_string());
    TotalGoldGenerated = TotalGoldGenerated.add(gold);
    Sounds::PlayInGameSoundEffect(std::string(HitSoundPath));
    // Emptied last, because the debug message above still reads it.
    DamageBuffer = LargeNumber();
}

// ---- the kill ----

void LootFairyCustomCreatureBehavior::OnKilled() {
    SetOutline(false);
    // An expired fairy loses its outline but earns nothing and is not counted as killed.
    if (Expired) return;
    // Pays damage still waiting for its interval, the killing hit's included if it was reported.
    // The payout runs after the reward below, so a changed chest price already counts in it.
    if (DamageBuffer.is_greater_than(LargeNumber::zero())) PayOutAtEndOfFrame();
    Logger().Info("Player killed the fairy! Total gold generated: {}", TotalGoldGenerated.to_string());
    GameVars::LootFairiesKilled += 1;
    GameScene* scene = GameScene::Instance();
    switch (Rand::IntRange(0, 3)) {
        case 0:
            if (scene) (void)scene->_SpawnRelicChest(nullptr, Rand::Chance1In4() ? RelicRarity::Rare : RelicRarity::Uncommon);
            break;
        case 1:
            // The count is halved first because the price is then calculated afresh, not halved
            // itself.
            GameVars::ChestsOpened = GameVars::ChestsOpened.half();
            GameVars::GoldRequiredToOpenChest = GameVars::CalculateGoldRequiredToOpenChest();
            if (scene && scene->damage_numbers) scene->damage_numbers->ChestPriceHalved();
            break;
        default:
            if (scene) scene->MultiplyGemValue(10.0);
            break;
    }
}

// ---- run save ----

void LootFairyCustomCreatureBehavior::SaveState(Engine::BinaryWriter& file) const {
    // Order and widths must match LoadState exactly. Leg duration, elapsed leg time, the corners
    // and the gold meter are not written; the leg and the corners are rebuilt on load.
    file.WriteU8(static_cast<std::uint8_t>(FairyState));
    file.WriteU8(TargetCornerIdx < 0 ? 255 : static_cast<std::uint8_t>(TargetCornerIdx));
    file.WriteFloat(LegStart.x);
    file.WriteFloat(LegStart.y);
    file.WriteFloat(LegTarget.x);
    file.WriteFloat(LegTarget.y);
    file.WriteFloat(static_cast<float>(LeavingTimer));
    file.WriteFloat(static_cast<float>(CreateGemsTimerSeconds));
    file.WriteString(DamageBuffer.to_string());
    file.WriteString(TotalGoldGenerated.to_string());
}

Engine::ErrorCode LootFairyCustomCreatureBehavior::LoadState(Engine::BinaryReader& file) {
    // Everything is read into locals and checked together before any member changes, so a refused
    // block leaves this copy as it was. The reals come in the order start, target, leaving timer,
    // gem timer.
    const std::uint8_t state = file.ReadU8();
    const std::uint8_t corner = file.ReadU8();
    float reals[6];
    for (float& v : reals) v = file.ReadFloat();
    const std::string buffer = file.ReadString();
    const std::string total = file.ReadString();
    bool bufferOk = false, totalOk = false;
    const LargeNumber bufferValue = LargeNumber::from_string(buffer, &bufferOk);
    const LargeNumber totalValue = LargeNumber::from_string(total, &totalOk);
    const bool finite = std::all_of(std::begin(reals), std::end(reals), [](float v) { return std::isfinite(v); });
    // NaN and infinity are refused because they would spread through the position and the timers.
    if (file.HasFailed() || state > 2 || (corner > 3 && corner != 255) || !finite || !bufferOk || !totalOk) {
        Logger().Error("LoadState: the loot fairy's block is cut short or holds an invalid value (state {}, corner {})",
                       state, corner);
        return Engine::ErrorCode::InvalidData;
    }
    FairyState = static_cast<FairyBehaviorState>(state);
    TargetCornerIdx = corner == 255 ? -1 : corner;
    LegStart = {reals[0], reals[1]};
    LegTarget = {reals[2], reals[3]};
    LeavingTimer = reals[4];
    CreateGemsTimerSeconds = reals[5];
    DamageBuffer = bufferValue;
    TotalGoldGenerated = totalValue;
    WaitTimer = 0.0;
    GenerateCorners();
    // StartLeg replaces the saved start with the present position and works out the duration the
    // block lacks. A waiting fairy needs neither, since Update begins its next leg.
    if (FairyState != FairyBehaviorState::Waiting) {
        StartLeg(LegTarget);
        if (Creature* fairy = Parent()) fairy->RecalculateDirectionSpeed(LegTarget);
    }
    SetUpCreature();
    MarkRestored();
    return Engine::ErrorCode::Ok;
}
