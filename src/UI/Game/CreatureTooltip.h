// The match's one boss introduction text (the boss's name and description, or the super-boss
// title, fading in). For now the attach call of a boss entering the world; the text grows here.
#pragma once

class Creature;

class CreatureTooltip {
public:
    // Shows the introduction of the boss. Nothing yet beyond counting.
    static void Attach(Creature* boss) {
        if (boss) ++_Attached;
    }
    static int AttachedCount() { return _Attached; }

private:
    static inline int _Attached = 0;
};
