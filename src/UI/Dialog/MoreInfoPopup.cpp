/*
 * Builds a small panel in code that shows live run figures and slides out from behind the in-game
 * side bar. Show creates it through the resource layout, places it at the side bar's position,
 * fills in the values and starts the outward slide on the next frame. From then on a repeating
 * timer calls Update, which reads the current figures afresh. The close button runs the slide in
 * reverse, and the end of that slide calls Close, which frees the panel and emits Closed. The
 * flags _Sliding, _Closing and _Closed keep these steps from overlapping or running twice.
 */
#include "UI/Dialog/MoreInfoPopup.h"

#include <string>

#include "Engine/Canvas/Painter.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Timer.h"
#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/TutorialShowMoreInfo.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"

namespace {
// The static local is built on first use, so logging does not depend on the order in which globals
// are initialised.
const Log& Logger() {
    static const Log log("MoreInfoPopup");
    return log;
}

std::unique_ptr<Engine::Node> BuildPopup() { return std::make_unique<MoreInfoPopup>(); }
// Show asks Global::Resources() for this same LayoutPath, so the registered key and the requested
// one must stay equal.
CLATTERMOOR_REGISTER_LAYOUT(MoreInfoPopup::LayoutPath, BuildPopup);

// These two overloads let AddRow size either kind of value label with the same call.
void SetFontSize(Engine::Label& label, int size) { label.SetFontSize(size); }
void SetFontSize(Engine::RichTextLabel& label, int size) { label.AddThemeFontSizeOverride("normal_font_size", size); }

// The panel shows only on phones, where the screen is drawn at under half size: its texts and
// its close button are sized for that.
constexpr int FontSize = 30;
constexpr float RowHeight = 42.0f;
constexpr float CloseHeight = 64.0f;

// Adds the caption before the value because the grid has two columns and fills them in child
// order; a single extra child would shift every later row.
template <class T>
T* AddRow(Engine::GridContainer& grid, const char* caption, const char* name) {
    auto* label = grid.AddNew<Engine::Label>(std::string(name) + "Caption", caption);
    label->SetFontSize(FontSize);
    label->SetHSizeFlags(Engine::SizeExpandFill);
    auto* value = grid.AddNew<T>(name);
    SetFontSize(*value, FontSize);
    value->SetHSizeFlags(Engine::SizeExpandFill);
    return value;
}
} // namespace

MoreInfoPopup::MoreInfoPopup() : Engine::Control("MoreInfoPopup") {
    // Its slides and live values run in real time, also while the match is paused.
    SetProcessMode(Engine::ProcessMode::Always);
    // The height is top margin, four rows, gap, button and bottom margin: 10 + 168 + 12 + 64 + 10
    // = 264. The button below starts at 190 and ends at 254, so a new row must change the grid,
    // the button position and this sum together.
    SetSize({Width, 10 + 4 * RowHeight + 12 + CloseHeight + 10});
    SetDrawCallback([this](Engine::Painter& p) {
        p.DrawRect({{0, 0}, GetSize()}, Engine::Color(0.1f, 0.11f, 0.15f, 0.95f));
        p.DrawRect({{0, 0}, GetSize()}, Engine::Color(0.35f, 0.37f, 0.45f, 1.0f), false, 2.0f);
    });
    auto* grid = AddNew<Engine::GridContainer>("Grid");
    grid->SetColumns(2);
    grid->SetPosition({12, 10});
    grid->SetSize({Width - 24, 4 * RowHeight});
    grid->AddThemeConstantOverride("h_separation", 16);
    Score = AddRow<Engine::Label>(*grid, "UI_STATS_SCORE", "Score");
    Kills = AddRow<Engine::Label>(*grid, "UI_STATS_KILLS", "Kills");
    NumCarriages = AddRow<Engine::RichTextLabel>(*grid, "UI_STATS_CARRIAGES", "NumCarriages");
    EnemyBonus = AddRow<Engine::Label>(*grid, "UI_STATS_CARRIAGE_BONUS", "EnemyBonus");
    // These values arrive already formatted, so they must not be looked up as translation keys.
    for (Engine::Label* value : {Score, Kills, EnemyBonus}) value->SetAutoTranslate(false);
    NumCarriages->SetFitContent(true);
    CloseButton = AddNew<Engine::Button>("CloseButton", "UI_BUTTON_CLOSE");
    CloseButton->SetPosition({12, 10 + 4 * RowHeight + 12});
    CloseButton->SetSize({Width - 24, CloseHeight});
    CloseButton->AddThemeFontSizeOverride("font_size", FontSize);
    CloseButton->Pressed.Connect(this, [this] { OnCloseButtonPressed(); });
    LiveUpdateTimer = AddNew<Engine::Timer>("LiveUpdateTimer");
    LiveUpdateTimer->SetWaitTime(LiveUpdateSeconds);
    LiveUpdateTimer->SetIgnoreTimeScale(true);
    LiveUpdateTimer->SetAutostart(true);
    LiveUpdateTimer->Timeout.Connect(this, [this] { Update(); });
}

MoreInfoPopup* MoreInfoPopup::Show() {
    GameScene* scene = GameScene::Instance();
    return Show(scene ? scene->side_bar : nullptr);
}

MoreInfoPopup* MoreInfoPopup::Show(InGameSideBarUI* side_bar) {
    Engine::Node* parent = side_bar ? side_bar->GetParent() : nullptr;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<MoreInfoPopup> popup = layout ? layout->InstantiateAs<MoreInfoPopup>() : nullptr;
    // A null side_bar also ends here, since it leaves parent null; the lines below rely on that
    // when they dereference it.
    if (!parent || !popup) {
        Logger().Error("Show: no popup or no side bar to show it beside");
        return nullptr;
    }
    // Taken before the move, because popup is empty once the parent owns the node.
    MoreInfoPopup* shown = popup.get();
    // One level below the side bar, so the panel starts hidden behind it at the same position.
    shown->SetZIndex(side_bar->GetZIndex() - 1);
    shown->StartPosition = side_bar->GetPosition();
    shown->SetPosition(shown->StartPosition);
    parent->AddChild(std::move(popup));
    TutorialShowMoreInfo::Hide();
    shown->Update();
    // The weak reference covers a panel that is freed before the next frame.
    Engine::CallNextFrame([self = Engine::WeakRef<MoreInfoPopup>(shown)] {
        if (MoreInfoPopup* p = self.Get()) p->SlideOut();
    });
    return shown;
}

// Killing the earlier slide keeps two tweens from driving the position at once. _Sliding stays
// true until the final callback, which closes the panel if close_after is set.
void MoreInfoPopup::Slide(float to_x, bool close_after) {
    if (_Slide) _Slide->Kill();
    _Sliding = true;
    _Slide = CreateTween();
    _Slide->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    _Slide->TweenProperty(this, "position", Engine::Vector2{to_x, StartPosition.y}, SlideTweenTimeSeconds)
        .SetTrans(Engine::TransitionType::Cubic)
        .SetEase(Engine::EaseType::Out);
    _Slide->TweenCallback([self = Engine::WeakRef<MoreInfoPopup>(this), close_after] {
        MoreInfoPopup* p = self.Get();
        if (!p) return;
        p->_Sliding = false;
        if (close_after) p->Close();
    });
}

void MoreInfoPopup::SlideOut() {
    if (_Closing) return;
    // The target leaves Gap between the panel's right edge and the side bar's left one: with a
    // start x of 1000, a width of 300 and a gap of 10 it would be 690.
    Slide(StartPosition.x - GetSize().x - Gap, false);
}

void MoreInfoPopup::SlideIn() {
    if (_Closing) return;
    // Never reset, so a second SlideIn or a late SlideOut returns at once.
    _Closing = true;
    Slide(StartPosition.x, true);
}

// Can also be called directly, skipping the slide. Repeated calls stop at _Closed, so Closed is
// emitted only once. Setting _Closing as well makes a SlideOut still waiting for its frame do
// nothing.
void MoreInfoPopup::Close() {
    if (_Slide) _Slide->Kill();
    _Sliding = false;
    if (_Closed) return;
    _Closed = _Closing = true;
    Hide();
    QueueFree();
    Closed.Emit();
}

void MoreInfoPopup::OnCloseButtonPressed() {
    // Presses during either slide are dropped, not remembered, so the player has to press again
    // once the panel has come to rest.
    if (_Sliding || _Closing || PlatformAPI::GetShouldIgnoreInputs()) return;
    SlideIn();
}

void MoreInfoPopup::Update() {
    Score->SetText(NumberFormat::FormatLargeNumber(GameVars::GetScore()));
    Kills->SetText(FastNumberFormat::format_int_with_separators(GameVars::CreaturesKilled));
    NumCarriages->SetText(InGameSideBarUI::GetCarriageNumText());
    // Stays 0 when there is no scene or no director. Otherwise it is the product of both parts: a
    // bonus of 0.2 at harshness 1.5 gives 0.3, which is then formatted as a percentage.
    double bonus = 0.0;
    if (GameScene* scene = GameScene::Instance())
        if (EndlessModeRunner* director = scene->GetDirector()) {
            const auto [enemyBonus, harshness] = director->GetCurrentEnemyBonusFromCarriageCount();
            bonus = static_cast<double>(enemyBonus) * harshness;
        }
    EnemyBonus->SetText(NumberFormat::FormatPercent(bonus, 1, true));
}
