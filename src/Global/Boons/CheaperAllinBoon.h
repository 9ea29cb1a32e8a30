// The cheaper all-in boon, reduced for now to its all-in discount: the boon's value at level
// 0, i.e. no discount, until the boon table exists.
#pragma once

class CheaperAllinBoon {
public:
    static double GetAllInDiscount() { return Discount; }
    static inline double Discount = 0.0;
};
