#include "GameObjects/Train/TrainDb.h"

#include <memory>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"

namespace {
// The engine's and the carriage shell's layouts are bare units until the train is built.
std::unique_ptr<Engine::Node> BuildTrainEngine() { return std::make_unique<Engine::Node2D>("TrainEngine"); }
std::unique_ptr<Engine::Node> BuildTrainCarriage() { return std::make_unique<Engine::Node2D>("TrainCarriage"); }
CLATTERMOOR_REGISTER_LAYOUT(TrainDb::TrainEngineResourcePath, BuildTrainEngine);
CLATTERMOOR_REGISTER_LAYOUT(TrainDb::TrainCarriageResourcePath, BuildTrainCarriage);
} // namespace

const std::vector<std::string>& TrainDb::AllEngines() {
    static const std::vector<std::string> all = {TrainEngineResourcePath, TrainCarriageResourcePath, SteamTrainTexturePath,
                                                 CarriageBaseTexturePath};
    return all;
}
