// The mine layer ("mine_layer"): each attack lobs one mine per star level, each toward a random
// point between the objective and a creature (another creature for each mine where the
// targeting allows), or near the carriage when there is none. A mine blasts the creatures around
// the one that sets it off; with the mine-master relic it blasts more than once and slows the
// survivors. At most 200 of its mines are counted live; the count falls on every blast it
// handles and on every expiry of its own mines, so with multi-blast mines the cap binds loosely.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Core/Math.h"
#include "GameObjects/Train/DefensiveCarriage.h"

namespace Engine {
class Layout;
}
class Mine;

class MineLayer : public DefensiveCarriage {
public:
    static constexpr std::int64_t InitialMineCount = 1;
    static constexpr std::int64_t MinesPerStarLevel = 1;
    static constexpr std::int64_t HardMineLimit = 200;

    MineLayer();

    // The scale of its mines (read by the mine-master relic for its own mines too).
    Engine::Vector2 MineScaling{1.0f, 1.0f};
    std::int64_t MinesPerAttack = InitialMineCount;
    std::int64_t LiveMines = 0;
    bool MineMasterHeld = false;

    void ApplyStarLevelScaling(std::int64_t star_level) override;
    // One mine thrown toward the creature (or near the carriage for none); nothing at the cap.
    void LayMine(Creature* creature);
    // A blast on the creature: area damage around it, the mine-master slow on the survivors.
    // The creatures struck.
    std::vector<Creature*> OnMineExploded(Creature* creature);
    void UpdateRelics();

protected:
    void EnterTree() override;
    void Process(double delta) override;
    // The base calls it on entering (with a relic bar) and on every relic change.
    void OnRelicsChanged() override;

private:
    std::int64_t StarLevel() const;
    void LowerLiveCount();

    std::int64_t _StarLevel = 1;
    std::shared_ptr<Engine::Layout> _MineLayout;
};
