// The blinking marker that follows a living boss on screen. For now the marker's layout, the
// attach call of a boss entering the world and the clean-up the registry calls; the marker's
// drawing and blinking grow here.
#pragma once

class Creature;

class BossTag {
public:
    static constexpr const char* BossTagSceneResourcePath = "Util/BossTag";
    // Gives the boss its marker (a boss that drops a gem, entering the world or read back from a
    // run save). Nothing yet beyond counting.
    static void Attach(Creature* boss);
    // Markers attached since the process began (tests read it).
    static int AttachedCount();
    // Frees every boss marker on the main interface layer.
    static void RemoveAllBossTags() {}
};
