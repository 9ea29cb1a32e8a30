// The chest price curve, reduced for now to a plain placeholder: the real curve comes with the
// chest issue. Placeholder: 10 gold per chest already opened, plus 5.
#pragma once

#include "Util/LargeNumber.h"

class ChestPrice {
public:
    // The second count is accepted and not used.
    static LargeNumber CalculateChestPrice(const LargeNumber& chestsOpened,
                                           const LargeNumber& chestsSkipped = LargeNumber()) {
        (void)chestsSkipped;
        return chestsOpened.multiply_int(10).add_int(5);
    }
};
