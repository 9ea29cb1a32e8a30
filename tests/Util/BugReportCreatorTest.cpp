/*
 * Writes a small user folder to disk, has BugReportCreator pack it into a zip, and reads the
 * archive back with libzip to compare entry names, order and sizes. Both tests use the same user
 * directory, so each one clears the save and logs folders before it writes its own files.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <fstream>

#include "Engine/Files/FilePaths.h"
#include "Util/BugReportCreator.h"

namespace fs = std::filesystem;

namespace {
// The folders come first because an ofstream does not create them. The temporary stream closes at
// the end of its statement, so the text is on disk before packing starts.
void Put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct Entry {
    std::string name;
    std::uint64_t size;
};

// An archive that cannot be opened gives an empty list. Names are copied into strings because
// libzip's pointers end with zip_close.
std::vector<Entry> ReadEntries(const std::string& path) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    std::vector<Entry> out;
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        out.push_back({st.name, st.size});
    }
    zip_close(z);
    return out;
}
} // namespace

TEST(BugReportCreatorTest, PacksSavesFixedFilesAndLogsFlatInOrder) {
    const fs::path user = Engine::FilePaths::UserDir();
    fs::remove_all(user / "save");
    fs::remove_all(user / "logs");
    // meta.sav is written before game.sav, yet the archive is expected to list game.sav first.
    Put(user / "save" / "meta.sav", "meta");
    Put(user / "save" / "game.sav", "run");
    // This file and the backups folder below are expected to stay out of the archive.
    Put(user / "save" / "steam_autocloud.vdf", "cloud");
    Put(user / "save" / "backups" / "meta.sav.bak0", "old");
    Put(user / "game.cfg", "[Display]\n");
    Put(user / "ach.dat", "ach");
    Put(user / "logs" / "clattermoor.log", "lines");

    const std::string archive = BugReportCreator::CreateBugReportZipFile();
    ASSERT_FALSE(archive.empty());
    EXPECT_NE(fs::path(archive).filename().string().find("Bug_Report_"), std::string::npos);
    const auto entries = ReadEntries(archive);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"game.sav", "meta.sav", "game.cfg", "input.cfg", "ach.dat", "ach.dat.bak",
                                               "banned_music.txt", "clattermoor.log"}));
    // Missing fixed files still get an entry, without content.
    EXPECT_EQ(entries[3].size, 0u);
    EXPECT_EQ(entries[5].size, 0u);
    // The three bytes of "run" show that entry 0 holds the content of game.sav.
    EXPECT_EQ(entries[0].size, 3u);
    fs::remove(archive);
}

TEST(BugReportCreatorTest, ASecondFileOfTheSameNameIsSkipped) {
    const fs::path user = Engine::FilePaths::UserDir();
    fs::remove_all(user / "save");
    fs::remove_all(user / "logs");
    Put(user / "save" / "game.cfg", "a stray copy in the save folder");
    Put(user / "game.cfg", "[Display]\n");
    const std::string archive = BugReportCreator::CreateBugReportZipFile();
    ASSERT_FALSE(archive.empty());
    const auto entries = ReadEntries(archive);
    int named = 0;
    for (const auto& e : entries) named += e.name == "game.cfg";
    EXPECT_EQ(named, 1);
    // Save files are packed ahead of the fixed ones, so the stray copy takes the name and the real
    // game.cfg is the one skipped.
    EXPECT_EQ(entries.front().size, std::string("a stray copy in the save folder").size()); // the first one stays
    fs::remove(archive);
    fs::remove_all(user / "save");
    fs::remove(user / "game.cfg");
}
