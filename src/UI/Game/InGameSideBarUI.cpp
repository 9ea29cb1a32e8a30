#include "UI/Game/InGameSideBarUI.h"

#include "Engine/Canvas/Painter.h"
#include "Engine/Resources/Layout.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("InGameSideBarUI");
    return log;
}

std::unique_ptr<Engine::Node> BuildSideBar() { return std::make_unique<InGameSideBarUI>(); }
CLATTERMOOR_REGISTER_LAYOUT(InGameSideBarUI::LayoutPath, BuildSideBar);
} // namespace

InGameSideBarUI::InGameSideBarUI() : Engine::Control("InGameSideBarUI") {
    // The bar's frame update runs while the world is paused too.
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcess(true);
    const Engine::Rect2 screen = Game::ScreenRect();
    SetPosition({screen.size.x - Width, 0});
    SetSize({Width, screen.size.y});
    SetDrawCallback([this](Engine::Painter& p) {
        p.DrawRect({{0, 0}, GetSize()}, Engine::Color(0.12f, 0.13f, 0.17f, 1.0f));
        p.DrawLine({1, 0}, {1, GetSize().y}, Engine::Color(0.35f, 0.37f, 0.45f, 1.0f), 2.0f);
    });
}

InGameSideBarUI::~InGameSideBarUI() = default;

// ---------------------------------------------------------------------------------------
// Gold

void InGameSideBarUI::AddGoldLargeNumber(const LargeNumber& amount) {
    _GoldBuffer.mutable_add(amount);
    _GoldDirty = true;
    GoldCollected.Emit(amount);
}

void InGameSideBarUI::RemoveGoldLargeNumber(const LargeNumber& amount) {
    GameVars::SubtractGoldCountLargeNumber(amount);
    _GoldDirty = true;
}

void InGameSideBarUI::ForceDumpGoldBuffer() {
    if (_GoldDirty) _FlushGold();
}

void InGameSideBarUI::_FlushGold() {
    const LargeNumber& gold = _GoldBuffer;
    if (!gold.is_zero()) {
        _GoldTracker.AddGoldLargeNumber(gold);
        Global::Meta().AddGoldCollectedToTotalLargeNumber(gold);
        GameVars::AddGoldCountLargeNumber(gold);
        if (!_GoldAchievementMaxed) {
            if (PlatformAPI* platform = PlatformAPI::Instance()) {
                if (gold.is_less_or_equal(LargeNumber::int64_max())) {
                    platform->IncrementAchievementGroup(AchievementDb::Group_GoldCollected, gold.to_int());
                } else {
                    // Past what a platform counter holds: the group goes to its ceiling once and
                    // is left alone for the rest of the match.
                    platform->SetAchievementGroupValue(AchievementDb::Group_GoldCollected,
                                                       LargeNumber::int64_max().to_int());
                    _GoldAchievementMaxed = true;
                    Logger().Info("Gold achievement group set to its ceiling");
                }
            }
        }
        _GoldBuffer.mutable_set_zero();
    }
    RefreshGoldDisplay();
}

void InGameSideBarUI::RefreshGoldDisplay() {
    _UpdateRollCostUI();
    _GoldDirty = false;
}

// ---------------------------------------------------------------------------------------
// Stats

void InGameSideBarUI::MarkStatsAsDirty() {
    if (GameScene* scene = GameScene::Instance(); scene && scene->side_bar) scene->side_bar->MarkStatsDirty();
}

void InGameSideBarUI::RefreshStats() { _StatsDirty = false; }

// ---------------------------------------------------------------------------------------
// Buttons and dialogs

void InGameSideBarUI::ShowUpgradeDialog(bool force_basic) { (void)force_basic; }

void InGameSideBarUI::_UpdateRollCostUI() {}

// ---------------------------------------------------------------------------------------
// Frame update and run save

void InGameSideBarUI::Process(double delta) {
    if (!Game::IsPaused()) _GoldTracker.UpdateGameTime(delta);
    if (_GoldDirty) _FlushGold();
    if (_StatsDirty) RefreshStats();
}

void InGameSideBarUI::SaveState(Engine::BinaryWriter& file) const { (void)file; }

void InGameSideBarUI::LoadState(Engine::BinaryReader& file) {
    (void)file;
    _FirstTimeFlag = false;
}
