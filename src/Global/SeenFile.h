// Seen relics and bosses and the first-time flags, kept in "save/seen.sav". The shell's
// surface for now; the file itself grows here.
#pragma once

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Object.h"

using Engine::ErrorCode;

class SeenFile : public Engine::Object {
public:
    virtual ~SeenFile() = default;
    ErrorCode Load() { return ErrorCode::FileNotFound; }
    ErrorCode Save() { return ErrorCode::Ok; }
    void Reset() {}
};
