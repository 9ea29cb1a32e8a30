// The developer cheat menu's switches. All start off and are never saved; only the cheat menu
// sets them, and the rules that read them say so where they do.
#pragma once

class Cheats {
public:
    static inline bool InfiniteMoney = false;
    static inline bool Immunity = false;
    static inline bool Tickets = false;
    static inline bool AllInAlwaysAvailable = false;
    static inline bool MoreEXP = false;
    static inline bool OneShot = false;
};
