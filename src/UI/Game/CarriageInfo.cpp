#include "UI/Game/CarriageInfo.h"

#include "GameObjects/Train/TrainCarriage.h"

TrainCarriage* CarriageInfo::GetCarriage() const { return dynamic_cast<TrainCarriage*>(_Carriage.Get()); }

void CarriageInfo::SetCarriage(TrainCarriage* carriage) { _Carriage = Engine::WeakRef<Engine::Object>(carriage); }
