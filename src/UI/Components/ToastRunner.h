// The column of toasts and achievement cards that the shell places in its main layout and
// registers: new messages go to the end of the column (the newest last) and it closes up when
// one goes. A message shown without a registered runner is dropped.
#pragma once

#include <memory>
#include <string>

#include "Engine/UI/BoxContainer.h"

class Toast;
class AchievementCard;
class Achievement;

class ToastRunner : public Engine::VBoxContainer {
public:
    static constexpr int DefaultTimeToLiveMs = 5000;

    ToastRunner();
    ~ToastRunner() override;

    static ToastRunner* Instance();
    static void SetInstance(ToastRunner* runner);
    // The new toast, or none without a registered runner.
    static Toast* Show(const std::string& text, int timeToLiveMs = DefaultTimeToLiveMs);
    // The new card in toast mode, or none without a registered runner.
    static AchievementCard* ShowAchievement(const std::shared_ptr<Achievement>& achievement);
    // The platform's shared record of the same key (the form the platform's signal carries).
    static AchievementCard* ShowAchievement(const Achievement* achievement);

    // Its lifetime in game time is the asked real time at the speed of this moment.
    Toast* CreateToast(const std::string& text, int timeToLiveMs = DefaultTimeToLiveMs);

protected:
    void ExitTree() override;
};
