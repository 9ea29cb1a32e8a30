#include "UI/Dialog/MoreInfoPopup.h"

#include <string>

#include "Engine/Canvas/Painter.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("MoreInfoPopup");
    return log;
}

std::unique_ptr<Engine::Node> BuildPopup() { return std::make_unique<MoreInfoPopup>(); }
CLATTERMOOR_REGISTER_LAYOUT(MoreInfoPopup::LayoutPath, BuildPopup);

void SetFontSize(Engine::Label& label, int size) { label.SetFontSize(size); }
void SetFontSize(Engine::RichTextLabel& label, int size) { label.AddThemeFontSizeOverride("normal_font_size", size); }

template <class T>
T* AddRow(Engine::GridContainer& grid, const char* caption, const char* name) {
    auto* label = grid.AddNew<Engine::Label>(std::string(name) + "Caption", caption);
    label->SetFontSize(18);
    label->SetHSizeFlags(Engine::SizeExpandFill);
    auto* value = grid.AddNew<T>(name);
    SetFontSize(*value, 18);
    value->SetHSizeFlags(Engine::SizeExpandFill);
    return value;
}
} // namespace

MoreInfoPopup::MoreInfoPopup() : Engine::Control("MoreInfoPopup") {
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcess(true);
    SetSize({Width, 132});
    SetDrawCallback([this](Engine::Painter& p) {
        p.DrawRect({{0, 0}, GetSize()}, Engine::Color(0.1f, 0.11f, 0.15f, 0.95f));
        p.DrawRect({{0, 0}, GetSize()}, Engine::Color(0.35f, 0.37f, 0.45f, 1.0f), false, 2.0f);
    });
    auto* grid = AddNew<Engine::GridContainer>("Grid");
    grid->SetColumns(2);
    grid->SetPosition({12, 10});
    grid->SetSize({Width - 24, 112});
    Score = AddRow<Engine::Label>(*grid, "UI_STATS_SCORE", "Score");
    Kills = AddRow<Engine::Label>(*grid, "UI_STATS_KILLS", "Kills");
    NumCarriages = AddRow<Engine::RichTextLabel>(*grid, "UI_STATS_CARRIAGES", "NumCarriages");
    EnemyBonus = AddRow<Engine::Label>(*grid, "UI_STATS_CARRIAGE_BONUS", "EnemyBonus");
    for (Engine::Label* value : {Score, Kills, EnemyBonus}) value->SetAutoTranslate(false);
    NumCarriages->SetFitContent(true);
}

MoreInfoPopup* MoreInfoPopup::Show(InGameSideBarUI* side_bar) {
    Engine::Node* parent = side_bar ? side_bar->GetParent() : nullptr;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<MoreInfoPopup> popup = layout ? layout->InstantiateAs<MoreInfoPopup>() : nullptr;
    if (!parent || !popup) {
        Logger().Error("Show: no popup or no side bar to show it beside");
        return nullptr;
    }
    MoreInfoPopup* shown = popup.get();
    shown->SetZIndex(side_bar->GetZIndex() - 1);
    shown->SetPosition({side_bar->GetPosition().x - Width, side_bar->GetPosition().y});
    parent->AddChild(std::move(popup));
    shown->Refresh();
    return shown;
}

void MoreInfoPopup::SlideIn() {
    if (_Closing) return;
    _Closing = true;
    Hide();
    Closed.Emit();
    QueueFree();
}

void MoreInfoPopup::Process(double) {
    if (!_Closing) Refresh();
}

void MoreInfoPopup::Refresh() {
    Score->SetText(NumberFormat::FormatLargeNumber(GameVars::GetScore()));
    Kills->SetText(FastNumberFormat::format_int_with_separators(GameVars::CreaturesKilled));
    NumCarriages->SetText(InGameSideBarUI::GetCarriageNumText());
    double bonus = 0.0;
    if (GameScene* scene = GameScene::Instance())
        if (EndlessModeRunner* director = scene->GetDirector()) {
            const auto [enemyBonus, harshness] = director->GetCurrentEnemyBonusFromCarriageCount();
            bonus = static_cast<double>(enemyBonus) * harshness;
        }
    EnemyBonus->SetText("+" + NumberFormat::FormatPercent(bonus, 1, false));
}
