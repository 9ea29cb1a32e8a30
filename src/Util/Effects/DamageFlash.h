// The hit flash of creatures and the objective: the five animations their animation players
// hold ("RESET" and the normal, intense and critical flashes, tinting the owner's own colour),
// and the choice among them for a hit.
#pragma once

#include <string>

namespace Engine {
class AnimationPlayer;
} // namespace Engine

class DamageFlash {
public:
    // From this intensity (GetIntensity of the damage numbers) a flash is intense.
    static constexpr double IntenseFrom = 3.0;
    // Adds "RESET", "damage_flash", "intense_damage_flash", "damage_flash_crit" and
    // "intense_damage_flash_crit" to the player (whose root is the flashing object).
    static void AddAnimations(Engine::AnimationPlayer& player);
    // A running flash restarts from "RESET"; then the flash type when given, else the flash
    // for the intensity and the critical flag.
    static void Play(Engine::AnimationPlayer& player, double intensity, bool critical, const std::string& flashType = {});
};
