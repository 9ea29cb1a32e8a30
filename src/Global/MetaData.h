// The lasting profile: experience and level, unlocks, records, tickets and boons, kept in
// "save/meta.sav". For now the surface the run statistics and the shell use; the profile
// itself grows here.
#pragma once

#include <cstdint>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Object.h"
#include "Global/SeenFile.h"

using Engine::ErrorCode;

class MetaData : public Engine::Object {
public:
    static constexpr const char* Directory = "user://save/";
    static constexpr double BaseExp = 40.0;

    // The player's level; 0 for a new profile.
    std::int64_t Level = 0;

    ErrorCode Load() { return ErrorCode::FileNotFound; }
    ErrorCode Save() { return ErrorCode::Ok; }
    void Reset(bool /*save*/) {}
    void UnlockThingsForCurrentLevel() {}
    void ShowAllDelayedAchievements() {}

    SeenFile Seen;
};
