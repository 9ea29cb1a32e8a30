// The head of the train: a carriage shell that shows the engine picture and has no unit.
// It keeps star level 1 and the type None, reports every body that touches it, and, standing
// at index 0, takes no clicks. Made from the layout "GameObjects/Train/TrainEngine".
#pragma once

#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"

class TrainEngine : public TrainCarriage {
public:
    TrainEngine();

    // Streams the record's "Texture" (the engine picture) into the plate, when it has one.
    void LoadData(const TrainDb::EngineRecord& record);

protected:
    void _on_body_entered(Engine::CollisionObject2D* body) override;
};
