/*
 * Turns an error code into a fixed English text by using its numeric value as a table index.
 */
#include "Engine/Core/ErrorCode.h"

#include <array>

namespace Engine {

std::string_view ErrorCodeText(ErrorCode code) {
    // The order must follow the enum's values: a code inserted midway shifts the texts after it.
    // The size is fixed too, so extra texts fail to compile, while missing ones leave empty views
    // at the end.
    static constexpr std::array<std::string_view, 48> texts = {
        "OK", "Failed", "Unavailable", "Unconfigured", "Unauthorized", "Parameter out of range",
        "Out of memory", "File not found", "Bad file drive", "Bad file path", "No file permissions",
        "File locked (being used by another process)", "Can't open file", "Can't write file",
        "Can't read file", "Unrecognized file", "File is corrupted", "Missing file dependencies",
        "End of file (EOF)", "Can't open", "Can't create", "Query failed", "Already in use", "Locked",
        "Connection timed out", "Can't connect", "Can't resolve connection", "Connection error",
        "Can't acquire resource", "Can't fork process", "Invalid data", "Invalid parameter",
        "Already exists", "Does not exist", "Database: Read", "Database: Write", "Compilation failed",
        "Method not found", "Linking failed", "Script failed", "Cyclic link", "Invalid declaration",
        "Duplicate symbol", "Parsing error", "Busy", "Skip", "Help", "Bug",
    };
    const int index = static_cast<int>(code);
    // Values cast from outside the enum end here: 47 still gives "Bug", 48 and -1 give "Unknown
    // error".
    if (index < 0 || index >= static_cast<int>(texts.size())) return "Unknown error";
    return texts[static_cast<std::size_t>(index)];
}

} // namespace Engine
