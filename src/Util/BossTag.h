// The blinking marker that follows a living boss on screen: a label on the main interface
// canvas, placed just left of the boss (below-right of it in its first frame) and held inside the
// playable screen, blinking on a repeating timer. It frees itself when its boss dies or the
// objective falls; RemoveAllBossTags frees every one.
#pragma once

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Signal.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace Engine {
class Label;
} // namespace Engine
class Creature;
class GameTimer;

class BossTag : public Engine::Node2D {
public:
    static constexpr const char* BossTagSceneResourcePath = "Util/BossTag";
    static constexpr const char* TextKey = "UI_BOSS_TAG";
    static constexpr Engine::Vector2 Offset{-16.0f, -16.0f};
    static constexpr Engine::Vector2 LabelOffset{-4.0f, 0.0f};
    static constexpr double FlickerSeconds = 0.5;

    BossTag() : Engine::Node2D("BossTag") {}

    // Gives the boss its marker on the main canvas (a boss that drops a gem, entering the world
    // or read back from a run save); none without a boss, a game root or the layout.
    static BossTag* Attach(Creature* boss);
    // Markers attached since the process began (tests read it).
    static int AttachedCount();
    // Frees every boss marker on the main interface canvas at the end of the frame.
    static void RemoveAllBossTags();

    // Binds the marker to the creature (dropping an earlier binding).
    void SetCreature(Creature* creature);
    Creature* Parent() const { return _Creature.Get(); }
    Engine::Label* BossText() const { return _BossText; }
    GameTimer* FlickerTimer() const { return _FlickerTimer; }

    // Builds the layout's parts (the layout calls it).
    void BuildParts();
    void _OnFlickerTimerTimeout();

protected:
    void EnterTree() override;
    void Process(double delta) override;

private:
    // Puts the label's top-left at the screen point, held inside the playable screen.
    void PlaceLabel(Engine::Vector2 screenPoint);
    // The top-left of the boss's box on screen, and its scale.
    Engine::Vector2 BoxTopLeft(const Creature& creature) const;
    void FreeSoon();

    CreatureRef _Creature;
    Engine::Connection _KilledConnection;
    Engine::Connection _ObjectiveConnection;
    Engine::Label* _BossText = nullptr;
    GameTimer* _FlickerTimer = nullptr;
};
