// The in-run panel that shows one carriage of the train. For now the carriage it shows and its
// refresh; the panel's contents and its destroy prompt grow here.
#pragma once

#include "Engine/Core/Object.h"
#include "Engine/UI/Control.h"

class TrainCarriage;

class CarriageInfo : public Engine::Control {
public:
    CarriageInfo() : Engine::Control("CarriageInfo") {}

    // The carriage shown, or none (a freed carriage reads as none).
    TrainCarriage* GetCarriage() const;
    void SetCarriage(TrainCarriage* carriage);
    // Redraws the panel from its carriage.
    void Update() { ++Updates; }
    int Updates = 0;

private:
    Engine::WeakRef<Engine::Object> _Carriage;
};
