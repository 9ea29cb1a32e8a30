// The carriage catalogue and its per-run lists. For now the run reset the registry calls and
// the engine's resources the shell preloads; the catalogue's rows grow here.
#pragma once

#include <string>
#include <vector>

class TrainDb {
public:
    static constexpr const char* TrainEngineResourcePath = "GameObjects/Train/TrainEngine";
    static constexpr const char* TrainCarriageResourcePath = "GameObjects/Train/TrainCarriage";
    static constexpr const char* SteamTrainTexturePath = "Resources/Sprites/Trains/SteamTrain.png";
    static constexpr const char* CarriageBaseTexturePath = "Resources/Sprites/Carriages/CarriageBase.png";

    // The engine layout, the carriage layout, the engine picture and the carriage base picture.
    static const std::vector<std::string>& AllEngines();
    // Loads every catalogue row's pictures, layouts and sounds into the resource cache (the
    // catalogue has no rows yet).
    static void PreloadTrainTextures() {}
    // The banished carriages and the merge display list emptied.
    static void NewGame() {}
};
