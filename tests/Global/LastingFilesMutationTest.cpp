// A seeded mutation run over the lasting files the player's machine keeps: the settings
// ("game.cfg"), the bindings ("input.cfg"), the seen-file and the profile (compressed JSON,
// damaged both as stored bytes and as text inside a sound container), and pictures. Each
// damaged file is loaded by the game's own loader: it must return (no hang), never crash or
// abort, and leave values the game can use. The run save has its own mutation test
// (tests/Util/GameSave). Under the sanitizer build this is also the memory-safety check.
#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Engine/Canvas/Image.h"
#include "Engine/Compression/CompressedFile.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Input/InputMap.h"
#include "Global/DefaultInputMap.h"
#include "Global/GameConfig.h"
#include "Global/InputConfig.h"
#include "Global/LogCapture.h"
#include "Global/ProfileTestSupport.h"
#include "Support/FileMutator.h"

using Engine::ErrorCode;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr int Cases = 2500;

// The damaged copies are throwaway files: waiting for the disk thousands of times would only
// make the run slow (the writes stay whole against a crash of the process).
class NoDiskSync {
public:
    NoDiskSync() { Engine::FileSystem::SetSyncToDisk(false); }
    ~NoDiskSync() { Engine::FileSystem::SetSyncToDisk(true); }
};

// A fresh file each time: the file system flushes a file that is cut back and rewritten in
// place (or renamed over), which would make each case wait for the disk.
void Put(std::string_view path, const Bytes& bytes) {
    const std::filesystem::path file = Engine::FilePaths::Globalize(path);
    std::filesystem::create_directories(file.parent_path());
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(file.string() + ".damaged", ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Get(std::string_view path) {
    Bytes bytes;
    EXPECT_EQ(Engine::FileSystem::ReadBytes(path, bytes), ErrorCode::Ok) << path;
    return bytes;
}

Bytes Container(const Bytes& text) { return Engine::CompressedFile::Encode(text); }

Bytes Content(const Bytes& container) {
    Bytes content;
    EXPECT_EQ(Engine::CompressedFile::Decode(container, content), ErrorCode::Ok);
    return content;
}

class LastingFilesMutationTest : public ProfileTest {
protected:
    NoDiskSync noSync;
    LogCapture quiet;
};

} // namespace

TEST_F(LastingFilesMutationTest, SettingsFile) {
    {
        GameConfig config;
        ASSERT_EQ(config.Create(), ErrorCode::Ok);
        config.SetCarriageEffectOpacity("machine_gun", 0.5);
    }
    Engine::Deferred::FlushDeferred();
    const Bytes good = Get("user://game.cfg");
    FileMutator mutator(23);
    for (int i = 0; i < Cases; ++i) {
        Put("user://game.cfg", mutator.Mutate(good));
        GameConfig config;
        const ErrorCode err = config.LoadFromFile();
        // Whatever the file held, the typed getters give values the game can use.
        const std::int64_t exponent = config.GetMaxGoldExponent();
        EXPECT_TRUE(exponent >= GameConfig::MinimumMaxGoldExponent && exponent <= GameConfig::MaximumMaxGoldExponent) << i;
        EXPECT_TRUE(std::isfinite(config.GetMusicVolume())) << i;
        if (err != ErrorCode::Ok) {
            EXPECT_EQ(config.GetValue("fps_cap").AsInt(), 60) << i; // the defaults stay
        }
        if (i % 256 == 0) quiet.Clear();
    }
    Engine::Deferred::FlushDeferred();
}

TEST_F(LastingFilesMutationTest, BindingsFile) {
    {
        Engine::InputMap map;
        DefaultInputMap::Install(map);
        ASSERT_EQ(InputConfig(map).Load(), ErrorCode::Ok); // writes the defaults
    }
    const Bytes good = Get("user://input.cfg");
    FileMutator mutator(24);
    for (int i = 0; i < Cases; ++i) {
        Put("user://input.cfg", mutator.Mutate(good));
        Engine::InputMap map;
        DefaultInputMap::Install(map);
        InputConfig inputs(map);
        inputs.Load();
        for (const std::string_view action : InputConfig::MappableActions) EXPECT_TRUE(map.HasAction(action)) << i;
        if (i % 256 == 0) quiet.Clear();
    }
}

TEST_F(LastingFilesMutationTest, SeenFile) {
    {
        SeenFile seen;
        for (const char* relic : {"frenzy", "promotion", "midas", "cog_wheel"}) seen.MarkRelicAsSeen(relic);
        seen.MarkBossAsSeen("satyr");
        seen.SetAllInDialogSeen(true);
        ASSERT_EQ(seen.Save(), ErrorCode::Ok);
    }
    const Bytes good = Get(SeenFile::DefaultPath);
    const Bytes text = Content(good);
    FileMutator mutator(25);
    for (int i = 0; i < Cases; ++i) {
        // Half the cases damage the stored bytes, half the text inside a sound container.
        Put(SeenFile::DefaultPath, i % 2 ? mutator.Mutate(good) : Container(mutator.Mutate(text)));
        SeenFile seen;
        seen.Load();
        EXPECT_LE(seen.GetNumberOfRelicsSeen(), 64) << i;
        if (i % 256 == 0) quiet.Clear();
    }
}

TEST_F(LastingFilesMutationTest, ProfileFile) {
    {
        MetaData meta;
        meta.SetEXP(123456);
        meta.Seen.MarkRelicAsSeen("frenzy");
        ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    }
    const Bytes good = Get(MetaData::DefaultPath);
    const Bytes text = Content(good);
    FileMutator mutator(26);
    for (int i = 0; i < Cases; ++i) {
        Put(MetaData::DefaultPath, i % 2 ? mutator.Mutate(good) : Container(mutator.Mutate(text)));
        MetaData meta;
        meta.Load();
        EXPECT_GE(meta.GetEXP(), 0) << i;
        if (i % 256 == 0) quiet.Clear();
    }
    Engine::Deferred::FlushDeferred();
}

TEST_F(LastingFilesMutationTest, Pictures) {
    Engine::Image picture(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) picture.SetPixel(x, y, Engine::Color(x / 24.0f, y / 16.0f, 0.5f, (x + y) % 2 ? 1.0f : 0.5f));
    const std::string path = Engine::FilePaths::Globalize("user://picture.png");
    ASSERT_EQ(picture.SavePng(path), ErrorCode::Ok);
    std::vector<std::uint8_t> good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(good.empty());
    // The picture decoder reports each damaged file on the standard error stream as well.
    class QuietStandardError {
    public:
        QuietStandardError() : _Saved(::dup(STDERR_FILENO)) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, STDERR_FILENO);
                ::close(null);
            }
        }
        ~QuietStandardError() {
            if (_Saved >= 0) {
                ::dup2(_Saved, STDERR_FILENO);
                ::close(_Saved);
            }
        }

    private:
        int _Saved;
    } quietDecoder;
    FileMutator mutator(27);
    for (int i = 0; i < Cases; ++i) {
        Put("user://picture.png", mutator.Mutate(good));
        Engine::Image loaded;
        if (loaded.LoadFromFile(path) == ErrorCode::Ok) {
            EXPECT_LE(loaded.Width(), Engine::Image::MaxSide) << i;
            EXPECT_LE(loaded.Height(), Engine::Image::MaxSide) << i;
        }
    }
}
