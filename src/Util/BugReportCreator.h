// Packs the player's saves, settings, achievement files, banned-music list and log files into
// one ZIP archive in the user folder, for the player to send to the makers. Entries are flat
// (bare file names) in a fixed order: save files, the five fixed files, the log files.
#pragma once

#include <string>
#include <vector>

class BugReportCreator {
public:
    static constexpr const char* UserDirectory = "user://";
    static constexpr const char* SaveDirectory = "user://save/";
    static constexpr const char* LogDirectory = "user://logs/";
    static constexpr const char* ConfigFileName = "user://game.cfg";
    static constexpr const char* InputFileName = "user://input.cfg";
    static constexpr const char* AchievementFileName = "user://ach.dat";
    static constexpr const char* AchievementBackupFileName = "user://ach.dat.bak";
    static constexpr const char* BannedMusicFileName = "user://banned_music.txt";
    static constexpr const char* BugReportZipFileFormat = "user://Bug_Report_{}.zip";

    // Writes the archive; its absolute path, or "" when it cannot be created.
    static std::string CreateBugReportZipFile();
    // Files directly inside "save/" (not the storefront's cloud marker), sorted by name.
    static std::vector<std::string> GetSaveFiles();
    // Files directly inside "logs/", sorted by name.
    static std::vector<std::string> GetLogFiles();
    // The five fixed files, in the archive's order.
    static std::vector<std::string> GetConfigFiles();
};
