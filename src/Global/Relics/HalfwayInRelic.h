// The halfway-in relic, reduced for now to its current all-in discount: 0.0 while the relic is
// not held, which is always until relics exist.
#pragma once

class HalfwayInRelic {
public:
    static double GetCurrentDiscount() { return Discount; }
    static inline double Discount = 0.0;
};
