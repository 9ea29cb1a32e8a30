/*
 * Carries out whole-file reads and writes and the folder operations, resolving paths through
 * FilePaths before touching the disk. Failures arrive as errno values or std::filesystem codes,
 * and FromErrno turns both into ErrorCode. Copy and KeepAside are built on ReadBytes and
 * WriteBytes, so a copy gets the same temporary-then-rename treatment as any other write. Writers
 * share one mutex and one sync flag; readers take no lock.
 */
#include "Engine/Files/FileSystem.h"

#include "Engine/Files/FilePaths.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace fs = std::filesystem;

namespace {

// One writer at a time: the temporary's name is per process, and the sync is the slow part
// anyway, so the lock costs nothing that matters.
std::mutex g_WriteMutex;
// Relaxed access is enough, as the flag guards no other data.
std::atomic<bool> g_SyncToDisk{true};

// Sole owner of a descriptor, closed at the end of the scope. Copying is barred because two owners
// would close the same number twice. A negative number from a failed open is accepted and never
// closed.
class Fd {
public:
    explicit Fd(int fd) : _Fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return _Fd; }
    int Close() {
        if (_Fd < 0) return 0;
        const int r = ::close(_Fd);
        // Forgotten even when close fails: Linux has released the number by then, and a second
        // close could hit a descriptor another thread has just opened.
        _Fd = -1;
        return r;
    }

private:
    int _Fd;
};

// A write may take fewer bytes than asked: if 60 of 100 are taken, the next round sends the
// remaining 40. On failure errno is left for the caller to translate.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// For game.cfg and process 1234 this gives ".game.cfg.1234.tmp". It must stay in the target's
// folder, since rename cannot cross file systems, and RemoveStaleTemps parses this same form, so
// change both together.
fs::path TempNameFor(const fs::path& target, long pid) {
    return target.parent_path() / ("." + target.filename().string() + "." + std::to_string(pid) + ".tmp");
}

// Temporaries left by a process that died mid-write; ours are in use, so only dead owners'.
void RemoveStaleTemps(const fs::path& target) {
    std::error_code ec;
    const std::string prefix = "." + target.filename().string() + ".";
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
        // The 4 is the length of ".tmp": ".game.cfg.1234.tmp" has 18 characters and its prefix 10,
        // which leaves the 4 of "1234".
        const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        if (middle.empty() || !std::all_of(middle.begin(), middle.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        // Only a number that can be a process id can be a writer's; any other name (a run of
        // digits too long for one, a zero) is no temporary of ours and is left alone.
        long long pid = 0;
        const auto parsed = std::from_chars(middle.data(), middle.data() + middle.size(), pid);
        if (parsed.ec != std::errc() || parsed.ptr != middle.data() + middle.size() || pid <= 0 ||
            pid > std::numeric_limits<pid_t>::max())
            continue;
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // the owner gone; EPERM means it is alive under another user, so its file stays.
        if (pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            // A separate code, because an error put in ec would end the loop.
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }
}

ErrorCode FromFsError(const std::error_code& ec, ErrorCode fallback) {
    return FileSystem::FromErrno(ec.value(), fallback);
}

} // namespace

// The fallback covers unlisted values, so each caller names its own kind of failure: EIO from a
// read becomes FileCantRead.
ErrorCode FileSystem::FromErrno(int error, ErrorCode fallback) {
    switch (error) {
        case 0: return ErrorCode::Ok;
        case ENOENT: return ErrorCode::FileNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return ErrorCode::FileNoPermission;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return ErrorCode::FileBadPath;
        case EBUSY:
        case ETXTBSY: return ErrorCode::FileAlreadyInUse;
        case EEXIST: return ErrorCode::AlreadyExists;
        case ENOMEM: return ErrorCode::OutOfMemory;
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return ErrorCode::FileCantWrite;
        default: return fallback;
    }
}

bool FileSystem::Exists(std::string_view path) {
    fs::path p;
    if (FilePaths::Resolve(path, p) != ErrorCode::Ok) return false;
    std::error_code ec;
    // An error while looking also gives false, so false does not prove that the name is free.
    return fs::exists(p, ec);
}

bool FileSystem::IsDirectory(std::string_view path) {
    fs::path p;
    if (FilePaths::Resolve(path, p) != ErrorCode::Ok) return false;
    std::error_code ec;
    return fs::is_directory(p, ec);
}

ErrorCode FileSystem::List(std::string_view path, std::vector<DirEntry>& out) {
    out.clear();
    fs::path p;
    if (ErrorCode e = FilePaths::Resolve(path, p); e != ErrorCode::Ok) return e;
    std::error_code ec;
    if (!fs::exists(p, ec)) return ErrorCode::FileNotFound;
    if (!fs::is_directory(p, ec)) return ErrorCode::FileBadPath;
    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        // An entry whose type cannot be read is still listed, as a non-folder, without ending the
        // listing.
        std::error_code typeError;
        out.push_back({it->path().filename().string(), it->is_directory(typeError)});
    }
    if (ec) {
        // A listing that broke off partway is dropped, so callers never mistake it for a complete
        // one.
        out.clear();
        return FromFsError(ec, ErrorCode::FileCantRead);
    }
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return ErrorCode::Ok;
}

ErrorCode FileSystem::MakePath(std::string_view path) {
    fs::path p;
    if (ErrorCode e = FilePaths::Resolve(path, p); e != ErrorCode::Ok) return e;
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) return FromFsError(ec, ErrorCode::CantCreate);
    // create_directories returns false for a folder that already existed, so success is judged by
    // the folder being there.
    return fs::is_directory(p, ec) ? ErrorCode::Ok : ErrorCode::CantCreate;
}

ErrorCode FileSystem::Remove(std::string_view path) {
    fs::path p;
    if (ErrorCode e = FilePaths::Resolve(path, p); e != ErrorCode::Ok) return e;
    std::error_code ec;
    // remove returns false without an error when nothing was there. A folder with content does set
    // one, which FromErrno does not list, so it ends as Failed.
    if (!fs::remove(p, ec)) return ec ? FromFsError(ec, ErrorCode::Failed) : ErrorCode::FileNotFound;
    return ErrorCode::Ok;
}

ErrorCode FileSystem::Rename(std::string_view from, std::string_view to) {
    fs::path a, b;
    if (ErrorCode e = FilePaths::Resolve(from, a); e != ErrorCode::Ok) return e;
    if (ErrorCode e = FilePaths::Resolve(to, b); e != ErrorCode::Ok) return e;
    std::error_code ec;
    // Replaces an existing file at the destination. A move between file systems is not turned into
    // a copy; it ends as Failed.
    fs::rename(a, b, ec);
    return ec ? FromFsError(ec, ErrorCode::Failed) : ErrorCode::Ok;
}

// The source is held in memory in full before the destination is touched, so a failed read leaves
// the destination alone. Only bytes are carried over, not permissions or times.
ErrorCode FileSystem::Copy(std::string_view from, std::string_view to) {
    std::vector<std::uint8_t> bytes;
    if (ErrorCode e = ReadBytes(from, bytes); e != ErrorCode::Ok) return e;
    return WriteBytes(to, bytes);
}

void FileSystem::SetSyncToDisk(bool sync) { g_SyncToDisk.store(sync, std::memory_order_relaxed); }

ErrorCode FileSystem::KeepAside(std::string_view path, std::string_view aside) {
    // After a successful copy the original is still at `path`; after the move below it is gone.
    // Callers must cope with both.
    const ErrorCode copied = Copy(path, aside);
    if (copied == ErrorCode::Ok) return copied;
    // An unreadable file cannot be copied, but it can still be moved out of the way.
    return Rename(path, aside);
}

ErrorCode FileSystem::Size(std::string_view path, std::uint64_t& out) {
    out = 0;
    fs::path p;
    if (ErrorCode e = FilePaths::Resolve(path, p); e != ErrorCode::Ok) return e;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(p, ec);
    // Test ec before using size, which holds the largest possible value after a failure.
    if (ec) return FromFsError(ec, ErrorCode::FileCantRead);
    out = size;
    return ErrorCode::Ok;
}

ErrorCode FileSystem::ModifiedTime(std::string_view path, double& out) {
    out = 0.0;
    fs::path p;
    if (ErrorCode e = FilePaths::Resolve(path, p); e != ErrorCode::Ok) return e;
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return FromErrno(errno, ErrorCode::FileCantRead);
    // 100 s and 500000000 ns give 100.5. At present-day times a double resolves about a quarter of
    // a microsecond, so closer changes can look simultaneous.
    out = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
    return ErrorCode::Ok;
}

ErrorCode FileSystem::ReadBytes(std::string_view path, std::vector<std::uint8_t>& out) {
    out.clear();
    fs::path p;
    if (ErrorCode e = FilePaths::Resolve(path, p); e != ErrorCode::Ok) return e;
    Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return FromErrno(errno, ErrorCode::FileCantOpen);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return FromErrno(errno, ErrorCode::FileCantRead);
    // Opening a folder read-only succeeds on Linux, so it has to be turned away here.
    if (S_ISDIR(st.st_mode)) return ErrorCode::FileCantOpen;
    std::vector<std::uint8_t> bytes;
    // The size is only a hint for the reservation. The file may grow meanwhile, or report 0 as
    // those in /proc do, so the loop reads until read returns 0.
    bytes.reserve(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FromErrno(errno, ErrorCode::FileCantRead);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    // Handed over only when complete; after any failure `out` stays empty.
    out = std::move(bytes);
    return ErrorCode::Ok;
}

ErrorCode FileSystem::WriteBytes(std::string_view path, std::span<const std::uint8_t> bytes) {
    fs::path target;
    if (ErrorCode e = FilePaths::Resolve(path, target); e != ErrorCode::Ok) return e;
    // The result is not checked here: if the folder is still missing, the open below fails and
    // reports it.
    if (path.starts_with("user://")) FilePaths::EnsureUserDir();
    if (target.filename().empty()) return ErrorCode::FileBadPath;
    std::error_code ec;
    if (fs::is_directory(target, ec)) return ErrorCode::FileCantOpen;
    // A bare name such as "a.cfg" has an empty parent, which cannot be opened as a folder, so "."
    // stands in.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();

    std::lock_guard lock(g_WriteMutex);
    const fs::path temp = TempNameFor(target.parent_path().empty() ? fs::path(".") / target : target, ::getpid());
    // O_TRUNC clears a leftover from an earlier process that had the same id.
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.Get() < 0) return FromErrno(errno, ErrorCode::FileCantOpen);
    // The code is passed in already translated, so errno is read before close and unlink can
    // overwrite it.
    auto fail = [&](ErrorCode code) {
        fd.Close();
        ::unlink(temp.c_str());
        return code;
    };
    if (!WriteAll(fd.Get(), bytes.data(), bytes.size())) return fail(FromErrno(errno, ErrorCode::FileCantWrite));
    // Read once, so that the file and folder syncs agree even if the setting changes during the
    // write.
    const bool sync = g_SyncToDisk.load(std::memory_order_relaxed);
    // Must come before the rename; otherwise the new name could reach the disk ahead of its data
    // and a power cut would leave a damaged file.
    if (sync && ::fsync(fd.Get()) != 0) return fail(FromErrno(errno, ErrorCode::FileCantWrite));
    // Some file systems report a failed write only at close, while the old file can still be kept.
    if (fd.Close() != 0) return fail(FromErrno(errno, ErrorCode::FileCantWrite));
    // Replaces the name in one step, so a reader sees the old or the new file. If the target is a
    // symbolic link, the link itself is replaced, and the old file's permissions are not kept.
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(FromErrno(errno, ErrorCode::FileCantWrite));
    // The rename itself lives in the folder; without this a power cut may still undo it.
    if (sync) {
        Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Failure is ignored, because the new content is already in place and an error would
        // suggest the old file was kept.
        if (dir.Get() >= 0) ::fsync(dir.Get());
    }
    // Runs only after a successful write, with the lock still held; our own temporary has already
    // been renamed away.
    RemoveStaleTemps(target.parent_path().empty() ? fs::path(".") / target : target);
    return ErrorCode::Ok;
}

} // namespace Engine
