// The carriage detail popup; see CarriageViewPopup.h.
#include "UI/Components/CarriageViewPopup.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/SpinBox.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Components/RollResultButton.h"
#include "Util/NumberFormat.h"

namespace {

// Shows one carriage in a modal popup with its picture, text, statistics, a star level preview and
// an effect opacity slider. The setters only store their values until Ready has bound the parts;
// after that each accepted change redraws through Update or UpdateNavigationButtons. A level
// change runs in a circle: the field signals, SetLevel builds a new record, and Update writes the
// level back without a signal. Opacity is previewed while the slider has the focus and stored when
// it loses it. Navigate doesn't load a neighbour into this popup: it closes it and emits the
// neighbour's key for the listener to act on.
const Log& Logger() {
    static const Log log("CarriageViewPopup");
    return log;
}

// Captions pass a translation key as text. The label that shows a number instead turns translation
// off after this call.
Engine::Label* AddCaption(Engine::Node* parent, const char* name, const char* text) {
    auto* label = parent->AddNew<Engine::Label>(name, text);
    label->SetFontSize(26);
    label->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    return label;
}

Engine::HBoxContainer* AddRow(Engine::Node* parent, const char* name) {
    auto* row = parent->AddNew<Engine::HBoxContainer>(name);
    row->SetAlignment(Engine::BoxAlignment::Center);
    row->AddThemeConstantOverride("separation", 12);
    return row;
}

Engine::SpinBox* AddLevelField(Engine::Node* parent, const char* name) {
    auto* field = parent->AddNew<Engine::SpinBox>(name);
    field->SetMin(CarriageViewPopup::MinLevel);
    field->SetMax(CarriageViewPopup::MaxLevel);
    field->SetStep(1);
    // Set without a signal, since this is only a starting value; Update writes the carriage's real
    // level later.
    field->SetValueNoSignal(1);
    field->SetCustomMinimumSize({130, 48});
    field->AddThemeFontSizeOverride("font_size", 26);
    if (Engine::LineEdit* box = field->GetLineEdit()) box->AddThemeFontSizeOverride("font_size", 26);
    return field;
}

Engine::Button* AddSquareButton(Engine::Node* parent, const char* name, const char* text) {
    auto* button = parent->AddNew<Engine::Button>(name, text);
    button->SetCustomMinimumSize({64, 64});
    button->AddThemeFontSizeOverride("font_size", 32);
    button->SetFocusMode(Engine::FocusMode::All);
    return button;
}

// Builds the whole tree in code. The node names and their nesting are a contract with Bind, which
// finds each part by its path, so a renamed or moved node must be changed in both places.
std::unique_ptr<Engine::Node> BuildPopup() {
    auto popup = std::make_unique<CarriageViewPopup>();
    auto* background = popup->AddNew<Engine::ColorRect>("ModalBackground", Engine::Color(0, 0, 0, 0.6f));
    background->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The background stops the mouse, so clicks beside the panel don't reach what lies under the
    // popup. Ready connects it to close on such a click.
    background->SetMouseFilter(Engine::MouseFilter::Stop);
    auto* center = popup->AddNew<Engine::CenterContainer>("Center");
    center->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The centring container covers the background over the full rectangle, so it must ignore the
    // mouse or the background would get no clicks. The panel stops them again, which keeps a click
    // inside it from closing the popup.
    center->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* panel = center->AddNew<Engine::PanelContainer>("Panel");
    panel->SetMouseFilter(Engine::MouseFilter::Stop);
    auto style = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.11f, 0.12f, 0.15f, 0.99f));
    style->SetBorderWidthAll(2);
    style->SetBorderColor(Engine::Color(0.4f, 0.42f, 0.5f));
    style->SetCornerRadiusAll(8);
    style->SetContentMarginAll(24);
    panel->AddThemeStyleboxOverride("panel", style);
    auto* column = panel->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", 14);

    auto* header = column->AddNew<Engine::HBoxContainer>("Header");
    header->AddThemeConstantOverride("separation", 16);
    AddSquareButton(header, "LeftArrow", "<");
    auto* name = header->AddNew<Engine::Label>("NameLabel");
    name->SetAutoTranslate(false);
    name->SetFontSize(40);
    name->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    name->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    name->SetHSizeFlags(Engine::SizeExpandFill);
    AddSquareButton(header, "RightArrow", ">");

    auto* body = column->AddNew<Engine::HBoxContainer>("Body");
    body->AddThemeConstantOverride("separation", 24);
    auto* icons = body->AddNew<Engine::Control>("IconPanel");
    icons->SetCustomMinimumSize({240, 240});
    icons->SetMouseFilter(Engine::MouseFilter::Ignore);
    // The order is the drawing order: BottomImage is added first, so TopImage lies over it.
    for (const char* part : {"BottomImage", "TopImage"}) {
        auto* image = icons->AddNew<Engine::TextureRect>(part);
        image->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
        image->SetIgnoreTextureSize(true);
        image->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
        image->SetMouseFilter(Engine::MouseFilter::Ignore);
    }
    auto* texts = body->AddNew<Engine::VBoxContainer>("Texts");
    texts->AddThemeConstantOverride("separation", 12);
    auto* description = texts->AddNew<Engine::RichTextLabel>("DescriptionLabel");
    description->SetAutoTranslate(false);
    description->SetAutowrap(true);
    description->SetFitContent(true);
    description->SetCustomMinimumSize({600, 0});
    description->AddThemeFontSizeOverride("normal_font_size", 24);
    auto* grid = texts->AddNew<Engine::GridContainer>("StatsGrid");
    grid->SetColumns(2);
    grid->AddThemeConstantOverride("h_separation", 28);
    grid->AddThemeConstantOverride("v_separation", 4);

    auto* highest = AddRow(column, "HighestRow");
    AddCaption(highest, "HighestCaption", "UI_HIGHEST_STAR_LEVEL");
    auto* highestValue = AddCaption(highest, "HighestLevelLabel", "");
    highestValue->SetAutoTranslate(false);

    auto* level = AddRow(column, "LevelRow");
    AddCaption(level, "LevelCaption", "UI_STAR_LEVEL_PREVIEW");
    level->AddChild(std::make_unique<HotkeyGlyph>("LevelLeftIcon", "ui_left"));
    AddLevelField(level, "LevelSpinBox");
    level->AddChild(std::make_unique<HotkeyGlyph>("LevelRightIcon", "ui_right"));

    auto* mobile = AddRow(column, "MobileLevelRow");
    AddCaption(mobile, "MobileLevelCaption", "UI_STAR_LEVEL_PREVIEW");
    AddSquareButton(mobile, "MobileLevelDown", "-");
    AddLevelField(mobile, "MobileLevelField");
    AddSquareButton(mobile, "MobileLevelUp", "+");
    // Both level rows are built, and Ready picks the one that fits the platform.
    mobile->Hide();

    auto* opacity = AddRow(column, "OpacityRow");
    AddCaption(opacity, "OpacityCaption", "UI_EFFECT_OPACITY");
    opacity->AddChild(std::make_unique<HotkeyGlyph>("OpacityLeftIcon", "ui_left"));
    auto* slider = opacity->AddNew<Engine::HSlider>("OpacitySlider");
    slider->SetMin(0.0);
    slider->SetMax(1.0);
    slider->SetStep(CarriageViewPopup::OpacityStep);
    slider->SetValueNoSignal(1.0);
    slider->SetCustomMinimumSize({320, 40});
    slider->SetFocusMode(Engine::FocusMode::All);
    opacity->AddChild(std::make_unique<HotkeyGlyph>("OpacityRightIcon", "ui_right"));

    auto* close = column->AddNew<Engine::Button>("CloseButton", "UI_BUTTON_CLOSE");
    close->SetFocusMode(Engine::FocusMode::All);
    close->SetCustomMinimumSize({240, 64});
    close->AddThemeFontSizeOverride("font_size", 28);
    close->SetHSizeFlags(Engine::SizeShrinkCenter);
    return popup;
}
CLATTERMOOR_REGISTER_LAYOUT(CarriageViewPopup::LayoutPath, BuildPopup);

// Hides by alpha and not by visibility, so the item keeps its place in the row and its neighbours
// don't shift when a glyph comes or goes. A null item is skipped.
void SetShown(Engine::CanvasItem* item, bool shown) {
    if (item) item->SetModulate(Engine::Color(1, 1, 1, shown ? 1.0f : 0.0f));
}

// Text passes through unchanged, and a large number has its own format. What is left must be a
// double, because std::get throws on any other type.
std::string ShowValue(const CustomDataValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<LargeNumber>(&value)) return NumberFormat::FormatLargeNumber(*number);
    return NumberFormat::FormatFloat(std::get<double>(value), 2);
}

} // namespace

CarriageViewPopup::CarriageViewPopup() : Engine::Control("CarriageViewPopup") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The root itself lets the mouse through; blocking is left to ModalBackground.
    SetMouseFilter(Engine::MouseFilter::Ignore);
    // One step above the ordinary UI controls, so the popup is drawn over them.
    SetZIndex(Global::Z_UIControl + 1);
    SetProcessMode(Engine::ProcessMode::Always);
}

std::unique_ptr<CarriageViewPopup> CarriageViewPopup::Create(const std::string& key, const std::string& prev_key,
                                                             const std::string& next_key) {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<CarriageViewPopup> popup = layout ? layout->InstantiateAs<CarriageViewPopup>() : nullptr;
    if (!popup) {
        Logger().Error("Failed to build the carriage popup from '{}'", LayoutPath);
        return nullptr;
    }
    // These setters run before Ready, so they only store. The first drawing happens when the popup
    // enters the tree.
    popup->SetKey(key);
    popup->SetPreviousKey(prev_key);
    popup->SetNextKey(next_key);
    return popup;
}

std::unique_ptr<CarriageViewPopup> CarriageViewPopup::Create(const CarriageDetails& details, const std::string& prev_key,
                                                             const std::string& next_key) {
    // The empty key is ignored by SetKey, so the popup starts with no carriage and SetCarriage
    // then supplies the full record, star level included.
    std::unique_ptr<CarriageViewPopup> popup = Create(std::string(), prev_key, next_key);
    if (popup) popup->SetCarriage(details);
    return popup;
}

void CarriageViewPopup::SetCarriage(const CarriageDetails& details) {
    // Key and star level alone decide whether the carriage is the same. This also ends the circle
    // when a field reports the level that is already shown.
    if (_Carriage && _Carriage->Key == details.Key && _Carriage->StarLevel == details.StarLevel) return;
    _Carriage = details;
    if (_Ready) Update();
}

void CarriageViewPopup::SetKey(const std::string& key) {
    // An empty key leaves the current carriage in place instead of clearing it. The current key
    // does nothing either, so a previewed star level survives a repeated call.
    if (key.empty() || (_Carriage && _Carriage->Key == key)) return;
    SetCarriage(CarriageDetails::FromKey(key));
}

void CarriageViewPopup::SetLevel(std::int64_t level) {
    if (!_Carriage) {
        Logger().Error("Cannot preview star level {} without a carriage", level);
        return;
    }
    if (level == _Carriage->StarLevel) return;
    // The record is built anew from the key, so its statistics and text match the new level. The
    // level isn't clamped here: the range comes from the fields, which are set to MinLevel and
    // MaxLevel.
    SetCarriage(CarriageDetails::FromKey(_Carriage->Key, level));
}

void CarriageViewPopup::SetPreviousKey(const std::string& key) {
    // A key the catalogue doesn't have is stored as empty, which means no neighbour on that side
    // and disables the arrow.
    _PreviousKey = TrainDb::HasCarriage(key) ? key : std::string();
    if (_Ready) UpdateNavigationButtons();
}

void CarriageViewPopup::SetNextKey(const std::string& key) {
    _NextKey = TrainDb::HasCarriage(key) ? key : std::string();
    if (_Ready) UpdateNavigationButtons();
}

// The one field in use on this platform. Reading and writing the level goes through here, so the
// shared code needn't know which row is visible.
Engine::SpinBox* CarriageViewPopup::LevelField() const { return PlatformAPI::IsUsingPhone() ? MobileLevelField : LevelSpinBox; }

// Fills the part pointers, and must run before anything in Ready that uses them. The other methods
// check most parts for null before use, so keep that habit when adding one.
void CarriageViewPopup::Bind() {
    const std::string column = "Center/Panel/Column/";
    ModalBackground = GetNode<Engine::ColorRect>("ModalBackground", true);
    NameLabel = GetNode<Engine::Label>(column + "Header/NameLabel", true);
    LeftArrow = GetNode<Engine::Button>(column + "Header/LeftArrow", true);
    RightArrow = GetNode<Engine::Button>(column + "Header/RightArrow", true);
    IconPanel = GetNode<Engine::Control>(column + "Body/IconPanel", true);
    TopImage = GetNode<Engine::TextureRect>(column + "Body/IconPanel/TopImage", true);
    BottomImage = GetNode<Engine::TextureRect>(column + "Body/IconPanel/BottomImage", true);
    DescriptionLabel = GetNode<Engine::RichTextLabel>(column + "Body/Texts/DescriptionLabel", true);
    StatsGrid = GetNode<Engine::GridContainer>(column + "Body/Texts/StatsGrid", true);
    HighestLevelLabel = GetNode<Engine::Label>(column + "HighestRow/HighestLevelLabel", true);
    LevelRow = GetNode<Engine::Control>(column + "LevelRow", true);
    LevelSpinBox = GetNode<Engine::SpinBox>(column + "LevelRow/LevelSpinBox", true);
    LevelLeftIcon = GetNode<HotkeyGlyph>(column + "LevelRow/LevelLeftIcon", true);
    LevelRightIcon = GetNode<HotkeyGlyph>(column + "LevelRow/LevelRightIcon", true);
    MobileLevelRow = GetNode<Engine::Control>(column + "MobileLevelRow", true);
    MobileLevelField = GetNode<Engine::SpinBox>(column + "MobileLevelRow/MobileLevelField", true);
    MobileLevelDown = GetNode<Engine::Button>(column + "MobileLevelRow/MobileLevelDown", true);
    MobileLevelUp = GetNode<Engine::Button>(column + "MobileLevelRow/MobileLevelUp", true);
    OpacityRow = GetNode<Engine::Control>(column + "OpacityRow", true);
    OpacitySlider = GetNode<Engine::HSlider>(column + "OpacityRow/OpacitySlider", true);
    OpacityLeftIcon = GetNode<HotkeyGlyph>(column + "OpacityRow/OpacityLeftIcon", true);
    OpacityRightIcon = GetNode<HotkeyGlyph>(column + "OpacityRow/OpacityRightIcon", true);
    CloseButton = GetNode<Engine::Button>(column + "CloseButton", true);
}

void CarriageViewPopup::Ready() {
    Bind();
    SetProcessInput(true);
    const bool phone = PlatformAPI::IsUsingPhone();
    if (LevelRow) LevelRow->SetVisible(!phone);
    if (MobileLevelRow) MobileLevelRow->SetVisible(phone);
    SetShown(LevelLeftIcon, false);
    SetShown(LevelRightIcon, false);

    // Both fields get the same handlers, though only one row is shown. The arrow glyphs exist only
    // in the desktop row, so only that field's text box switches them on focus.
    for (Engine::SpinBox* field : {LevelSpinBox, MobileLevelField}) {
        if (!field) continue;
        field->ValueChanged.Connect(this, [this](double value) { OnLevelFieldChanged(value); });
        Engine::LineEdit* box = field->GetLineEdit();
        if (!box) continue;
        // Left and right in the text box step the level instead of moving the caret, because
        // HandleArrowKeys marks the event as handled.
        box->GuiInputSignal.Connect(this, [this, box](Engine::InputEvent* event) { HandleArrowKeys(*event, box); });
        if (field == LevelSpinBox) {
            // On focus both glyphs show, as a hint that the keys work. After the first change
            // OnLevelFieldChanged narrows them to the directions still possible.
            box->FocusEntered.Connect(this, [this] { ShowLevelIcons(true); });
            box->FocusExited.Connect(this, [this] {
                SetShown(LevelLeftIcon, false);
                SetShown(LevelRightIcon, false);
            });
        }
    }
    if (MobileLevelDown) MobileLevelDown->Pressed.Connect(this, [this] { StepLevel(-1); });
    if (MobileLevelUp) MobileLevelUp->Pressed.Connect(this, [this] { StepLevel(+1); });

    if (OpacitySlider) {
        OpacitySlider->ValueChanged.Connect(this, [this](double value) { PreviewOpacity(value); });
        OpacitySlider->FocusEntered.Connect(this, [this] {
            if (!_SuppressSounds) ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
            // Applies the stored opacity to the picture at once, so the preview is right before
            // the value is first moved.
            PreviewOpacity(OpacitySlider->GetValue());
        });
        OpacitySlider->FocusExited.Connect(this, [this] { StoreOpacity(); });
        OpacitySlider->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) { HandleArrowKeys(*event, OpacitySlider); });
    }
    if (LeftArrow) {
        LeftArrow->Pressed.Connect(this, [this] { Navigate(false); });
        LeftArrow->MouseEntered.Connect(this, [this] {
            // Hovering moves the focus, except to a disabled arrow, which has no neighbour to go
            // to.
            if (!LeftArrow->IsDisabled()) LeftArrow->GrabFocus();
        });
        LeftArrow->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) { HandleArrowKeys(*event, LeftArrow); });
    }
    if (RightArrow) {
        RightArrow->Pressed.Connect(this, [this] { Navigate(true); });
        RightArrow->MouseEntered.Connect(this, [this] {
            if (!RightArrow->IsDisabled()) RightArrow->GrabFocus();
        });
        RightArrow->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) { HandleArrowKeys(*event, RightArrow); });
    }
    if (CloseButton) {
        CloseButton->Pressed.Connect(this, [this] { Close(); });
        CloseButton->MouseEntered.Connect(this, [this] { CloseButton->GrabFocus(); });
    }
    if (ModalBackground)
        ModalBackground->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            const auto* click = dynamic_cast<const Engine::InputEventMouseButton*>(event);
            // Only the press of the left button closes. The release, other buttons and mouse
            // motion fall through unhandled.
            if (!click || !click->Pressed || click->ButtonIndex != Engine::MouseButton::Left || PlatformAPI::GetShouldIgnoreInputs()) return;
            event->SetHandled();
            Close();
        });

    // Must be set before the two calls below: Update does nothing but Clear while it is false.
    _Ready = true;
    Update();
    UpdateNavigationButtons();
    // Gives keyboard and gamepad a starting point. On a phone nothing takes the focus.
    if (!phone && CloseButton) CloseButton->GrabFocus();
    // Deferred so that focus changes made while opening still see the flag's old value. The weak
    // reference covers a popup that is gone before the call runs.
    Engine::CallDeferred([self = Engine::WeakRef<CarriageViewPopup>(this)] {
        if (CarriageViewPopup* popup = self.Get()) popup->_SuppressSounds = false;
    });
}

// Collects the statistics as caption key and text, in display order. Values are kept in their own
// types first, so custom data can replace a built-in row before anything is formatted.
std::vector<std::pair<std::string, std::string>> CarriageViewPopup::DataRows(const CarriageDetails& details) {
    std::vector<std::pair<std::string, CustomDataValue>> rows;
    auto add = [&rows](const char* key, double value) {
        // Zero means the carriage lacks this statistic, so it gets no row. NaN compares unequal to
        // zero and passes, but is dropped by the finite check further down.
        if (value != 0.0) rows.emplace_back(key, value);
    };
    add("UI_DAMAGE_LABEL", details.Damage);
    add("UI_ATKSPD_LABEL", details.AttackSpeed);
    add("UI_AOE_LABEL", details.AreaOfEffect);
    // The maximum decides whether there is a row, the minimum only its form: 2 and 5 give "2 - 5",
    // while 0 and 5 give just "5".
    if (details.MaxRange != 0.0)
        rows.emplace_back("UI_RANGE_LABEL", details.MinRange != 0.0 ? fmt::format("{} - {}", NumberFormat::FormatFloat(details.MinRange, 0),
                                                                                  NumberFormat::FormatFloat(details.MaxRange, 0))
                                                                    : NumberFormat::FormatFloat(details.MaxRange, 0));
    if (details.CriticalStrikeChance != 0.0)
        rows.emplace_back("UI_CRIT_LABEL", NumberFormat::FormatPercent(details.CriticalStrikeChance, 2, false));
    // A custom field with the same key as an earlier row overwrites its value but keeps its place;
    // a new key goes to the end. Custom zeros are shown, since they don't pass through the filter
    // above.
    for (auto& [key, value] : details.GetCustomDataFields()) {
        auto same = std::find_if(rows.begin(), rows.end(), [&key](const auto& row) { return row.first == key; });
        if (same != rows.end()) same->second = value;
        else rows.emplace_back(key, value);
    }
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& [key, value] : rows) {
        // A value the kind's scaling has run past what a real holds is left out, never printed.
        if (const auto* real = std::get_if<double>(&value); real && !std::isfinite(*real)) {
            Logger().Warn("'{}' of '{}' at star level {} is not a finite number", key, details.Key, details.StarLevel);
            continue;
        }
        shown.emplace_back(key, ShowValue(value));
    }
    return shown;
}

void CarriageViewPopup::Clear() {
    if (NameLabel) NameLabel->SetText("");
    if (DescriptionLabel) DescriptionLabel->SetText("");
    if (TopImage) TopImage->SetTexture(nullptr);
    if (BottomImage) BottomImage->SetTexture(nullptr);
    // Takes the last child until none is left, so no loop runs over a list that is shrinking.
    if (StatsGrid)
        while (StatsGrid->GetChildCount() > 0) (void)StatsGrid->RemoveChild(StatsGrid->GetChildren().back());
}

void CarriageViewPopup::Update() {
    // Runs even without a carriage, which leaves the popup blank. It also removes the old
    // statistics rows, which would otherwise pile up with every redraw.
    Clear();
    if (!_Carriage || !_Ready) return;
    const CarriageDetails& details = *_Carriage;
    if (NameLabel) {
        NameLabel->SetText(details.DisplayName());
        const auto& colors = RollResultButton::RarityNameColors();
        const auto it = colors.find(details.Quality);
        NameLabel->SetFontColor(it != colors.end() ? it->second : Engine::Color(1, 1, 1, 1));
    }
    if (DescriptionLabel) DescriptionLabel->SetText(details.Description());
    if (TopImage) TopImage->SetTexture(TrainCarriage::GetTopCarriageTexture(details.Key));
    // The base plate depends on the star level and the top on the kind, so a level preview changes
    // only the plate.
    if (BottomImage) BottomImage->SetTexture(TrainCarriage::GetBottomCarriageTexture(details.StarLevel));
    if (HighestLevelLabel)
        HighestLevelLabel->SetText(NumberFormat::Format(static_cast<double>(Global::Meta().GetHighestLevelOfCarriage(details.Key))));
    // Together with the silent set this keeps the write from coming back as a user's change
    // through OnLevelFieldChanged.
    _UpdatingLevelField = true;
    if (Engine::SpinBox* field = LevelField()) field->SetValueNoSignal(static_cast<double>(details.StarLevel));
    _UpdatingLevelField = false;
    // Each step button is disabled at its end of the range, so at MinLevel only the up button
    // works.
    if (MobileLevelDown) MobileLevelDown->SetDisabled(details.StarLevel <= MinLevel);
    if (MobileLevelUp) MobileLevelUp->SetDisabled(details.StarLevel >= MaxLevel);

    const bool configurable = details.IsEffectOpacityConfigurable();
    if (OpacityRow) OpacityRow->SetVisible(configurable);
    if (OpacitySlider) {
        // A slider in a hidden row must not take the focus, so it is taken out of focus navigation
        // for kinds without the setting.
        OpacitySlider->SetFocusMode(configurable ? Engine::FocusMode::All : Engine::FocusMode::None);
        if (configurable) OpacitySlider->SetValueNoSignal(Global::Config().GetCarriageEffectOpacity(details.Key));
    }
    SetShown(OpacityLeftIcon, false);
    SetShown(OpacityRightIcon, false);
    // Undoes the dimming of an opacity preview, so a redrawn picture starts at full strength.
    if (IconPanel) IconPanel->SetModulate(Engine::Color(1, 1, 1, 1));

    if (!StatsGrid) return;
    for (const auto& [key, value] : DataRows(details)) {
        // The caption is a translation key and the label translates it. The value is finished
        // text, so translation is turned off for it.
        auto* caption = StatsGrid->AddNew<Engine::Label>("Caption_" + key, key);
        caption->SetFontSize(StatisticsFontSize);
        auto* shown = StatsGrid->AddNew<Engine::Label>("Value_" + key, value);
        shown->SetAutoTranslate(false);
        shown->SetFontSize(StatisticsFontSize);
    }
}

void CarriageViewPopup::UpdateNavigationButtons() {
    // Pairs each arrow with a pointer to its key, so both sides share one set of rules. Without a
    // neighbour the arrow is disabled, leaves focus navigation and loses the hand cursor.
    for (auto [arrow, key] : {std::pair{LeftArrow, &_PreviousKey}, std::pair{RightArrow, &_NextKey}}) {
        if (!arrow) continue;
        const bool enabled = TrainDb::HasCarriage(*key);
        arrow->SetDisabled(!enabled);
        arrow->SetFocusMode(enabled ? Engine::FocusMode::All : Engine::FocusMode::None);
        arrow->SetDefaultCursorShape(enabled ? Engine::CursorShape::PointingHand : Engine::CursorShape::Arrow);
    }
}

void CarriageViewPopup::OnLevelFieldChanged(double value) {
    if (_UpdatingLevelField) return;
    // Levels are whole, so a typed fraction is rounded down: 3.7 previews level 3.
    SetLevel(static_cast<std::int64_t>(std::floor(value)));
    // Runs after SetLevel, so the field already holds the level that was accepted when the glyphs
    // are chosen.
    ShowLevelIcons(false);
}

void CarriageViewPopup::ShowLevelIcons(bool show_both) {
    Engine::SpinBox* field = LevelField();
    if (!field) return;
    SetShown(LevelLeftIcon, show_both || field->GetValue() > field->GetMin());
    SetShown(LevelRightIcon, show_both || field->GetValue() < field->GetMax());
}

void CarriageViewPopup::StepLevel(int direction) {
    // Changes only the field; its ValueChanged signal then carries the step to SetLevel. The clamp
    // makes a step past either end keep the end value.
    if (Engine::SpinBox* field = LevelField()) field->SetValue(std::clamp(field->GetValue() + direction, field->GetMin(), field->GetMax()));
}

// Shows a value without storing it: the picture takes it as alpha, and each glyph stays on while
// there is room in its direction. At the maximum only the left one remains.
void CarriageViewPopup::PreviewOpacity(double value) {
    if (!OpacitySlider) return;
    SetShown(OpacityLeftIcon, value > OpacitySlider->GetMin());
    SetShown(OpacityRightIcon, value < OpacitySlider->GetMax());
    if (IconPanel) IconPanel->SetModulate(Engine::Color(1, 1, 1, static_cast<float>(value)));
}

void CarriageViewPopup::StoreOpacity() {
    // The preview is taken back before the checks below, so the picture returns to full strength
    // even when there is nothing to store.
    if (IconPanel) IconPanel->SetModulate(Engine::Color(1, 1, 1, 1));
    SetShown(OpacityLeftIcon, false);
    SetShown(OpacityRightIcon, false);
    if (!_Carriage || !OpacitySlider || !_Carriage->IsEffectOpacityConfigurable()) return;
    GameConfig& config = Global::Config();
    const double value = std::clamp(OpacitySlider->GetValue(), 0.0, 1.0);
    // Writes only a changed value, so merely passing the focus over the slider leaves the
    // configuration alone, and calling this twice does no harm.
    if (value != config.GetCarriageEffectOpacity(_Carriage->Key)) config.SetCarriageEffectOpacity(_Carriage->Key, value);
}

void CarriageViewPopup::Navigate(bool next) {
    const std::string key = next ? _NextKey : _PreviousKey;
    // Checked before the sound, so a key press with no neighbour, or after closing, stays silent.
    if (_Closed || !TrainDb::HasCarriage(key)) return;
    ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
    // Set before Close, so its cancel sound doesn't play on top of the change sound.
    _SuppressSounds = true;
    // Listeners get Closed first and the neighbour's key after it. The key is a local copy and
    // doesn't depend on the popup's fields by then.
    Close();
    (next ? NextPressed : PreviousPressed).Emit(key);
}

// Returns true when the event was used. Left and right mean different things by control: an arrow
// button navigates, the slider changes the opacity and a level box steps the level.
bool CarriageViewPopup::HandleArrowKeys(Engine::InputEvent& event, Engine::Control* on) {
    if (_Closed || PlatformAPI::GetShouldIgnoreInputs()) return false;
    const Engine::InputMap& map = Engine::InputMap::Get();
    const bool left = map.EventIsActionPressed(event, "ui_left");
    const bool right = !left && map.EventIsActionPressed(event, "ui_right");
    if (!left && !right) return false;
    if (on == LeftArrow || on == RightArrow) {
        // Each arrow reacts only to its own direction. Right on LeftArrow gives true != false, so
        // the event is left unhandled for others; right on RightArrow gives false != false and
        // navigates.
        if ((on == LeftArrow) != left) return false;
        event.SetHandled();
        Navigate(right);
        return true;
    }
    event.SetHandled();
    ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
    if (on == OpacitySlider) {
        // Setting the value fires ValueChanged, which updates the preview. Nothing is stored until
        // the slider loses the focus.
        OpacitySlider->SetValue(std::clamp(OpacitySlider->GetValue() + (left ? -OpacityStep : OpacityStep), OpacitySlider->GetMin(),
                                           OpacitySlider->GetMax()));
    } else {
        StepLevel(left ? -1 : +1);
    }
    return true;
}

void CarriageViewPopup::Input(Engine::InputEvent& event) {
    // An event a control has already handled is skipped, so one key press can't act twice.
    if (_Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel")) {
        event.SetHandled();
        Close();
    } else if (map.EventIsActionPressed(event, "switch_tab_left")) {
        // Handled even when there is no neighbour and Navigate does nothing, so the tab keys don't
        // reach a screen behind the popup.
        event.SetHandled();
        Navigate(false);
    } else if (map.EventIsActionPressed(event, "switch_tab_right")) {
        event.SetHandled();
        Navigate(true);
    }
}

void CarriageViewPopup::Close() {
    if (_Closed) return;
    // Closing takes the focus from the slider: its value is kept as on any focus loss.
    if (OpacitySlider && OpacitySlider->HasFocus()) StoreOpacity();
    // Set before hiding and signalling, so a handler that calls Close or Navigate in response
    // returns at once and Closed is emitted only once.
    _Closed = true;
    Hide();
    SetProcessInput(false);
    // Freeing is queued, not immediate, because Close runs inside the popup's own signal handlers
    // and Navigate still emits a signal after it.
    QueueFree();
    if (!_SuppressSounds) ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
    Closed.Emit();
}
