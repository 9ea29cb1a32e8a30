// One lasting boon bought with tickets between runs. For now its key, level and the integer
// value that the match reads (the boons "start_gem_value" and "card_banish" give their level);
// the per-level tables and prices grow here.
#pragma once

#include <cstdint>
#include <string>

class Boon {
public:
    explicit Boon(std::string key) : Key(std::move(key)) {}
    std::string Key;
    int Level = 0;
    std::int64_t GetIValue() const { return Level; }
};
