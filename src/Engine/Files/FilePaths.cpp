/*
 * Turns the engine's path strings into operating-system paths. Resolve picks a root by scheme,
 * folds the rest as text, joins the two and then checks the result against the real file system.
 * The roots are worked out from the environment on each call, so nothing is cached between calls.
 */
#include "Engine/Files/FilePaths.h"

#include "Engine/Core/EngineLog.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Engine {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view UserScheme = "user://";
constexpr std::string_view ResScheme = "res://";

// On failure this is an empty path, and DataDir then looks for "data" relative to the working
// directory.
fs::path ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path{} : exe.parent_path();
}

// True when `inner` (made canonical as far as it exists) lies inside `root`.
bool StaysInside(const fs::path& root, const fs::path& inner) {
    // Compares whole components, not characters: for root /g/data, /g/database/x fails at the
    // second name although the text begins alike. The weak form of canonical accepts names that do
    // not exist yet, which files about to be created need.
    std::error_code ec;
    const fs::path canonRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    const fs::path canonInner = fs::weakly_canonical(inner, ec);
    if (ec) return false;
    auto r = canonRoot.begin();
    auto i = canonInner.begin();
    for (; r != canonRoot.end(); ++r, ++i) {
        if (r->empty()) continue; // trailing separator of the root
        if (i == canonInner.end() || *r != *i) return false;
    }
    return true;
}
} // namespace

fs::path FilePaths::UserDir() {
    // A variable set to an empty string counts as unset, here and below.
    if (const char* dir = std::getenv("CLATTERMOOR_USER_DIR"); dir && *dir) return fs::path(dir);
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "Clattermoor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "Clattermoor";
    return fs::path("Clattermoor");
}

fs::path FilePaths::DataDir() {
    if (const char* dir = std::getenv("CLATTERMOOR_DATA_DIR"); dir && *dir) return fs::path(dir);
    std::error_code ec;
    const fs::path beside = ExecutableDir() / "data";
    if (fs::is_directory(beside, ec)) return beside;
    return fs::path(CLATTERMOOR_SOURCE_DATA_DIR);
}

ErrorCode FilePaths::Resolve(std::string_view path, fs::path& out) {
    // The system calls take C strings and would stop at the NUL, opening a different name from the
    // one checked here.
    if (path.find('\0') != std::string_view::npos) return ErrorCode::InvalidParameter;
    fs::path root;
    std::string_view rest;
    if (path.starts_with(UserScheme)) {
        root = UserDir();
        rest = path.substr(UserScheme.size());
    } else if (path.starts_with(ResScheme)) {
        root = DataDir();
        rest = path.substr(ResScheme.size());
    } else {
        if (path.empty()) return ErrorCode::InvalidParameter;
        out = fs::path(path);
        return ErrorCode::Ok;
    }
    if (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) return ErrorCode::InvalidParameter;

    // Lexical check first: "a/../b" is fine, "a/../../b" climbs out.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // An empty rest gives one empty part and so the root itself; a trailing "/" is dropped the
    // same way.
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view part = rest.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return ErrorCode::InvalidParameter;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    fs::path result = root;
    for (std::string_view part : parts) result /= fs::path(std::string(part));
    // Then the real one: a symbolic link inside the root may still point out of it.
    if (!StaysInside(root, result)) return ErrorCode::InvalidParameter;
    // Written only on success; a refused path leaves the caller's value untouched.
    out = std::move(result);
    return ErrorCode::Ok;
}

ErrorCode FilePaths::EnsureUserDir() {
    std::error_code ec;
    const fs::path dir = UserDir();
    if (fs::is_directory(dir, ec)) return ErrorCode::Ok;
    // This call resets ec, so an error left by the test above does not count as a failure.
    fs::create_directories(dir, ec);
    return ec ? ErrorCode::CantCreate : ErrorCode::Ok;
}

std::string FilePaths::Globalize(std::string_view path) {
    fs::path out;
    if (Resolve(path, out) != ErrorCode::Ok) return {};
    return out.string();
}

} // namespace Engine
