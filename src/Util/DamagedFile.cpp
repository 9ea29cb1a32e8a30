/*
 * Puts an unreadable file's bytes under a second name before the game writes over the original.
 * Both methods build the same aside name, count an absent file as success and warn only once the
 * bytes are kept.
 */
#include "Util/DamagedFile.h"

#include "Engine/Files/FileSystem.h"
#include "Global/Log.h"

namespace {
void Kept(const std::string& path, std::string_view what, const std::string& aside, const Log& log) {
    log.Warn("The {} '{}' could not be read; kept it aside as '{}'", what, path, aside);
}
} // namespace

bool DamagedFile::CopyAside(const std::string& path, std::string_view what, const Log& log) {
    if (!Engine::FileSystem::Exists(path)) return true;
    const std::string aside = path + Suffix;
    // Nothing is logged here on failure, so the caller has to remember the false result until its
    // first write.
    if (Engine::FileSystem::Copy(path, aside) != Engine::ErrorCode::Ok) return false;
    Kept(path, what, aside, log);
    return true;
}

Engine::ErrorCode DamagedFile::KeepAside(const std::string& path, std::string_view what, const Log& log) {
    if (!Engine::FileSystem::Exists(path)) return Engine::ErrorCode::Ok;
    const std::string aside = path + Suffix;
    const Engine::ErrorCode err = Engine::FileSystem::KeepAside(path, aside);
    if (err != Engine::ErrorCode::Ok) {
        log.Error("Could not keep the damaged {} '{}' aside as '{}': {}; not overwriting it", what, path, aside,
                  Log::ErrorCodeToString(err));
        return err;
    }
    Kept(path, what, aside, log);
    return Engine::ErrorCode::Ok;
}
