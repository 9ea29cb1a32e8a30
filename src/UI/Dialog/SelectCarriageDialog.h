// The picker of carriage kinds. For now without a window: it answers at once with the first
// kind of the catalogue that passes every filter, or "" (a cancel) when none does; the dialog
// itself, its cancel and its level information grow here. Tests can set its next answer.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class Node;
}

class SelectCarriageDialog {
public:
    using Filter = std::function<bool(const std::string& key)>;
    static void Show(const std::vector<Filter>& filters, std::function<void(const std::string& key)> on_selected,
                     Engine::Node* parent = nullptr, bool can_cancel = true, bool show_level_info = true);

    // Test hook: the next Show answers with this key ("" is a cancel) whatever the filters say,
    // and counts the call; cleared by that Show.
    static void AnswerNextShowWith(std::string key);
    // Shows since the process started (tests compare before and after).
    static int ShowCount();
};
