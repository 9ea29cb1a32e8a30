// Test helper for the profile: a fixture that starts each test with an empty save folder, no
// connected services but a toast recorder, and a player level that gives no beginner bonus;
// plus small readers and writers of the compressed JSON files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Engine/Compression/CompressedFile.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/Json.h"
#include "Global/GameStats.h"
#include "Global/MetaData.h"

// A run worth tenthsOfExp / 10 EXP before any bonus: 0.1 EXP per upgraded carriage at 0 s on Easy.
inline GameStats RunWorth(std::int64_t tenthsOfExp) {
    GameStats s;
    s.CarriagesUpgraded = tenthsOfExp;
    return s;
}

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        _SavedLinks = MetaData::Links();
        MetaData::Links() = MetaData::Services{};
        MetaData::Links().ShowToast = [this](const std::string& text) { Toasts.push_back(text); };
        RemoveSaves();
        // A scene tree shut down by an earlier test closes the queue of deferred calls; the
        // profile's load posts one.
        Engine::Deferred::Restart();
        // The run's EXP carries a beginner bonus below level 5 of the game's own profile.
        Global::Meta().Level = 5;
    }
    void TearDown() override {
        Engine::Deferred::FlushDeferred();
        MetaData::Links() = _SavedLinks;
        Global::Meta().Level = 0;
        RemoveSaves();
    }

    static void RemoveSaves() {
        std::error_code ec;
        std::filesystem::remove_all(Engine::FilePaths::UserDir() / "save", ec);
    }
    static std::filesystem::path UserPath(const std::string& relative) { return Engine::FilePaths::UserDir() / relative; }

    static void WriteRaw(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(Engine::FilePaths::UserDir() / "save");
        ASSERT_EQ(Engine::FileSystem::WriteBytes(path, bytes), Engine::ErrorCode::Ok);
    }
    static void WriteText(const std::string& path, const std::string& text) {
        WriteRaw(path, Engine::CompressedFile::Encode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}));
    }
    static std::string ReadText(const std::string& path) {
        std::vector<std::uint8_t> bytes, content;
        if (Engine::FileSystem::ReadBytes(path, bytes) != Engine::ErrorCode::Ok) return {};
        if (Engine::CompressedFile::Decode(bytes, content) != Engine::ErrorCode::Ok) return {};
        return {content.begin(), content.end()};
    }
    static nlohmann::ordered_json ReadJson(const std::string& path) {
        nlohmann::ordered_json json;
        Engine::Json::Parse(ReadText(path), json);
        return json;
    }

    std::vector<std::string> Toasts;

private:
    MetaData::Services _SavedLinks;
};
