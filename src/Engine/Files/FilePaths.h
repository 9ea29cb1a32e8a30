// Where the game's files live: the per-user data folder ("user://...") and the read-only game
// data ("res://..."). Every path of the engine's file services goes through Resolve, which
// refuses any path that would leave its root, so no stored or typed name can reach other files.
#pragma once

#include "Engine/Core/ErrorCode.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class FilePaths {
public:
    // $CLATTERMOOR_USER_DIR when set, else $XDG_DATA_HOME/Clattermoor, else
    // ~/.local/share/Clattermoor. Read on every call, so a test may point it elsewhere.
    static std::filesystem::path UserDir();
    // $CLATTERMOOR_DATA_DIR when set, else "data" beside the executable, else the source tree's.
    static std::filesystem::path DataDir();

    // "user://a/b" and "res://a/b" map into their roots; a path without a scheme is an
    // operating-system path taken as it stands (tools and tests use those). A rooted path
    // that is absolute, climbs above its root with "..", holds a NUL or runs through a
    // symbolic link that points outside the root gives InvalidParameter.
    static ErrorCode Resolve(std::string_view path, std::filesystem::path& out);

    // Creates the user data folder when it does not exist yet (the first start on a machine);
    // the file services call it before writing into "user://".
    static ErrorCode EnsureUserDir();

    // The resolved path as text, or "" when Resolve refuses it (for log lines and dialogs).
    static std::string Globalize(std::string_view path);
};

} // namespace Engine
