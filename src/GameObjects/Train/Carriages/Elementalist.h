// The elementalist ("elementalist"): casts a fire or an ice field where its target will be about
// a second from now. A field strikes everything inside it once per loop; ice freezes, and with
// the relics fire stuns and both hit harder. Casts alternate fire and ice, or stay with the one
// element whose relic is held. Elementalists tell each other their picks, and with sticky
// targeting each leaves the others' picks alone while it has another target. From star 20 every
// field covers the whole map.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"
#include "GameObjects/Projectiles/Types/ElementalistProjectile.h"
#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class AnimatedSprite2D;
class Layout;
} // namespace Engine

class Elementalist : public DefensiveCarriage {
public:
    using ElementalType = ElementalistProjectile::ElementalType;

    static constexpr const char* NodeGroup = "Elementalists";
    static constexpr const char* CastAnimation = "cast";
    static constexpr double MinimumFreezeDuration = 3.0;
    static constexpr double MaxDurationSeconds = 4.0;
    static constexpr std::int64_t MaxAreaLevelThreshold = 20;
    static constexpr double LookAheadFrames = 60.0;

    Elementalist();

    // A target picked for a cast (the other elementalists hear it).
    Engine::Signal<Creature*> AcquiredTarget;

    // Creatures other elementalists have just picked.
    std::vector<CreatureRef> ExcludedCreatures;
    ElementalType NextElement = ElementalType::Fire;
    double CastDurationSeconds = ElementalistProjectile::BaseDuration;
    double AreaOfEffectScale = 1.5;
    bool FireRelicActive = false;
    bool IceRelicActive = false;
    bool CombinedRelicActive = false;
    bool FullMap = false;
    double _MaxOpacity = 1.0;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // A field at the target's predicted position; the frame time sets the look-ahead.
    void Cast(Creature* target, double delta);
    // A whole-map field at the objective.
    void CastNoTarget();
    void CheckRelics();
    void OnOtherElementalistAcquiredTarget(Creature* creature);
    // The ticks of a field without and with the combined relic.
    void OnFieldTick(const std::vector<CreatureRef>& creatures, ElementalistProjectile* field);
    void OnCombinedFieldTick(const std::vector<CreatureRef>& creatures, ElementalistProjectile* field);
    void _OnCastAnimationFinished();
    // The freeze (and combined stun) time a tick of the field lays.
    static double DebuffSeconds(const ElementalistProjectile& field);

protected:
    void EnterTree() override;
    void ExitTree() override;
    void Process(double delta) override;

private:
    ElementalistProjectile* MakeField();
    void Launched(ElementalistProjectile& field);
    void AdvanceElement();
    void UpdateAreaScale();
    bool IsExcluded(const Creature* creature) const;
    // Every target of one tick: the whole match in full-map mode, else those handed in and still there.
    template <class Strike>
    void ForEachTickTarget(const std::vector<CreatureRef>& creatures, Strike&& strike);

    Engine::AnimatedSprite2D* _CastSprite = nullptr;
    std::shared_ptr<Engine::Layout> _FieldLayout;
    std::vector<Engine::Connection> _ElementalistConnections;
    std::vector<CreatureRef> _TickTargets;
};
