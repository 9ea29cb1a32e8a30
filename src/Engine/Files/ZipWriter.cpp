/*
 * Collects entries in an open libzip archive and writes them all out at Close. Open must come
 * first; AddFolder passes each file to AddFile, which reads it and hands the bytes to AddBytes,
 * where the entry is queued. The open handle is the only state, and libzip's error codes are
 * translated on the way out.
 */
#include "Engine/Files/ZipWriter.h"

#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>
#include <zip.h>

namespace Engine {

namespace {
ErrorCode FromZipError(int code) {
    switch (code) {
        case ZIP_ER_OK: return ErrorCode::Ok;
        case ZIP_ER_NOENT: return ErrorCode::FileNotFound;
        case ZIP_ER_OPEN:
        case ZIP_ER_TMPOPEN: return ErrorCode::FileCantOpen;
        case ZIP_ER_WRITE:
        case ZIP_ER_RENAME:
        case ZIP_ER_CLOSE: return ErrorCode::FileCantWrite;
        case ZIP_ER_READ: return ErrorCode::FileCantRead;
        case ZIP_ER_MEMORY: return ErrorCode::OutOfMemory;
        case ZIP_ER_INVAL: return ErrorCode::InvalidParameter;
        case ZIP_ER_EXISTS: return ErrorCode::AlreadyExists;
        default: return ErrorCode::Failed;
    }
}
} // namespace

ZipWriter::~ZipWriter() {
    // Discarding drops the queued entries and leaves a file already at the target as it was.
    if (_Archive) zip_discard(_Archive);
}

ErrorCode ZipWriter::Open(std::string_view path) {
    if (_Archive) return ErrorCode::AlreadyInUse;
    std::filesystem::path target;
    if (ErrorCode e = FilePaths::Resolve(path, target); e != ErrorCode::Ok) return e;
    // Has to precede the directory test below, which refuses a path whose folder does not exist
    // yet.
    if (path.starts_with("user://")) FilePaths::EnsureUserDir();
    std::error_code ec;
    // A bare file name has an empty parent, which stands for the current folder.
    if (!std::filesystem::is_directory(target.parent_path().empty() ? "." : target.parent_path(), ec))
        return ErrorCode::FileNotFound;
    int error = 0;
    _Archive = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    return _Archive ? ErrorCode::Ok : FromZipError(error);
}

ErrorCode ZipWriter::AddBytes(std::string_view nameInArchive, std::span<const std::uint8_t> bytes) {
    if (!_Archive) return ErrorCode::Unconfigured;
    if (nameInArchive.empty()) return ErrorCode::InvalidParameter;
    // libzip reads the bytes at Close; it takes its own copy so callers may free theirs.
    void* copy = nullptr;
    if (!bytes.empty()) {
        copy = std::malloc(bytes.size());
        if (!copy) return ErrorCode::OutOfMemory;
        std::memcpy(copy, bytes.data(), bytes.size());
    }
    // The last argument hands the block to libzip, which releases it with free(); that is why it
    // comes from malloc. An empty entry passes null with length 0.
    zip_source_t* source = zip_source_buffer(_Archive, copy, bytes.size(), 1);
    if (!source) {
        // Without a source, the copy still belongs to this method.
        std::free(copy);
        return FromZipError(zip_error_code_zip(zip_get_error(_Archive)));
    }
    const std::string name(nameInArchive);
    // A name added twice keeps only the later bytes.
    if (zip_file_add(_Archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // The archive owns the source only once the add succeeds; freeing the source frees the
        // copy with it.
        zip_source_free(source);
        return FromZipError(zip_error_code_zip(zip_get_error(_Archive)));
    }
    return ErrorCode::Ok;
}

ErrorCode ZipWriter::AddFile(std::string_view nameInArchive, std::string_view path) {
    std::vector<std::uint8_t> bytes;
    if (ErrorCode e = FileSystem::ReadBytes(path, bytes); e != ErrorCode::Ok) return e;
    return AddBytes(nameInArchive, bytes);
}

ErrorCode ZipWriter::AddFolder(std::string_view prefix, std::string_view path) {
    if (!_Archive) return ErrorCode::Unconfigured;
    std::filesystem::path root;
    if (ErrorCode e = FilePaths::Resolve(path, root); e != ErrorCode::Ok) return e;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return ErrorCode::FileNotFound;
    std::vector<std::filesystem::path> files;
    // Only regular files are collected, so an empty folder leaves no entry.
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) return FileSystem::FromErrno(ec.value(), ErrorCode::FileCantRead);
    // Directory order is unspecified; sorting gives the same entry order for the same files.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        // ZIP names use forward slashes, hence generic_string. With prefix "logs", the file
        // a/b.txt below root becomes "logs/a/b.txt".
        std::string name = std::filesystem::relative(file, root, ec).generic_string();
        if (!prefix.empty()) name = std::string(prefix) + "/" + name;
        // The first failure ends the walk, but entries added before it stay queued.
        if (ErrorCode e = AddFile(name, file.string()); e != ErrorCode::Ok) return e;
    }
    return ErrorCode::Ok;
}

ErrorCode ZipWriter::Close() {
    if (!_Archive) return ErrorCode::Unconfigured;
    const int result = zip_close(_Archive);
    if (result != 0) {
        // A failed zip_close leaves the handle open. The error lives inside it, so it is read
        // before the discard.
        const ErrorCode e = FromZipError(zip_error_code_zip(zip_get_error(_Archive)));
        zip_discard(_Archive);
        _Archive = nullptr;
        return e;
    }
    _Archive = nullptr;
    return ErrorCode::Ok;
}

} // namespace Engine
