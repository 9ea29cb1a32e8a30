// The Play Games achievements client: loads the service's achievements (answered by
// AchievementsLoaded), unlocks and increments them by identifier, and shows the service's
// achievements screen. Requests report no errors back. A scene object under the platform.
#pragma once

#include <string>
#include <vector>

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"
#include "Global/Platform/Implementations/Android/PlayGamesLibrary.h"

class PlayGamesAchievementsClient : public Engine::Node {
public:
    PlayGamesAchievementsClient() : Engine::Node("PlayGamesAchievementsClient") {}
    virtual void LoadAchievements(bool force_reload) = 0;
    virtual void UnlockAchievement(const std::string& id) = 0;
    virtual void IncrementAchievement(const std::string& id, int steps) = 0;
    virtual void ShowAchievements() = 0;
    Engine::Signal<const std::vector<PlayGamesAchievement>&> AchievementsLoaded;
};
