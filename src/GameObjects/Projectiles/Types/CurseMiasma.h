// The curse cloud: a short puff drawn where the curse carriage strikes, scaled to the strike's
// radius. It fades in and out ("fade_in_out") and goes when that ends or after 1.0 s, whichever
// comes first. Reports nothing: the carriage lays the curses.
#pragma once

#include "Engine/Core/Math.h"
#include "GameObjects/Projectiles/Types/ProjectileBase.h"

class CurseMiasma : public ProjectileBase {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/CurseMiasma";
    static constexpr const char* Picture = "Resources/Sprites/Projectiles/CurseMiasma.png";
    static constexpr const char* FadeAnimation = "fade_in_out";
    static constexpr double BaseRadius = 150.0;
    static constexpr double LifeSeconds = 1.0;

    CurseMiasma();

    // A cloud from the kept layout in the match; none without a match or the layout.
    static CurseMiasma* Create(Engine::Vector2 position, double radius, double opacity = 1.0);

    void _OnAnimationFinished(const std::string& animation);

protected:
    void EnterTree() override;
};
