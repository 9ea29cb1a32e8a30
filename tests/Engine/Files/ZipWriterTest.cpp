// The ZIP writer, checked by reading the archive back with libzip.
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/TextFile.h"
#include "Engine/Files/ZipWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <zip.h>

using Engine::ErrorCode;
using Engine::ZipWriter;

namespace {
std::map<std::string, std::string> ReadArchive(const std::string& path) {
    std::map<std::string, std::string> entries;
    int error = 0;
    zip_t* archive = zip_open(Engine::FilePaths::Globalize(path).c_str(), ZIP_RDONLY, &error);
    // An archive that does not open gives an empty map, which then fails the comparison in the
    // caller.
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
        // Sized from the entry's uncompressed length, so that one read can fill it.
        std::string data(st.size, '\0');
        zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (st.size) zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        // Copies the name while the archive is open, because libzip owns the string behind
        // st.name. Two entries of the same name would fall together here.
        entries[st.name] = data;
    }
    zip_close(archive);
    return entries;
}
} // namespace

TEST(ZipWriter, AddsBytesFilesAndFoldersUnderChosenNames) {
    ASSERT_EQ(Engine::FileSystem::MakePath("user://zipsrc/save/backups"), ErrorCode::Ok);
    ASSERT_EQ(Engine::TextFile::Write("user://zipsrc/save/game.sav", "run"), ErrorCode::Ok);
    ASSERT_EQ(Engine::TextFile::Write("user://zipsrc/save/backups/meta.sav.bak0", "old"), ErrorCode::Ok);
    ASSERT_EQ(Engine::TextFile::Write("user://zipsrc/game.cfg", "[Display]\n"), ErrorCode::Ok);
    const std::string big(300000, 'q');
    ZipWriter zip;
    ASSERT_EQ(zip.Open("user://report.zip"), ErrorCode::Ok);
    EXPECT_EQ(zip.AddFile("game.cfg", "user://zipsrc/game.cfg"), ErrorCode::Ok);
    EXPECT_EQ(zip.AddBytes("empty.txt", {}), ErrorCode::Ok);
    // AddBytes takes bytes, so the characters are viewed as std::uint8_t without a copy.
    EXPECT_EQ(zip.AddBytes("big.bin", std::span(reinterpret_cast<const std::uint8_t*>(big.data()), big.size())),
              ErrorCode::Ok);
    // Entry names are the chosen prefix plus the path below the folder:
    // "save/backups/meta.sav.bak0" becomes "saves/backups/meta.sav.bak0".
    EXPECT_EQ(zip.AddFolder("saves", "user://zipsrc/save"), ErrorCode::Ok);
    // A failed add must not spoil the archive: Close still succeeds and the entry is simply absent
    // from the map.
    EXPECT_EQ(zip.AddFile("missing.txt", "user://zipsrc/missing.txt"), ErrorCode::FileNotFound);
    EXPECT_FALSE(Engine::FileSystem::Exists("user://report.zip")) << "the archive appears only on Close";
    ASSERT_EQ(zip.Close(), ErrorCode::Ok);
    const auto entries = ReadArchive("user://report.zip");
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"game.cfg", "[Display]\n"},
                                                           {"empty.txt", ""},
                                                           {"big.bin", big},
                                                           {"saves/game.sav", "run"},
                                                           {"saves/backups/meta.sav.bak0", "old"}}));
}

TEST(ZipWriter, ReplacesAnOlderArchiveAndReportsFailures) {
    for (const char* content : {"first", "second"}) {
        ZipWriter zip;
        ASSERT_EQ(zip.Open("user://same.zip"), ErrorCode::Ok);
        // The length is fixed at 5 bytes, so "second" is stored as "secon"; the second round also
        // has to replace the first archive, not add to it.
        ASSERT_EQ(zip.AddBytes("a.txt", std::span(reinterpret_cast<const std::uint8_t*>(content), 5)), ErrorCode::Ok);
        ASSERT_EQ(zip.Close(), ErrorCode::Ok);
    }
    EXPECT_EQ(ReadArchive("user://same.zip"), (std::map<std::string, std::string>{{"a.txt", "secon"}}));
    ZipWriter zip;
    EXPECT_EQ(zip.Open("user://no/folder/x.zip"), ErrorCode::FileNotFound);
    EXPECT_EQ(zip.Open("user://../x.zip"), ErrorCode::InvalidParameter);
    EXPECT_EQ(zip.AddBytes("a", {}), ErrorCode::Unconfigured);
    EXPECT_EQ(zip.Close(), ErrorCode::Unconfigured);
}
