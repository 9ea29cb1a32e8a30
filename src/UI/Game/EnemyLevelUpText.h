// The banner that tells the player the enemies grew stronger. For now the call the match makes at
// every enemy level increase; the banner itself (slide-in, sound, six seconds) grows here.
#pragma once

class EnemyLevelUpText {
public:
    // Shows a new banner over the match. Counts the calls until the banner exists.
    static void Show() { ++ShownCount; }
    static inline int ShownCount = 0;
};
