// The relic bar of the current world. For now a bare object the registry can point at, with
// the ownership query and change signal that the director reads.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "Engine/Core/Node.h"
#include "Engine/Core/Signal.h"

class RelicManager : public Engine::Node {
public:
    RelicManager() : Engine::Node("RelicManager") {}

    // Whether the relic of this key is held.
    bool Has(std::string_view key) const { return HeldKeys.find(key) != HeldKeys.end(); }

    // Until relics can be added, the keys stand in for the held relics; tests set them
    // directly and emit RelicsChanged.
    std::set<std::string, std::less<>> HeldKeys;

    // After the set of held relics or their counts change, and once after the relics load.
    Engine::Signal<> RelicsChanged;
};
