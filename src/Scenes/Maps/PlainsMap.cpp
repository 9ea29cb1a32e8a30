// The plains map: a field with the power source in the middle of the play area, the train's
// track laid round it as a rounded rectangle (clockwise on screen) and the creatures' spawn line
// running round three sides just outside the view. World units are design pixels at zoom 1.
#include <cmath>
#include <memory>

#include "Engine/Canvas/Line2D.h"
#include "Engine/Canvas/Painter.h"
#include "Engine/Canvas/Path2D.h"
#include "Engine/Physics/Area2D.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Collision.h"
#include "Global/Global.h"
#include "Global/Levels.h"
#include "Util/DeleteAfter.h"

namespace {

constexpr Engine::Vector2 ObjectivePosition{720, 450};
constexpr float ObjectiveAreaRadius = 96.0f;
constexpr float TrackLeft = 370, TrackRight = 1070, TrackTop = 200, TrackBottom = 700, TrackCorner = 120;

// Clockwise on screen (y grows downwards), starting on the top edge; each corner a quarter
// circle as one cubic segment.
std::shared_ptr<Engine::Curve2D> TrackCurve() {
    auto curve = std::make_shared<Engine::Curve2D>();
    const float r = TrackCorner;
    const float k = 0.5523f * r; // cubic handle of a quarter circle
    curve->AddPoint({TrackLeft + r, TrackTop}, {-k, 0}, {});
    curve->AddPoint({TrackRight - r, TrackTop}, {}, {k, 0});
    curve->AddPoint({TrackRight, TrackTop + r}, {0, -k}, {});
    curve->AddPoint({TrackRight, TrackBottom - r}, {}, {0, k});
    curve->AddPoint({TrackRight - r, TrackBottom}, {k, 0}, {});
    curve->AddPoint({TrackLeft + r, TrackBottom}, {}, {-k, 0});
    curve->AddPoint({TrackLeft, TrackBottom - r}, {0, k}, {});
    curve->AddPoint({TrackLeft, TrackTop + r}, {}, {0, -k});
    curve->AddPoint({TrackLeft + r, TrackTop}, {-k, 0}, {});
    return curve;
}

std::shared_ptr<Engine::Curve2D> SpawnerCurve() {
    auto curve = std::make_shared<Engine::Curve2D>();
    for (const Engine::Vector2 p : {Engine::Vector2{1480, -40}, Engine::Vector2{-40, -40}, Engine::Vector2{-40, 940}, Engine::Vector2{1480, 940}})
        curve->AddPoint(p);
    return curve;
}

std::unique_ptr<Engine::Node> BuildPlains() {
    auto map = std::make_unique<Engine::Node2D>("Plains");
    auto* ground = map->AddNew<Engine::Node2D>("Ground");
    ground->SetZIndex(Global::Z_Floor);
    // Wide enough for the menu's far view (zoom 0.3 round the objective).
    ground->SetDrawCallback([](Engine::Painter& p) {
        p.DrawRect({-2400, -1400, 6500, 3800}, Engine::Color(0.36f, 0.52f, 0.29f, 1.0f));
    });

    auto* track = map->AddNew<Engine::Path2D>("Track");
    track->SetCurve(TrackCurve());
    auto* rails = map->AddNew<Engine::Line2D>("Rails");
    rails->SetZIndex(Global::Z_Tracks);
    rails->SetWidth(10.0f);
    rails->SetDefaultColor(Engine::Color(0.42f, 0.33f, 0.24f, 1.0f));
    rails->SetClosed(true);
    for (const Engine::Vector2 p : track->GetCurve()->GetBakedPoints()) rails->AddPoint(p);

    map->AddNew<Engine::Path2D>("Spawner")->SetCurve(SpawnerCurve());

    auto* objective = static_cast<InfinitePowerSource*>(map->AddChild(InfinitePowerSource::Create()));
    objective->SetPosition(ObjectivePosition);
    objective->SetDrawCallback([](Engine::Painter& p) {
        p.DrawCircle({0, 0}, 40.0f, Engine::Color(0.25f, 0.55f, 0.95f, 1.0f));
        p.DrawCircle({0, 0}, 22.0f, Engine::Color(0.8f, 0.95f, 1.0f, 1.0f));
    });
    auto* area = map->AddNew<Engine::Area2D>("PowerSourceArea");
    area->SetPosition(ObjectivePosition);
    area->SetCollisionLayer(0);
    area->SetCollisionMask(Collision::Bit(Collision::Creatures));
    area->AddNew<Engine::CollisionShape2D>(Engine::Shape2D::Circle(ObjectiveAreaRadius));

    // The welcome sign shows only on the menu and at the start of a run.
    auto* sign = map->AddNew<Engine::Node2D>("WelcomeSign");
    sign->SetPosition({ObjectivePosition.x, TrackTop - 60});
    sign->SetDrawCallback([](Engine::Painter& p) { p.DrawRect({-60, -16, 120, 32}, Engine::Color(0.55f, 0.4f, 0.25f, 1.0f)); });
    auto* cleanup = map->AddNew<DeleteAfter>();
    cleanup->NodesToDelete = {"WelcomeSign"};
    return map;
}
CLATTERMOOR_REGISTER_LAYOUT(Levels::Plains, BuildPlains);

} // namespace
