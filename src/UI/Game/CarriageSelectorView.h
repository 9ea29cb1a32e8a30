// The in-run train manager opened from the open-carriage-view button. For now its opener: the
// view itself (its time scale and pause handling, its panels) grows here; until then it closes
// at the end of the frame it opened in.
#pragma once

#include <functional>

class CarriageSelectorView {
public:
    static void Show(std::function<void()> on_finished);
    // Views opened so far in this process.
    static inline int TimesShown = 0;
};
