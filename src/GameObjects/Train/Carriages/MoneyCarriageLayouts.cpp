// The unit layouts of the two money makers: the income with the count of its gems on the
// carriage ("GemCount"), and the investment.
#include <memory>

#include "Engine/Canvas/Label2D.h"
#include "Engine/Canvas/Node2D.h"
#include "Engine/Resources/Layout.h"
#include "GameObjects/Train/Carriages/Income.h"
#include "GameObjects/Train/Carriages/Investment.h"

namespace {

std::unique_ptr<Engine::Node> BuildIncome() {
    auto unit = std::make_unique<Income>();
    unit->AddNew<Engine::Node2D>("Sprite");
    auto* label = unit->AddNew<Engine::Label2D>(Income::CountLabelNode);
    label->SetFontSize(14);
    label->SetPosition({-8.0f, -8.0f});
    label->SetText("0");
    return unit;
}

std::unique_ptr<Engine::Node> BuildInvestment() {
    auto unit = std::make_unique<Investment>();
    unit->AddNew<Engine::Node2D>("Sprite");
    return unit;
}

[[maybe_unused]] const bool Registered = [] {
    auto& layouts = Engine::LayoutRegistry::Get();
    layouts.Register("GameObjects/Train/Carriages/Income", BuildIncome);
    layouts.Register("GameObjects/Train/Carriages/Investment", BuildInvestment);
    return true;
}();

} // namespace
