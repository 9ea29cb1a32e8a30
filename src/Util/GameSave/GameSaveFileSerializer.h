// The versioned writer and reader of the run save's blocks. The blocks sit in fixed named
// slots, written and read in slot order; the Part that owns a block registers it for its slot
// (a later registration replaces the earlier one, so a stand-in gives way to the real block).
// An empty slot writes and reads nothing. There are no lengths or counts between blocks: each
// reader must consume exactly what its writer wrote.
//
// One serializer (GameSaveFileSerializerv1) writes the current version and reads every
// version, handing the file's version to the blocks, whose gates live beside their fields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "Engine/Core/ErrorCode.h"
#include "Global/GameStats.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class GameSaveFileSerializer {
public:
    // In file order.
    enum class Block : int { Statistics = 0, Variables, Match, BasicUpgrades, EliteUpgrades, Train, Relics };
    static constexpr std::size_t BlockCount = 7;

    // A writer returns Ok or the reason it could not write; a reader returns InvalidData for
    // damaged content and stops at the first failure (nested blocks use the same reader and
    // its failure flag).
    using Writer = std::function<Engine::ErrorCode(Engine::BinaryWriter&)>;
    using Reader = std::function<Engine::ErrorCode(Engine::BinaryReader&, std::uint16_t version)>;

    static constexpr std::uint16_t SaveFileVersion = 8;
    static constexpr int DefaultSerializerIndex = 1;

    virtual ~GameSaveFileSerializer() = default;

    // The serializer that writes SaveFileVersion.
    static GameSaveFileSerializer& Latest();
    // The serializer for a file's version (the latest when there is no other), with its
    // VersionNumber set to that version.
    static GameSaveFileSerializer& FromVersionNumber(std::uint16_t version);

    // Writes the blocks after the version field.
    virtual Engine::ErrorCode Serialize(Engine::BinaryWriter& file) { (void)file; return Engine::ErrorCode::Ok; }
    // Reads the blocks after the version field into the current world.
    virtual Engine::ErrorCode Deserialize(Engine::BinaryReader& file) { (void)file; return Engine::ErrorCode::Ok; }
    // Reads only the statistics block, into a new record; none when it is damaged.
    virtual std::optional<GameStats> DeserializedGameStats(Engine::BinaryReader& file) {
        (void)file;
        return std::nullopt;
    }

    std::uint16_t VersionNumber = SaveFileVersion;

    // ---- the block slots ----
    static void SetBlock(Block slot, Writer writer, Reader reader);
    // Back to the slot's default: the match's statistics, the run variables, or nothing.
    static void ResetBlock(Block slot);
    static std::string_view BlockName(Block slot);

protected:
    struct Slot {
        Writer writer;
        Reader reader;
    };
    static std::array<Slot, BlockCount>& Slots();
    static Slot DefaultSlot(Block slot);

private:
    static std::map<int, std::unique_ptr<GameSaveFileSerializer>>& Serializers();
};
