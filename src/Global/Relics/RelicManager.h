// The relic bar of the current world. For now the held keys with their ownership query, adding
// by key and the change signals that the match and the director read; the relics themselves,
// their effects and the save block grow here.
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

    // Until relics exist, the keys stand in for the held relics; tests may also set them
    // directly and emit RelicsChanged.
    std::set<std::string, std::less<>> HeldKeys;

    // Adds the relic of the key (a held one stacks, which the keys cannot show yet); false for
    // an empty key. Emits RelicAdded, then RelicsChanged.
    bool AddRelic(const std::string& key, const std::string& selected_carriage = "", bool load_game = false) {
        (void)selected_carriage;
        (void)load_game;
        if (key.empty()) return false;
        HeldKeys.insert(key);
        RelicAdded.Emit(key);
        RelicsChanged.Emit();
        return true;
    }

    // The key of the relic just added.
    Engine::Signal<const std::string&> RelicAdded;
    // After the set of held relics or their counts change, and once after the relics load.
    Engine::Signal<> RelicsChanged;
};
