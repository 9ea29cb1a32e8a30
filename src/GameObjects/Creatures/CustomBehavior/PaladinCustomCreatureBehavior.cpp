/*
 * Runs a support creature as a small state machine: Waiting plans a path, Moving walks to the
 * current target, Buffing pulses buffs on other creatures, and then Moving resumes toward a target
 * already chosen on arrival. Attack switches to Attacking from whichever state is current and
 * alternates a cooldown with a long channel that ends by raising the creature's damage.
 * SetPaladinState keeps the creature's own state in step with these. ApplyScaling sets the radius,
 * bonuses and pulse limit that the buffing reads, and LoadState brings them back without scaling
 * again.
 */
#include "GameObjects/Creatures/CustomBehavior/PaladinCustomCreatureBehavior.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Random.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Items/BuffSpellCircle.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("Paladin");
    return log;
}
Engine::Vector2 Mid(Engine::Vector2 a, Engine::Vector2 b) { return (a + b) * 0.5f; }
} // namespace

std::array<Engine::Vector2, 4> PaladinCustomCreatureBehavior::ComputeFourCorners() {
    const Engine::Rect2 r = Game::PlayableScreenRect();
    // On a 1920 by 1080 screen at the origin the corners lie at x 150 or 1770 and y 150 or 930.
    // PlanPath relies on the order of the result to tell neighbouring corners from opposite ones.
    const float l = r.position.x + ScreenEdgeOffset, t = r.position.y + ScreenEdgeOffset;
    const float rt = r.position.x + r.size.x - ScreenEdgeOffset, b = r.position.y + r.size.y - ScreenEdgeOffset;
    return {Engine::Vector2{l, t}, Engine::Vector2{rt, t}, Engine::Vector2{l, b}, Engine::Vector2{rt, b}};
}

void PaladinCustomCreatureBehavior::SetPaladinState(PaladinBehaviorState state) {
    if (state == _PaladinState) return;
    // Set before the parent check, so the behaviour changes state even when there is no creature
    // to pass it on to.
    _PaladinState = state;
    Creature* paladin = Parent();
    if (!paladin) return;
    switch (state) {
        case PaladinBehaviorState::Moving: paladin->SetState(CreatureState::Moving); break;
        case PaladinBehaviorState::Attacking:
            // An idle or moving creature keeps its state; any other, such as channeling left over
            // from a buff stop, goes back to Moving first.
            if (paladin->GetState() != CreatureState::Idle && paladin->GetState() != CreatureState::Moving)
                paladin->SetState(CreatureState::Moving);
            paladin->RecalculateDirectionSpeed();
            break;
        case PaladinBehaviorState::Buffing: paladin->SetState(CreatureState::Channeling); break;
        case PaladinBehaviorState::Waiting: break;
    }
}

void PaladinCustomCreatureBehavior::ApplyScaling(double s) {
    Creature* paladin = Parent();
    if (!paladin) return;
    IsSuperBoss = paladin->IsSuperBoss;
    paladin->Weight = Weight;
    paladin->MoveSpeed = std::min(paladin->MoveSpeed, MaxMovementSpeed);
    // The paladin lists itself, so the pulses around a chosen creature skip it until the list is
    // released at the end of a stop.
    _BuffBlacklist.emplace_back(paladin);
    // Scaling 2 gives a radius of 125 * 2 = 250 and a limit of 10 + 5 = 15 pulses. The caps are
    // reached at scaling 4.4 for the radius (400) and 6 for the limit (25).
    _BuffRadius = std::min(BaseRadius * (1.0 + s / 2.0), MaxRadius);
    _MaxCreaturesToBuff = std::min<std::int64_t>(
        BaseNumberOfCreaturesToBuff + static_cast<std::int64_t>(std::round(10.0 * s / 4.0)), 25);
    // These bonuses come after the caps, so a super boss may reach a radius of 500 and 50 pulses.
    // They multiply the current values, so the health bonus goes from 1.75 to 2.1875 and a second
    // run would raise it again.
    if (IsSuperBoss) {
        _BuffHealthBonus *= 1.25;
        _BuffRadius *= 1.25;
        _BuffShieldBonus = 2;
        _MaxCreaturesToBuff *= 2;
        if (GameDifficulty() == Global::Difficulty::Hard) {
            _BuffEveryoneMode = true;
            // Replaces the scaled radius with the screen's width, since in this mode a pulse
            // covers an area around the objective and not around a creature.
            _BuffRadius = Game::PlayableScreenRect().size.x;
            _BuffCooldown = 5.0;
            _MaxCreaturesToBuff *= 2;
            _BuffShieldBonus = 3;
        }
    }
    Logger().Info("Scaling={:.4f}, Radius={:.2f}", s, _BuffRadius);
}

bool PaladinCustomCreatureBehavior::Update(double delta) {
    if (!ShouldUpdate()) return false;
    switch (_PaladinState) {
        case PaladinBehaviorState::Waiting: PlanPath(); break;
        case PaladinBehaviorState::Moving: MoveToNextPosition(); break;
        case PaladinBehaviorState::Buffing: ProcessBuffState(delta); return true;
        case PaladinBehaviorState::Attacking:
            if (_IsChannelingAttack) AdvanceAttackChannel(delta);
            break;
    }
    return false;
}

void PaladinCustomCreatureBehavior::PlanPath() {
    Creature* paladin = Parent();
    const std::array<Engine::Vector2, 4> corners = ComputeFourCorners();
    const Engine::Vector2 here = GetGlobalPosition();
    std::size_t closest = 0;
    // The strict comparison lets the lower index win a tie.
    for (std::size_t i = 1; i < corners.size(); ++i)
        if (here.DistanceSquaredTo(corners[i]) < here.DistanceSquaredTo(corners[closest])) closest = i;
    _TargetCornerIdx = static_cast<std::int64_t>(closest);
    const Engine::Vector2 p1 = Rand::RandomOffset(corners[closest], CornerOffset);
    std::size_t next;
    // Indices 0 and 3 are opposite corners, as are 1 and 2, so the second corner is always a
    // neighbour of the first: from the top left the path leads toward the top right or bottom
    // left, never across the screen.
    if (closest == 0 || closest == 3)
        next = Engine::RandomGenerator::Global().RandiRange(0, 1) == 0 ? 1 : 2;
    else
        next = Rand::Chance1in2() ? 0 : 3;
    const Engine::Vector2 p2 = corners[next];
    const Engine::Vector2 p3 = GetClosestTrackPointTo(Mid(p1, p2));
    // The second corner itself is not visited. The stop lies half way between it and the track
    // point nearest the middle of p1 and p2, which pulls the path in toward the track.
    PathToObjective = {Rand::RandomOffset(Mid(p2, p3), PathOffset)};
    _TargetPosition = p1;
    paladin->RecalculateDirectionSpeed(_TargetPosition);
    SetPaladinState(PaladinBehaviorState::Moving);
}

void PaladinCustomCreatureBehavior::MoveToNextPosition() {
    Creature* paladin = Parent();
    // Compares squares to spare a root: within 35 units means a squared distance of at most 1225.
    if (GetGlobalPosition().DistanceSquaredTo(_TargetPosition) <= RequiredDistanceToPoint * RequiredDistanceToPoint) {
        // The next target is taken before buffing starts, so the paladin can set off as soon as
        // the stop is over. With the path used up, the objective is the target.
        if (!PathToObjective.empty()) {
            _TargetPosition = PathToObjective.front();
            PathToObjective.erase(PathToObjective.begin());
        } else {
            _TargetPosition = GetObjectivePosition();
        }
        FaceTowardObjective();
        SetPaladinState(PaladinBehaviorState::Buffing);
        return;
    }
    paladin->RecalculateDirectionSpeed(_TargetPosition);
}

void PaladinCustomCreatureBehavior::ReleaseBlacklist() {
    // A cycle on a full field lists thousands of creatures; the list's memory goes back with it.
    std::vector<CreatureRef>().swap(_BuffBlacklist);
}

void PaladinCustomCreatureBehavior::Buff(Creature& creature) {
    creature.ApplyPaladinBuff(_BuffHealthBonus, _BuffMovementSpeedBonus, _BuffShieldBonus);
}

void PaladinCustomCreatureBehavior::ProcessBuffState(double delta) {
    _BuffTimer += delta;
    if (_BuffTimer < _BuffCooldown) return;
    // The flag is shared by all paladins and cleared before the call, so the tutorial is asked for
    // once per process, at the first pulse that grants a shield.
    if (_CheckShieldTutorial && _BuffShieldBonus > 0) {
        _CheckShieldTutorial = false;
        Global::Meta().ShowTutorial(ShieldTutorial);
    }
    // Subtracting keeps the overshoot: a timer at 2.05 with a cooldown of 2 starts the next wait
    // at 0.05.
    _BuffTimer -= _BuffCooldown;
    GameScene* scene = GameScene::Instance();
    if (!scene) return;
    // This mode neither reads nor fills the list, so a creature that stays in the radius is buffed
    // again by each pulse.
    if (_BuffEveryoneMode) {
        const Engine::Vector2 at = GetObjectivePosition();
        BuffSpellCircle::Create(at, _BuffRadius);
        for (Creature* c : scene->GetCreaturesInRadius(at, _BuffRadius)) Buff(*c);
        GameScene::PlayGameSfx(BuffSoundPath);
        ++_CreaturesBuffed;
    } else {
        // Dead entries go first, so the list does not carry them from pulse to pulse and the
        // sorted ids below stay few.
        std::erase_if(_BuffBlacklist, [](const CreatureRef& r) { return !r.IsAlive(); });
        // At most the whole field and the paladin: room for it once, not by doubling (on a full
        // field the doublings alone touched some 650 KB).
        if (const std::size_t most = scene->creatures.Size() + 1; _BuffBlacklist.capacity() < most) _BuffBlacklist.reserve(most);
        const std::vector<Creature*> picked = scene->GetRandomCreatures(1, _BuffBlacklist);
        // With nobody left to pick, the pulse is not counted, so the paladin stays at this stop
        // until enough later pulses find a creature.
        if (picked.empty()) return;
        Creature* chosen = picked.front();
        GameScene::PlayGameSfx(BuffSoundPath);
        Buff(*chosen);
        BuffSpellCircle::Create(chosen->GetGlobalPosition(), _BuffRadius);
        // Listed before the ids are gathered, or the radius search below would find the chosen
        // creature and buff it a second time.
        _BuffBlacklist.emplace_back(chosen);
        // Counts pulses, not creatures: one pulse may buff a whole crowd and still adds 1.
        ++_CreaturesBuffed;
        // The list's lease ids, sorted once per pulse: a pulse on a full field meets thousands of
        // creatures, and a walk of the list for each of them was quadratic. The creatures found
        // are distinct, so those added during the loop need no look-up.
        std::vector<std::int64_t> listed;
        listed.reserve(_BuffBlacklist.size());
        for (const CreatureRef& r : _BuffBlacklist) listed.push_back(r.Id());
        std::ranges::sort(listed);
        for (Creature* c : scene->GetCreaturesInRadius(chosen->GetGlobalPosition(), _BuffRadius)) {
            if (std::ranges::binary_search(listed, c->Id)) continue;
            Buff(*c);
            _BuffBlacklist.emplace_back(c);
        }
    }
    // The limit doubles after each stop: 10 pulses at a 2 second cooldown hold the paladin for
    // about 20 seconds, the next 20 for about 40. Timer and count start from zero there.
    if (_CreaturesBuffed >= _MaxCreaturesToBuff) {
        ReleaseBlacklist();
        _BuffTimer = 0.0;
        _CreaturesBuffed = 0;
        _MaxCreaturesToBuff *= 2;
        SetPaladinState(PaladinBehaviorState::Moving);
        // Steers toward the target that MoveToNextPosition stored on arrival.
        if (Creature* paladin = Parent()) paladin->RecalculateDirectionSpeed(_TargetPosition);
    }
}

// Needs no state set beforehand, since it enters Attacking by itself. The cooldown runs only
// between channels: while one is under way the call goes straight to AdvanceAttackChannel.
bool PaladinCustomCreatureBehavior::Attack(double delta) {
    if (_PaladinState != PaladinBehaviorState::Attacking) SetPaladinState(PaladinBehaviorState::Attacking);
    if (_IsChannelingAttack) return AdvanceAttackChannel(delta);
    _AttackTimer += delta;
    if (_AttackTimer >= _AttackCooldown) {
        SetState(CreatureState::Channeling);
        _AttackTimer = 0.0;
        _AttackChannelingTimer = 0.0;
        _IsChannelingAttack = true;
    }
    return true;
}

// Returns true while the channel goes on and false in the one call that ends it.
bool PaladinCustomCreatureBehavior::AdvanceAttackChannel(double delta) {
    _AttackChannelingTimer += delta;
    if (_AttackChannelingTimer < _AttackChannelingTimeSeconds) return true;
    _IsChannelingAttack = false;
    Creature* paladin = Parent();
    // With 1000 maximum health the damage becomes 490, so two blows take 98 % of it; a super boss
    // gets the full 1000. Without an objective the old damage stays.
    if (InfinitePowerSource* objective = GetObjective(); objective && paladin)
        paladin->Damage = objective->MaxHealth * (IsSuperBoss ? 1.0 : 0.49);
    SetState(CreatureState::Attacking);
    Defer([](CustomCreatureBehavior& self) {
        static_cast<PaladinCustomCreatureBehavior&>(self)._AttackChannelingTimer = 0.0;
    });
    return false;
}

void PaladinCustomCreatureBehavior::SaveState(Engine::BinaryWriter& file) const {
    file.WriteBool(IsSuperBoss);
    file.WriteBool(_IsChannelingAttack);
    file.WriteBool(_BuffEveryoneMode);
    file.WriteU8(static_cast<std::uint8_t>(CurrentPathIdx));
    // The unset index -1 has no place in an unsigned byte, so NoCorner stands for it and LoadState
    // turns it back.
    file.WriteU8(_TargetCornerIdx < 0 ? NoCorner : static_cast<std::uint8_t>(_TargetCornerIdx));
    file.WriteFloat(_TargetPosition.x);
    file.WriteFloat(_TargetPosition.y);
    file.WriteFloat(static_cast<float>(_BuffTimer));
    file.WriteFloat(static_cast<float>(_BuffCooldown));
    file.WriteFloat(static_cast<float>(_BuffRadius));
    file.WriteU32(static_cast<std::uint32_t>(_CreaturesBuffed));
    file.WriteU32(static_cast<std::uint32_t>(_MaxCreaturesToBuff));
    for (double v : {_AttackTimer, _AttackCooldown, _AttackChannelingTimer, _AttackChannelingTimeSeconds, _BuffHealthBonus,
                     _BuffMovementSpeedBonus})
        file.WriteFloat(static_cast<float>(v));
    file.WriteU8(static_cast<std::uint8_t>(_BuffShieldBonus));
    file.WriteU8(static_cast<std::uint8_t>(_PaladinState));
    // The count is a single byte, so points past the 255th are not written.
    const std::size_t n = std::min<std::size_t>(PathToObjective.size(), 255);
    file.WriteU8(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        file.WriteFloat(PathToObjective[i].x);
        file.WriteFloat(PathToObjective[i].y);
    }
}

// Nothing is assigned until the whole block, path included, has been read and checked, so a
// refused block leaves the behaviour unchanged. The reading order must match SaveState exactly.
Engine::ErrorCode PaladinCustomCreatureBehavior::LoadState(Engine::BinaryReader& file) {
    const auto fail = [](const char* why) {
        Logger().Error("LoadState: the paladin's block {}", why);
        return Engine::ErrorCode::InvalidData;
    };
    const bool superBoss = file.ReadBool();
    const bool channeling = file.ReadBool();
    const bool everyone = file.ReadBool();
    const std::uint8_t pathIdx = file.ReadU8();
    const std::uint8_t corner = file.ReadU8();
    const float tx = file.ReadFloat(), ty = file.ReadFloat();
    const float buffTimer = file.ReadFloat(), buffCooldown = file.ReadFloat(), radius = file.ReadFloat();
    const std::uint32_t buffed = file.ReadU32(), maxBuffed = file.ReadU32();
    float reals[6];
    for (float& r : reals) r = file.ReadFloat();
    const std::uint8_t shield = file.ReadU8();
    const std::uint8_t state = file.ReadU8();
    const std::uint8_t count = file.ReadU8();
    if (file.HasFailed()) return fail("is cut short");
    if (corner > 3 && corner != NoCorner) return fail("holds a corner above 3");
    if (state > 3) return fail("holds a state above 3");
    // A point takes two floats, so 5 points need 40 more bytes. Checked before the path is
    // allocated and read.
    if (static_cast<std::size_t>(count) * 8 > file.GetLength() - file.GetPosition()) return fail("holds a path longer than its bytes");
    std::vector<Engine::Vector2> path(count);
    for (Engine::Vector2& p : path) {
        p.x = file.ReadFloat();
        p.y = file.ReadFloat();
    }
    bool finite = std::isfinite(tx) && std::isfinite(ty) && std::isfinite(buffTimer) && std::isfinite(buffCooldown) &&
                  std::isfinite(radius);
    for (float r : reals) finite = finite && std::isfinite(r);
    for (Engine::Vector2 p : path) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    if (file.HasFailed() || !finite) return fail("holds an invalid value");

    IsSuperBoss = superBoss;
    _IsChannelingAttack = channeling;
    _BuffEveryoneMode = everyone;
    CurrentPathIdx = pathIdx;
    _TargetCornerIdx = corner == NoCorner ? -1 : corner;
    _TargetPosition = {tx, ty};
    _BuffTimer = buffTimer;
    _BuffCooldown = buffCooldown;
    _BuffRadius = radius;
    _CreaturesBuffed = buffed;
    _MaxCreaturesToBuff = maxBuffed;
    _AttackTimer = reals[0];
    _AttackCooldown = reals[1];
    _AttackChannelingTimer = reals[2];
    _AttackChannelingTimeSeconds = reals[3];
    _BuffHealthBonus = reals[4];
    _BuffMovementSpeedBonus = reals[5];
    _BuffShieldBonus = shield;
    PathToObjective = std::move(path);
    ReleaseBlacklist();
    // Constants of the scaling, which a restored creature does not run again.
    if (Creature* paladin = Parent()) {
        paladin->Weight = Weight;
        paladin->MoveSpeed = std::min(paladin->MoveSpeed, MaxMovementSpeed);
    }
    // Comes after the fields are set because the change may recalculate the creature's direction.
    // A saved Waiting changes nothing on a fresh behaviour, and Update then plans a path.
    SetPaladinState(static_cast<PaladinBehaviorState>(state));
    MarkRestored();
    return Engine::ErrorCode::Ok;
}
