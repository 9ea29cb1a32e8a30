#include "UI/Dialog/SelectCarriageDialog.h"

#include <optional>

#include "GameObjects/Train/TrainDb.h"

namespace {
std::optional<std::string> g_NextAnswer;
int g_ShowCount = 0;
} // namespace

void SelectCarriageDialog::AnswerNextShowWith(std::string key) { g_NextAnswer = std::move(key); }
int SelectCarriageDialog::ShowCount() { return g_ShowCount; }

void SelectCarriageDialog::Show(const std::vector<Filter>& filters, std::function<void(const std::string& key)> on_selected,
                                Engine::Node* /*parent*/, bool /*can_cancel*/, bool /*show_level_info*/) {
    ++g_ShowCount;
    if (g_NextAnswer) {
        const std::string answer = std::move(*g_NextAnswer);
        g_NextAnswer.reset();
        if (on_selected) on_selected(answer);
        return;
    }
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
