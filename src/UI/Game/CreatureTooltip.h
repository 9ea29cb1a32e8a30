// The match's one boss introduction: the boss's name and description (or the super-boss title)
// rising in at the bottom of the play area, held for five seconds and dropping away again, in
// real time whatever the speed. A kind of boss is introduced once per match; a super boss every
// time. It keeps a weak handle to its creature, so a boss that dies or leaves the world while
// its introduction shows is never read again.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/UI/BoxContainer.h"
#include "GameObjects/Creatures/CreatureRef.h"

namespace Engine {
class RichTextLabel;
class Tween;
} // namespace Engine
class Creature;

class CreatureTooltip : public Engine::VBoxContainer {
public:
    static constexpr Engine::Vector2 Padding{0.0f, -64.0f};
    static constexpr float StartY = 735.0f;
    static constexpr double SlideSeconds = 0.2, HoldSeconds = 5.0;
    static constexpr int NameFontSize = 40, DescriptionFontSize = 22;

    CreatureTooltip();

    // The match's tooltip shows the boss and starts its animation again; none without a match.
    static CreatureTooltip* Attach(Creature* creature);

    void SetCreature(Creature* creature);
    Creature* GetCreature() const { return _Creature.Get(); }
    void UpdateText();
    void DoFade();

    // The middle of the playable screen's bottom edge.
    static Engine::Vector2 GetBottomMiddlePointOfPlayableScreen();
    // The position that keeps a box of that size inside the playable screen.
    static Engine::Vector2 FixPositionToScreen(Engine::Vector2 in_pos, Engine::Vector2 in_size);

    // Keys of the bosses introduced in this match.
    std::set<std::string> AlreadyShown;

    Engine::RichTextLabel* DisplayName = nullptr;
    Engine::RichTextLabel* Description = nullptr;

private:
    void SetTexts(const std::string& name, const std::string& description);

    CreatureRef _Creature;
    std::shared_ptr<Engine::Tween> _Animation;
};
