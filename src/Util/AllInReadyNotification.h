// The floating "all-in ready" label beside the side bar's chest button, shown when the all-in
// cooldown has run out. For now a label on the match's interface layer that leaves after a few
// seconds of real time; its animation grows here.
#pragma once

#include "Engine/UI/Label.h"

class AllInReadyNotification : public Engine::Label {
public:
    static constexpr const char* AllInReadyNotificationScene = "Util/AllInReadyNotification";
    static constexpr double ShowSeconds = 4.0;

    AllInReadyNotification();

    // None once the run is over (or without a match); else the label, shown.
    static AllInReadyNotification* Show();
    // How many were shown in this process (tests read it).
    static inline int ShownCount = 0;
};
