/*
 * Strikes a whole chain of creatures at once, without any flight. Fire hits the target, then
 * searches the scene's unit grid from the latest struck creature for the next, and Strike records
 * each one in Targets and Positions. The chain is reported in the same call, while the lines are
 * drawn later by a deferred CreateLine that reads the stored Positions.
 */
#include "GameObjects/Projectiles/Types/ChainlitProjectile.h"

#include <algorithm>
#include <memory>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/Lightning.h"

namespace {
std::unique_ptr<Engine::Node> BuildChainlitProjectile() {
    auto strike = std::make_unique<ChainlitProjectile>();
    for (Lightning** slot : {&strike->Lightning1, &strike->Lightning2}) {
        std::unique_ptr<Lightning> line = Lightning::Make(slot == &strike->Lightning1 ? "Lightning1" : "Lightning2");
        // The member stays null when no line could be made; CreateLine skips it.
        if (!line) continue;
        line->SetTopLevel(true); // drawn in world coordinates
        *slot = static_cast<Lightning*>(strike->AddChild(std::move(line)));
    }
    // The second line is a thinner-looking twin that jags the other way.
    if (strike->Lightning2) strike->Lightning2->Positive = false;
    return strike;
}
CLATTERMOOR_REGISTER_LAYOUT(ChainlitProjectile::LayoutPath, BuildChainlitProjectile);
} // namespace

ChainlitProjectile::ChainlitProjectile() : ProjectileBase("ChainlitProjectile") {
    SetTimeToLiveSeconds(LifeSeconds);
    // It collides with nothing: its creatures come from the grid search, not from contact.
    SetCollisionLayer(0);
    SetCollisionMask(0);
}

float ChainlitProjectile::LineWidth(std::int64_t star_level) {
    const std::int64_t star = std::max<std::int64_t>(star_level, 1);
    // One unit wider per star above the first, for three stars at most: star 3 adds 2, star 4 and
    // up add 3, all capped by MaxLineWidth. Levels below 1 count as 1.
    return std::min(BaseLineWidth + static_cast<float>(std::min<std::int64_t>(star - 1, 3)), MaxLineWidth);
}

std::int64_t ChainlitProjectile::StarLevelOf(const Engine::Node2D* unit) {
    // The star level is read from the parent of the given node, so the node has to be a direct
    // child of the carriage; otherwise the level is 1.
    const auto* carriage = unit ? dynamic_cast<const TrainCarriage*>(unit->GetParent()) : nullptr;
    return carriage ? carriage->StarLevel : 1;
}

void ChainlitProjectile::Strike(Creature* creature, double stun_time) {
    // Both lists grow together, so an index means the same creature in each. The position is a
    // snapshot: the line goes to where the creature was struck, even if it moves or dies before
    // the drawing.
    Targets.emplace_back(creature);
    Positions.push_back(creature->GetGlobalPosition());
    // A refused stun (immunity) leaves the creature in the chain all the same.
    if (stun_time > 0.0) creature->ApplyDebuff(Debuff::Stunned, StunDebuffOverrides);
}

void ChainlitProjectile::Fire(Engine::Node2D* parent, Creature* target, double stun_time, std::int64_t bounces,
                              double bounce_max_range) {
    Targets.clear();
    Positions.clear();
    if (!target || !target->IsAlive()) {
        Remove();
        return;
    }
    // Filled before the first Strike, which passes it on with every stun.
    StunDebuffOverrides = {{"TimeToExpireSecs", stun_time}};
    Strike(target, stun_time);

    if (GameScene* scene = GameScene::Instance()) {
        // Ids the search leaves out: the struck creatures, and stale grid entries met on the way
        // (an id whose creature has died, left or come back from its pool under a new id).
        std::vector<std::int64_t> excluded{target->Id};
        // Bounces come on top of the first target: 3 bounces strike up to 4 creatures.
        for (std::int64_t bounce = 0; bounce < bounces; ++bounce) {
            Creature* next = nullptr;
            while (!next) {
                // The range is measured from the creature struck last, not from the carriage, so
                // the chain can wander far beyond one range.
                const std::int64_t id = scene->unit_grid.GetNearestUnit(Positions.back(), 0.0, bounce_max_range, excluded);
                if (id < 0) break;
                Creature* found = scene->creatures.Find(id);
                if (!found) break;
                // Excluded before it is judged, so a rejected id cannot come up again and the
                // inner loop ends.
                excluded.push_back(id);
                // Compares the creatures themselves, because one already struck could turn up
                // under another id.
                const bool struck = std::find(Targets.begin(), Targets.end(), CreatureRef(found)) != Targets.end();
                if (found->Id == id && found->IsAlive() && found->IsInsideTree() && !struck) next = found;
            }
            if (!next) break;
            Strike(next, stun_time);
        }
    }

    // Captured now: the carriage may be gone by the time the frame ends.
    const Engine::Vector2 start = parent ? parent->GetGlobalPosition() : Positions.front();
    const std::int64_t star = StarLevelOf(parent);
    // The weak reference covers a strike that is freed before the deferred call runs.
    Engine::CallDeferred([self = Engine::WeakRef<ChainlitProjectile>(this), star, start] {
        if (ChainlitProjectile* strike = self.Get()) strike->CreateLine(star, start);
    });

    // Listeners get a copy, which stays whole even if Targets is changed during the signal.
    const std::vector<CreatureRef> chain = Targets;
    ChainLightningTargetsHit.Emit(chain);
    AfterFire();
}

void ChainlitProjectile::CreateLine(std::int64_t star_level, Engine::Vector2 start) {
    const float width = LineWidth(star_level);
    // Both lines take the same width and the same points; they differ in the way they jag.
    for (Lightning* line : {Lightning1, Lightning2}) {
        if (!line) continue;
        line->SetWidth(width);
        line->CreateChain(start, Positions);
        if (LowEffectsMode) {
            line->FadeOutStartLow();
        } else {
            line->FadeOut();
        }
    }
}
