/*
 * Holds the fixed map list once and serves random and first picks from that same list.
 */
#include "Global/Levels.h"

#include "Global/Rand.h"

const std::vector<std::string>& Levels::All() {
    static const std::vector<std::string> all = {Plains};
    return all;
}

std::string Levels::Random() { return Rand::PickRandomPackedStringArray(All()); }

std::string Levels::First() { return All().empty() ? std::string() : All().front(); }
