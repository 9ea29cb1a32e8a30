// File and folder services over "user://", "res://" and plain paths (see FilePaths): whole-file
// reads and crash-safe whole-file writes, and the folder operations the saves and reports need.
// Every call returns an ErrorCode and logs nothing itself, so callers word their own messages.
#pragma once

#include "Engine/Core/ErrorCode.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct DirEntry {
    std::string name;
    bool isDirectory = false;
    bool operator==(const DirEntry&) const = default;
};

class FileSystem {
public:
    static bool Exists(std::string_view path);
    static bool IsDirectory(std::string_view path);
    // Files and folders directly inside `path`, sorted by name (byte order).
    static ErrorCode List(std::string_view path, std::vector<DirEntry>& out);
    // Creates the folder and any missing parents; an existing folder is Ok.
    static ErrorCode MakePath(std::string_view path);
    // Removes a file or an empty folder.
    static ErrorCode Remove(std::string_view path);
    static ErrorCode Rename(std::string_view from, std::string_view to);
    // Copies a file's bytes over `to`, with the same crash safety as WriteBytes.
    static ErrorCode Copy(std::string_view from, std::string_view to);
    // Keeps a file that is about to be replaced as `aside`: copied over it, or moved there
    // when it cannot be copied (a folder, an unreadable file).
    static ErrorCode KeepAside(std::string_view path, std::string_view aside);
    static ErrorCode Size(std::string_view path, std::uint64_t& out);
    // Last modification as Unix time in seconds.
    static ErrorCode ModifiedTime(std::string_view path, double& out);

    static ErrorCode ReadBytes(std::string_view path, std::vector<std::uint8_t>& out);
    // Crash-safe: the bytes go to a temporary file beside the target, are synced, and the
    // temporary is renamed over the target (then the folder is synced). After a crash, power
    // cut or full disk the target holds its old or its new content, never a mix; a failed
    // write leaves the old file as it was. The target's folder must exist (the user data
    // folder itself is made when missing).
    static ErrorCode WriteBytes(std::string_view path, std::span<const std::uint8_t> bytes);
    // Whether WriteBytes waits for the disk (on by default; the game never turns it off). Only
    // tests that write thousands of throwaway files switch it off: the rename still makes every
    // write whole against a crash of the process, just not against a power cut.
    static void SetSyncToDisk(bool sync);

    // The code for an errno value from a failed open, read or write.
    static ErrorCode FromErrno(int error, ErrorCode fallback);
};

} // namespace Engine
