/*
 * When the attack is ready and creatures are near, Process plays the ring, starts the cooldown and
 * displaces each creature by the stored Strength. Strength depends on both the area and the star
 * level, so it is recalculated after star scaling and once more, deferred, after entering the
 * tree.
 */
#include "GameObjects/Train/Carriages/Pulsing.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/Material.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/ColorRect.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Scenes/GameScripts/GameScene.h"

// Star 0 gives "pbaoe_shockwave_1" and star 7 gives "pbaoe_shockwave_4".
std::string Pulsing::AnimationFor(std::int64_t star_level) {
    return fmt::format("pbaoe_shockwave_{}", std::clamp<std::int64_t>(star_level, 1, ShockwaveBands));
}

Pulsing::Pulsing() : DefensiveCarriage("Pulsing") { SetIsEffectOpacityConfigurable(true); }

// The shell's star level is preferred; the own copy is the fallback without a shell.
std::int64_t Pulsing::StarLevel() const {
    const auto* shell = dynamic_cast<const TrainCarriage*>(GetParent());
    return shell ? shell->StarLevel : _StarLevel;
}

void Pulsing::EnterTree() {
    DefensiveCarriage::EnterTree();
    // Both nodes may be missing: the pull still works, just without a ring.
    _Shockwave = dynamic_cast<Engine::ColorRect*>(FindChild("Shockwave", false));
    _ShockwavePlayer = _Shockwave ? dynamic_cast<Engine::AnimationPlayer*>(_Shockwave->FindChild("AnimationPlayer", false)) : nullptr;
    // Once the shell has put everything in place this frame.
    Engine::CallDeferred([self = Engine::WeakRef<Pulsing>(this)] {
        // The weak reference covers a unit destroyed before the deferred call runs.
        if (Pulsing* unit = self.Get()) unit->CalculateStrength();
    });
}

double Pulsing::CalculateStrength() {
    // With an area of 100 at star 3 this gives 100 x 0.93 x (3.5 + 0.6) = 381.3.
    Strength = AreaOfEffect() * StrengthAreaShare * (PulsingFactor + StrengthPerLevel * static_cast<double>(StarLevel() - 1));
    return Strength;
}

void Pulsing::ApplyStarLevelScaling(std::int64_t star_level) {
    // Set before the early return, so star 1 also gets its animation name.
    AnimName = AnimationFor(star_level);
    _StarLevel = star_level;
    if (star_level < 2) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAreaOfEffect(_base_stats.AreaOfEffect.value_or(0.0) * (1.0 + 0.33 * m));
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + 0.25 * m));
    // Must follow the new area, which it multiplies.
    CalculateStrength();
    _PulsingLog.Debug("Pulsing({}): AoE={:.2f}, AtkSpd={:.2f}", star_level, AreaOfEffect(), AttackSpeed());
}

void Pulsing::Process(double delta) {
    DefensiveCarriage::Process(delta);
    GameScene* scene = GameScene::Instance();
    if (!CanAttack() || !scene) return;
    const Engine::Vector2 centre = GetGlobalPosition();
    // The cap limits only the search; Strength still grows with the full area.
    const std::vector<Creature*> near = scene->GetCreaturesInRadius(centre, std::min(AreaOfEffect(), MaxStrikeRadius));
    if (near.empty()) return;
    PlayPulsingAnimation();
    TriggerAttackTimer();
    // A pull kills nobody: the list stays valid.
    for (Creature* creature : near)
        if (creature->GetState() != CreatureState::Knockback) creature->Displace(centre, Strength);
}

void Pulsing::PlayPulsingAnimation() {
    if (!_Shockwave) return;
    const Engine::Vector2 screen = Game::ScreenSize();
    // The rectangle covers the whole screen and the ring is drawn by its shader, which is told the
    // carriage's position instead of the node being moved there. Size and opacity are passed on
    // every pulse, so changes to either show on the next one.
    _Shockwave->SetGlobalPosition({0.0f, 0.0f});
    _Shockwave->SetSize(screen);
    if (const Engine::MaterialPtr& material = _Shockwave->GetMaterial()) {
        material->SetShaderParameter("global_position", GetGlobalPosition());
        material->SetShaderParameter("screen_size", screen);
        material->SetShaderParameter("opacity", static_cast<float>(EffectOpacity));
    }
    // Played in reverse so that the ring shrinks toward the carriage.
    if (_ShockwavePlayer) _ShockwavePlayer->PlayBackwards(AnimName);
}
