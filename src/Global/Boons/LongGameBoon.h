// The long-game boon, reduced for now to the top game speed it gives: 3x at level 0, 4x and
// 5x at levels 1 and 2. Until the boon table exists the level stands here; tests set it.
#pragma once

class LongGameBoon {
public:
    static inline int Level = 0;
    static double GetMaxSpeedIncrease() { return Level <= 0 ? 3.0 : (Level == 1 ? 4.0 : 5.0); }
};
