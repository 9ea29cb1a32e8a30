// The keyboard shortcuts of developer builds: one ordered table of rows (key, modifiers held,
// a modifier that must not be held, whether a run must have started, and the action). A key
// press that nothing else handled is tested against the rows in order with the keys held at
// that moment; the first row whose keys are all held acts and takes the press, and no other
// row is tried (so a row also answers a larger combination no earlier row takes). Prompts
// are text prompts whose answers change something only when they read whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class InputEventKey;
class Node;
} // namespace Engine

class DeveloperHotkeys {
public:
    struct Row {
        const char* name; // "Ctrl+Alt+L", for logs and tests
        int key;
        int modifier1 = -1;
        int modifier2 = -1;
        int without = -1; // a modifier that must not be held
        bool needs_run = false;
        std::function<void()> action;
    };

    static const std::vector<Row>& Table();
    // The first matching row acts; whether one did.
    static bool OnKeyPressed(const Engine::InputEventKey& key);
    // The row that would act on the keys held now, or null.
    static const Row* Match();

    // Optional sign and digits, the whole text, within 64 bits.
    static std::optional<std::int64_t> ReadWhole(std::string_view text);
    // A finite real, the whole text.
    static std::optional<double> ReadReal(std::string_view text);
    static std::string WithoutCommas(std::string_view text);
    // 3^(level - 1) for levels 1 and up, saturating at the 64-bit maximum (exact to level 40).
    static std::int64_t ShopLevelFactor(std::int64_t level);
    // The prompts' parent: the game, else the open match, else the tree's root (a developer
    // scene has no game).
    static Engine::Node* PromptParent();
    // The key of the last carriage a carriage prompt added (the next one starts with it).
    static inline std::string LastCarriageKey;
};
