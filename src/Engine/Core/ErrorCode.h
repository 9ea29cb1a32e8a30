// The shared set of failure codes. Every operation of the engine and the game that can fail
// returns one of these; ErrorCodeText gives each its fixed, user-visible text.
#pragma once

#include <string_view>

namespace Engine {

enum class ErrorCode : int {
    Ok = 0,
    Failed,
    Unavailable,
    Unconfigured,
    Unauthorized,
    ParameterRangeError,
    OutOfMemory,
    FileNotFound,
    FileBadDrive,
    FileBadPath,
    FileNoPermission,
    FileAlreadyInUse,
    FileCantOpen,
    FileCantWrite,
    FileCantRead,
    FileUnrecognized,
    FileCorrupt,
    FileMissingDependencies,
    FileEof,
    CantOpen,
    CantCreate,
    QueryFailed,
    AlreadyInUse,
    Locked,
    Timeout,
    CantConnect,
    CantResolve,
    ConnectionError,
    CantAcquireResource,
    CantFork,
    InvalidData,
    InvalidParameter,
    AlreadyExists,
    DoesNotExist,
    DatabaseCantRead,
    DatabaseCantWrite,
    CompilationFailed,
    MethodNotFound,
    LinkFailed,
    ScriptFailed,
    CyclicLink,
    InvalidDeclaration,
    DuplicateSymbol,
    ParseError,
    Busy,
    Skip,
    Help,
    Bug,
};

// The fixed text of a code; "Unknown error" for a value outside the set.
std::string_view ErrorCodeText(ErrorCode code);

} // namespace Engine
