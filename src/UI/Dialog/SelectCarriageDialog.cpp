#include "UI/Dialog/SelectCarriageDialog.h"

#include "GameObjects/Train/TrainDb.h"

void SelectCarriageDialog::Show(const std::vector<Filter>& filters, std::function<void(const std::string& key)> on_selected,
                                Engine::Node* /*parent*/, bool /*can_cancel*/, bool /*show_level_info*/) {
    std::string chosen;
    for (const TrainDb::CarriageRow& row : TrainDb::Carriages()) {
        bool passes = true;
        for (const Filter& filter : filters) passes = passes && (!filter || filter(row.Key));
        if (passes) {
            chosen = row.Key;
            break;
        }
    }
    if (on_selected) on_selected(chosen);
}
