// The area handlers' quick creature test answers exactly as the full cast does, for creatures,
// for a class derived from the creature's (where the quick path must not answer alone), and for
// bodies that are no creature at all.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/KinematicBody2D.h"
#include "Engine/Physics/StaticBody2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/CreatureBody.h"

namespace {

class MarkedCreature : public Creature {};

TEST(CreatureBody, AnswersAsTheFullCastForEveryKindOfBody) {
    std::vector<std::unique_ptr<Engine::CollisionObject2D>> bodies;
    bodies.push_back(std::make_unique<Creature>());
    bodies.push_back(std::make_unique<MarkedCreature>());
    bodies.push_back(std::make_unique<Engine::Area2D>());
    bodies.push_back(std::make_unique<Engine::KinematicBody2D>());
    bodies.push_back(std::make_unique<Engine::StaticBody2D>());
    for (const auto& body : bodies) {
        SCOPED_TRACE(typeid(*body).name());
        EXPECT_EQ(CreatureBody(body.get()), dynamic_cast<Creature*>(body.get()));
    }
    EXPECT_NE(CreatureBody(bodies[1].get()), nullptr) << "a derived creature is still a creature";
    EXPECT_EQ(CreatureBody(nullptr), nullptr);
}

} // namespace
