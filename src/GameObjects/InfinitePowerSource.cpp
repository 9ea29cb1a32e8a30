/*
 * Holds the objective that creatures attack: its health, shield, armour and lives, its bars and
 * sounds, and its end. Damage and healing both go through InflictDamage, which applies immunity,
 * relics, armour and shield before health, then tries RunDeathPrevention and emits Killed if
 * nothing saves it. PlayDyingAnimation starts a countdown that Process carries on to
 * StartFinalExplosion. Signals from upgrades, relics, settings and pause keep the derived values
 * current. BuildParts has to follow construction, because the constructor makes no child nodes.
 */
#include "GameObjects/InfinitePowerSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Canvas/Animation.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/SpriteFrames.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Physics/Shape2D.h"
#include "Engine/Physics/StaticBody2D.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Items/PhoenixNova.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Cheats.h"
#include "Global/Collision.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Upgrades/Custom/CloakUpgrade.h"
#include "Global/Upgrades/Custom/CoreHealthUpgrade.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/Effects/DamageFlash.h"
#include "Util/GameTimer.h"

namespace {
const Log& Logger() {
    static const Log log("InfinitePowerSource");
    return log;
}

constexpr float BarWidth = 96.0f, BarHeight = 8.0f;
constexpr float BodyRadius = 40.0f;
constexpr const char* WarningSounds[3] = {"Resources/SoundEffects/HealthWarning1.wav", "Resources/SoundEffects/HealthWarning2.wav",
                                          "Resources/SoundEffects/HealthWarning3.wav"};
constexpr const char* ExplodingSoundPath = "Resources/SoundEffects/CoreExploding.wav";
constexpr const char* FinalExplosionPath = "Resources/SoundEffects/CoreFinalExplosion.wav";
const Engine::Color Lime(0.196f, 0.804f, 0.196f, 1.0f);

// The player belongs to the parent node; the pointer returned is only for later use and must not
// be deleted.
Engine::AudioStreamPlayer* Sound(Engine::Node& parent, const char* name, const char* path) {
    auto* player = parent.AddNew<Engine::AudioStreamPlayer>(name);
    player->SetStream(Global::Resources().GetAs<Engine::AudioStream>(path));
    return player;
}

// The life-regeneration boon's value and the extra-life boon's lives at the bought level (none
// bought yet: 0).
double LifeRegenBoonValue() {
    const Boon* boon = BoonDb::GetBoon("life_regen");
    return boon ? static_cast<double>(boon->GetIValue()) : 0.0;
}
std::int64_t ExtraLifeBoonLives() {
    const Boon* boon = BoonDb::GetBoon("extra_life");
    return boon ? std::min<std::int64_t>(boon->GetIValue(), 1) : 0;
}

std::unique_ptr<Engine::Node> BuildObjective() {
    auto objective = std::make_unique<InfinitePowerSource>();
    objective->BuildParts();
    return objective;
}
CLATTERMOOR_REGISTER_LAYOUT(InfinitePowerSource::LayoutPath, BuildObjective);

bool Finite(float v) { return std::isfinite(v); }
} // namespace

InfinitePowerSource::InfinitePowerSource() : Engine::AnimatedSprite2D("InfinitePowerSource") {
    SetZIndex(Global::Z_InfPowerSource);
    // The map draws the source itself; the sprite's animations carry its state.
    static const std::shared_ptr<Engine::SpriteFrames> frames = [] {
        auto f = std::make_shared<Engine::SpriteFrames>();
        for (const char* name : {"idle", "working", "destroyed"}) {
            f->AddAnimation(name);
            f->AddFrame(name, nullptr);
        }
        // Without a loop, the sprite stays on its final state after the explosion instead of
        // starting over.
        f->SetAnimationLoop("destroyed", false);
        return f;
    }();
    SetSpriteFrames(frames);
    SetAnimation("idle");
    SetProcess(true);
}

InfinitePowerSource::~InfinitePowerSource() = default;

std::unique_ptr<InfinitePowerSource> InfinitePowerSource::Create() {
    auto objective = std::make_unique<InfinitePowerSource>();
    objective->BuildParts();
    return objective;
}

// Run once for each new object, as both Create and the layout builder do. Until then the part
// pointers are unset, which is why the methods below test them before use.
void InfinitePowerSource::BuildParts() {
    _AnimationPlayer = AddNew<Engine::AnimationPlayer>("AnimationPlayer");
    DamageFlash::AddAnimations(*_AnimationPlayer);
    auto dead = std::make_shared<Engine::Animation>(DyingSeconds, false);
    const int dim = dead->AddValueTrack(".:self_modulate");
    dead->InsertKey(dim, 0.0, Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    dead->InsertKey(dim, DyingSeconds, Engine::Color(0.35f, 0.3f, 0.3f, 1.0f));
    _AnimationPlayer->AddAnimation("dead", dead);

    _HealthBar = AddNew<Engine::ProgressBar>("HealthBar");
    // The fill style is kept as a member so that RefreshHealthBar can recolour it in place.
    _HealthFill = std::make_shared<Engine::StyleBoxFlat>(HealthRatioToColor(Health, MaxHealth));
    _HealthBar->AddThemeStyleboxOverride("background", std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.1f, 0.1f, 0.1f, 0.8f)));
    _HealthBar->AddThemeStyleboxOverride("fill", _HealthFill);
    _HealthBar->SetShowPercentage(false);
    _HealthBar->SetPosition({-BarWidth / 2.0f, BodyRadius + 8.0f});
    _HealthBar->SetSize({BarWidth, BarHeight});
    _HealthBar->SetMax(MaxHealth);
    _HealthBar->SetValue(Health);
    _HealthBar->SetVisible(false);

    _ShieldBar = AddNew<Engine::ProgressBar>("ShieldBar");
    _ShieldFill = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.55f, 0.8f, 1.0f, 1.0f));
    // The shield bar lies exactly over the health bar, so its background is fully transparent and
    // the health shows through where there is no shield.
    _ShieldBar->AddThemeStyleboxOverride("background", std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f)));
    _ShieldBar->AddThemeStyleboxOverride("fill", _ShieldFill);
    _ShieldBar->SetShowPercentage(false);
    _ShieldBar->SetPosition({-BarWidth / 2.0f, BodyRadius + 8.0f});
    _ShieldBar->SetSize({BarWidth, BarHeight});
    _ShieldBar->SetMax(MaxHealth);
    _ShieldBar->SetVisible(false);

    _RegenTimer = AddNew<GameTimer>("RegenTimer");
    // One tick a second makes the regeneration value an amount of health per second.
    _RegenTimer->wait_time = 1.0;
    _RegenTimer->autostart = true;
    _RegenTimer->timeout.Connect(this, &InfinitePowerSource::_OnRegenTimerTimeout);

    _BlackSmoke = AddNew<Engine::CpuParticles2D>("BlackSmokeEmitter");
    _BlackSmoke->SetEmitting(false);

    _Explosion = AddNew<Engine::AnimatedSprite2D>("Explosion");
    {
        auto frames = std::make_shared<Engine::SpriteFrames>();
        frames->AddAnimation("explode");
        frames->SetAnimationLoop("explode", false);
        frames->SetAnimationSpeed("explode", 12.0f);
        for (int i = 0; i < 8; ++i) frames->AddFrame("explode", nullptr);
        _Explosion->SetSpriteFrames(frames);
        _Explosion->SetAnimation("explode");
    }
    _Explosion->SetVisible(false);
    _Explosion->AnimationFinished.Connect(this, [this] { _Explosion->SetVisible(false); });

    _ExplodingSound = Sound(*this, "ExplodingSound", ExplodingSoundPath);
    _ExplodingSound->Finished.Connect(this, &InfinitePowerSource::_OnExplodingSoundFinished);
    _FinalExplosion = Sound(*this, "FinalExplosion", FinalExplosionPath);
    for (int i = 0; i < 3; ++i) _HealthWarnings[i] = Sound(*this, i == 0 ? "HealthWarning1" : i == 1 ? "HealthWarning2" : "HealthWarning3", WarningSounds[i]);

    // What the creatures bump into.
    auto* body = AddNew<Engine::StaticBody2D>("StaticBody2D");
    body->SetCollisionLayer(Collision::Bit(Collision::Objective));
    // The empty mask means the body looks for no collisions itself; creatures find it through its
    // layer.
    body->SetCollisionMask(0);
    body->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(BodyRadius));
}

// ---------------------------------------------------------------------------------------
// World

void InfinitePowerSource::EnterTree() {
    // Each connection below is tested first, so entering the tree again does not connect a handler
    // twice and run it twice for one signal.
    Engine::AnimatedSprite2D::EnterTree();
    CoreHealthUpgrade& core = Upgrades::CoreHealth();
    if (!core.Upgraded.IsConnected(this, &InfinitePowerSource::_OnCoreHealthUpgraded))
        core.Upgraded.Connect(this, &InfinitePowerSource::_OnCoreHealthUpgraded);
    CloakUpgrade& cloak = Upgrades::Cloak();
    if (!cloak.Upgraded.IsConnected(this, &InfinitePowerSource::_OnCloakUpgraded))
        cloak.Upgraded.Connect(this, &InfinitePowerSource::_OnCloakUpgraded);
    if (Game* game = Game::Instance(); game && !game->PauseToggled.IsConnected(this, &InfinitePowerSource::_OnPauseToggled))
        game->PauseToggled.Connect(this, &InfinitePowerSource::_OnPauseToggled);
    GameConfig& config = Global::Config();
    if (!config.ConfigUpdated.IsConnected(this, &InfinitePowerSource::_OnConfigUpdated))
        config.ConfigUpdated.Connect(this, &InfinitePowerSource::_OnConfigUpdated);
    _OnConfigUpdated();
    SetModulate(Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    Play("idle");
    // The source's own z index is subtracted because a child's index is added to its parent's; the
    // bar ends up at Z_HealthBar, with the shield bar one above it.
    if (_HealthBar) _HealthBar->SetZIndex(Global::Z_HealthBar - Global::Z_InfPowerSource);
    if (_ShieldBar) _ShieldBar->SetZIndex(Global::Z_HealthBar + 1 - Global::Z_InfPowerSource);
    // The match and its relic bar are there at the end of the frame.
    Engine::CallDeferred([self = Engine::WeakRef<InfinitePowerSource>(this)] {
        InfinitePowerSource* objective = self.Get();
        // The object may have been freed or taken out of the tree between the call and the end of
        // the frame, so both are checked.
        if (!objective || !objective->IsInsideTree()) return;
        if (GameScene* scene = GameScene::Instance();
            scene && !scene->GameStarted.IsConnected(objective, &InfinitePowerSource::_OnGameStarted))
            scene->GameStarted.Connect(objective, &InfinitePowerSource::_OnGameStarted);
        if (RelicManager* relics = Global::Relics();
            relics && !relics->RelicsChanged.IsConnected(objective, &InfinitePowerSource::_OnRelicsChanged))
            relics->RelicsChanged.Connect(objective, &InfinitePowerSource::_OnRelicsChanged);
        // Called once by hand to pick up relics that were already owned before the signal was
        // connected.
        objective->_OnRelicsChanged();
    });
}

void InfinitePowerSource::ExitTree() {
    Upgrades::CoreHealth().Upgraded.DisconnectReceiver(this);
    Upgrades::Cloak().Upgraded.DisconnectReceiver(this);
    Global::Config().ConfigUpdated.DisconnectReceiver(this);
    if (Game* game = Game::Instance()) game->PauseToggled.DisconnectReceiver(this);
    Engine::AnimatedSprite2D::ExitTree();
}

void InfinitePowerSource::Process(double delta) {
    Engine::AnimatedSprite2D::Process(delta);
    // 1.
    if (IsImmune) {
        // Runs the immunity down and ends it at exactly zero, so a later MakeImmune adds to a
        // clean 0 and not to a negative rest.
        ImmunityTimeLeft -= delta;
        if (ImmunityTimeLeft <= 0.0) {
            ImmunityTimeLeft = 0.0;
            IsImmune = false;
        }
    }
    // 2.
    std::erase_if(_NearbyCreatures, [](const CreatureRef& ref) { return !ref.IsAlive(); });
    // 3.
    std::int64_t stacks = 0;
    // The timer runs only while the relic is held. Each time it ends, one point of shield is added
    // and the wait is set again, shorter by one reduction for each stack after the first: three
    // stacks take off two reductions.
    if (Guard("living_walls", &stacks)) {
        LivingWallsTimeLeft -= delta;
        if (LivingWallsTimeLeft <= 0.0) {
            SetShield(Shield + 1.0);
            LivingWallsTimeLeft = c_LivingWallsShieldEverySeconds -
                                c_LivingWallsShieldEverySecondsReductionPerCount * static_cast<double>(std::max<std::int64_t>(stacks, 1) - 1);
        }
    }
    // The dying sequence's last step.
    if (_DyingTimer >= 0.0) {
        // A negative timer means that no dying sequence is running. StartFinalExplosion sets it to
        // -1, so the explosion starts once.
        _DyingTimer -= delta;
        if (_DyingTimer < 0.0) StartFinalExplosion();
    }
}

// ---------------------------------------------------------------------------------------
// Relics

const ObjectiveGuardRelic* InfinitePowerSource::Guard(const char* key, std::int64_t* count) const {
    // Gives null when there is no relic manager, the relic is not held, or it is of another type;
    // count is then left untouched, so callers give it a starting value.
    const RelicManager* relics = Global::Relics();
    const Relic* relic = relics ? relics->GetRelicByKey(key) : nullptr;
    const auto* guard = dynamic_cast<const ObjectiveGuardRelic*>(relic);
    if (guard && count) *count = relic->Count;
    return guard;
}

ObjectiveGuardRelic* InfinitePowerSource::TemporalBuffer() const {
    return const_cast<ObjectiveGuardRelic*>(Guard("temporal_buffer"));
}

void InfinitePowerSource::_OnRelicsChanged() {
    const ObjectiveGuardRelic* fortification = Guard("fortification");
    const ObjectiveGuardRelic* thorns = Guard("thorns");
    // Armour and reflection are worked out from scratch each time, so repeated signals do not add
    // up, and a lost relic takes its share with it.
    Armor = (fortification ? fortification->GetDamageReduction() : 0) + (thorns ? thorns->GetArmor() : 0);
    DamageReflect = thorns ? thorns->GetDamageReturn() : 0.0;
    RefreshShieldBar();
}

// ---------------------------------------------------------------------------------------
// Intake

bool InfinitePowerSource::InflictDamage(double amount, Creature* source) {
    // 1-3.
    if (_IsExploding) return true;
    // The result tells whether the source is dead, so a burning one answers true above. NaN is
    // dropped here, as it would pass through every comparison below and stay in Health for good.
    if (std::isnan(amount)) return !IsAlive();
    // Immunity stops damage but lets healing, a negative amount, through. It is tested before the
    // temporal buffer, so no stack is used up on a hit that would do nothing anyway.
    if (IsImmune && amount > 0.0) return false;
    if (amount > 0.0) {
        if (ObjectiveGuardRelic* buffer = TemporalBuffer(); buffer && buffer->ConsumeOneStack()) {
            _LastHitNullified = true;
            return false;
        }
    }
    // 4-6.
    _LastHitNullified = false;
    // Armour never takes a hit below 1: 10 against armour 3 leaves 7, and 2 against armour 5
    // leaves 1. The shield works on what is left, so with 4 shield the 7 becomes 3 to health.
    if (amount > 0.0) amount = std::max(1.0, amount - static_cast<double>(Armor));
    if (amount >= 0.0) {
        amount = ReduceDamageAmountByShield(amount);
        // A hit that the shield takes whole ends here, without warnings, reflection or the
        // Attacked signal. An amount of zero ends here too.
        if (amount <= 0.0) return false;
    }
    // 7, 8.
    const bool wasAlive = IsAlive();
    // Subtracting a negative amount heals, up to MaxHealth: 90 of 100 with an amount of -20
    // becomes 100, not 110.
    Health = std::min(Health - amount, MaxHealth);
    RefreshHealthBar();
    // 9.
    bool dead = Health <= 0.0;
    // Death is handled only on the step from alive to dead, so further hits on a dead source do
    // not spend extra lives or call the handlers again.
    if (dead && wasAlive) {
        if (RunDeathPrevention()) {
            dead = false;
            RefreshHealthBar();
        } else if (!_KilledEmitted) {
            // The flag keeps Killed to one emission for this object, even if its health should
            // rise above zero and fall again.
            _KilledEmitted = true;
            Killed.Emit();
        }
    } else if (!dead && amount > 0.0) {
        RunHealthWarnings();
    }
    // 10.
    if (!dead && source) {
        // Reached only when the source survives. The creature is listed once, however often it
        // hits.
        const CreatureRef ref(source);
        if (std::find(_NearbyCreatures.begin(), _NearbyCreatures.end(), ref) == _NearbyCreatures.end())
            _NearbyCreatures.push_back(ref);
        if (DamageReflect > 0.0) {
            // Reflection works on what got past armour and shield, not on the raw hit: if 3 of 10
            // reached health and DamageReflect is 0.5, the attacker takes 1.5.
            const double back = amount * DamageReflect;
            source->InflictDamage(back, false, {}, ThornsSource, false);
            GameScene::ShowDamageNumbers(ref, GameScene::DamageSource::Ally, back, false, false, Lime);
        }
        Attacked.Emit(source);
    }
    return dead;
}

double InfinitePowerSource::ReduceDamageAmountByShield(double amount) {
    if (amount <= 0.0 || Shield <= 0.0) return amount;
    // The shield takes as much as it can and the rest is returned: 7 against a shield of 4 empties
    // it and returns 3.
    const double blocked = std::min(amount, Shield);
    Shield -= blocked;
    RefreshShieldBar();
    return amount - blocked;
}

void InfinitePowerSource::SetHealth(double amount) {
    if (std::isnan(amount)) return;
    // The floor of 1 means this setter cannot kill; only InflictDamage can. The inner max keeps
    // the upper bound from dropping below the lower one, which std::clamp does not allow. NaN is
    // turned away first, since clamp would let it through.
    Health = std::clamp(amount, 1.0, std::max(1.0, MaxHealth));
    RefreshHealthBar();
}

void InfinitePowerSource::SetShield(double amount) {
    if (std::isnan(amount)) return;
    Shield = std::clamp(amount, 0.0, std::max(0.0, MaxHealth));
    RefreshShieldBar();
}

void InfinitePowerSource::MakeImmune(double seconds) {
    if (!std::isfinite(seconds)) return;
    // Time adds up: 3 s on top of 2 s left makes 5 s. A negative value shortens it, and an
    // infinite one is refused because it would never run out.
    ImmunityTimeLeft += seconds;
    IsImmune = ImmunityTimeLeft > 0.0;
}

bool InfinitePowerSource::WasLastHitNullified() {
    const bool nullified = _LastHitNullified;
    // Reading the flag clears it, so one nullified hit is reported to one caller.
    _LastHitNullified = false;
    return nullified;
}

// Tries handlers, extra lives and the immunity cheat in that order and stops at the first that
// works, so a life is not spent when a handler has already saved the source. InflictDamage calls
// it with Health at or below zero.
bool InfinitePowerSource::RunDeathPrevention() {
    // 1. A copy: a handler may unregister itself (or another) while it runs.
    const std::vector<Handler> handlers = _OnDeathHandlers;
    for (const Handler& h : handlers) {
        // The copy may still hold a handler that an earlier one has just removed; looking its id
        // up in the live list keeps it from being called.
        const bool still = std::any_of(_OnDeathHandlers.begin(), _OnDeathHandlers.end(), [&](const Handler& r) { return r.id == h.id; });
        if (!still || !h.call) continue;
        if (h.call()) {
            // A handler may answer true without restoring health; 1 point then keeps the source
            // from counting as dead.
            if (Health <= 0.0) Health = 1.0;
            GameScene::ShowDeathPrevented();
            DeathPrevented.Emit();
            return true;
        }
    }
    // 2.
    if (ExtraLives > 0) {
        // An extra life brings back half of the maximum health and a spell of immunity, so the
        // same crowd of attackers cannot kill the source again at once.
        --ExtraLives;
        Health = MaxHealth * 0.5;
        MakeImmune(ExtraLifeImmuneSeconds);
        GameScene::ShowDeathPrevented();
        DeathPrevented.Emit();
        return true;
    }
    // 3.
    if (Cheats::Immunity) {
        Health = MaxHealth;
        // The nova's ring; its push and damage come with the phoenix-feather relic.
        if (!_ImmunityNova.IsUsable()) _ImmunityNova = PhoenixNova::Create(GetGlobalPosition());
        DeathPrevented.Emit();
        return true;
    }
    return false;
}

int InfinitePowerSource::RegisterOnDeathHandler(DeathHandler handler, int priority) {
    if (!handler) {
        Logger().Error("RegisterOnDeathHandler: Invalid handler specified (null)");
        return 0;
    }
    const int id = _NextHandlerId++;
    // Highest priority first; a new handler goes after those of its priority.
    auto at = std::find_if(_OnDeathHandlers.begin(), _OnDeathHandlers.end(), [priority](const Handler& h) { return h.priority < priority; });
    // With priorities 10, 5, 5 in the list, a new 7 goes in after the 10 and a new 5 goes to the
    // end. The returned id is the token that UnregisterOnDeathHandler takes; 0 stands for a
    // refused handler.
    _OnDeathHandlers.insert(at, Handler{id, priority, std::move(handler)});
    return id;
}

void InfinitePowerSource::UnregisterOnDeathHandler(int token) {
    std::erase_if(_OnDeathHandlers, [token](const Handler& h) { return h.id == token; });
}

// ---------------------------------------------------------------------------------------
// Warnings, bars, flash

void InfinitePowerSource::PlayWarning(int index) {
    const double t = GameVars::ElapsedTimeSeconds;
    // The cooldown is measured in run time and stretched by the time scale: at double speed, twice
    // as many run seconds must pass before the same warning sounds again.
    if (t < _WarningLastPlayed[index] + c_WarningCooldown * (GetTree() ? GetTree()->GetTimeScale() : 1.0)) return;
    _WarningLastPlayed[index] = t;
    if (_HealthWarnings[index]) _HealthWarnings[index]->Play();
}

void InfinitePowerSource::RunHealthWarnings() {
    // Each threshold warns once when health falls below it and is armed again by a hit that leaves
    // health at or above it. The lowest band is tested first and returns, so a single hit that
    // drops health from full to the bottom plays only that warning and leaves the other two armed.
    if (!_PlayWarningSounds || MaxHealth <= 0.0) return;
    const double r = Health / MaxHealth;
    if (r <= 0.0) return;
    if (r < c_WarningThresholdLow) {
        if (_WarningArmed[2]) PlayWarning(2);
        _WarningArmed[2] = false;
        return;
    }
    _WarningArmed[2] = true;
    if (r < c_WarningThresholdMedium) {
        if (_WarningArmed[1]) PlayWarning(1);
        _WarningArmed[1] = false;
        return;
    }
    _WarningArmed[1] = true;
    if (r < c_WarningThresholdHigh) {
        if (_WarningArmed[0]) PlayWarning(0);
        _WarningArmed[0] = false;
    } else {
        _WarningArmed[0] = true;
    }
}

void InfinitePowerSource::RefreshHealthBar() {
    if (!_HealthBar) return;
    _HealthBar->SetMax(MaxHealth);
    _HealthBar->SetValue(Health);
    // The bar shows only while health is missing, and stays hidden once the dying sequence has
    // begun.
    _HealthBar->SetVisible(Health < MaxHealth && !_IsExploding);
    if (_HealthFill) _HealthFill->SetBgColor(HealthRatioToColor(Health, MaxHealth));
}

void InfinitePowerSource::RefreshShieldBar() {
    if (!_ShieldBar) return;
    _ShieldBar->SetMax(MaxHealth);
    _ShieldBar->SetValue(Shield);
    const ObjectiveGuardRelic* walls = Guard("living_walls");
    if (!walls) return;
    const float width = _HealthBar ? _HealthBar->GetSize().x : BarWidth;
    // The bar's width is the relic's share of the health bar's width, so a full shield fills that
    // part and not the whole.
    _ShieldBar->SetSize({width * static_cast<float>(walls->ShieldAmount()), _ShieldBar->GetSize().y});
    _ShieldBar->SetVisible(Shield > 0.0);
    // The right edge gets a border only when the shield is at its maximum, compared with a small
    // tolerance because both are floating-point values.
    if (_ShieldFill) _ShieldFill->SetBorderWidth(Engine::SideRight, std::abs(Shield - _ShieldBar->GetMax()) < 1e-6 ? 1.0f : 0.0f);
}

Engine::Color InfinitePowerSource::HealthRatioToColor(double health, double maxHealth) {
    const double ratio = health / maxHealth;
    // Green from 0.6 up, yellow from 0.25 up to 0.6, red for the rest: 60 of 100 is green, 59 is
    // yellow, 24 is red.
    if (ratio >= 0.6 && ratio <= 1.0) return {0.0f, 1.0f, 0.0f, 1.0f};
    if (ratio >= 0.25 && ratio < 0.6) return {1.0f, 1.0f, 0.0f, 1.0f};
    return {1.0f, 0.0f, 0.0f, 1.0f};
}

void InfinitePowerSource::PlayDamageFlash(double intensity, bool critical) {
    if (_AnimationPlayer) DamageFlash::Play(*_AnimationPlayer, intensity, critical);
}

// ---------------------------------------------------------------------------------------
// Upgrades, boons, settings, pause

void InfinitePowerSource::_OnCoreHealthUpgraded() {
    const double bonus = GameVars::CoreBonusMaxHealth;
    // The signal can come without any change to the bonus; nothing is done then.
    if (std::abs(bonus - _LastBonusMaxHealth) < 1e-6) return;
    MaxHealth = c_BaseMaxHealth + bonus;
    // Only the difference to the last bonus is added, so damage already taken stays: going from a
    // bonus of 20 to 50 raises maximum and current health by 30 each.
    Health += bonus - _LastBonusMaxHealth;
    _LastBonusMaxHealth = bonus;
    RefreshHealthBar();
    RefreshShieldBar();
    const double r = MaxHealth > 0.0 ? Health / MaxHealth : 0.0;
    // The same health is now another share of the maximum, so the warnings are armed anew to
    // match, without a sound.
    _WarningArmed[0] = r >= c_WarningThresholdHigh;
    _WarningArmed[1] = r >= c_WarningThresholdMedium;
    _WarningArmed[2] = r >= c_WarningThresholdLow;
}

void InfinitePowerSource::_OnCloakUpgraded() {
    Engine::Color m = GetSelfModulate();
    // Transparency grows at twice the upgrade's value: 0.25 gives an alpha of 0.5, and 0.5 or more
    // makes the sprite invisible. The colour channels are kept.
    m.a = static_cast<float>(std::clamp(1.0 - 2.0 * Upgrades::Cloak().Value, 0.0, 1.0));
    SetSelfModulate(m);
}

void InfinitePowerSource::_OnGameStarted() {
    // The boon's value is spread over five one-second ticks: a value of 5 adds 1 health per tick.
    // Both lines add to what is there, so each GameStarted signal grants the bonuses again.
    GameVars::CoreBonusHealthRegeneration += LifeRegenBoonValue() / 5.0;
    ExtraLives += ExtraLifeBoonLives();
}

void InfinitePowerSource::_OnRegenTimerTimeout() {
    const double regen = GameVars::CoreBonusHealthRegeneration;
    if (std::abs(regen) < 1e-9) return;
    // Healing is sent as negative damage, which passes immunity, armour and shield and stops at
    // MaxHealth. No creature is given, so nothing is reflected.
    InflictDamage(-regen);
}

void InfinitePowerSource::_OnConfigUpdated() {
    const GameConfig& config = Global::Config();
    double volume = config.GetInGameSFXVolume();
    // An in-game volume of zero or less falls back to the general effects volume; the source is
    // muted only when that is zero too.
    if (volume <= 0.0) volume = config.GetSFXVolume();
    _IsMuted = volume <= 0.0;
    double db = 20.0 * std::log10(volume);
    // The logarithm of a zero volume is not finite. 0 dB is set in its place, and _IsMuted keeps
    // these two sounds from being played. A volume of 0.5 gives about -6 dB.
    if (!std::isfinite(db)) db = 0.0;
    for (Engine::AudioStreamPlayer* player : {_ExplodingSound, _FinalExplosion})
        if (player) player->SetVolumeDb(static_cast<float>(db));
    _PlayWarningSounds = config.GetValue("health_alert", "Gameplay").AsBool(true);
}

void InfinitePowerSource::_OnPauseToggled() {
    if (Game::IsPaused())
        Pause();
    else
        Play("working");
}

void InfinitePowerSource::AfterRunLoaded() {
    // A loaded maximum already contains the bonus. Noting it here makes the next upgrade add just
    // its own difference and not the whole bonus again.
    _LastBonusMaxHealth = GameVars::CoreBonusMaxHealth;
    RefreshHealthBar();
    RefreshShieldBar();
    _OnCloakUpgraded();
}

// ---------------------------------------------------------------------------------------
// Dying

void InfinitePowerSource::PlayDyingAnimation() {
    if (_IsExploding) return;
    // The reset comes before the dying animation so that a damage flash under way does not leave
    // its colours behind.
    if (_AnimationPlayer) _AnimationPlayer->Play("RESET");
    // From here on InflictDamage changes nothing and answers true, and RefreshHealthBar keeps the
    // bar hidden.
    _IsExploding = true;
    if (_HealthBar) _HealthBar->SetVisible(false);
    if (!_IsMuted && _ExplodingSound) _ExplodingSound->Play();
    if (_AnimationPlayer) _AnimationPlayer->Play("dead");
    if (_BlackSmoke) _BlackSmoke->SetEmitting(true);
    _DyingTimer = DyingSeconds;
}

void InfinitePowerSource::StartFinalExplosion() {
    // Set before the sound is stopped, so that _OnExplodingSoundFinished sees the burning as over
    // and does not start the sound again.
    _DyingTimer = -1.0;
    if (_BlackSmoke) _BlackSmoke->SetAmount(3);
    if (!_IsMuted) {
        if (_ExplodingSound) _ExplodingSound->Stop();
        if (_FinalExplosion) _FinalExplosion->Play();
    }
    if (_Explosion) {
        _Explosion->SetVisible(true);
        _Explosion->Play("explode");
    }
    Play("destroyed");
    // The wreck drops to floor level, so things with a higher z index are drawn over it.
    SetZIndex(Global::Z_OnFloor);
}

void InfinitePowerSource::_OnExplodingSoundFinished() {
    // Loops while the source burns, until the final explosion.
    if (!_IsMuted && _IsExploding && _DyingTimer >= 0.0 && _ExplodingSound) _ExplodingSound->Play();
}

// ---------------------------------------------------------------------------------------
// Run save

void InfinitePowerSource::SaveState(Engine::BinaryWriter& file) const {
    // The block is 31 bytes and LoadState must read it in the same order. Doubles are stored as
    // floats, so a restored value can differ slightly from the one saved.
    file.WriteFloat(static_cast<float>(MaxHealth));
    file.WriteFloat(static_cast<float>(Health));
    file.WriteU8(IsImmune ? 1 : 0);
    file.WriteU64(static_cast<std::uint64_t>(std::max<std::int64_t>(Armor, 0)));
    file.WriteFloat(static_cast<float>(Shield));
    file.WriteFloat(static_cast<float>(ImmunityTimeLeft));
    file.WriteFloat(static_cast<float>(LivingWallsTimeLeft));
    // Clamped to what two bytes hold, since a plain cast would wrap: 65536 lives would come back
    // as 0.
    file.WriteU16(static_cast<std::uint16_t>(std::clamp<std::int64_t>(ExtraLives, 0, 65535)));
}

Engine::ErrorCode InfinitePowerSource::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    const float maxHealth = file.ReadFloat();
    const float health = file.ReadFloat();
    const bool immune = file.ReadU8() != 0;
    const std::uint64_t armor = file.ReadU64();
    const float shield = file.ReadFloat();
    const float immuneLeft = file.ReadFloat();
    const float wallsLeft = file.ReadFloat();
    // Blocks written before ExtraLivesVersion end without this field; reading it there would take
    // bytes that belong to whatever follows.
    const std::uint16_t lives = version >= ExtraLivesVersion ? file.ReadU16() : 0;
    if (file.HasFailed()) return Engine::ErrorCode::InvalidData;
    // Nothing has been assigned yet, so a refused block leaves the source unchanged. A maximum of
    // zero is refused as well, because the health ratio divides by it.
    if (!Finite(maxHealth) || !Finite(health) || !Finite(shield) || !Finite(immuneLeft) || !Finite(wallsLeft) || !(maxHealth > 0.0f)) {
        Logger().Error("LoadState: the saved objective holds an invalid value");
        return Engine::ErrorCode::InvalidData;
    }
    // The maximum goes first because SetHealth and SetShield clamp to it: 150 saved health would
    // be cut to 100 while the old maximum of 100 was still in place.
    MaxHealth = maxHealth;
    SetHealth(health);
    IsImmune = immune;
    // The saved number is unsigned, so one too large for the signed field is held at the maximum
    // and does not turn negative.
    Armor = static_cast<std::int64_t>(std::min<std::uint64_t>(armor, static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
    SetShield(shield);
    ImmunityTimeLeft = immuneLeft;
    LivingWallsTimeLeft = wallsLeft;
    // A block without the field keeps the lives the source has now, instead of setting them to 0.
    if (version >= ExtraLivesVersion) ExtraLives = lives;
    AfterRunLoaded();
    return Engine::ErrorCode::Ok;
}
