/*
 * Runs the slot table in index order in both directions, so blocks are read back in the order they
 * were written. A slot without the needed function is passed over, and the first error ends the
 * walk and goes to the caller after a log line naming the block. The statistics can also be read
 * on their own, from wherever the given reader stands.
 */
#include "Util/GameSave/GameSaveFileSerializerv1.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("GameSaveFileSerializer");
    return log;
}
} // namespace

Engine::ErrorCode GameSaveFileSerializerv1::Serialize(Engine::BinaryWriter& file) {
    for (std::size_t i = 0; i < BlockCount; ++i) {
        const Slot& slot = Slots()[i];
        if (!slot.writer) continue;
        Engine::ErrorCode err = slot.writer(file);
        // A writer may return Ok although the stream under it has failed; the stream's own flag
        // turns that into InvalidData.
        if (err == Engine::ErrorCode::Ok && file.HasFailed()) err = Engine::ErrorCode::InvalidData;
        if (err != Engine::ErrorCode::Ok) {
            Logger().Error("Could not write the {} block: {}", BlockName(static_cast<Block>(i)), Log::ErrorCodeToString(err));
            return err;
        }
    }
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode GameSaveFileSerializerv1::Deserialize(Engine::BinaryReader& file) {
    for (std::size_t i = 0; i < BlockCount; ++i) {
        const Slot& slot = Slots()[i];
        if (!slot.reader) continue;
        Engine::ErrorCode err = slot.reader(file, VersionNumber);
        if (err == Engine::ErrorCode::Ok && file.HasFailed()) err = Engine::ErrorCode::InvalidData;
        if (err != Engine::ErrorCode::Ok) {
            Logger().Error("The {} block of the run save is damaged ({} at byte {} of {}).",
                           BlockName(static_cast<Block>(i)), Log::ErrorCodeToString(err), file.GetPosition(),
                           file.GetLength());
            return err;
        }
    }
    return Engine::ErrorCode::Ok;
}

std::optional<GameStats> GameSaveFileSerializerv1::DeserializedGameStats(Engine::BinaryReader& file) {
    GameStats stats;
    // A refused record and a failed read both give nullopt, so half-read statistics do not reach
    // the caller.
    if (stats.LoadState(file, VersionNumber) != Engine::ErrorCode::Ok || file.HasFailed()) {
        Logger().Error("The statistics block of the run save is damaged.");
        return std::nullopt;
    }
    return stats;
}
