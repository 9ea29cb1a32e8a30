// The cog-wheel relic, reduced for now to the ownership query that the run statistics save
// reads. Until the relic bar exists no run owns it; tests set the flag directly.
#pragma once

class CogWheelRelic {
public:
    static bool IsOwned() { return Owned; }
    static inline bool Owned = false;
};
