/*
 * Keeps two tables, built on first use: the serializers by number and the writer and reader pair
 * of each block slot. File versions are mapped to a serializer here, and the slots start with
 * defaults that SetBlock replaces and ResetBlock brings back. Blocks that need a match look up the
 * current scene when they run, not when they are registered.
 */
#include "Util/GameSave/GameSaveFileSerializer.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameSave/GameSaveFileSerializerv1.h"

std::map<int, std::unique_ptr<GameSaveFileSerializer>>& GameSaveFileSerializer::Serializers() {
    static std::map<int, std::unique_ptr<GameSaveFileSerializer>> table = [] {
        std::map<int, std::unique_ptr<GameSaveFileSerializer>> t;
        t.emplace(1, std::make_unique<GameSaveFileSerializerv1>());
        return t;
    }();
    return table;
}

GameSaveFileSerializer& GameSaveFileSerializer::Latest() {
    auto& table = Serializers();
    const auto it = table.find(SaveFileVersion);
    // The table holds only key 1, so looking up 8 misses and the default serves. at() throws if
    // that entry is ever taken out.
    return it != table.end() ? *it->second : *table.at(DefaultSerializerIndex);
}

GameSaveFileSerializer& GameSaveFileSerializer::FromVersionNumber(std::uint16_t version) {
    auto& table = Serializers();
    const auto it = table.find(version);
    GameSaveFileSerializer& serializer = it != table.end() ? *it->second : Latest();
    // The serializers are shared objects: the number stays set until the next call, so finish with
    // one file before asking for another version.
    serializer.VersionNumber = version;
    return serializer;
}

std::array<GameSaveFileSerializer::Slot, GameSaveFileSerializer::BlockCount>& GameSaveFileSerializer::Slots() {
    static std::array<Slot, BlockCount> slots = [] {
        std::array<Slot, BlockCount> s;
        // The slot index is the enum value, so BlockCount must match the number of enumerators,
        // which run from 0 without gaps.
        for (std::size_t i = 0; i < BlockCount; ++i) s[i] = DefaultSlot(static_cast<Block>(i));
        return s;
    }();
    return slots;
}

void GameSaveFileSerializer::SetBlock(Block slot, Writer writer, Reader reader) {
    // Both halves are replaced together, so a reader is never left paired with another block's
    // writer.
    Slots()[static_cast<std::size_t>(slot)] = Slot{std::move(writer), std::move(reader)};
}

void GameSaveFileSerializer::ResetBlock(Block slot) { Slots()[static_cast<std::size_t>(slot)] = DefaultSlot(slot); }

std::string_view GameSaveFileSerializer::BlockName(Block slot) {
    switch (slot) {
        case Block::Statistics: return "statistics";
        case Block::Variables: return "variables";
        case Block::Match: return "match";
        case Block::BasicUpgrades: return "basic upgrades";
        case Block::EliteUpgrades: return "elite upgrades";
        case Block::Train: return "train";
        case Block::Relics: return "relics";
    }
    // Reached only by a value outside the enum, such as a cast integer.
    return "?";
}

GameSaveFileSerializer::Slot GameSaveFileSerializer::DefaultSlot(Block slot) {
    using B = GameSaveFileSerializer::Block;
    switch (slot) {
        case B::Statistics:
            // The match's record; without a match an idle record keeps the file's shape, so
            // the statistics are always the first block.
            return {[](Engine::BinaryWriter& w) {
                        if (GameScene* scene = Global::GameState()) scene->stats.SaveState(w);
                        else GameStats().SaveState(w);
                        return Engine::ErrorCode::Ok;
                    },
                    [](Engine::BinaryReader& r, std::uint16_t version) {
                        if (GameScene* scene = Global::GameState()) return scene->stats.LoadState(r, version);
                        // Without a match the record is read and dropped, which still moves the
                        // reader to the start of the next block.
                        GameStats scratch;
                        return scratch.LoadState(r, version);
                    }};
        case B::Variables:
            return {[](Engine::BinaryWriter& w) {
                        GameVars::SaveState(w);
                        return Engine::ErrorCode::Ok;
                    },
                    [](Engine::BinaryReader& r, std::uint16_t version) { return GameVars::LoadState(r, version); }};
        // The remaining slots stay empty until their owners register them.
        default: return {};
    }
}
