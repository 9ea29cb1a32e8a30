// A lasting file that is there but cannot be read is kept beside itself as "<name>.damaged",
// so a power cut, a full disk or a bad edit never costs the player bytes that might still be
// rescued. It is copied as soon as the damage is found (the file itself stays as it was until
// the game's first write replaces it); a file that cannot even be copied is moved aside just
// before that first write, and when neither works the write is refused.
#pragma once

#include <string>
#include <string_view>

#include "Engine/Core/ErrorCode.h"

class Log;

class DamagedFile {
public:
    static constexpr const char* Suffix = ".damaged";

    // On finding the damage: copies `path` over path + Suffix with a warning naming `what`
    // ("settings file"). False when there was a file that could not be copied: the caller
    // then calls KeepAside before its first write.
    static bool CopyAside(const std::string& path, std::string_view what, const Log& log);

    // Before the first write over a damaged file that CopyAside could not keep: copies it, or
    // moves it when it cannot be copied, with the same warning. Ok when there is no file. On
    // failure logs the error and returns it: the caller then must not write over the file.
    static Engine::ErrorCode KeepAside(const std::string& path, std::string_view what, const Log& log);
};
