// Reads the own save fields of a relic kind after its base record, with the checks every kind
// applies: a real that is not finite or a digit string that does not parse is damage (the
// reader is marked failed and Ok() turns false, so the relic block refuses the whole bar); a
// finite real outside its range is clamped with a warning; a byte other than 0 reads as true.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "Util/LargeNumber.h"

namespace Engine {
class BinaryReader;
}

class RelicSaveFields {
public:
    RelicSaveFields(Engine::BinaryReader& file, std::string_view relic_key);

    bool Bool();
    // A 32-bit real, clamped to min .. max.
    double Real(std::string_view field, double min = std::numeric_limits<double>::lowest(), double max = std::numeric_limits<double>::max());
    // Base-10 digits; a negative number is floored at 0.
    LargeNumber Number(std::string_view field);

    // No field was damaged and the record was long enough.
    bool Ok() const;

private:
    void _Fail(std::string_view field, const std::string& why);

    Engine::BinaryReader& _File;
    std::string _Key;
    bool _Damaged = false;
};
