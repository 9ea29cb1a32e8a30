/*
 * Gathers a fixed set of user files into a time-stamped archive and returns its absolute path. The
 * file lists are built first and joined into one sequence, then each file is read whole into
 * memory and added under its bare name. A file that cannot be read does not stop the report; only
 * failing to open or close the archive does, and that yields an empty string.
 */
#include "Util/BugReportCreator.h"

#include <ctime>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/ZipWriter.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("BugReportCreator");
    return log;
}

// Names are appended straight to `folder`, which must therefore end in a slash. A folder that
// cannot be listed gives an empty list, so the report is made without it.
std::vector<std::string> FilesIn(const std::string& folder, const char* skip) {
    std::vector<Engine::DirEntry> entries;
    std::vector<std::string> out;
    if (Engine::FileSystem::List(folder, entries) != ErrorCode::Ok) return out;
    for (const auto& e : entries) // List is sorted, so the archive is reproducible
        if (!e.isDirectory && (!skip || e.name != skip)) out.push_back(folder + e.name);
    return out;
}

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    // Hyphens stand between the time's parts because this goes into a file name, where Windows
    // forbids colons.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &local);
    return text;
}

std::string BareName(const std::string& path) { return std::filesystem::path(path).filename().string(); }
} // namespace

std::vector<std::string> BugReportCreator::GetSaveFiles() { return FilesIn(SaveDirectory, "steam_autocloud.vdf"); }
std::vector<std::string> BugReportCreator::GetLogFiles() { return FilesIn(LogDirectory, nullptr); }
std::vector<std::string> BugReportCreator::GetConfigFiles() {
    return {ConfigFileName, InputFileName, AchievementFileName, AchievementBackupFileName, BannedMusicFileName};
}

std::string BugReportCreator::CreateBugReportZipFile() {
    const std::string zipPath = fmt::format(fmt::runtime(BugReportZipFileFormat), LocalTimestamp());
    Engine::ZipWriter zip;
    if (const ErrorCode err = zip.Open(zipPath); err != ErrorCode::Ok) {
        Logger().Error("Failed to create .zip file: {}", Log::ErrorCodeToString(err));
        return "";
    }
    // The order also settles name clashes, as the first file keeps the name: a save called
    // game.cfg would push out the settings file.
    std::vector<std::string> files = GetSaveFiles();
    for (auto& f : GetConfigFiles()) files.push_back(f);
    for (auto& f : GetLogFiles()) files.push_back(f);

    std::set<std::string> names;
    for (const std::string& file : files) {
        const std::string name = BareName(file);
        if (!names.insert(name).second) {
            // Entries are flat: a second file of the same name would hide the first.
            Logger().Error("File '{}' skipped: an entry named '{}' is already in the report", file, name);
            continue;
        }
        std::vector<std::uint8_t> bytes;
        const ErrorCode err = Engine::FileSystem::ReadBytes(file, bytes);
        if (err != ErrorCode::Ok || bytes.empty()) {
            Logger().Error("File '{}' was empty! open error = {}", Engine::FilePaths::Globalize(file),
                           Log::ErrorCodeToString(err));
            // The entry is still written, but empty, so the archive shows that the file was
            // expected; clearing also drops whatever a failed read left behind.
            bytes.clear();
        }
        zip.AddBytes(name, bytes);
    }
    if (const ErrorCode err = zip.Close(); err != ErrorCode::Ok) {
        Logger().Error("Failed to create .zip file: {}", Log::ErrorCodeToString(err));
        return "";
    }
    return Engine::FilePaths::Globalize(zipPath);
}
