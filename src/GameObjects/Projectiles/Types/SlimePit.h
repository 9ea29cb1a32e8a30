// The pool of slime a slime ball leaves: for 5 s it slows every living creature that walks in
// and is not already slowed by a pit, and releases each one as it walks out or when the pool
// dries up. It fades in over 0.25 s to its opacity and out over 0.25 s at its end. Counts game
// time. Reports nothing: the slow is the pit's own doing.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Math.h"
#include "Engine/Physics/Area2D.h"
#include "GameObjects/Creatures/CreatureRef.h"

class SlimePit : public Engine::Area2D {
public:
    static constexpr const char* LayoutPath = "GameObjects/Projectiles/Types/SlimePit";
    static constexpr double BaseTimeToExpire = 5.0;
    static constexpr Engine::Color WhiteTransparent{1.0f, 1.0f, 1.0f, 0.0f};
    static constexpr const char* DebuffName = "SlimePit";
    static constexpr double FadeSeconds = 0.25;

    // The slow each creature gets.
    struct SlowData {
        std::string Name = DebuffName;
        double TimeToExpireSecs = BaseTimeToExpire;
        double SpeedReductionPercent = 0.33;
    };

    SlimePit();

    void SetSlowPercent(double fraction) { PermaSlowDebuff.SpeedReductionPercent = fraction; }
    // Dries up: stops slowing, releases every creature it slowed and fades out, then is freed.
    void Remove();

    SlowData PermaSlowDebuff;
    double Duration = BaseTimeToExpire;
    std::vector<CreatureRef> SlowedCreatures;
    double TargetAlpha = 0.25;
    double MaxAlpha = 1.0;
    double TimeLeft = BaseTimeToExpire;

    void _OnBodyEntered(Engine::CollisionObject2D* body);
    void _OnBodyExited(Engine::CollisionObject2D* body);

protected:
    void EnterTree() override;
    void Process(double delta) override;

private:
    void ReleaseAll();
    bool _Ending = false;
};
