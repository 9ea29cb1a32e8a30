// The game-over dialog; see GameOverDialog.h.
#include "UI/Dialog/GameOverDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/printf.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Timer.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/OS/OS.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/ProgressBar.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/InputHandler.h"
#include "Global/Jukebox.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/FlickeringLabel.h"
#include "UI/Scenes/UnlockDisplay.h"
#include "Util/FastNumberFormat.h"
#include "Util/NewLabel.h"
#include "Util/NewRecord.h"
#include "Util/NumberFormat.h"
#include "Util/TextUtil.h"

namespace {
const Log& Logger() {
    static const Log log("GameOverDialog");
    return log;
}

using Option = GameOverDialog::GameOverOption;

// The names of the value rows, the value labels and their translation keys, top to bottom.
struct ValueRow {
    // The node name of the value label; the caption beside it is named the same with "Caption"
    // added. BindLayout looks the values up by these names.
    const char* node;
    const char* caption;
};
constexpr ValueRow ValueRows[] = {{"Score", "GAMEOVER_SCORE"},   {"Kills", "GAMEOVER_KILLS"}, {"Gold", "GAMEOVER_GOLD"},
                                  {"Tickets", "GAMEOVER_TICKETS"}, {"Exp", "GAMEOVER_EXP"},     {"Level", "GAMEOVER_LEVEL"}};
// These paths must match the tree that BuildGameOverDialog makes; a mismatch leaves the bound
// pointers null.
constexpr const char* ValuesPath = "Center/Results/Column/Values/";
constexpr const char* ButtonsPath = "Buttons/Panel/Column/";

// The parent owns the label and the returned pointer is only for further set-up. Labels ignore the
// mouse so that they do not cover what lies under them, such as the experience bar under its text.
Engine::Label* AddLabel(Engine::Node& parent, const char* name, const char* text, int size) {
    auto* label = parent.AddNew<Engine::Label>(name, text);
    label->SetFontSize(size);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    return label;
}

// The results panel in the middle, the button panel under it (hidden until after Continue) and
// Continue outside both, off the right edge until it slides in.
std::unique_ptr<Engine::Node> BuildGameOverDialog() {
    const bool phone = PlatformAPI::IsUsingPhone();
    const int text = phone ? 44 : 32;
    auto dialog = std::make_unique<GameOverDialog>();
    auto* background = dialog->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0.0f, 0.0f, 0.0f, 0.6f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);

    auto* center = dialog->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // A phone's larger text makes the results panel tall enough to reach Continue's row, so there
    // it is centred in the room above that row.
    if (phone) center->SetOffset(Engine::SideBottom, GameOverDialog::ContinueTargetPosition.y - Engine::Gui::DesignSize.y - 12.0f);
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* results = center->AddNew<Engine::PanelContainer>("Results");
    results->SetCustomMinimumSize({phone ? 1180.0f : 860.0f, 0.0f});
    results->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* column = results->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", phone ? 6 : 10);
    column->SetMouseFilter(Engine::MouseFilter::Ignore);
    AddLabel(*column, "Title", "GAMEOVER_TITLE", phone ? 60 : 52)->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    auto* caption = AddLabel(*column, "Caption", "", phone ? 40 : 30);
    // The text is put together from translated parts in _RewriteTexts, so the label must not treat
    // the result as a translation key.
    caption->SetAutoTranslate(false);
    caption->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    auto* time = AddLabel(*column, "FinalTime", "", phone ? 72 : 60);
    time->SetAutoTranslate(false);
    time->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    auto* values = column->AddNew<Engine::GridContainer>("Values");
    values->SetColumns(2);
    values->SetMouseFilter(Engine::MouseFilter::Ignore);
    values->AddThemeConstantOverride("h_separation", 24);
    // The grid has two columns and fills them in the order of adding, so each caption has to be
    // added directly before its value.
    for (const ValueRow& row : ValueRows) {
        auto* name = AddLabel(*values, (std::string(row.node) + "Caption").c_str(), row.caption, text);
        name->SetHorizontalAlignment(Engine::HorizontalAlignment::Right);
        name->SetCustomMinimumSize({phone ? 500.0f : 360.0f, 0.0f});
        auto* value = AddLabel(*values, row.node, "0", text);
        value->SetAutoTranslate(false);
        value->AddThemeColorOverride("font_color", Engine::Color(1.0f, 0.95f, 0.7f));
    }
    auto* bar = column->AddNew<Engine::ProgressBar>("ExpBar");
    bar->SetCustomMinimumSize({0.0f, phone ? 48.0f : 34.0f});
    bar->SetShowPercentage(false);
    bar->SetStep(0.0);
    // Unlike its surroundings the bar catches the mouse, because hovering over it is what shows
    // and hides the progress text.
    bar->SetMouseFilter(Engine::MouseFilter::Stop);
    auto* progress = AddLabel(*bar, "ProgressText", "", phone ? 34 : 24);
    progress->SetAutoTranslate(false);
    progress->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    progress->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    progress->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    progress->Hide();
    bar->MouseEntered.Connect(dialog.get(), &GameOverDialog::_OnProgressTextMouseEntered);
    bar->MouseExited.Connect(dialog.get(), &GameOverDialog::_OnProgressTextMouseExited);

    auto* buttons = dialog->AddNew<Engine::CenterContainer>("Buttons");
    buttons->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    buttons->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Stays hidden through the count and the unlocks; _AfterUnlocks shows it.
    buttons->Hide();
    auto* panel = buttons->AddNew<Engine::PanelContainer>("Panel");
    panel->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* list = panel->AddNew<Engine::VBoxContainer>("Column");
    list->AddThemeConstantOverride("separation", phone ? 18 : 16);
    const Engine::Vector2 size = phone ? Engine::Vector2{560.0f, 130.0f} : Engine::Vector2{420.0f, 84.0f};
    // Ready builds the focus walk in this same order. The two lists have to agree, or up and down
    // would jump about the column.
    for (auto [name, key] : {std::pair{"Restart", "GAMEOVER_RESTART"}, std::pair{"Boons", "BOONS"},
                             std::pair{"ExitToMenu", "GAMEOVER_EXIT_TO_MENU"}, std::pair{"ExitGame", "GAMEOVER_EXIT_GAME"}}) {
        auto* button = list->AddNew<Engine::Button>(name, key);
        button->SetCustomMinimumSize(size);
        button->AddThemeFontSizeOverride("font_size", phone ? 52 : 34);
        button->SetFocusMode(Engine::FocusMode::All);
        button->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    }
    // The tag hangs on the button's upper right corner: 420 - 64 puts it at x 356, or 496 on a
    // phone, and 16 above the top edge. If its layout fails the button simply has no tag.
    if (Engine::Node* boons = list->GetNode("Boons")) {
        auto layout = Global::Resources().GetAs<Engine::Layout>(NewLabel::LayoutPath);
        if (std::unique_ptr<NewLabel> tag = layout ? layout->InstantiateAs<NewLabel>() : nullptr) {
            tag->SetPosition({size.x - 64.0f, -16.0f});
            boons->AddChild(std::move(tag));
        }
    }

    // A direct child of the dialog and not of a container, since a container would place it itself
    // and the slide sets its position on every step.
    auto* next = dialog->AddNew<Engine::Button>("Continue", "GAMEOVER_CONTINUE");
    next->SetSize({296.0f, 84.0f});
    next->SetPosition(GameOverDialog::ContinueStartPosition);
    next->AddThemeFontSizeOverride("font_size", phone ? 48 : 34);
    next->SetFocusMode(Engine::FocusMode::All);
    next->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    next->Hide();
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(GameOverDialog::LayoutPath, BuildGameOverDialog);

// Weak, so it turns null by itself if the dialog is freed without being closed.
Engine::WeakRef<GameOverDialog> g_Current;

// EXP needed for a level; level 0 needs none.
std::int64_t Required(std::int64_t level) { return level <= 0 ? 0 : Global::Meta().GetExpRequiredForLevel(level); }

std::string Whole(std::int64_t value) { return FastNumberFormat::format_int_with_separators(value); }

// A count's shown value at time fraction f: whole numbers, the exact target at the end.
std::int64_t WholeAt(std::int64_t target, double f) {
    // The end returns the target itself, because a double cannot hold every whole number above
    // 2^53. Before that the product is cut towards zero: a target of 7 at 0.5 gives 3.5 and shows
    // 3. Negative fractions count as 0.
    if (f >= 1.0) return target;
    return static_cast<std::int64_t>(static_cast<double>(target) * std::max(0.0, f));
}

void SetAlpha(Engine::CanvasItem* item, double alpha) {
    // Only the alpha changes; any tint the item has is kept.
    Engine::Color c = item->GetModulate();
    c.a = static_cast<float>(alpha);
    item->SetModulate(c);
}

void SetUniformScale(Engine::Control* control, double scale) {
    const auto s = static_cast<float>(scale);
    control->SetScale({s, s});
}
} // namespace

// ---- durations ----

double GameOverDialog::CountDuration(CountKind kind, const LargeNumber& value) {
    // A row holds an inclusive upper bound and the seconds for values up to it. The first row that
    // fits wins, so the rows must stay in ascending order, and a value beyond the last one takes
    // the kind's longer time in above. A score of 500000 counts for 0.75 seconds, 500001 for 1.75
    // and 20000000 for 3.75.
    struct Row {
        std::int64_t bound;
        double seconds;
    };
    static const std::vector<Row> score{{500000, 0.75}, {1500000, 1.75}, {10000000, 2.75}};
    static const std::vector<Row> kills{{5000, 0.5}, {50000, 1.5}, {500000, 2.5}};
    static const std::vector<Row> gold{{500000, 0.66}, {15000000, 1.66}, {1500000000, 2.66}};
    // The row for zero gives no ticket at all a count of no length, while a single ticket falls
    // under the bound of 10 and takes 0.15 seconds.
    static const std::vector<Row> tickets{{0, 0.0},    {10, 0.15},  {25, 0.25},  {50, 0.35}, {100, 0.5},
                                          {200, 0.75}, {300, 1.25}, {500, 1.75}};
    static const std::vector<Row> exp{{0, 0.0}, {5, 0.01}, {50, 0.5}, {500, 2.0}, {2500, 2.75}, {5000, 3.5}};
    const std::vector<Row>* rows = &score;
    // The starting values are those of the score, which is why its case only breaks.
    double above = 3.75;
    switch (kind) {
        case CountKind::Score: break;
        case CountKind::Kills: rows = &kills, above = 3.5; break;
        case CountKind::Gold: rows = &gold, above = 3.66; break;
        case CountKind::Tickets: rows = &tickets, above = 2.25; break;
        case CountKind::Exp: rows = &exp, above = 4.0; break;
    }
    for (const Row& row : *rows)
        if (value.is_less_or_equal(LargeNumber::from_int(row.bound))) return row.seconds;
    return above;
}

// The target itself is returned at the end, so the number left standing is exact whichever
// interpolation was used on the way.
LargeNumber GameOverDialog::BigCountValue(const LargeNumber& target, double f, bool fast) {
    if (f >= 1.0) return target;
    f = std::max(0.0, f);
    return fast ? target.interpolate_from_zero_fast(f) : target.interpolate_from_zero(f);
}

// ---- opening and closing ----

GameOverDialog::GameOverDialog() : Engine::Control("GameOverDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetZIndex(Global::Z_UIControl);
    // Input events serve Continue and the choices. The per-frame processing below drives the tick
    // sounds and the level catch-up.
    SetProcessInput(true);
    SetProcess(true);
    // The world is paused under the dialog; the dialog runs on.
    SetProcessMode(Engine::ProcessMode::Always);
}

GameOverDialog::~GameOverDialog() {
    // A dialog freed without Close, for instance along with its parent, clears the two global
    // flags here; otherwise no result screen could open again. One that was never shown leaves
    // them alone, since Show clears them on its own failure path.
    if (_Closed || !_Shown) return;
    IsVisible = false;
    Game::IsDialogOpen = false;
}

GameOverDialog* GameOverDialog::Current() { return g_Current.Get(); }

// Wraps a callback that does not care about the choice. An empty one stays empty instead of being
// wrapped, so the check before the call in the closing handler still works.
GameOverDialog* GameOverDialog::Show(PlainCallback on_closed, bool auto_return_to_main_menu, bool after_continue_do_nothing,
                                     const GameRecords* records) {
    ResultCallback adapted;
    if (on_closed) adapted = [cb = std::move(on_closed)](GameOverOption) { cb(); };
    return Show(std::move(adapted), auto_return_to_main_menu, after_continue_do_nothing, records);
}

GameOverDialog* GameOverDialog::Show(ResultCallback on_closed, bool auto_return_to_main_menu, bool after_continue_do_nothing,
                                     const GameRecords* records) {
    // IsVisible is raised before the layout is built, so it also covers the time of opening. A
    // refused call returns null, leaves the open dialog untouched and never calls its callback.
    if (IsVisible) {
        Logger().Warn("A result screen is already open; the new one is dropped.");
        return nullptr;
    }
    Game::IsDialogOpen = true;
    Game::StopMusic();
    IsVisible = true;
    // The resource cache builds the layout at once.
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<GameOverDialog> dialog = layout ? layout->InstantiateAs<GameOverDialog>() : nullptr;
    Game* game = Game::Instance();
    Engine::Node* parent = game ? game->MainCanvas : nullptr;
    if (!dialog || !parent) {
        Logger().Error("Cannot open the result screen: {}", dialog ? "no interface layer to attach it to" : "its layout failed");
        IsVisible = false;
        Game::IsDialogOpen = false;
        return nullptr;
    }
    // Without given records: the running match's, else all zero.
    if (records) dialog->Records = *records;
    else if (const GameScene* scene = GameScene::Instance()) dialog->Records = scene->Records;
    dialog->AfterContinueGoToMainMenu = auto_return_to_main_menu;
    dialog->AfterContinueClose = after_continue_do_nothing;
    // Taken before the dialog is moved into its parent, which owns it from then on.
    GameOverDialog* raw = dialog.get();
    // The flags are cleared before the callback runs, so the callback may open another result
    // screen at once. QueueFree only marks the dialog, which therefore still exists during the
    // callback, and the connection serves a single closing.
    raw->Closed.Connect(
        raw,
        [raw, cb = std::move(on_closed)](GameOverOption result) {
            IsVisible = false;
            Game::IsDialogOpen = false;
            if (g_Current.Get() == raw) g_Current.Reset();
            raw->QueueFree();
            if (cb) cb(result);
        },
        Engine::ConnectOneShot);
    // Set before the dialog enters the tree, so that from here on its destructor takes care of the
    // global flags.
    raw->_Shown = true;
    parent->AddChild(std::move(dialog));
    g_Current = Engine::WeakRef<GameOverDialog>(raw);
    return raw;
}

// Must run before anything touches the elements. The other methods check the pointers for null,
// and _OnContinuePressed sets those of the results back to null once the panel goes.
void GameOverDialog::BindLayout() {
    ResultsPanel = GetNode<Engine::Control>("Center/Results", true);
    Caption = GetNode<Engine::Label>("Center/Results/Column/Caption", true);
    FinalTime = GetNode<Engine::Label>("Center/Results/Column/FinalTime", true);
    const std::string values = ValuesPath;
    ScoreValue = GetNode<Engine::Label>(values + "Score", true);
    KillsValue = GetNode<Engine::Label>(values + "Kills", true);
    GoldValue = GetNode<Engine::Label>(values + "Gold", true);
    TicketsValue = GetNode<Engine::Label>(values + "Tickets", true);
    ExpValue = GetNode<Engine::Label>(values + "Exp", true);
    LevelValue = GetNode<Engine::Label>(values + "Level", true);
    ExpBar = GetNode<Engine::ProgressBar>("Center/Results/Column/ExpBar", true);
    ProgressText = GetNode<Engine::Label>("Center/Results/Column/ExpBar/ProgressText", true);
    ButtonPanel = GetNode<Engine::Control>("Buttons", true);
    const std::string buttons = ButtonsPath;
    RestartButton = GetNode<Engine::Button>(buttons + "Restart", true);
    BoonsButton = GetNode<Engine::Button>(buttons + "Boons", true);
    BoonsNew = GetNode<NewLabel>(buttons + "Boons/NewLabel", true);
    ExitToMenuButton = GetNode<Engine::Button>(buttons + "ExitToMenu", true);
    ExitGameButton = GetNode<Engine::Button>(buttons + "ExitGame", true);
    ContinueButton = GetNode<Engine::Button>("Continue", true);
}

void GameOverDialog::Ready() {
    BindLayout();
    const std::pair<Engine::Button*, Option> choices[] = {{RestartButton, Option::RestartGame},
                                                          {BoonsButton, Option::OpenBoonsMenu},
                                                          {ExitToMenuButton, Option::ReturnToMainMenu},
                                                          {ExitGameButton, Option::QuitGame}};
    // The order of this list is the order of the focus walk. A missing button is left out of it,
    // so the walk never holds null.
    for (auto [button, option] : choices) {
        if (!button) continue;
        _FocusWalk.push_back(button);
        button->Pressed.Connect(this, [this, option] { Choose(option); });
        // The walk moves the focus on releases; the presses must not move it as well.
        button->GuiInputSignal.Connect(this, [](Engine::InputEvent* event) {
            const Engine::InputMap& map = Engine::InputMap::Get();
            if (map.EventIsActionPressed(*event, "ui_up", true) || map.EventIsActionPressed(*event, "ui_down", true))
                event->SetHandled();
        });
    }
    if (ContinueButton) ContinueButton->Pressed.Connect(this, &GameOverDialog::_OnContinuePressed);
    // The speed-up only watches: its handler gets the event as const and cannot consume it.
    // Keeping these presses from going further is left to Input.
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher([this](const Engine::InputEvent& event) { _OnSpeedUpInput(event); }, this);
    _RewriteTexts();
    Engine::WeakRef<GameOverDialog> self(this);
    // The count starts a frame after opening. SkipCount may have started it already, or the dialog
    // may have closed, so the stage is checked again and the sequence does not begin twice.
    Engine::CallNextFrame([self] {
        if (GameOverDialog* dialog = self.Get(); dialog && dialog->_Stage == Stage::Opening) dialog->StartGameOverAnimation();
    });
}

// Writes the two texts that depend on the language and the records. It is separate from Ready so
// that they can be written again while the results are showing.
void GameOverDialog::_RewriteTexts() {
    if (Caption)
        Caption->SetText(
            fmt::sprintf("%s (%s):", Engine::Tr("TIME_SURVIVED"), Global::DifficultyToString(Records.DifficultyLevel)));
    if (FinalTime) FinalTime->SetText(NumberFormat::FormatTimestamp(Records.TimeElapsedSeconds));
}

// _Closed is set first, so a second call, even one made from a handler, does nothing. The sequence
// is killed so that none of its steps run on a closed dialog, and the result is stored before the
// signal so that listeners can read it. The signal comes last because its handler queues the
// dialog for freeing.
void GameOverDialog::Close(GameOverOption option) {
    if (_Closed) return;
    _Closed = true;
    _Stage = Stage::Closed;
    if (_Sequence) _Sequence->Kill();
    SetTimeScale(1.0);
    Result = option;
    SetVisible(false);
    Closed.Emit(option);
}

double GameOverDialog::TimeScale() const {
    const Engine::SceneTree* tree = GetTree();
    return tree ? tree->GetTimeScale() : 1.0;
}

// The scale belongs to the scene tree and not to this dialog. It therefore has to be back at 1 on
// every way out, which Close and the end of the sequence see to.
void GameOverDialog::SetTimeScale(double scale) {
    if (Engine::SceneTree* tree = GetTree()) tree->SetTimeScale(scale);
}

// ---- the result sequence ----

void GameOverDialog::StartGameOverAnimation() {
    // Once the results panel is gone there is nothing left to animate, so no replay can start
    // after Continue.
    if (_Closed || !ResultsPanel) return;
    if (_Sequence) _Sequence->Kill();
    _Stage = Stage::Counting;
    // A killed sequence does not run the steps that would have cleared these, so a replay in the
    // middle of a count would go on ticking.
    _TickingScore = _TickingExp = _CatchingUp = false;
    // A replay starts without the tags of the last one.
    for (Engine::Label* label : {FinalTime, ScoreValue, KillsValue, GoldValue, TicketsValue, ExpValue})
        if (NewRecord* tag = NewRecord::Find(label)) label->RemoveChild(tag);
    for (Engine::Label* label : {ScoreValue, KillsValue, GoldValue, TicketsValue})
        if (label) label->SetText("0");
    if (ContinueButton) ContinueButton->Hide();
    // A replay may begin while the previous run is still sped up.
    SetTimeScale(1.0);
    // Has to come before the sequence is built, because the length of the experience count is
    // worked out from _TotalExpToAdd.
    _SetUpExpCount();
    if (FinalTime) {
        // The label grows from its middle, so the pivot is half its size. Scale and alpha start
        // where the first steps of the sequence take over.
        FinalTime->SetPivotOffset(FinalTime->GetSize() / 2.0f);
        SetUniformScale(FinalTime, 0.1);
        FinalTime->SetModulate(Engine::Color(1, 1, 1, 0));
        FinalTime->Show();
    }
    _Score = Records.Score;
    _GoldCollected = Records.TotalGoldCollected;
    _ScoreDuration = CountDuration(CountKind::Score, _Score);
    _GoldDuration = CountDuration(CountKind::Gold, _GoldCollected);
    // Parsed once and kept. If either the score or the gold is above the limit, both counts use
    // the fast interpolation.
    static const LargeNumber exactLimit = LargeNumber::from_string("10000000000000000000000");
    _UseFastLerp = _Score.is_greater_than(exactLimit) || _GoldCollected.is_greater_than(exactLimit);

    // Steps run one after another in the order they are added, and Parallel joins a step to the
    // one before it. The durations are therefore read from the records now, while the lambdas read
    // the values as they play.
    _Sequence = CreateTween();
    Engine::Tween& t = *_Sequence;
    // The world is paused under the dialog, and the sequence has to run on regardless.
    t.SetPauseMode(Engine::Tween::PauseMode::Process);
    // 1-2. The final time fades in and jumps out.
    t.TweenInterval(0.25);
    t.TweenMethod([this](const Engine::Variant& v) { if (FinalTime) SetAlpha(FinalTime, Engine::VariantToDouble(v)); }, 0.0, 1.0, 0.25);
    // The pivot is set again as the label appears, since its size may have changed after the
    // sequence was built.
    t.Parallel().TweenCallback([this] {
        if (FinalTime) FinalTime->SetPivotOffset(FinalTime->GetSize() / 2.0f);
        Sounds::PlayUISoundEffect(Sounds::TimeJumpscare);
    });
    // Runs beside the fade: the alpha is full after 0.25 seconds while the scale springs on to
    // 1.33 for 0.5, so the group ends with the longer of the two.
    t.Parallel()
        .TweenMethod([this](const Engine::Variant& v) { if (FinalTime) SetUniformScale(FinalTime, Engine::VariantToDouble(v)); }, 0.1, 1.33, 0.5)
        .SetTrans(Engine::TransitionType::Elastic)
        .SetEase(Engine::EaseType::Out);
    // 3.
    if (Records.IsBestTimeRecordBroken()) _AttachNewRecord(FinalTime, 0.0f, 0.0, 0.15, &t);
    // 4-5.
    t.TweenMethod([this](const Engine::Variant& v) { if (FinalTime) SetUniformScale(FinalTime, Engine::VariantToDouble(v)); }, 1.33, 1.0, 0.1)
        .SetTrans(Engine::TransitionType::Linear);
    t.TweenInterval(0.1);
    // 6-9. The four counts, ticking.
    t.TweenCallback([this] { _TickingScore = true; });
    // The record tag appears at the moment the running count passes the old record, not at the
    // end. The test stays true on all later updates, and _AttachNewRecord ignores a label that
    // already has its tag.
    t.TweenMethod(
        [this](const Engine::Variant& v) {
            const double f = Engine::VariantToDouble(v);
            const LargeNumber shown = BigCountValue(_Score, f, _UseFastLerp);
            if (ScoreValue) ScoreValue->SetText(FastNumberFormat::format_large_number(shown));
            if (Records.IsHighestScoreRecordBroken() && shown.is_greater_than(Records.OldHighestScore)) _AttachNewRecord(ScoreValue, 20.0f);
        },
        0.0, 1.0, _ScoreDuration);
    // With an old record of 300 and 400 kills now, a fraction of 0.75 shows 300 and attaches
    // nothing, since the count must be strictly above. At 0.8 it shows 320 and the tag comes.
    t.TweenMethod(
        [this](const Engine::Variant& v) {
            const std::int64_t shown = WholeAt(Records.CreaturesKilled, Engine::VariantToDouble(v));
            if (KillsValue) KillsValue->SetText(Whole(shown));
            if (Records.IsHighestKillsRecordBroken() && shown > Records.OldHighestKills) _AttachNewRecord(KillsValue, 20.0f);
        },
        0.0, 1.0, CountDuration(CountKind::Kills, LargeNumber::from_int(Records.CreaturesKilled)));
    t.TweenMethod(
        [this](const Engine::Variant& v) {
            const double f = Engine::VariantToDouble(v);
            const LargeNumber shown = BigCountValue(_GoldCollected, f, _UseFastLerp);
            if (GoldValue) GoldValue->SetText(FastNumberFormat::format_large_number(shown));
            if (Records.IsHighestGoldCollectedRecordBroken() && shown.is_greater_than(Records.OldHighestGold)) _AttachNewRecord(GoldValue, 20.0f);
        },
        0.0, 1.0, _GoldDuration);
    t.TweenMethod(
        [this](const Engine::Variant& v) {
            const std::int64_t shown = WholeAt(Records.TicketsEarned, Engine::VariantToDouble(v));
            if (TicketsValue) TicketsValue->SetText(Whole(shown));
            if (Records.IsHighestTicketsEarnedRecordBroken() && shown > Records.OldHighestTicketsEarned)
                _AttachNewRecord(TicketsValue, 20.0f);
        },
        0.0, 1.0, CountDuration(CountKind::Tickets, LargeNumber::from_int(Records.TicketsEarned)));
    // Ends the tick sound that Process plays on every frame while the flag is set.
    t.TweenCallback([this] { _TickingScore = false; });
    // 10-11. The experience.
    t.TweenInterval(0.25);
    t.TweenCallback([this] { _TickingExp = true; });
    // The fraction is turned into a whole amount of experience first, and the level, the bar and
    // the tag are all derived from that amount.
    t.TweenMethod([this](const Engine::Variant& v) { _UpdateExpCount(WholeAt(_TotalExpToAdd, Engine::VariantToDouble(v))); }, 0.0, 1.0,
                  CountDuration(CountKind::Exp, LargeNumber::from_int(_TotalExpToAdd)));
    t.TweenCallback([this] {
        _TickingExp = false;
        // Sped up, the count may run out of updates before the levels reach the target; the
        // sequence waits while further updates, one a frame, raise the rest.
        if (_UseHighLevelDisplay || _CurrentAnimatedLevel >= _TargetLevel) return;
        // During a skip the whole sequence is played in one call, and pausing it here would stop
        // that call short. The remaining levels are raised on the spot instead.
        if (_Skipping) {
            while (_CatchUpLevels()) {
            }
            return;
        }
        // Process now raises a batch of levels on each frame and lets the sequence play on when
        // nothing is left.
        _CatchingUp = true;
        if (_Sequence) _Sequence->Pause();
    });
    // 12-15. Continue slides in; the scale goes back to 1 before it takes the focus.
    t.TweenInterval(0.5);
    // The position is set again because an earlier run leaves the button at its target.
    t.TweenCallback([this] {
        if (ContinueButton) {
            ContinueButton->SetPosition(ContinueStartPosition);
            ContinueButton->Show();
        }
    });
    // A straight slide: at 0.5 the button is halfway between the two positions, and at 1 it stands
    // on the target.
    t.TweenMethod(
        [this](const Engine::Variant& v) {
            const auto f = static_cast<float>(Engine::VariantToDouble(v));
            if (ContinueButton) ContinueButton->SetPosition(ContinueStartPosition + (ContinueTargetPosition - ContinueStartPosition) * f);
        },
        0.0, 1.0, 0.35);
    t.TweenCallback([this] { SetTimeScale(1.0); });
    // The stage changes only here, so until the button has arrived presses still count as speeding
    // up and cannot trigger Continue by accident.
    t.TweenCallback([this] {
        _Stage = Stage::WaitingForContinue;
        if (ContinueButton) ContinueButton->GrabFocus();
    });
}

// Brings a count to its end within this call. Called before the first frame it starts the sequence
// itself, and the start planned in Ready then finds another stage and does nothing.
void GameOverDialog::SkipCount() {
    if (_Closed) return;
    if (_Stage == Stage::Opening) StartGameOverAnimation();
    if (_Stage != Stage::Counting || !_Sequence) return;
    // Read by the steps that run inside this call: levels are caught up in a loop, no level-up
    // labels are made, and each record tag's own tween is finished at once.
    _Skipping = true;
    // The sequence is paused while levels are being caught up, so the levels are finished first
    // and it is set playing again before it is advanced.
    if (_CatchingUp) {
        while (_CatchUpLevels()) {
        }
        _CatchingUp = false;
        _Sequence->Play();
    }
    // Every step and every tag's own tween, played to its end.
    _Sequence->Advance(1.0e9);
    _Skipping = false;
}

// Gives a label its record tag, one at most. With a chain the tag's steps become part of that
// sequence, which waits for them, as for the final time. Without one the tag gets a tween of its
// own and the count runs on beside it. The tag is attached at once in both cases and stays
// invisible until its steps begin.
void GameOverDialog::_AttachNewRecord(Engine::Label* label, float rpadding, double wait_before, double wait_after,
                                      Engine::Tween* chain) {
    if (!label || NewRecord::Find(label)) return;
    NewRecord* tag = NewRecord::Attach(label, rpadding);
    if (!tag) return;
    tag->SetModulate(Engine::Color(1, 1, 1, 0));
    SetUniformScale(tag, 0.1);
    std::shared_ptr<Engine::Tween> own;
    if (!chain) {
        // The local pointer holds the new tween until the steps are added; chain then refers to
        // either tween, so the code below is the same for both.
        own = tag->CreateTween();
        own->SetPauseMode(Engine::Tween::PauseMode::Process);
        chain = own.get();
    }
    // A replay removes tags while their steps may still be waiting, so each step checks that the
    // tag still exists.
    Engine::WeakRef<NewRecord> ref(tag);
    if (wait_before > 0.0) chain->TweenInterval(wait_before);
    chain->TweenMethod([ref](const Engine::Variant& v) { if (NewRecord* t = ref.Get()) SetAlpha(t, Engine::VariantToDouble(v)); }, 0.0, 1.0, 0.25);
    chain->Parallel()
        .TweenMethod([ref](const Engine::Variant& v) { if (NewRecord* t = ref.Get()) SetUniformScale(t, Engine::VariantToDouble(v)); }, 0.1, 1.0, 0.33)
        .SetTrans(Engine::TransitionType::Elastic)
        .SetEase(Engine::EaseType::Out);
    // The particles come when the scaling has ended after 0.33 seconds, with the sound beside
    // them.
    chain->TweenCallback([ref] { if (NewRecord* t = ref.Get()) t->ShootParticles(); });
    chain->Parallel().TweenCallback([] { Sounds::PlayUISoundEffect(Sounds::NewRecordSFX); });
    if (wait_after > 0.0) chain->TweenInterval(wait_after);
    // A skipped count shows its tags at rest at once.
    if (own && _Skipping) own->Advance(1.0e9);
}

// ---- the experience ----

void GameOverDialog::_SetUpExpCount() {
    // Puts the experience count back to the state before the run. Everything is copied from the
    // records, so a replay starts from the same numbers as the first showing.
    _StartingExp = Records.StartingExp;
    _CurrentAnimatedExp = _StartingExp;
    _StartingLevel = Records.LevelBefore;
    _CurrentAnimatedLevel = _StartingLevel;
    _TargetLevel = Records.LevelAfter;
    _TotalExpToAdd = Records.ExpEarned;
    _LevelUpLabels = _LevelAchievementReleases = _AllAchievementReleases = 0;
    // From this many levels gained, the level is worked out from the fraction of experience
    // counted instead of being raised step by step.
    _UseHighLevelDisplay = Records.LevelAfter - Records.LevelBefore >= HighLevelDisplayLevels;
    _SetBarForLevel(_StartingLevel, _StartingExp);
    if (LevelValue) LevelValue->SetText(Whole(_StartingLevel));
    if (ExpValue) ExpValue->SetText("0");
}

// Takes the total experience and shows the part inside one level. If a level begins at 100 and the
// next at 250, a total of 180 gives a bar of 80 out of 150.
void GameOverDialog::_SetBarForLevel(std::int64_t level, std::int64_t exp) {
    const std::int64_t lower = Required(level);
    const std::int64_t span = Required(level + 1) - lower;
    const std::int64_t inside = exp - lower;
    if (ExpBar) {
        ExpBar->SetMax(static_cast<double>(span));
        ExpBar->SetValue(static_cast<double>(inside));
    }
    if (ProgressText) ProgressText->SetText(fmt::sprintf("%s / %s", Whole(inside), Whole(span)));
}

void GameOverDialog::_UpdateExpCount(std::int64_t e) {
    // Works with the size of the amount. The smallest 64-bit number has no positive counterpart,
    // so it becomes the largest one instead of overflowing.
    e = e == INT64_MIN ? INT64_MAX : std::llabs(e);
    if (ExpValue) ExpValue->SetText(Whole(e));
    // The amount is counted from the start of the run, while the level thresholds are totals, so
    // the starting experience is added.
    _CurrentAnimatedExp = _StartingExp + e;
    if (!_UseHighLevelDisplay) {
        _CatchUpLevels();
    } else {
        const std::int64_t total = _TotalExpToAdd == INT64_MIN ? INT64_MAX : std::llabs(_TotalExpToAdd);
        // Nothing earned counts as finished, which also avoids dividing by zero.
        const double fraction = total > 0 ? static_cast<double>(e) / static_cast<double>(total) : 1.0;
        // From level 10 to 210, a quarter of the experience gives 200 * 0.25 = 50 levels and shows
        // level 60. The fraction is cut off, so a level appears only once it is fully reached.
        const double gained = static_cast<double>(_TargetLevel - _StartingLevel) * fraction;
        std::int64_t level = _StartingLevel + static_cast<std::int64_t>(gained);
        level = std::clamp(level, _StartingLevel, _TargetLevel);
        // The end takes the target directly, so rounding in the doubles cannot leave the display
        // one level short.
        if (e >= total) level = _TargetLevel;
        // One label per update, however many levels that update jumps over.
        if (level != _CurrentAnimatedLevel) _ShowLevelUpLabel();
        _CurrentAnimatedLevel = level;
        // Levels pass too quickly here for a partly filled bar to mean anything, so it is kept
        // full until the end sets the real values.
        if (ExpBar) ExpBar->SetValue(ExpBar->GetMax());
        if (LevelValue) LevelValue->SetText(Whole(level));
        if (e >= total) {
            // The step-by-step display releases one delayed achievement per level; this one shows
            // no single levels, so it releases them all at the end.
            Global::Meta().ShowAllDelayedAchievements();
            ++_AllAchievementReleases;
            _SetBarForLevel(level, _CurrentAnimatedExp);
        }
    }
    if (Records.IsHighestEXPEarnedRecordBroken() && e > Records.OldHighestEXPEarned) _AttachNewRecord(ExpValue, 20.0f);
}

// Raises the shown level as far as the counted experience allows, by at most MaxLevelsPerUpdate in
// one call, so a large gain is spread over several frames. True means that this call raised levels
// and the target is still ahead. A call that raises nothing gives false, so the loops that wait
// for it always come to an end.
bool GameOverDialog::_CatchUpLevels() {
    int raised = 0;
    for (int i = 0; i < MaxLevelsPerUpdate; ++i) {
        // With level 1 at 100 and level 2 at 250, a total of 120 from level 0 first gives 120 of
        // 100, so the level rises. The next round gives 20 of 150 and stops there.
        const std::int64_t lower = Required(_CurrentAnimatedLevel);
        const std::int64_t span = Required(_CurrentAnimatedLevel + 1) - lower;
        const std::int64_t inside = _CurrentAnimatedExp - lower;
        if (ExpBar) {
            ExpBar->SetMax(static_cast<double>(span));
            ExpBar->SetValue(static_cast<double>(inside));
        }
        if (ProgressText) ProgressText->SetText(fmt::sprintf("%s / %s", Whole(inside), Whole(span)));
        // The target is a ceiling as well: even with experience to spare the shown level does not
        // pass the one in the records.
        if (inside < span || _CurrentAnimatedLevel >= _TargetLevel) break;
        ++_CurrentAnimatedLevel;
        ++raised;
        // Reaching level 1 marks the Boons button as new. The tag itself waits until the buttons
        // show, and is dropped if the menu turns out to be locked.
        if (_CurrentAnimatedLevel == 1) _ShowBoonsNew = true;
        if (LevelValue) LevelValue->SetText(Whole(_CurrentAnimatedLevel));
        Global::Meta().ShowOneDelayedAchievementInGroup(AchievementDb::Group_PlayerLevel);
        ++_LevelAchievementReleases;
        _ShowLevelUpLabel();
    }
    // Both parts are needed. Without the first, experience too small for the target would keep the
    // callers looping for ever.
    return raised > 0 && _CurrentAnimatedLevel < _TargetLevel;
}

void GameOverDialog::_ShowLevelUpLabel() {
    // Counted and sounded before the early return, so a skipped count still registers each level.
    ++_LevelUpLabels;
    Sounds::PlayUISoundEffect(Sounds::LevelUp);
    // A skipped count leaves no labels flying.
    if (_Skipping || !ExpBar) return;
    auto layout = Global::Resources().GetAs<Engine::Layout>(FlickeringLabel::LayoutPath);
    std::unique_ptr<FlickeringLabel> made = layout ? layout->InstantiateAs<FlickeringLabel>() : nullptr;
    if (!made) {
        Logger().Error("The level-up label's layout failed");
        return;
    }
    FlickeringLabel* label = made.get();
    // The dialog owns the label from here, and the last step of the label's own tween frees it.
    AddChild(std::move(made));
    label->SetText(Engine::Tr("TEXT_LEVEL_UP"));
    label->SetFontSize(64);
    label->SetTopLevel(true);
    label->SetZIndex(Global::Z_UIControl + 1);
    // Measured after the text is set and with the same font size of 64. Another size would put the
    // label off the middle.
    const Engine::Vector2 text = TextUtil::MeasureLabelText(label, 64);
    label->SetSize(text);
    // The middle of the bar less half the text puts the label's centre on the bar's centre.
    const Engine::Vector2 at = ExpBar->GetGlobalPosition() + ExpBar->GetSize() / 2.0f - text / 2.0f;
    label->SetGlobalPosition(at);
    label->FlickerCyan2();
    auto tween = label->CreateTween();
    tween->SetPauseMode(Engine::Tween::PauseMode::Process);
    Engine::WeakRef<FlickeringLabel> ref(label);
    // The label rises 75 from the fixed starting point in 0.5 seconds, then fades for 0.25 and is
    // freed. Several labels can be under way at once, since each has its own tween and position.
    tween->TweenMethod(
             [ref, at](const Engine::Variant& v) {
                 if (FlickeringLabel* l = ref.Get()) l->SetGlobalPosition(at - Engine::Vector2{0.0f, static_cast<float>(Engine::VariantToDouble(v))});
             },
             0.0, 75.0, 0.5)
        .SetTrans(Engine::TransitionType::Expo)
        .SetEase(Engine::EaseType::Out);
    tween->TweenMethod([ref](const Engine::Variant& v) { if (FlickeringLabel* l = ref.Get()) SetAlpha(l, Engine::VariantToDouble(v)); }, 1.0, 0.0, 0.25);
    tween->TweenCallback([ref] { if (FlickeringLabel* l = ref.Get()) l->QueueFree(); });
}

// ---- input ----

void GameOverDialog::Process(double /*delta*/) {
    // One batch of levels a frame while the sequence waits. As soon as nothing more can be raised
    // the sequence is resumed.
    if (_CatchingUp) {
        if (!_CatchUpLevels()) {
            _CatchingUp = false;
            if (_Sequence) _Sequence->Play();
        }
    }
    if (_TickingScore) Sounds::PlayUISoundEffect(Sounds::ScoreTick);
    else if (_TickingExp) Sounds::PlayUISoundEffect(Sounds::ExpTick);
}

// Each press multiplies the speed by four up to MaxTimeScale, so the first takes it from 1 to 4
// unless the limit is lower. Any mouse button counts, but only while the count runs.
void GameOverDialog::_OnSpeedUpInput(const Engine::InputEvent& event) {
    if (_Stage != Stage::Counting || _Closed || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    bool press = map.EventIsActionPressed(event, "ui_cancel") || map.EventIsActionPressed(event, "ui_select") ||
                 map.EventIsActionPressed(event, "pause_game");
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) press = press || mouse->Pressed;
    if (press) SetTimeScale(std::min(TimeScale() * 4.0, MaxTimeScale));
}

void GameOverDialog::Input(Engine::InputEvent& event) {
    if (_Closed || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    // Developer builds have two shortcuts with Ctrl held: r plays the results again, and l writes
    // the texts anew and rebuilds the record tags that are present. Key repeats are ignored, so
    // holding a key acts once.
    if (Engine::OS::Get().IsDeveloperBuild()) {
        const auto* key = dynamic_cast<const Engine::InputEventKey*>(&event);
        if (key && key->Pressed && !key->Echo && (key->CtrlPressed || InputHandler::IsKeyPressed(Engine::Key::Ctrl))) {
            if (key->Keycode == 'r' && _Stage != Stage::Unlocks && _Stage != Stage::Choosing) {
                StartGameOverAnimation();
                event.SetHandled();
                return;
            }
            // The panel is null once Continue has been pressed, and the labels used below have
            // gone with it.
            if (key->Keycode == 'l' && ResultsPanel) {
                _RewriteTexts();
                for (Engine::Label* label : {FinalTime, ScoreValue, KillsValue, GoldValue, TicketsValue, ExpValue}) {
                    NewRecord* tag = NewRecord::Find(label);
                    if (!tag) continue;
                    // The old tag goes first, so that the label does not end up with two.
                    label->RemoveChild(tag);
                    if (NewRecord* again = NewRecord::Attach(label, 20.0f)) again->SetScale({1.0f, 1.0f});
                }
                event.SetHandled();
                return;
            }
        }
    }
    switch (_Stage) {
        case Stage::Counting:
            // The presses that speed the count up go no further.
            if (map.EventIsActionPressed(event, "ui_cancel") || map.EventIsActionPressed(event, "ui_select") ||
                map.EventIsActionPressed(event, "pause_game"))
                event.SetHandled();
            break;
        case Stage::WaitingForContinue:
            // Works without the focus being on the button. The event is marked handled first, and
            // the stage change in _OnContinuePressed makes a second trigger harmless.
            if (map.EventIsActionPressed(event, "ui_accept") || map.EventIsActionPressed(event, "pause_game")) {
                event.SetHandled();
                _OnContinuePressed();
            }
            break;
        case Stage::Choosing:
            // The walk acts on releases, and Ready blocks the matching presses on the buttons, so
            // one key stroke moves the focus by one. The move waits a frame and is checked against
            // the stage again when it runs.
            if (map.EventIsActionReleased(event, "ui_up", true) || map.EventIsActionReleased(event, "ui_down", true)) {
                const int step = map.EventIsActionReleased(event, "ui_up", true) ? -1 : 1;
                event.SetHandled();
                Engine::WeakRef<GameOverDialog> self(this);
                Engine::CallNextFrame([self, step] {
                    if (GameOverDialog* dialog = self.Get()) dialog->_MoveFocus(step);
                });
            }
            break;
        default: break;
    }
}

// Moves along the walk and stops at its ends instead of wrapping: with four buttons, a step down
// from index 3 stays at 3. An index below 0 means no starting point, and the first move then goes
// to the first button whichever way it points.
void GameOverDialog::_MoveFocus(int step) {
    if (_Stage != Stage::Choosing || _FocusWalk.empty()) return;
    if (_LastFocusedIdx < 0) _LastFocusedIdx = 0;
    else _LastFocusedIdx = std::clamp(_LastFocusedIdx + step, 0, static_cast<int>(_FocusWalk.size()) - 1);
    _FocusWalk[static_cast<std::size_t>(_LastFocusedIdx)]->GrabFocus();
}

void GameOverDialog::_OnProgressTextMouseEntered() {
    if (ProgressText) ProgressText->Show();
}

void GameOverDialog::_OnProgressTextMouseExited() {
    if (ProgressText) ProgressText->Hide();
}

// ---- Continue and the choices ----

void GameOverDialog::Continue() {
    if (_Closed) return;
    // Leaves the sequence at its last step, which sets the stage that _OnContinuePressed asks for.
    SkipCount();
    _OnContinuePressed();
}

// The button, Input and Continue all end up here. The stage is changed at once, so whichever comes
// second is turned away.
void GameOverDialog::_OnContinuePressed() {
    if (_Stage != Stage::WaitingForContinue || _Closed) return;
    _Stage = Stage::Unlocks;
    Sounds::PlayUISoundEffect(Sounds::MenuSelectOption);
    if (BoonsButton) {
        const bool unlocked = Global::Meta().IsBoonsMenuUnlocked();
        BoonsButton->SetDisabled(!unlocked);
        BoonsButton->SetFocusMode(unlocked ? Engine::FocusMode::All : Engine::FocusMode::None);
        BoonsButton->SetDefaultCursorShape(unlocked ? Engine::CursorShape::PointingHand : Engine::CursorShape::Arrow);
        // A locked menu gets no tag and leaves the walk, so up and down pass over it. This comes
        // before _AfterUnlocks looks up the index of Restart, which the removal could shift.
        if (!unlocked) {
            _ShowBoonsNew = false;
            _FocusWalk.erase(std::remove(_FocusWalk.begin(), _FocusWalk.end(), BoonsButton), _FocusWalk.end());
        }
    }
    // The results are gone for good.
    if (_Sequence) _Sequence->Kill();
    // QueueFree only frees later, so each part is hidden first and is out of sight while the
    // unlocks show.
    for (Engine::Control* part : {ResultsPanel, static_cast<Engine::Control*>(ContinueButton)})
        if (part) part->Hide(), part->QueueFree();
    ResultsPanel = nullptr;
    // These labels are children of the freed panel. Setting them to null lets the null checks
    // elsewhere skip them.
    Caption = FinalTime = ScoreValue = KillsValue = GoldValue = TicketsValue = ExpValue = LevelValue = ProgressText = nullptr;
    ExpBar = nullptr;
    ContinueButton = nullptr;
    Engine::WeakRef<GameOverDialog> self(this);
    // The unlock display calls back when it has finished, and the dialog may have been freed by
    // then.
    UnlockDisplay::ShowUnlockedItems([self] {
        if (GameOverDialog* dialog = self.Get()) dialog->_AfterUnlocks();
    });
}

void GameOverDialog::_AfterUnlocks() {
    if (_Closed) return;
    (void)Global::Meta().Save();
    // Either flag skips the buttons and reports ReturnToMainMenu; the callback gets the same
    // result for both. The profile has been saved by this point, so it is written on this path
    // too.
    if (AfterContinueClose || AfterContinueGoToMainMenu) {
        Close(GameOverOption::ReturnToMainMenu);
        return;
    }
    _Stage = Stage::Choosing;
    if (ButtonPanel) ButtonPanel->Show();
    if (_ShowBoonsNew && BoonsNew) BoonsNew->StartPopInAnimation();
    // On a phone or an embedded web page there is no button for leaving the game, and it is taken
    // out of the walk so that the focus cannot land on something hidden.
    if (PlatformAPI::IsUsingPhone() || PlatformAPI::IsEmbeddedWeb()) {
        if (ExitGameButton) ExitGameButton->Hide();
        _FocusWalk.erase(std::remove(_FocusWalk.begin(), _FocusWalk.end(), ExitGameButton), _FocusWalk.end());
    }
    if (RestartButton) RestartButton->GrabFocus();
    // Looked up after the removals, so that the index fits the walk as it is now. Without a
    // Restart button it stays at -1 and the first move picks the first entry.
    const auto restart = std::find(_FocusWalk.begin(), _FocusWalk.end(), RestartButton);
    _LastFocusedIdx = restart == _FocusWalk.end() ? -1 : static_cast<int>(restart - _FocusWalk.begin());
    if (Engine::SceneTree* tree = GetTree()) {
        // The theme waits for a while after the buttons appear. A choice made before that closes
        // the dialog, and the check in the handler then keeps the theme from starting over
        // whatever follows.
        auto timer = tree->CreateTimer(ThemeDelaySeconds, true, false, true);
        Engine::WeakRef<GameOverDialog> self(this);
        timer->Timeout.Connect(this, [self] {
            GameOverDialog* dialog = self.Get();
            if (!dialog || dialog->_Closed) return;
            if (Game* game = Game::Instance(); game && game->Music) game->Music->PlayGameOverTheme();
        });
    }
}

void GameOverDialog::Choose(GameOverOption option) {
    // Choices count only while the buttons are up, and the first one closes the dialog, so a
    // second press has no effect.
    if (_Closed || _Stage != Stage::Choosing) return;
    // A disabled Boons button is refused here too, so the locked menu cannot be chosen by calling
    // this method directly.
    if (option == GameOverOption::OpenBoonsMenu && BoonsButton && BoonsButton->IsDisabled()) return;
    Close(option);
}
