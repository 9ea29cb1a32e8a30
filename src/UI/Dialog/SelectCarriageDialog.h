// The picker of carriage kinds. For now without a window: it answers at once with the first
// kind of the catalogue that passes every filter, or "" when none does; the dialog itself, its
// cancel and its level information grow here.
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
};
