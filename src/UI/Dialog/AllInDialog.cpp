// The all-in opener's window; see AllInDialog.h.
#include "UI/Dialog/AllInDialog.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/MarginContainer.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Jukebox.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/PatienceRelic.h"
#include "Global/SeenFile.h"
#include "Global/Sounds.h"
#include "Global/UISFXPlayer.h"
#include "UI/Components/TouchHitArea.h"
#include "UI/Dialog/HowItWorksDialog.h"
#include "UI/Dialog/SelectCarriageDialog.h"
#include "Util/AllIn/AllInResultCollector.h"
#include "Util/FastNumberFormat.h"

namespace {
Log& Logger() {
    static Log logger("AllInDialog");
    return logger;
}

// Each path extends the one before it, which works because constants in one source file are
// initialised from top to bottom; keep this order. The parts are the node names given in
// BuildAllInDialog, so renaming a node there means changing it here and in BindLayout.
const std::string Column = "Center/Window/Margin/Column/";
const std::string Body = Column + "Body/";
const std::string Figures = Body + "Figures/";
const std::string FigureColumn = Figures + "FigureColumn/";
const std::string CostSum = FigureColumn + "CostSum/";

// Created on first use rather than at program start. From this many found carriages on, the
// count-up uses the faster interpolation.
const LargeNumber& OneBillion() {
    static const LargeNumber billion = LargeNumber::from_int(1'000'000'000);
    return billion;
}

std::string Big(const LargeNumber& number) { return FastNumberFormat::format_large_number(number); }
std::string Percent(double fraction) { return FastNumberFormat::format_percent(fraction, 1, false); }

bool InTouchMode() { return Engine::ControllerGlyphs::Get().IsTouchMode(); }

bool IsPress(const Engine::InputEvent& event) {
    // Repeats from a held key do not count, so holding a key down cannot first cut the count-up
    // short and then trigger something else.
    if (const auto* key = dynamic_cast<const Engine::InputEventKey*>(&event)) return key->Pressed && !key->Echo;
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) return mouse->Pressed;
    if (const auto* pad = dynamic_cast<const Engine::InputEventJoypadButton*>(&event)) return pad->Pressed;
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) return touch->Pressed;
    return false;
}

// Hidden by transparency, so that it keeps its place in the layout.
void SetShown(Engine::CanvasItem* item, bool shown) {
    if (!item) return;
    Engine::Color c = item->GetModulate();
    c.a = shown ? 1.0f : 0.0f;
    item->SetModulate(c);
}

Engine::RichTextLabel* AddFigure(Engine::Node& parent, const std::string& name, float width, int size,
                                 const std::string& text = {}) {
    auto* label = parent.AddNew<Engine::RichTextLabel>(name, text);
    // The label stays on one line and has a minimum width, so that a number changing its length
    // during the count-up does not shift its neighbours as long as it fits.
    label->SetAutowrap(false);
    label->SetFitContent(true);
    label->SetCustomMinimumSize({width, 0.0f});
    label->AddThemeFontSizeOverride("normal_font_size", size);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    label->SetAutoTranslate(false);
    return label;
}

Engine::Label* AddCaption(Engine::Node& parent, const std::string& name, const std::string& key, int size) {
    auto* label = parent.AddNew<Engine::Label>(name, key);
    label->SetFontSize(size);
    label->AddThemeColorOverride("font_color", Engine::Color(0.75f, 0.75f, 0.8f, 1.0f));
    return label;
}

Engine::Button* AddButton(Engine::Node& parent, const std::string& name, const std::string& text, Engine::Vector2 size,
                          int font) {
    auto* button = parent.AddNew<Engine::Button>(name, text);
    button->SetCustomMinimumSize(size);
    button->AddThemeFontSizeOverride("font_size", font);
    button->SetFocusMode(Engine::FocusMode::All);
    return button;
}


UISFXPlayer* AddSound(Engine::Node& parent, const std::string& name, const char* path) {
    auto* sound = parent.AddNew<UISFXPlayer>(name);
    sound->SetStream(Global::Resources().GetAs<Engine::AudioStream>(path));
    return sound;
}

// Title and help button; the carriage (with its counts) beside the figures (level, odds and
// the cost sum, under the calculating cover and the choice prompt); Cancel and Go.
std::unique_ptr<Engine::Node> BuildAllInDialog() {
    const bool phone = PlatformAPI::IsUsingPhone();
    const int text = phone ? 34 : 26;
    const int small = phone ? 28 : 22;
    const float figure = phone ? 300.0f : 250.0f;
    auto dialog = std::make_unique<AllInDialog>();
    auto* background = dialog->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.55f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    auto* center = dialog->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* window = center->AddNew<Engine::PanelContainer>("Window");
    auto* margin = window->AddNew<Engine::MarginContainer>("Margin");
    margin->SetMarginAll(phone ? 18 : 22);
    auto* column = margin->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", phone ? 16 : 18);

    auto* header = column->AddNew<Engine::HBoxContainer>("Header");
    auto* title = header->AddNew<Engine::Label>("Title", "FEATURE_NAME_ALL_IN");
    title->SetFontSize(phone ? 44 : 38);
    title->SetHSizeFlags(Engine::SizeExpandFill);
    AddButton(*header, "HowItWorksButton", "?", phone ? Engine::Vector2{84, 84} : Engine::Vector2{56, 56}, text);

    auto* body = column->AddNew<Engine::HBoxContainer>("Body");
    body->AddThemeConstantOverride("separation", phone ? 24 : 36);
    auto* left = body->AddNew<Engine::VBoxContainer>("Left");
    left->AddThemeConstantOverride("separation", 10);
    auto* selected = AddButton(*left, "SelectedCarriage", "", phone ? Engine::Vector2{190, 190} : Engine::Vector2{170, 170}, text);
    selected->SetExpandIcon(true);
    selected->SetIconAlignment(Engine::HorizontalAlignment::Center);
    auto* counts = left->AddNew<Engine::VBoxContainer>("CarriageCountContainer");
    // The third name is the one BindLayout looks up for the value; the second is a translation key
    // that the caption label translates itself.
    for (auto [row, caption, value] : {std::tuple{"FoundRow", "ALLIN_CARRIAGES_FOUND", "CarriagesFound"},
                                       std::tuple{"NeededRow", "ALLIN_CARRIAGES_NEEDED", "CarriagesNeeded"}}) {
        auto* line = counts->AddNew<Engine::HBoxContainer>(row);
        AddCaption(*line, "Caption", caption, small);
        AddFigure(*line, value, phone ? 120.0f : 110.0f, small);
    }

    auto* figures = body->AddNew<Engine::MarginContainer>("Figures");
    auto* figureColumn = figures->AddNew<Engine::VBoxContainer>("FigureColumn");
    figureColumn->AddThemeConstantOverride("separation", phone ? 8 : 12);
    auto* levelRow = figureColumn->AddNew<Engine::HBoxContainer>("LevelRow");
    levelRow->SetAlignment(Engine::BoxAlignment::Center);
    levelRow->AddThemeConstantOverride("separation", 18);
    const Engine::Vector2 arrow = phone ? Engine::Vector2{84, 72} : Engine::Vector2{64, 56};
    AddButton(*levelRow, "DowngradeButton", "<", arrow, text);
    auto* level = AddFigure(*levelRow, "LevelRTL", phone ? 200.0f : 180.0f, phone ? 40 : 34);
    level->SetVSizeFlags(Engine::SizeShrinkCenter);
    auto* particles = level->AddNew<Engine::CpuParticles2D>("LevelUpParticles");
    particles->SetEmitting(false);
    particles->SetOneShot(true);
    particles->SetExplosiveness(1.0f);
    particles->SetLifetime(0.9f);
    // Half the label's minimum width, 200 on phones and 180 elsewhere, so that the burst starts at
    // the middle of the level number.
    particles->SetPosition({phone ? 100.0f : 90.0f, 20.0f});
    Engine::ParticleParams& p = particles->Params();
    p.direction = {0.0f, -1.0f};
    p.spreadDegrees = 180.0f;
    p.velocityMin = 80.0f;
    p.velocityMax = 240.0f;
    p.gravity = {0.0f, 260.0f};
    p.scaleMin = 2.0f;
    p.scaleMax = 5.0f;
    p.color = Engine::Color(1.0f, 0.9f, 0.3f, 1.0f);
    AddButton(*levelRow, "UpgradeButton", ">", arrow, text);

    auto* odds = figureColumn->AddNew<Engine::VBoxContainer>("ProbContainer");
    AddFigure(*odds, "ChestProbLabel", 2 * figure, small);
    AddFigure(*odds, "ChestsOpenedLabel", 2 * figure, small);

    auto* sum = figureColumn->AddNew<Engine::VBoxContainer>("CostSum");
    auto* top = sum->AddNew<Engine::HBoxContainer>("Top");
    auto* gold = top->AddNew<Engine::VBoxContainer>("GoldColumn");
    AddCaption(*gold, "Caption", "ALLIN_GOLD", small);
    AddFigure(*gold, "CurrentGold", figure, text);
    auto* spentRow = gold->AddNew<Engine::HBoxContainer>("SpentRow");
    AddFigure(*spentRow, "MinusSymbol", 24.0f, text, "-");
    // The sign takes 24 and the number the rest, so sign and number together are as wide as the
    // figure above them: 24 + 226 = 250 on the desktop. The line below the sum spans both columns,
    // 500 there.
    AddFigure(*spentRow, "GoldSpent", figure - 24.0f, text);
    auto* price = top->AddNew<Engine::VBoxContainer>("PriceColumn");
    AddCaption(*price, "Caption", "ALLIN_CHEST_PRICE", small);
    auto* priceRow = price->AddNew<Engine::HBoxContainer>("PriceRow");
    AddFigure(*priceRow, "ChestPriceText", 0.0f, text);
    AddFigure(*priceRow, "ChestDiscount", 0.0f, small)->AddThemeColorOverride("default_color", Engine::Color(0.55f, 0.95f, 0.5f, 1.0f));
    auto* costRow = price->AddNew<Engine::HBoxContainer>("CostRow");
    AddFigure(*costRow, "PlusSymbol", 24.0f, text, "+");
    AddFigure(*costRow, "ChestCost", figure - 24.0f, text);
    auto* line = sum->AddNew<Engine::ColorRect>("EqualsLine", Engine::Color(0.85f, 0.85f, 0.9f, 1.0f));
    line->SetCustomMinimumSize({2 * figure, 3.0f});
    auto* bottom = sum->AddNew<Engine::HBoxContainer>("Bottom");
    AddFigure(*bottom, "TotalGold", figure, text);
    AddFigure(*bottom, "TotalChestPrice", figure, text);

    auto* cover = figures->AddNew<Engine::ColorRect>("CalculatingRect", Engine::Color(0.06f, 0.07f, 0.1f, 0.88f));
    // The cover lets the mouse through, because the lower-level arrow beneath it stays usable
    // while a calculation runs.
    cover->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* coverCenter = cover->AddNew<Engine::CenterContainer>("Center");
    coverCenter->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    coverCenter->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* calculating = coverCenter->AddNew<Engine::Label>("Text", "ALLIN_CALCULATING");
    calculating->SetFontSize(text);
    cover->Hide();
    auto* promptCenter = figures->AddNew<Engine::CenterContainer>("PromptCenter");
    promptCenter->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* prompt = AddFigure(*promptCenter, "SelectCarriageRTL", 2 * figure, text, "ALLIN_SELECT_CARRIAGE");
    // AddFigure turns translation off for numbers; this text is a key and needs it back on.
    prompt->SetAutoTranslate(true);
    prompt->SetAutowrap(true);

    auto* buttons = column->AddNew<Engine::HBoxContainer>("Buttons");
    buttons->SetAlignment(Engine::BoxAlignment::Center);
    buttons->AddThemeConstantOverride("separation", 24);
    const Engine::Vector2 size = phone ? Engine::Vector2{300, 96} : Engine::Vector2{260, 72};
    AddButton(*buttons, "CancelButton", "UI_BUTTON_CANCEL", size, phone ? 36 : 28);
    AddButton(*buttons, "GoButton", "UI_BUTTON_START", size, phone ? 36 : 28);

    // These buttons get an enlarged touch area, which BindLayout later finds as their child
    // "HitArea" and connects to the button's action.
    for (const std::string& path : {Body + "Left/SelectedCarriage", FigureColumn + "LevelRow/DowngradeButton",
                                   FigureColumn + "LevelRow/UpgradeButton", Column + "Buttons/CancelButton",
                                   Column + "Buttons/GoButton"})
        if (auto* button = dialog->GetNode<Engine::Button>(path)) TouchHitArea::AddTo(*button, phone ? 24.0f : 14.0f);

    AddSound(*dialog, "OpenSFX", Sounds::AllInOpen);
    AddSound(*dialog, "GoldTickSFX", Sounds::ScoreTick);
    AddSound(*dialog, "SuccessSFX", Sounds::LevelUp);
    AddSound(*dialog, "UpdateGoldCountSFX", Sounds::ExpTick);
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(AllInDialog::AllInDialogSceneResourcePath, BuildAllInDialog);
} // namespace

// ---- rules ----

std::string AllInDialog::CarriageTopImagePath(const std::string& key) {
    // Turns a key with underscores into camel case: "fire_wagon" becomes "FireWagon". An
    // underscore is dropped and raises the next letter; the other characters are kept as they are.
    std::string camel;
    bool upper = true;
    for (const char c : key) {
        if (c == '_') {
            upper = true;
            continue;
        }
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        camel += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    std::string path = CarriageTopNodeFormatString;
    // The format must contain "%s"; without it find returns npos and replace throws.
    path.replace(path.find("%s"), 2, camel);
    return path;
}

// Small finds count up faster, so that a few carriages do not crawl by. The limits are exclusive:
// 27 takes 0.15 of the full duration, 28 takes 0.33, 100 takes 0.67 and 1000 the whole of it.
double AllInDialog::CountUpLength(const LargeNumber& found) {
    double factor = 1.0;
    if (found.is_less_than(LargeNumber::from_int(28)))
        factor = 0.15;
    else if (found.is_less_than(LargeNumber::from_int(100)))
        factor = 0.33;
    else if (found.is_less_than(LargeNumber::from_int(1000)))
        factor = 0.67;
    return CountCarriageTweenDuration * factor;
}

// More levels give a larger burst, between 33 and 150 particles: one level gives 33 + 3 = 36,
// three give 60, four give 114, and five would give 276 and are cut to 150.
int AllInDialog::LevelUpParticleAmount(std::int64_t levels) {
    // 3^levels passes 150 from five levels on; stop before the power can grow without bound.
    const double power = std::pow(3.0, static_cast<double>(std::clamp<std::int64_t>(levels, 0, 10)));
    return static_cast<int>(std::clamp(std::round(33.0 + power), 33.0, 150.0));
}

// Stays one level below the target even at full progress, because the target itself is revealed by
// _ShowLevelEndText. From 3 to 6, halfway gives 4.5, rounded to 5, and the end still shows 5. With
// a target only one level up the number does not move from the start.
std::int64_t AllInDialog::CountUpLevel(std::int64_t start, std::int64_t target, double progress) {
    const double shown = std::round(static_cast<double>(start) + static_cast<double>(target - start) * progress);
    const std::int64_t highest = std::max(start, target - 1);
    return std::clamp(static_cast<std::int64_t>(shown), start, highest);
}

LargeNumber AllInDialog::CountUpFound(const LargeNumber& total, double progress, bool fast) {
    // The end returns the total itself, so the final figure is exact whichever interpolation was
    // used on the way.
    if (progress >= 1.0) return total;
    progress = std::max(0.0, progress);
    if (!fast) return total.interpolate_from_zero(progress);
    // The fast form keeps 53 bits of the total; its rounding must never show more than found.
    return LargeNumber::min(total.interpolate_from_zero_fast(progress), total);
}

std::string AllInDialog::DiscountText(double factor) {
    // Written as a negation so that a factor that is not a number also gives no text. A factor of
    // 0.85 shows a reduction of 15 percent; 1 or more shows nothing.
    if (!(factor < 1.0)) return {};
    return fmt::format("(-{})", Percent(1.0 - factor));
}

std::string AllInDialog::LevelText(std::int64_t from, std::int64_t to) {
    return fmt::format("{} [color=yellow][pulse freq=\"2.0\"]>>[/pulse] {}[/color]", from, to);
}

// ---- opening and closing ----

AllInDialog::AllInDialog() : Engine::Control("AllInDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetZIndex(Global::Z_UIControl + 1);
    SetProcessInput(true);
    // It opens over a paused run; its count-up runs in real time.
    SetProcessMode(Engine::ProcessMode::Always);
}

AllInDialog::~AllInDialog() {
    // The tweens' callbacks hold a plain pointer to the dialog, so they must not run after it is
    // gone.
    for (auto* tween : {&_CountTween, &_LevelTween, &_HighlightTween})
        if (*tween) (*tween)->Kill();
    _WatcherConnection.Disconnect();
}

AllInDialog* AllInDialog::Show(std::function<void()> on_finished, Engine::Node* parent) {
    Game* game = Game::Instance();
    if (!parent && game) parent = game->MainCanvas;
    auto layout = Global::Resources().GetAs<Engine::Layout>(AllInDialogSceneResourcePath);
    std::unique_ptr<AllInDialog> dialog = layout ? layout->InstantiateAs<AllInDialog>() : nullptr;
    if (!dialog || !parent) {
        Logger().Error(dialog ? "Show: nowhere to attach the dialog" : "Show: the dialog's layout failed");
        return nullptr;
    }
    // Stored before AddChild, since attaching to a live tree runs EnterTree and Open. If Show
    // fails above, the callback is not called, and the caller has to act on the null result.
    dialog->_OnFinished = std::move(on_finished);
    AllInDialog* shown = dialog.get();
    parent->AddChild(std::move(dialog));
    if (game && game->Music) game->Music->Pause();
    return shown;
}

void AllInDialog::BindLayout() {
    // GoButton doubles as the mark that the layout is bound; without this check, entering the tree
    // again would connect each handler twice and add a second collector.
    if (GoButton) return;
    HowItWorksButton = GetNode<Engine::Button>(Column + "Header/HowItWorksButton", true);
    SelectedCarriage = GetNode<Engine::Button>(Body + "Left/SelectedCarriage", true);
    CarriageCountContainer = GetNode<Engine::Control>(Body + "Left/CarriageCountContainer", true);
    CarriagesFound = GetNode<Engine::RichTextLabel>(Body + "Left/CarriageCountContainer/FoundRow/CarriagesFound", true);
    CarriagesNeeded = GetNode<Engine::RichTextLabel>(Body + "Left/CarriageCountContainer/NeededRow/CarriagesNeeded", true);
    DowngradeButton = GetNode<Engine::Button>(FigureColumn + "LevelRow/DowngradeButton", true);
    UpgradeButton = GetNode<Engine::Button>(FigureColumn + "LevelRow/UpgradeButton", true);
    LevelRTL = GetNode<Engine::RichTextLabel>(FigureColumn + "LevelRow/LevelRTL", true);
    LevelUpParticles = GetNode<Engine::CpuParticles2D>(FigureColumn + "LevelRow/LevelRTL/LevelUpParticles", true);
    ProbContainer = GetNode<Engine::Control>(FigureColumn + "ProbContainer", true);
    ChestProbLabel = GetNode<Engine::RichTextLabel>(FigureColumn + "ProbContainer/ChestProbLabel", true);
    ChestsOpenedLabel = GetNode<Engine::RichTextLabel>(FigureColumn + "ProbContainer/ChestsOpenedLabel", true);
    CurrentGold = GetNode<Engine::RichTextLabel>(CostSum + "Top/GoldColumn/CurrentGold", true);
    MinusSymbol = GetNode<Engine::RichTextLabel>(CostSum + "Top/GoldColumn/SpentRow/MinusSymbol", true);
    GoldSpent = GetNode<Engine::RichTextLabel>(CostSum + "Top/GoldColumn/SpentRow/GoldSpent", true);
    ChestPriceText = GetNode<Engine::RichTextLabel>(CostSum + "Top/PriceColumn/PriceRow/ChestPriceText", true);
    ChestDiscount = GetNode<Engine::RichTextLabel>(CostSum + "Top/PriceColumn/PriceRow/ChestDiscount", true);
    PlusSymbol = GetNode<Engine::RichTextLabel>(CostSum + "Top/PriceColumn/CostRow/PlusSymbol", true);
    ChestCost = GetNode<Engine::RichTextLabel>(CostSum + "Top/PriceColumn/CostRow/ChestCost", true);
    EqualsLine = GetNode<Engine::ColorRect>(CostSum + "EqualsLine", true);
    TotalGold = GetNode<Engine::RichTextLabel>(CostSum + "Bottom/TotalGold", true);
    TotalChestPrice = GetNode<Engine::RichTextLabel>(CostSum + "Bottom/TotalChestPrice", true);
    CalculatingRect = GetNode<Engine::Control>(Figures + "CalculatingRect", true);
    SelectCarriageRTL = GetNode<Engine::RichTextLabel>(Figures + "PromptCenter/SelectCarriageRTL", true);
    CancelButton = GetNode<Engine::Button>(Column + "Buttons/CancelButton", true);
    GoButton = GetNode<Engine::Button>(Column + "Buttons/GoButton", true);
    OpenSFX = GetNode<UISFXPlayer>("OpenSFX", true);
    GoldTickSFX = GetNode<UISFXPlayer>("GoldTickSFX", true);
    SuccessSFX = GetNode<UISFXPlayer>("SuccessSFX", true);
    UpdateGoldCountSFX = GetNode<UISFXPlayer>("UpdateGoldCountSFX", true);
    if (!GoButton || !CancelButton || !SelectedCarriage || !UpgradeButton || !DowngradeButton || !HowItWorksButton) {
        Logger().Error("The dialog's layout lacks its buttons");
        return;
    }

    // The collector lives and dies with the dialog.
    AllInResults = AddNew<AllInResultCollector>("AllInResults");
    // Connected before a carriage can be chosen, so the report of the first calculation is not
    // missed.
    AllInResults->CalculationFinished.Connect(this, [this] { _OnCalculationFinished(); });

    HowItWorksButton->Pressed.Connect(this, [this] { _OnHowItWorksPressed(); });
    SelectedCarriage->Pressed.Connect(this, [this] { _OnSelectedCarriagePressed(); });
    UpgradeButton->Pressed.Connect(this, [this] { _OnUpgradePressed(); });
    DowngradeButton->Pressed.Connect(this, [this] { _OnDowngradePressed(); });
    CancelButton->Pressed.Connect(this, [this] { _OnCancelPressed(); });
    GoButton->Pressed.Connect(this, [this] { ExecuteAllIn(); });
    // These buttons sound when they take the focus. The arrows are left out, as their handlers
    // play a sound on each accepted press.
    for (Engine::Button* button : {SelectedCarriage, HowItWorksButton, GoButton, CancelButton})
        button->FocusEntered.Connect(this, [this, button] { _OnFocusEntered(button); });

    using Action = void (AllInDialog::*)();
    const std::pair<Engine::Button*, Action> areas[] = {{SelectedCarriage, &AllInDialog::_OnSelectedCarriagePressed},
                                                        {DowngradeButton, &AllInDialog::_OnDowngradePressed},
                                                        {UpgradeButton, &AllInDialog::_OnUpgradePressed},
                                                        {CancelButton, &AllInDialog::_OnCancelPressed},
                                                        {GoButton, &AllInDialog::ExecuteAllIn}};
    for (auto [button, action] : areas) {
        auto* area = button->GetNode<Engine::Control>("HitArea");
        if (!area) continue;
        MobileHitBoxes.push_back(area);
        area->GuiInputSignal.Connect(this, [this, area, button, action](Engine::InputEvent* event) {
            // A release is ignored, so one touch runs the action once.
            if (!event || !IsPress(*event) || PlatformAPI::GetShouldIgnoreInputs()) return;
            area->AcceptEvent();
            // The touch area calls the handler without going through the button, so it has to
            // check the button's state itself. Arrows hidden by transparency still count as
            // visible; it is their disabled state that stops them here.
            if (button->IsVisibleInTree() && !button->IsDisabled()) (this->*action)();
        });
    }
}

void AllInDialog::EnterTree() {
    BindLayout();
    // Opening happens once, even if the dialog leaves the tree and enters it again.
    if (!_Opened) Open();
}

void AllInDialog::Open() {
    _Opened = true;
    if (!GoButton) return;
    if (Engine::SceneTree* tree = GetTree())
        _WatcherConnection = tree->AddInputWatcher([this](const Engine::InputEvent& event) { _OnPressDuringCountUp(event); }, this);
    // 1.
    _RefreshGoldAndPrice();
    // With no carriage chosen yet, these refreshes mostly hide things: the odds, the carriage
    // counts, the signs of the cost sum, the level and the arrows. Current gold and chest price
    // are shown from the start.
    _RefreshOdds();
    _RefreshCarriagesNeeded();
    _RefreshCosts();
    _RefreshLevelLabel();
    _RefreshArrows();
    UpdateLabels();
    // Stays disabled until _RefreshCosts finds a finished, affordable total.
    GoButton->SetDisabled(true);
    CalculatingRect->Hide();
    SelectCarriageRTL->Show();
    // 2.
    for (Engine::Control* area : MobileHitBoxes) area->SetVisible(InTouchMode());
    // 3.
    if (!InTouchMode()) SelectedCarriage->CallDeferredGrabFocus();
    // 4.
    if (OpenSFX) OpenSFX->Play();
    // 5.
    SeenFile& seen = Global::Seen();
    // The first time the dialog opens, the explanation comes up with it. It is marked as seen at
    // once, not when the player closes it.
    if (!seen.GetAllInDialogSeen()) {
        _OnHowItWorksPressed();
        seen.SetAllInDialogSeen(true);
    }
    // 6.
    Engine::CallDeferred([self = Engine::WeakRef<AllInDialog>(this)] {
        // Focus and arrow sounds are held back while this flag is set. It is cleared in a deferred
        // call queued after the deferred focus grab above, so that the dialog's own first focus
        // does not sound like a choice of the player.
        if (AllInDialog* d = self.Get()) d->_SoundsSuppressed = false;
    });
}

void AllInDialog::Close() {
    if (_State == State::Closed) return;
    // The state changes first because the steps below call back into the dialog: hiding the help
    // runs its finish callback, which returns on Closed, and Hide leads to OnVisibilityChanged,
    // which frees the dialog only in this state.
    _State = State::Closed;
    _InputsAccepted = false;
    _GoldTickOn = false;
    // Nothing of a calculation still running may reach the closed dialog.
    if (AllInResults) AllInResults->Clear();
    for (auto* tween : {&_CountTween, &_LevelTween, &_HighlightTween})
        if (*tween) (*tween)->Kill();
    _WatcherConnection.Disconnect();
    // A help still open goes with the dialog it explains.
    if (HowItWorksDialog* help = _Help.Get()) help->Hide();
    Closed.Emit();
    Hide();
}

void AllInDialog::OnVisibilityChanged() {
    // Becoming visible needs no work, and _Freed keeps the ending below from running twice.
    if (IsVisible() || _Freed) return;
    if (_State != State::Closed) {
        // Hidden from outside: it closes all the same, so the chest dialog gets its call back.
        Close();
        return;
    }
    _Freed = true;
    QueueFree();
    // The callback is moved into a local and the member emptied before the call, so it runs at
    // most once even if it leads back into this dialog. The music resumes only after it returns.
    std::function<void()> finished = std::move(_OnFinished);
    _OnFinished = nullptr;
    if (finished) finished();
    if (Game* game = Game::Instance(); game && game->Music) game->Music->Resume();
}

// ---- choosing ----

void AllInDialog::_OnSelectedCarriagePressed() {
    // 1.
    if (!SelectedCarriage || SelectedCarriage->IsDisabled() || !_InputsAccepted || _State == State::Closed) return;
    // 2.
    _InputsAccepted = false;
    // Offers only carriages that the train holds and that are not banished, since an all-in raises
    // a carriage already there.
    const SelectCarriageDialog::Filter inTrain = [](const std::string& key) {
        const Train* train = Global::Player();
        return !TrainDb::IsBanished(key) && train && train->ContainsCarriageKey(key);
    };
    // The choice can arrive after this dialog is gone, so the callbacks hold a weak reference and
    // check the state as well.
    Engine::WeakRef<AllInDialog> self(this);
    SelectCarriageDialog::Show({inTrain}, [self](const std::string& key) {
        AllInDialog* d = self.Get();
        if (!d || d->_State == State::Closed) return;
        // 3.
        d->_InputsAccepted = true;
        // An empty key means that nothing was chosen, and the earlier choice stays. Otherwise the
        // choice is applied in a deferred call, after the selection dialog's callback has
        // returned, and the state is checked again because the dialog may have closed in between.
        if (!key.empty())
            Engine::CallDeferred([self, key] {
                if (AllInDialog* dialog = self.Get(); dialog && dialog->_State != State::Closed) dialog->SetSelectedCarriage(key);
            });
        if (d->SelectedCarriage) d->SelectedCarriage->CallDeferredGrabFocus();
    });
}

// Starts a new preview one level above the carriage's highest. The state must be Calculating
// before the collector receives the key further down, since _OnCalculationFinished drops a report
// that comes in any other state. A key the train does not hold leaves the earlier choice
// untouched.
void AllInDialog::SetSelectedCarriage(const std::string& key) {
    if (_State == State::Closed || _State == State::Counting || !GoButton) return;
    const Train* train = Global::Player();
    if (!train || !train->ContainsCarriageKey(key)) {
        Logger().Error("SetSelectedCarriage: the train holds no '{}'", key);
        return;
    }
    // 1.
    SelectedCarriageKey = key;
    _EndResultShown = false;
    // 2.
    SelectedCarriage->SetIcon(Global::Resources().GetAs<Engine::Texture>(CarriageTopImagePath(key)));
    // 3.
    GoButton->SetDisabled(true);
    // Another carriage cannot be picked while this one is calculated; _OnCalculationFinished
    // enables the button again.
    SelectedCarriage->SetDisabled(true);
    GoButton->SetText("UI_BUTTON_START");
    // 4.
    _State = State::Calculating;
    CalculatingRect->Show();
    SelectCarriageRTL->Hide();
    // 5.
    AllInResults->Clear();
    // 6.
    StartingLevel = train->GetHighestStarLevelByKey(key);
    NumberOfLevelIncreases = 1;
    // Figures of another kind or of the last all-in must not show through the cover.
    TotalGold->SetText({});
    TotalChestPrice->SetText({});
    // An earlier all-in leaves the level at twice its size, and its tween may still be growing it,
    // so the tween is stopped before the scale is reset.
    if (_LevelTween) _LevelTween->Kill();
    LevelRTL->SetScale({1.0f, 1.0f});
    // 7.
    AllInResults->SetCarriageKey(key);
    // 8.
    _RefreshLevelLabel();
    // The collector has its new key by now, but the state is Calculating, so this hides the odds
    // until the report arrives.
    _RefreshOdds();
    _RefreshCarriagesNeeded();
    _RefreshArrows();
    _RefreshGoldAndPrice();
}

// ---- the target ----

bool AllInDialog::_ArrowsActive() const {
    // The arrows work while a calculation runs as well as on a finished preview, but not after an
    // all-in, when the result on screen must not be changed.
    return !SelectedCarriageKey.empty() && !_EndResultShown &&
           (_State == State::Calculating || _State == State::Previewed);
}

void AllInDialog::_SetCalculating() {
    _State = State::Calculating;
    GoButton->SetDisabled(true);
    SelectedCarriage->SetDisabled(true);
}

void AllInDialog::_OnUpgradePressed() {
    // 1.
    if (!UpgradeButton || UpgradeButton->IsDisabled() || !_ArrowsActive()) return;
    // 2.
    _SetCalculating();
    CalculatingRect->Show();
    // 3.
    ++NumberOfLevelIncreases;
    // The count is raised before this call because GetTargetLevel is asked for the new target
    // here.
    AllInResults->SetTargetLevel(GetTargetLevel());
    // 4.
    _RefreshArrows();
    _RefreshLevelLabel();
    // 5.
    if (!_SoundsSuppressed) Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption));
}

void AllInDialog::_OnDowngradePressed() {
    // 1.
    if (!DowngradeButton || DowngradeButton->IsDisabled() || !_ArrowsActive() || NumberOfLevelIncreases <= 1) return;
    // 2. The lower level is stored: the collector reports at the end of the frame. Until then
    // Go waits, so that it never buys a total the player has not seen.
    _SetCalculating();
    // The check above keeps the count at 1 or more, so the target stays above the present level.
    // Unlike a raise, this does not bring up the cover.
    --NumberOfLevelIncreases;
    AllInResults->SetTargetLevel(GetTargetLevel());
    // 3.
    _RefreshArrows();
    _RefreshLevelLabel();
    if (!_SoundsSuppressed) Sounds::PlayUISoundEffect(std::string(Sounds::MenuCancelOption));
}

void AllInDialog::_OnCalculationFinished() {
    // A late report (after Go, after closing, or of a target no longer asked for) changes nothing.
    if (_State != State::Calculating) return;
    // A report that comes while another calculation still runs (a lowering during a raise)
    // waits for that calculation's own report, which brings the figures of the current target.
    if (AllInResults->IsCalculating()) return;
    // Set before the refreshes because they depend on it: _RefreshCosts enables Go only in
    // Previewed, and _RefreshOdds hides the odds while the state is Calculating.
    _State = State::Previewed;
    // 1.
    CalculatingRect->Hide();
    // 2.
    _RefreshCosts();
    _RefreshOdds();
    _RefreshCarriagesNeeded();
    _RefreshLevelLabel();
    _RefreshArrows();
    // 3.
    SelectedCarriage->SetDisabled(false);
}

// ---- refreshes ----

void AllInDialog::_RefreshGoldAndPrice() {
    if (!CurrentGold) return;
    CurrentGold->SetText(Big(GameVars::GoldCount));
    // The price already includes the discount; UpdateLabels shows the same factor as a percentage
    // beside it.
    ChestPriceText->SetText(Big(GameVars::CalculateGoldRequiredToOpenChest(nullptr, GameVars::CalculateChestPriceMod(true))));
}

void AllInDialog::UpdateLabels() {
    if (ChestDiscount) ChestDiscount->SetText(DiscountText(GameVars::CalculateChestPriceMod(true)));
}

void AllInDialog::_RefreshOdds() {
    if (!ProbContainer) return;
    // The odds are hidden, not just left old, so that a figure for another target cannot be read
    // beside the new level.
    if (SelectedCarriageKey.empty() || AllInResults->IsCalculating() || _State == State::Calculating) {
        SetShown(ProbContainer, false);
        return;
    }
    SetShown(ProbContainer, true);
    const double chance = AllInResults->CalculateBaseProbability();
    const LargeNumber chests = AllInResults->CalculateTotalNumberOfChestsOpened();
    const std::string chanceText = fmt::format("[color=#fcf44c]{}[/color]", Percent(chance));
    ChestProbLabel->SetText(fmt::format("[color=#eeeeee]{}[/color]", Engine::TrFormat("ALLIN_CHANCE_PER_CHEST", {{"chance", chanceText}})));
    const std::string chestsText = fmt::format("[color=#faf7b1]{}[/color]", Big(chests));
    std::string line;
    // Free rolls are mentioned only when there are some, with a text of its own, so translators
    // need not handle a count of zero.
    if (GameVars::FreeRolls.is_zero())
        line = Engine::TrFormat("ALLIN_NUMBER_OF_CHESTS", {{"chests", chestsText}});
    else
        line = Engine::TrFormat("ALLIN_NUMBER_OF_CHESTS_FREE",
                                {{"chests", chestsText}, {"free", fmt::format("[color=#faf7b1]{}[/color]", Big(GameVars::FreeRolls))}});
    ChestsOpenedLabel->SetText(fmt::format("[color=#dddddd]{}[/color]", line));
}

void AllInDialog::_RefreshCarriagesNeeded() {
    if (!CarriagesFound) return;
    // Found carriages stay at 0 during the preview; only the count-up in _CountStep raises them.
    CarriagesFound->SetText("0");
    const Train* train = Global::Player();
    if (SelectedCarriageKey.empty() || !train) {
        CarriagesNeeded->SetText("-");
        SetShown(CarriageCountContainer, false);
        return;
    }
    // Counted from the highest level the train holds now: with a highest level of 3 and two
    // increases, this asks for the carriages needed to get from 3 to 5.
    const std::int64_t highest = train->GetHighestStarLevelByKey(SelectedCarriageKey);
    RequiredNumberToReachTarget =
        AllInResultCollector::GetTotalNumberOfCarriagesRequired(SelectedCarriageKey, highest, highest + NumberOfLevelIncreases);
    CarriagesNeeded->SetText(Big(RequiredNumberToReachTarget));
    SetShown(CarriageCountContainer, true);
}

void AllInDialog::_RefreshCosts() {
    if (!TotalGold) return;
    // Asks the collector rather than SelectedCarriageKey, because the figures below come from the
    // collector and exist only once it has a carriage.
    const bool chosen = !AllInResults->GetCarriageKey().empty();
    for (Engine::CanvasItem* part : {static_cast<Engine::CanvasItem*>(MinusSymbol), static_cast<Engine::CanvasItem*>(PlusSymbol),
                                     static_cast<Engine::CanvasItem*>(EqualsLine)})
        SetShown(part, chosen);
    if (!chosen) {
        for (Engine::RichTextLabel* label : {GoldSpent, ChestCost, TotalGold, TotalChestPrice}) label->SetText({});
        return;
    }
    // Only finished figures: the report of the running calculation refreshes them again.
    if (AllInResults->IsCalculating()) return;
    // Both columns must add up on screen. With 2000 gold, 1150 spent, a chest price of 100 now and
    // 130 at the end, the left reads 2000 - 1150 = 850 and the right 100 + 30 = 130.
    const LargeNumber current = GameVars::CalculateGoldRequiredToOpenChest(nullptr, GameVars::CalculateChestPriceMod(true));
    const LargeNumber final = AllInResults->GetFinalChestPrice();
    const LargeNumber spent = AllInResults->CalculateTotalGoldSpent();
    const LargeNumber after = GameVars::GoldCount.subtract(spent);
    TotalChestPrice->SetText(Big(final));
    ChestCost->SetText(Big(final.subtract(current)));
    GoldSpent->SetText(Big(spent));
    // Spending exactly all the gold is allowed, since 0 counts as affordable. Below zero the rest
    // is shown in red and Go stays disabled.
    const bool affordable = after.is_greater_or_equal_zero();
    TotalGold->SetText(affordable ? Big(after) : fmt::format("[color=red]{}[/color]", Big(after)));
    GoButton->SetDisabled(!(affordable && _State == State::Previewed));
}

void AllInDialog::_RefreshLevelLabel() {
    if (!LevelRTL) return;
    const Train* train = Global::Player();
    if (SelectedCarriageKey.empty() || !train) {
        SetShown(LevelRTL, false);
        return;
    }
    SetShown(LevelRTL, true);
    const std::int64_t highest = train->GetHighestStarLevelByKey(SelectedCarriageKey);
    LevelRTL->SetText(LevelText(highest, highest + NumberOfLevelIncreases));
}

void AllInDialog::_RefreshArrows() {
    if (!UpgradeButton) return;
    const bool active = _ArrowsActive();
    SetShown(UpgradeButton, active);
    SetShown(DowngradeButton, active);
    // The arrows are hidden by transparency alone, so they must also be disabled and taken out of
    // the focus order, or the player could still reach an invisible button.
    for (Engine::Button* arrow : {UpgradeButton, DowngradeButton}) arrow->SetFocusMode(active ? Engine::FocusMode::All : Engine::FocusMode::None);
    if (!active) {
        UpgradeButton->SetDisabled(true);
        DowngradeButton->SetDisabled(true);
        return;
    }
    DowngradeButton->SetDisabled(NumberOfLevelIncreases <= 1);
    const bool idle = _State == State::Previewed && !AllInResults->IsCalculating();
    // The question is about the present target, not the next one. The player can thus step one
    // level past what the gold covers and see the shortfall in red, but no further.
    UpgradeButton->SetDisabled(!(idle && AllInResults->CanAffordToLevelTo(AllInResults->GetTargetLevel())));
}

// ---- Go ----

void AllInDialog::ExecuteAllIn() {
    // 1. Only a total the player has seen, and never while the collector reads the run.
    if (_State != State::Previewed || SelectedCarriageKey.empty() || !GoButton || GoButton->IsDisabled() ||
        !_InputsAccepted || AllInResults->IsCalculating())
        return;
    // The order below matters: the train is raised before any gold is taken, so a missing result
    // or a refusal by the train returns with nothing charged and the preview still in place.
    Train* train = Global::Player();
    if (!train) return;
    // 2.
    const std::shared_ptr<AllInResult> total = AllInResults->CalculateTotalResult();
    if (!total) return;
    // 3.
    if (!train->AddUntilUpgrade(CarriageDetails::FromKey(SelectedCarriageKey, 1), GetTargetLevel())) {
        Logger().Warn("The train refused to raise '{}' to star level {}", SelectedCarriageKey, GetTargetLevel());
        return;
    }
    // The charge, the length of the count-up and its figures all read this copy, so they agree
    // with each other whatever the collector does later.
    total->CopyTo(_ExecutedTotal);
    // 4. The bank is paid before the charge; the cost sum keeps the figures it was computed with.
    if (PatienceRelic::IsOwned()) {
        PatienceRelic::CashOut();
        _RefreshGoldAndPrice();
    }
    // 5.
    AllInStarted.Emit();
    // 6.
    AllInResult::UpdateGameVars(_ExecutedTotal);
    // 7.
    _State = State::Counting;
    for (Engine::Button* button : {GoButton, CancelButton, HowItWorksButton, SelectedCarriage}) button->SetDisabled(true);
    _EndResultShown = false;
    GoButton->ReleaseFocus();
    // Blocks Input during the count-up. A press still has an effect through the input watcher,
    // which ends the count-up early.
    _InputsAccepted = false;
    // 8.
    _FastInterpolation = _ExecutedTotal.CarriagesFound.is_greater_or_equal(OneBillion());
    _GoldTickOn = true;
    _GoldTickTimer = 0.0;
    // 9.
    _CountUpLength = CountUpLength(_ExecutedTotal.CarriagesFound);
    // 10.
    LevelRTL->SetText(std::to_string(StartingLevel));
    // These two flags let _EndCountUp tell what is left to do: whether the last step has run, and
    // whether the success sound and the final level have been shown.
    _CountUpDone = false;
    _SuccessPending = true;
    // 11.
    _StartCountUp();
    // 12.
    _RefreshArrows();
}

void AllInDialog::_StartCountUp() {
    if (_CountTween) _CountTween->Kill();
    _CountTween = CreateTween();
    _CountTween->SetIgnoreTimeScale(true);
    // The value runs from 0 to the length over that same length of time, so _CountStep receives
    // the elapsed seconds.
    _CountTween->TweenMethod([this](const Engine::Variant& v) { _CountStep(std::get<double>(v)); }, 0.0, _CountUpLength,
                             _CountUpLength);
    // Close becomes usable here, but the state stays Counting through the pause that follows. A
    // press in that pause first reaches _EndCountUp through the watcher and is then handled as
    // usual.
    _CountTween->TweenCallback([this] {
        _GoldTickOn = false;
        if (SuccessSFX) SuccessSFX->Play();
        _SuccessPending = false;
        CancelButton->SetDisabled(false);
        CancelButton->SetText("UI_BUTTON_CLOSE");
        _ShowLevelEndText();
    });
    _CountTween->TweenInterval(EndPauseSeconds);
    _CountTween->TweenCallback([this] { _EndCountUp(); });
}

void AllInDialog::_CountStep(double elapsed) {
    // After the last step the label belongs to _ShowLevelEndText; a further step would put the
    // level back to one below the target.
    if (_CountUpDone) return;
    // 1.
    const double progress = _CountUpLength > 0.0 ? std::min(1.0, elapsed / _CountUpLength) : 1.0;
    // 2.
    CarriagesFound->SetText(Big(CountUpFound(_ExecutedTotal.CarriagesFound, progress, _FastInterpolation)));
    // 3.
    LevelRTL->SetText(std::to_string(CountUpLevel(StartingLevel, GetTargetLevel(), progress)));
    // 4.
    if (progress >= 1.0) _CountUpDone = true;
}

void AllInDialog::_ShowLevelEndText() {
    LevelUpParticles->SetAmount(LevelUpParticleAmount(NumberOfLevelIncreases));
    LevelRTL->SetText(fmt::format("[color=yellow]{}[/color]", GetTargetLevel()));
    // Moves the pivot to the middle, so the number grows evenly in all directions and not away
    // from its corner. It is computed after the text is set.
    LevelRTL->SetPivotOffset(LevelRTL->GetSize() * 0.5f);
    LevelRTL->SetScale({1.0f, 1.0f});
    if (_LevelTween) _LevelTween->Kill();
    _LevelTween = CreateTween();
    _LevelTween->SetIgnoreTimeScale(true);
    _LevelTween->TweenProperty(LevelRTL, "scale", Engine::Vector2{2.0f, 2.0f}, LevelGrowSeconds)
        .SetTrans(Engine::TransitionType::Expo)
        .SetEase(Engine::EaseType::Out);
    LevelUpParticles->Restart();
}

void AllInDialog::_EndCountUp() {
    // The tween and a press can both lead here; whichever comes first does the work, and the other
    // finds the state changed.
    if (_State != State::Counting) return;
    if (_CountTween) _CountTween->Kill();
    _CountTween.reset();
    // 1.
    const bool pending = _SuccessPending;
    // Pending means a press came before the tween reached its end, so the sound and the final
    // level are caught up here. After a normal end they are not repeated. The last step runs
    // before _ShowLevelEndText, because it writes the level below the target into the same label.
    if (pending && SuccessSFX) SuccessSFX->Play();
    _SuccessPending = false;
    // 2.
    if (!_CountUpDone) _CountStep(_CountUpLength);
    // 3.
    if (pending) _ShowLevelEndText();
    // 4.
    _State = State::Done;
    _GoldTickOn = false;
    CancelButton->SetDisabled(false);
    CancelButton->SetText("UI_BUTTON_CLOSE");
    HowItWorksButton->SetDisabled(false);
    _InputsAccepted = true;
    // Normally one all-in ends the dialog's use and only closing remains; with this cheat another
    // carriage can be chosen, and SetSelectedCarriage starts over.
    if (Cheats::AllInAlwaysAvailable) SelectedCarriage->SetDisabled(false);
    _StartHighlight();
    _EndResultShown = true;
    _RefreshArrows();
}

void AllInDialog::_StartHighlight() {
    if (_HighlightTween) _HighlightTween->Kill();
    _HighlightTween = CreateTween();
    _HighlightTween->SetIgnoreTimeScale(true);
    // The waits follow one another: the second starts when the first figure has been coloured, so
    // the price lights up after the sum of both waits.
    for (auto [wait, label] : {std::pair{HighlightGoldAfterSeconds, TotalGold}, std::pair{HighlightPriceAfterSeconds, TotalChestPrice}}) {
        _HighlightTween->TweenInterval(wait);
        _HighlightTween->TweenCallback([this, label] {
            // Wraps the text already on the label. It holds no red tag, because Go is enabled only
            // for an affordable total.
            label->SetText(fmt::format("[color=yellow]{}[/color]", label->GetText()));
            if (UpdateGoldCountSFX) UpdateGoldCountSFX->Play();
        });
    }
}

// ---- frames and input ----

void AllInDialog::Process(double /*delta*/) {
    if (!_GoldTickOn) return;
    Engine::SceneTree* tree = GetTree();
    // Uses the real frame time, as the count-up ignores the time scale too, so the ticks keep
    // their pace at any game speed.
    _GoldTickTimer += tree ? tree->GetRealDelta() : 0.0;
    // At most once a frame, however long the frame.
    if (_GoldTickTimer >= PlayGoldTickEverySeconds) {
        _GoldTickTimer = 0.0;
        if (GoldTickSFX) GoldTickSFX->Play();
    }
}

// Watches every event before the interface sees it: a press cuts the count-up short, and the
// interface and the handlers below then treat it as any press (a click on Close closes).
void AllInDialog::_OnPressDuringCountUp(const Engine::InputEvent& event) {
    if (_State != State::Counting || PlatformAPI::GetShouldIgnoreInputs() || !IsPress(event)) return;
    // The event is not marked as handled, so Input sees the same press with the state now Done.
    // Cancel then closes the dialog, while a press of "pause_game" does nothing because
    // ExecuteAllIn requires Previewed.
    _EndCountUp();
}

void AllInDialog::Input(Engine::InputEvent& event) {
    // 1.
    if (_State == State::Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs() || !IsPress(event)) return;
    // 3.
    if (!_InputsAccepted) return;
    // 4.
    const Engine::InputMap& map = Engine::InputMap::Get();
    // Each matching action is marked as handled before its handler runs, even if the handler then
    // refuses, so a press meant for this dialog does not also act on something behind it.
    if (map.EventIsActionPressed(event, "pause_game", false, true)) {
        event.SetHandled();
        ExecuteAllIn();
    } else if (map.EventIsActionPressed(event, "ui_cancel", false, true)) {
        event.SetHandled();
        _OnCancelPressed();
    } else if (map.EventIsActionPressed(event, "switch_tab_left", false, true)) {
        event.SetHandled();
        _OnDowngradePressed();
    } else if (map.EventIsActionPressed(event, "switch_tab_right", false, true)) {
        event.SetHandled();
        _OnUpgradePressed();
    }
}

void AllInDialog::_OnCancelPressed() {
    // The button is disabled while the count-up runs, and this check makes the "ui_cancel" action
    // obey that as well.
    if (!CancelButton || CancelButton->IsDisabled() || _State == State::Closed) return;
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuCancelOption));
    Close();
}

void AllInDialog::_OnHowItWorksPressed() {
    if (_State == State::Closed || _Help.Get() || !HowItWorksButton || HowItWorksButton->IsDisabled()) return;
    // The dialog ignores its own actions while the help is open, so one press cannot act in both.
    // The help's finish callback lifts this, unless the dialog has closed meanwhile.
    _InputsAccepted = false;
    Game* game = Game::Instance();
    Engine::Node* parent = game && game->MainCanvas ? game->MainCanvas : GetParent();
    Engine::WeakRef<AllInDialog> self(this);
    _Help = HowItWorksDialog::Show(
        [self] {
            AllInDialog* d = self.Get();
            if (!d || d->_State == State::Closed) return;
            d->_InputsAccepted = true;
            if (!InTouchMode() && d->HowItWorksButton) d->HowItWorksButton->GrabFocus();
        },
        parent);
    // If no help came up there will be no callback either, so input is released here; otherwise
    // the dialog would stay deaf.
    if (!_Help.Get()) _InputsAccepted = true;
}

void AllInDialog::_OnFocusEntered(Engine::Button* button) {
    if (_SoundsSuppressed || !button || button->IsDisabled()) return;
    Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption));
}
