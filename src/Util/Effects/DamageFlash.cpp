/*
 * Registers short colour animations under fixed names and picks one of them for each hit. Play
 * finds them by name, so a name changed in AddAnimations must be changed in Play as well, and
 * AddAnimations has to run on a player first.
 */
#include "Util/Effects/DamageFlash.h"

#include <memory>

#include "Engine/Canvas/Animation.h"
#include "Engine/Canvas/AnimationPlayer.h"

namespace {
std::shared_ptr<Engine::Animation> Flash(Engine::Color peak, double length) {
    auto animation = std::make_shared<Engine::Animation>(length, false);
    const int track = animation->AddValueTrack(".:self_modulate");
    // The tint is at its peak from the first moment and ends on white, the neutral value, so the
    // owner's own colour is back after the last key.
    animation->InsertKey(track, 0.0, peak);
    animation->InsertKey(track, length, Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    return animation;
}
} // namespace

void DamageFlash::AddAnimations(Engine::AnimationPlayer& player) {
    auto reset = std::make_shared<Engine::Animation>(0.0, false);
    reset->InsertKey(reset->AddValueTrack(".:self_modulate"), 0.0, Engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    player.AddAnimation("RESET", reset);
    player.AddAnimation("damage_flash", Flash(Engine::Color(1.0f, 0.45f, 0.45f, 1.0f), 0.15));
    player.AddAnimation("intense_damage_flash", Flash(Engine::Color(1.0f, 0.1f, 0.1f, 1.0f), 0.25));
    player.AddAnimation("damage_flash_crit", Flash(Engine::Color(1.0f, 0.9f, 0.3f, 1.0f), 0.15));
    player.AddAnimation("intense_damage_flash_crit", Flash(Engine::Color(1.0f, 0.75f, 0.0f, 1.0f), 0.25));
}

void DamageFlash::Play(Engine::AnimationPlayer& player, double intensity, bool critical, const std::string& flashType) {
    // Every hit of every weapon flashes: the names are made once, not per hit.
    static const std::string reset = "RESET", normal = "damage_flash", intense = "intense_damage_flash",
                             crit = "damage_flash_crit", intenseCrit = "intense_damage_flash_crit";
    if (player.IsPlaying()) player.Play(reset);
    // A given type overrides both other inputs. Without one, a critical hit of intensity 2 plays
    // "damage_flash_crit" and one of 3 the intense version.
    if (!flashType.empty())
        player.Play(flashType);
    else if (critical)
        player.Play(intensity < IntenseFrom ? crit : intenseCrit);
    else
        player.Play(intensity < IntenseFrom ? normal : intense);
}
