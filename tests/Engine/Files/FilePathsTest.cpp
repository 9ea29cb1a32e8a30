// Path resolution: rooted paths map into their folders and never out of them.
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using Engine::ErrorCode;
using Engine::FilePaths;

TEST(FilePaths, UserPathsMapIntoTheUserFolder) {
    fs::path out;
    ASSERT_EQ(FilePaths::Resolve("user://save/game.sav", out), ErrorCode::Ok);
    EXPECT_EQ(out, FilePaths::UserDir() / "save" / "game.sav");
    // A ".." is allowed as long as it stays below the root: save/.. cancels out and leaves
    // ach.dat.
    ASSERT_EQ(FilePaths::Resolve("user://save/../ach.dat", out), ErrorCode::Ok);
    EXPECT_EQ(out, FilePaths::UserDir() / "ach.dat");
    ASSERT_EQ(FilePaths::Resolve("user://", out), ErrorCode::Ok);
    EXPECT_EQ(out, FilePaths::UserDir());
    ASSERT_EQ(FilePaths::Resolve("res://fonts/a.ttf", out), ErrorCode::Ok);
    EXPECT_EQ(out, FilePaths::DataDir() / "fonts" / "a.ttf");
}

TEST(FilePaths, EscapesAreRefused) {
    for (const char* path : {"user://../x", "user:///etc/passwd", "user://a/../../b", "user://..", "user://./../x",
                             "user://save/../../../etc/passwd", "res://../CMakeLists.txt", "res:///etc/passwd",
                             "user://\\etc\\passwd", ""}) {
        fs::path out;
        EXPECT_EQ(FilePaths::Resolve(path, out), ErrorCode::InvalidParameter) << path;
    }
    fs::path out;
    EXPECT_EQ(FilePaths::Resolve(std::string_view("user://a\0b", 10), out), ErrorCode::InvalidParameter);
}

TEST(FilePaths, SymbolicLinkOutOfTheUserFolderIsRefused) {
    const fs::path outside = fs::temp_directory_path() / ("cm-outside-" + std::to_string(::getpid()));
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, FilePaths::UserDir() / "escape");
    fs::path out;
    // The text of this path has no ".." in it, so only following the link shows that it leads
    // outside.
    EXPECT_EQ(FilePaths::Resolve("user://escape/x", out), ErrorCode::InvalidParameter);
    EXPECT_EQ(Engine::FileSystem::WriteBytes("user://escape/x", {}), ErrorCode::InvalidParameter);
    EXPECT_FALSE(fs::exists(outside / "x"));
    // A link that stays inside is fine.
    fs::create_directories(FilePaths::UserDir() / "real");
    fs::create_directory_symlink(FilePaths::UserDir() / "real", FilePaths::UserDir() / "inside");
    EXPECT_EQ(FilePaths::Resolve("user://inside/x", out), ErrorCode::Ok);
    // fs::remove deletes the link and not its target. The links must go, or later tests in the
    // same user folder would find them.
    fs::remove(FilePaths::UserDir() / "escape");
    fs::remove(FilePaths::UserDir() / "inside");
    fs::remove_all(outside);
}

TEST(FilePaths, UserFolderFollowsTheEnvironment) {
    // The override must be set when the test starts: its value is restored at the end and is also
    // the parent of the fresh folder below.
    const std::string saved = std::getenv("CLATTERMOOR_USER_DIR");
    const std::string savedXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    unsetenv("CLATTERMOOR_USER_DIR");
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    // UserDir has to read the environment on each call; a cached folder would fail here and at the
    // next two changes.
    EXPECT_EQ(FilePaths::UserDir(), fs::path("/tmp/xdg-test/Clattermoor"));
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", getenv("HOME") ? getenv("HOME") : "/root", 1);
    EXPECT_EQ(FilePaths::UserDir(), fs::path(getenv("HOME")) / ".local/share/Clattermoor");
    // The first start on a machine: the folder is made by the first write into it.
    const fs::path fresh = fs::path(saved) / "fresh" / "Clattermoor";
    setenv("CLATTERMOOR_USER_DIR", fresh.c_str(), 1);
    EXPECT_EQ(Engine::FileSystem::WriteBytes("user://game.cfg", {}), ErrorCode::Ok);
    EXPECT_TRUE(fs::exists(fresh / "game.cfg"));
    // Only the user folder itself is made on demand. A missing subfolder such as save is still an
    // error, and callers have to use MakePath first.
    EXPECT_EQ(Engine::FileSystem::WriteBytes("user://save/game.sav", {}), ErrorCode::FileNotFound);
    setenv("CLATTERMOOR_USER_DIR", saved.c_str(), 1);
    if (!savedXdg.empty()) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    EXPECT_EQ(FilePaths::UserDir(), fs::path(saved));
}
