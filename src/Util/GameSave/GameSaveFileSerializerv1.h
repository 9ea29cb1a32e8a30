// The one run-save serializer: writes every registered block in slot order and reads them
// back with the file's version, stopping at the first block that fails.
#pragma once

#include "Util/GameSave/GameSaveFileSerializer.h"

class GameSaveFileSerializerv1 : public GameSaveFileSerializer {
public:
    Engine::ErrorCode Serialize(Engine::BinaryWriter& file) override;
    Engine::ErrorCode Deserialize(Engine::BinaryReader& file) override;
    std::optional<GameStats> DeserializedGameStats(Engine::BinaryReader& file) override;
};
