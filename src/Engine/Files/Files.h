// The engine's file services, in one include. Start here:
//   FilePaths      "user://" (the per-user data folder) and "res://" (read-only game data),
//                  and the refusal of any path that would leave its root
//   FileSystem     folders (list, make, remove, rename, copy, size, time) and whole-file bytes,
//                  written crash-safely (temporary file, sync, rename)
//   TextFile       whole text files and their lines
//   BinaryWriter / BinaryReader   little-endian fields, plain or in the compressed container
//                  (Engine/Compression/CompressedFile.h, FastLZ blocks with a CRC-32)
//   ConfigFile     sectioned key=value files with typed values (ConfigValue, InputEventData)
//   Json           JSON text on nlohmann-json, parse errors with their line
//   ZipWriter      ZIP archives on libzip
// Every operation that can fail returns an ErrorCode; none throws.
#pragma once

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Files/ConfigFile.h"
#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/Json.h"
#include "Engine/Files/TextFile.h"
#include "Engine/Files/ZipWriter.h"
