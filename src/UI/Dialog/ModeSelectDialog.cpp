// The new-run dialog; see ModeSelectDialog.h.
#include "UI/Dialog/ModeSelectDialog.h"

#include <cctype>

#include <fmt/format.h>

#include "Engine/Canvas/Material.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BaseButton.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameConfig.h"
#include "Global/GameStats.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Global/SeenFile.h"
#include "Global/Sounds.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"
#include "Util/ToText.h"

namespace {
using Engine::Tr;
using Difficulty = Global::Difficulty;

// Builds the new-run dialog, shows its choices and writes them into the stored game settings as
// soon as they are toggled. BuildDialog is the registered layout. Create opens it through
// ModalPrompt::Open, Ready finds and connects the widgets, and SetUp runs a frame later to apply
// unlocks and stored choices. The toggle handlers change the selection and have UpdateText rebuild
// the captions and the description from it. Play and Cancel both end in Finish, which emits Closed
// with the outcome and hides the dialog; showing it again reloads the stored difficulty.
const Log& Logger() {
    static const Log log("ModeSelectDialog");
    return log;
}

// The order is fixed: OnDifficultyToggled casts a button's index to Difficulty, so entry i must be
// the name of value i. The entries also form the node names and the translation keys. Value 4 has
// a text in DifficultyName but no button here.
constexpr std::array<const char*, 4> DifficultyNames = {"EASY", "NORMAL", "HARD", "INSANE"};
const Engine::Color LockedTint(0.4f, 0.4f, 0.4f, 1.0f);

// "EASY" -> "Easy", for the button names.
std::string CapitalisedName(const std::string& name) {
    std::string out = name;
    // Starts at 1 to keep the first capital. The cast to unsigned char is needed because
    // std::tolower is undefined for negative char values.
    for (std::size_t i = 1; i < out.size(); ++i) out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

std::string DifficultyName(Difficulty difficulty) {
    static constexpr std::array<const char*, 5> keys = {"MODEDIALOG_DIFFICULTY_EASY", "MODEDIALOG_DIFFICULTY_NORMAL",
                                                        "MODEDIALOG_DIFFICULTY_HARD", "MODEDIALOG_DIFFICULTY_INSANE",
                                                        "MODEDIALOG_DIFFICULTY_IMPOSSIBLE"};
    const int i = static_cast<int>(difficulty);
    return i >= 0 && i < 5 ? Tr(keys[i]) : std::string("???");
}

double InitialScaling(Difficulty difficulty) {
    for (const auto& [key, value] : EndlessModeRunner::EffectiveDifficultyRow(difficulty))
        if (key == "InitialScaling") return Engine::VariantToDouble(value, 1.0);
    // A row without an InitialScaling entry counts as a scaling of 1.
    return 1.0;
}

// The intro line and its bullets, in one colour when given.
std::string Bullets(const std::string& intro, const std::vector<std::string>& lines, const char* color) {
    std::string list;
    // The line break goes before each further line, not after it, so {"a", "b"} becomes "a\nb" and
    // the list ends without an empty bullet.
    for (const std::string& line : lines) list += (list.empty() ? "" : "\n") + line;
    std::string out = intro + "\n";
    if (color) out += fmt::format("[color={}][ul]{}[/ul][/color]", color, list);
    else out += "[ul]" + list + "[/ul]";
    return out;
}

Engine::Label* AddCaption(Engine::Node& parent, const char* name, int font_size) {
    auto* label = parent.AddNew<Engine::Label>(name);
    // UpdateText fills these labels with finished text such as "word - name", which is no
    // translation key, so automatic translation is off.
    label->SetAutoTranslate(false);
    label->SetFontSize(font_size);
    return label;
}

// Makes the dialog with all its widgets but connects nothing. The node names are a contract with
// Ready, which finds each widget by its path, so a rename has to be made in both places.
std::unique_ptr<Engine::Node> BuildDialog() {
    const bool phone = PlatformAPI::IsUsingPhone();
    const int caption = phone ? 38 : 28;
    auto dialog = std::make_unique<ModeSelectDialog>();
    Engine::VBoxContainer* column = ModalPrompt::BuildFrame(*dialog);
    column->AddThemeConstantOverride("separation", phone ? 14 : 18);
    ModalPrompt::SetPanelMargin(*dialog, phone ? 20 : 28);
    ModalPrompt::SetTitle(*column, "MODEDIALOG_TITLE", phone ? 44 : 40);

    auto* body = column->AddNew<Engine::HBoxContainer>("Body");
    body->AddThemeConstantOverride("separation", phone ? 24 : 32);
    auto* choices = body->AddNew<Engine::VBoxContainer>("Choices");
    choices->AddThemeConstantOverride("separation", phone ? 10 : 14);
    choices->SetCustomMinimumSize({phone ? 800.0f : 660.0f, 0});

    AddCaption(*choices, "ModeLabel", caption);
    auto* modes = choices->AddNew<Engine::HBoxContainer>("ModeButtons");
    auto* endless = modes->AddNew<Engine::Button>("EndlessButton", "MODEDIALOG_MODE_ENDLESS");
    endless->SetToggleMode(true);
    endless->SetFocusMode(Engine::FocusMode::All);
    endless->SetCustomMinimumSize(phone ? Engine::Vector2{260, 84} : Engine::Vector2{200, 60});
    endless->AddThemeFontSizeOverride("font_size", phone ? 34 : 24);

    AddCaption(*choices, "DifficultyLabel", caption);
    auto* difficulties = choices->AddNew<Engine::HBoxContainer>("DifficultyButtons");
    difficulties->AddThemeConstantOverride("separation", 10);
    // Sharing one group makes the difficulty buttons exclusive: pressing one releases the one
    // pressed before. The relic buttons get a group of their own below, so the two choices do not
    // disturb each other.
    auto group = std::make_shared<Engine::ButtonGroup>();
    for (const char* name : DifficultyNames) {
        const std::string title = CapitalisedName(name);
        auto* button = difficulties->AddNew<Engine::Button>(title + "Button", std::string("MODEDIALOG_DIFFICULTY_") + name);
        button->SetToggleMode(true);
        button->SetButtonGroup(group);
        button->AddToGroup(ModeSelectDialog::DifficultyGroup);
        button->SetFocusMode(Engine::FocusMode::All);
        button->SetCustomMinimumSize(phone ? Engine::Vector2{192, 96} : Engine::Vector2{156, 72});
        button->AddThemeFontSizeOverride("font_size", phone ? 30 : 22);
        button->SetIconMaxWidth(phone ? 40 : 32);
    }

    AddCaption(*choices, "RelicLabel", caption);
    auto* relics = choices->AddNew<Engine::HBoxContainer>("RelicButtons");
    relics->AddThemeConstantOverride("separation", 12);
    auto relicGroup = std::make_shared<Engine::ButtonGroup>();
    for (const auto& [key, seen] : ModeSelectDialog::StartingRelics) {
        auto* button = relics->AddNew<Engine::Button>(std::string("Relic_") + key);
        // RelicButtonFor finds a button by this metadata, not by its node name. It reads the value
        // as a std::string, so the key has to be stored as one.
        button->SetMeta("key", std::string(key));
        button->SetToggleMode(true);
        button->SetButtonGroup(relicGroup);
        button->SetFocusMode(Engine::FocusMode::All);
        const float side = phone ? 150.0f : 112.0f;
        button->SetCustomMinimumSize({side, side});
        auto* image = button->AddNew<Engine::TextureRect>("Image");
        image->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect, phone ? 16.0f : 12.0f);
        image->SetIgnoreTextureSize(true);
        image->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
        // The picture covers the button, so it must let the pointer through for the button to be
        // pressed.
        image->SetMouseFilter(Engine::MouseFilter::Ignore);
        if (auto relic = RelicData::FromKey(key)) image->SetTexture(relic->Icon());
        // Locked until the relic check finds it available.
        image->SetMaterial(Engine::Material::Create(Engine::Material::GreyscalePath));
        image->SetModulate(LockedTint);
    }

    auto* scroll = body->AddNew<Engine::ScrollContainer>("DescriptionScroll");
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    scroll->SetCustomMinimumSize(phone ? Engine::Vector2{720, 520} : Engine::Vector2{640, 500});
    scroll->SetMouseFilter(Engine::MouseFilter::Pass);
    auto* description = scroll->AddNew<Engine::RichTextLabel>("Description");
    description->SetAutoTranslate(false);
    description->SetAutowrap(true);
    // The label grows to the full height of its text, and the surrounding container does the
    // scrolling.
    description->SetFitContent(true);
    description->SetHSizeFlags(Engine::SizeExpandFill);
    description->SetMouseFilter(Engine::MouseFilter::Pass);
    description->AddThemeFontSizeOverride("normal_font_size", phone ? 32 : 22);

    auto* buttons = column->AddNew<Engine::HBoxContainer>("Buttons");
    buttons->SetAlignment(Engine::BoxAlignment::Center);
    buttons->AddThemeConstantOverride("separation", 40);
    ModalPrompt::AddDialogButton(*buttons, "CancelButton", "UI_BUTTON_CANCEL", phone);
    ModalPrompt::AddDialogButton(*buttons, "PlayButton", "MODEDIALOG_PLAY", phone);
    return dialog;
}
CLATTERMOOR_REGISTER_LAYOUT(ModeSelectDialog::LayoutPath, BuildDialog);

} // namespace

ModeSelectDialog::ModeSelectDialog() : ModalPrompt("ModeSelectDialog") {}
ModeSelectDialog::~ModeSelectDialog() = default;

// Returns null, with an error in the log, when the layout or a parent is missing. The configure
// step is empty because the dialog takes its choices from the stored settings in SetUp.
ModeSelectDialog* ModeSelectDialog::Create(Engine::Node* parent) {
    return Open<ModeSelectDialog>(
        LayoutPath, parent, [](const char* why) { Logger().Error("Cannot open the new-run dialog: {}", why); }, [](ModeSelectDialog&) {});
}

void ModeSelectDialog::Ready() {
    const std::string choices = "Center/Panel/Column/Body/Choices/";
    EndlessButton = GetNode<Engine::Button>(choices + "ModeButtons/EndlessButton", true);
    for (int i = 0; i < 4; ++i) {
        const std::string name = DifficultyNames[i];
        const std::string title = CapitalisedName(name);
        DifficultyButtons[i] = GetNode<Engine::Button>(choices + "DifficultyButtons/" + title + "Button", true);
        // This loop serves both rows, so StartingRelics needs an entry for each of the four
        // indices, in the order that the toggle handlers use to get from an index back to a key.
        RelicButtons[i] = GetNode<Engine::Button>(choices + "RelicButtons/Relic_" + StartingRelics[i].first, true);
    }
    ModeLabel = GetNode<Engine::Label>(choices + "ModeLabel", true);
    DifficultyLabel = GetNode<Engine::Label>(choices + "DifficultyLabel", true);
    RelicLabel = GetNode<Engine::Label>(choices + "RelicLabel", true);
    DescriptionScroll = GetNode<Engine::ScrollContainer>("Center/Panel/Column/Body/DescriptionScroll", true);
    Description = GetNode<Engine::RichTextLabel>("Center/Panel/Column/Body/DescriptionScroll/Description", true);
    CancelButton = GetNode<Engine::Button>("Center/Panel/Column/Buttons/CancelButton", true);
    PlayButton = GetNode<Engine::Button>("Center/Panel/Column/Buttons/PlayButton", true);
    if (DifficultyButtons[0]) _DifficultyGroup = DifficultyButtons[0]->GetButtonGroup();

    // Keeps the dialog running while the scene tree is paused.
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcessInput(true);
    // Hard and Insane wait for their unlocks.
    for (int i : {2, 3})
        if (DifficultyButtons[i]) {
            DifficultyButtons[i]->SetDisabled(true);
            DifficultyButtons[i]->SetIcon(Global::Resources().GetAs<Engine::Texture>(LockPicture));
        }
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the handler runs long after the loop variable is
        // gone.
        if (Engine::Button* b = DifficultyButtons[i]) b->Toggled.Connect(this, [this, i](bool on) { OnDifficultyToggled(i, on); });
        if (Engine::Button* b = RelicButtons[i]) {
            b->Toggled.Connect(this, [this, i](bool on) { OnRelicToggled(i, on); });
            // A disabled button does not toggle, so its raw input is watched as well; this is how
            // a press on a locked relic gets to show its hint.
            b->GuiInputSignal.Connect(this, [this, i](Engine::InputEvent* event) { OnRelicButtonInput(i, event); });
        }
    }
    if (PlayButton) PlayButton->Pressed.Connect(this, [this] { Play(); });
    if (CancelButton) CancelButton->Pressed.Connect(this, [this] { Cancel(); });

    Scroller.SetScrollContainer(DescriptionScroll);
    if (Description)
        Description->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
            if (event && !_Closed) Scroller.ProcessInput(*event);
        });
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher(
            [this](const Engine::InputEvent& event) {
                // The direction keys sound even when the interface moves the focus with them.
                if (_Closed || !IsVisibleInTree() || PlatformAPI::GetShouldIgnoreInputs()) return;
                const Engine::InputMap& map = Engine::InputMap::Get();
                // Returns at the first match, so an event bound to several directions still makes
                // one sound. The event is only observed here, not marked as handled.
                for (const char* action : {"ui_up", "ui_down", "ui_left", "ui_right"})
                    if (map.EventIsActionPressed(event, action)) {
                        PlaySound(Sounds::MenuChangeOption);
                        return;
                    }
            },
            this);

    // With the focus on Play, a keyboard or controller can start at once; in touch mode nothing
    // takes the focus.
    if (PlayButton && !Engine::ControllerGlyphs::Get().IsTouchMode()) PlayButton->GrabFocus();
    // The dialog may be freed before the next frame. The weak reference then gives null and SetUp
    // is skipped, where a captured this would dangle.
    Engine::CallNextFrame([self = Engine::WeakRef<ModeSelectDialog>(this)] {
        if (ModeSelectDialog* d = self.Get()) d->SetUp();
    });
}

// Runs once per dialog. The order matters: relics and difficulties are unlocked first, then the
// stored choices are applied, and the texts come last because they read both.
void ModeSelectDialog::SetUp() {
    if (_SetUp) return;
    _SetUp = true;
    // The captions and the description are not translated automatically and contain formatted
    // numbers, so they are rebuilt on each configuration change.
    Global::Config().ConfigUpdated.Connect(this, [this] { UpdateText(); });
    // The order of StartingRelics decides the default. With no relic stored, the first available
    // one is selected and written to the settings, so the entries after it no longer find an empty
    // key.
    for (const auto& [key, seen_required] : StartingRelics) CheckRelic(key, seen_required);
    MetaData& meta = Global::Meta();
    // Has to come before the two feature tests, which read the unlock state.
    meta.CheckUnlockDifficulties();
    // The feature names run one step ahead of the button names: Feature_Insane opens button 2,
    // named Hard, and Feature_Impossible opens button 3, named Insane. The pictures follow the
    // feature names.
    if (meta.IsFeatureUnlocked(MetaData::Feature_Insane) && DifficultyButtons[2]) {
        DifficultyButtons[2]->SetDisabled(false);
        DifficultyButtons[2]->SetIcon(Global::Resources().GetAs<Engine::Texture>(InsanePicture));
    }
    if (meta.IsFeatureUnlocked(MetaData::Feature_Impossible) && DifficultyButtons[3]) {
        DifficultyButtons[3]->SetDisabled(false);
        DifficultyButtons[3]->SetIcon(Global::Resources().GetAs<Engine::Texture>(ImpossiblePicture));
    }
    bool anyPressed = false;
    for (Engine::Button* b : RelicButtons) anyPressed = anyPressed || (b && b->IsPressed());
    // Nothing is pressed when no relic is available, or when the stored one is locked: CheckRelic
    // picks a default only for an empty key. The stored key is then cleared, so the settings agree
    // with the buttons and no locked relic is carried into a run.
    if (!anyPressed) {
        SelectedRelic.reset();
        meta.LastSelectedGameSettings.SetStartingRelic("");
    }
    LoadStartingValues();
    // The texts follow one frame later and the sounds are let through one frame after that, so
    // nothing that opening the dialog sets off is heard. Each step asks the weak reference again,
    // as the dialog may be gone by then.
    Engine::CallNextFrame([self = Engine::WeakRef<ModeSelectDialog>(this)] {
        ModeSelectDialog* d = self.Get();
        if (!d) return;
        d->UpdateText();
        Engine::CallNextFrame([self] {
            if (ModeSelectDialog* dd = self.Get()) dd->_SuppressSounds = false;
        });
    });
}

Engine::Button* ModeSelectDialog::RelicButtonFor(const std::string& key) const {
    for (Engine::Button* b : RelicButtons) {
        const Engine::Variant meta = b ? b->GetMeta("key") : Engine::Variant{};
        // get_if gives null for a missing button, absent metadata or a value of another type, so
        // those entries are passed over.
        if (const auto* k = std::get_if<std::string>(&meta); k && *k == key) return b;
    }
    return nullptr;
}

// Enables the relic's button if the relic is unlocked and, where seen_required is set, has also
// been seen. It then selects the relic if it is the stored one, or if none is stored yet.
void ModeSelectDialog::CheckRelic(const std::string& key, bool seen_required) {
    MetaData& meta = Global::Meta();
    const bool seen = !seen_required || Global::Seen().IsRelicSeen(key);
    const bool unlocked = meta.IsRelicUnlocked(key);
    const bool enabled = seen && unlocked;
    Engine::Button* button = RelicButtonFor(key);
    if (button) {
        button->SetDisabled(!enabled);
        if (enabled)
            if (auto* image = button->GetNode<Engine::TextureRect>("Image")) {
                // Undoes the greyscale material and the dark tint that BuildDialog gives every
                // relic picture.
                image->SetMaterial(nullptr);
                image->SetModulate(Engine::Colors::White);
            }
    }
    GameModeSettings& settings = meta.LastSelectedGameSettings;
    bool selected = enabled && settings.GetStartingRelic() == key;
    if (enabled && settings.GetStartingRelic().empty()) {
        selected = true;
        // Written back at once, which keeps the next relics in SetUp's loop from claiming the
        // empty choice too.
        settings.SetStartingRelic(key);
    }
    if (selected) {
        SelectedRelic = RelicData::FromKey(key);
        // Pressed without a signal, because a restored choice must not run through OnRelicToggled
        // as if the player had made it.
        if (button) button->SetPressedNoSignal(true);
    }
    Logger().Info("Starting relic '{}': is_unlocked={}, is_seen={}, is_selected={}", key, ToText(unlocked), ToText(seen), ToText(selected));
}

void ModeSelectDialog::LoadStartingValues() {
    // While this is set, both toggle handlers return at once, so moving the buttons here cannot
    // overwrite the stored settings.
    _Restoring = true;
    if (EndlessButton) EndlessButton->SetPressedNoSignal(true);
    SelectedGameMode = Global::GameMode::Endless;
    SelectedDifficulty = Global::Meta().LastSelectedGameSettings.GetSelectedDifficulty();
    const int index = static_cast<int>(SelectedDifficulty);
    // Presses the stored difficulty's button and releases the others. A stored 2 presses the third
    // button; a stored 4 matches no index and leaves all four released, and UpdateText then falls
    // back on SelectedDifficulty.
    for (int i = 0; i < 4; ++i)
        if (DifficultyButtons[i]) DifficultyButtons[i]->SetPressedNoSignal(i == index);
    _Restoring = false;
}

void ModeSelectDialog::PlaySound(const char* sound) const {
    if (!_SuppressSounds) Sounds::PlayUISoundEffect(std::string(sound));
}

void ModeSelectDialog::OnDifficultyToggled(int index, bool pressed) {
    // Changing the choice within a group toggles two buttons, one off and one on. Only the press
    // counts, so a change from Easy to Normal is handled once.
    if (!pressed || _Restoring) return;
    Engine::Button* button = DifficultyButtons[index];
    // Buttons 2 and 3 start out locked; a toggle that reaches one while it is disabled must not
    // select it.
    if (index >= 2 && button && button->IsDisabled()) return;
    SelectedDifficulty = static_cast<Difficulty>(index);
    // Stored on the toggle, not on Play, so the choice remains even if the dialog is cancelled.
    Global::Meta().LastSelectedGameSettings.SetSelectedDifficulty(SelectedDifficulty);
    PlaySound(SelectedDifficulty == Difficulty::Insane ? SelectImpossibleSound : Sounds::MenuSelectOption);
    UpdateText();
}

void ModeSelectDialog::OnRelicToggled(int index, bool pressed) {
    if (_Restoring) return;
    if (pressed) {
        const std::string key = StartingRelics[index].first;
        SelectedRelic = RelicData::FromKey(key);
        Global::Meta().LastSelectedGameSettings.SetStartingRelic(key);
        PlaySound(Sounds::MenuSelectOption);
    }
    // Also runs on a release, which leaves SelectedRelic and the stored key alone and only
    // refreshes the text. That refresh also replaces a locked relic's hint if one was showing.
    UpdateText();
}

void ModeSelectDialog::OnRelicButtonInput(int index, Engine::InputEvent* event) {
    Engine::Button* button = RelicButtons[index];
    // Only disabled buttons are answered here; enabled ones report through OnRelicToggled.
    if (!event || !button || !button->IsDisabled() || _Closed || PlatformAPI::GetShouldIgnoreInputs()) return;
    bool press = false;
    // Only the pressing half of a click or touch counts, so the release does not rebuild the text
    // a second time. Other events count when they match ui_accept, which lets a focused locked
    // relic be asked about without a pointer.
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(event)) press = mouse->Pressed;
    else if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(event)) press = touch->Pressed;
    else press = Engine::InputMap::Get().EventIsActionPressed(*event, "ui_accept");
    // The hint is passed on and not kept: the next UpdateText without an argument shows the
    // selected relic again.
    if (press) UpdateText(LockedRelicText(StartingRelics[index].first));
}

std::string ModeSelectDialog::LockedRelicText(const std::string& key) {
    std::string text = LockedText;
    const std::string hint = RelicDb::GetRelicHint(key);
    if (!hint.empty()) text += "\n" + hint;
    // This relic also shows how far its unlock has come, out of the number of carriage keys that
    // are not merge-only. With 12 of 60 the text would end in the translated word followed by ":
    // 12 / 60".
    if (key == "right_hand")
        text += fmt::format("  {}: {} / {}", Tr("PROGRESS"), Global::Meta().GetRightHandManUnlockProgress(),
                            TrainDb::GetAllNonMergeOnlyCarriageKeys().size());
    return text;
}

std::string ModeSelectDialog::RateText(Difficulty difficulty) {
    return fmt::format("[color={}]{}[/color]", difficulty == Difficulty::Easy ? "#ffffff" : "#00ff00",
                       FastNumberFormat::format_float_with_separators(GameStats::GetGameDifficultyFactor(difficulty), 1, true));
}

std::string ModeSelectDialog::DifficultyDescription(Difficulty difficulty) {
    // Collects numbered translations, both ends included: lines("EASY", 1, 4) looks up
    // MODEDIALOG_DESC_EASY1 to MODEDIALOG_DESC_EASY4. Number 0 is the intro line and is fetched
    // separately.
    auto lines = [](const char* name, int first, int last) {
        std::vector<std::string> out;
        for (int i = first; i <= last; ++i) out.push_back(Tr(fmt::format("MODEDIALOG_DESC_{}{}", name, i)));
        return out;
    };
    switch (difficulty) {
    case Difficulty::Easy: return Bullets(Tr("MODEDIALOG_DESC_EASY0"), lines("EASY", 1, 4), "green");
    case Difficulty::Normal: return Bullets(Tr("MODEDIALOG_DESC_NORMAL0"), lines("NORMAL", 1, 4), nullptr);
    case Difficulty::Hard: {
        std::vector<std::string> bullets = lines("HARD", 1, 4);
        // The first bullet has a {scaling} placeholder, so the plain lookup is replaced by one
        // with the percentage filled in; the other three stay as they are.
        bullets[0] = Engine::TrFormat("MODEDIALOG_DESC_HARD1", {{"scaling", NumberFormat::FormatPercent(InitialScaling(Difficulty::Hard))}});
        return Bullets(Tr("MODEDIALOG_DESC_HARD0"), bullets, "#eda09a");
    }
    case Difficulty::Insane: {
        std::vector<std::string> bullets = lines("INSANE", 1, 2);
        bullets[0] =
            Engine::TrFormat("MODEDIALOG_DESC_INSANE1", {{"scaling", NumberFormat::FormatPercent(InitialScaling(Difficulty::Insane))}});
        // Text 3 is not a bullet: it follows the list as a line of its own, with the best time
        // after it. That is why only 1 and 2 are collected above.
        return Bullets(Tr("MODEDIALOG_DESC_INSANE0"), bullets, "#d11b1b") + "\n" + Tr("MODEDIALOG_DESC_INSANE3") + " " +
               NumberFormat::FormatTimestamp(Global::Meta().GetBestTimeImpossibleMode());
    }
    // A difficulty without a button, such as a stored 4, has no description.
    default: return {};
    }
}

// Rebuilds the three captions and the whole description from the current selection. A non-empty
// relic_override takes the place of the relic's description for this one call.
void ModeSelectDialog::UpdateText(const std::string& relic_override) {
    // The difficulty shown is the pressed button's; with none pressed (a stored Impossible), the
    // stored one.
    Difficulty shown = SelectedDifficulty;
    for (int i = 0; i < 4; ++i)
        if (DifficultyButtons[i] && DifficultyButtons[i]->IsPressed()) shown = static_cast<Difficulty>(i);
    const std::string modeName = Tr("MODEDIALOG_MODE_ENDLESS");
    const std::string difficultyWord = Tr("MODEDIALOG_DIFFICULTY_LABEL");
    const std::string difficultyName = DifficultyName(shown);
    const std::string relicWord = Tr("MODEDIALOG_RELIC_LABEL");
    std::string relicName = SelectedRelic ? SelectedRelic->DisplayName() : Tr("RELIC_NONE");
    if (ModeLabel) ModeLabel->SetText(fmt::format("{} - {}", Tr("MODEDIALOG_MODE_LABEL"), modeName));
    if (DifficultyLabel) DifficultyLabel->SetText(fmt::format("{} - {}", difficultyWord, difficultyName));
    // A relic with an empty display name leaves just the word, without a dangling dash.
    if (RelicLabel) RelicLabel->SetText(relicName.empty() ? relicWord : fmt::format("{} - {}", relicWord, relicName));
    std::string relicDescription = SelectedRelic ? SelectedRelic->GetFormattedDescription() : std::string();
    if (!relic_override.empty()) {
        relicName = "???";
        relicDescription = relic_override;
    }
    if (Description)
        Description->SetText(fmt::format("[u]{}[/u]\n{}\n\n[u]{} - {}[/u] ({}: {})\n{}\n\n[u]{} - {}[/u]\n{}", modeName,
                                         Tr("MODEDIALOG_DESC_ENDLESS"), difficultyWord, difficultyName, Tr("EXP_RATE"),
                                         RateText(shown), DifficultyDescription(SelectedDifficulty), relicWord, relicName,
                                         relicDescription));
    ScrollDescriptionLater();
}

void ModeSelectDialog::ScrollDescriptionLater() {
    // The scroll position is set a frame later, when the label has been laid out with its new text
    // and the scroll range fits it. As UpdateText ends here, every change of the text puts the
    // description back to the same position.
    Engine::CallNextFrame([self = Engine::WeakRef<ModeSelectDialog>(this)] {
        if (ModeSelectDialog* d = self.Get(); d && d->DescriptionScroll) d->DescriptionScroll->SetVScroll(DescriptionScrollTarget);
    });
}

void ModeSelectDialog::Play() {
    // Play can come from the button and from the pause_game key; the flag lets only the first of
    // them through, so Closed is emitted once per showing.
    if (_Closed) return;
    PlaySound(Sounds::StartGame);
    Finish(true);
}

// Ends the dialog without a run. Difficulty and relic were stored when they were toggled and are
// not put back.
void ModeSelectDialog::Cancel() {
    if (_Closed) return;
    PlaySound(Sounds::MenuCancelOption);
    Finish(false);
}

void ModeSelectDialog::Finish(bool game_started) {
    // Set before Closed is emitted, so a listener that calls Play or Cancel again gets no second
    // round.
    _Closed = true;
    Scroller.Stop();
    // Listeners run while the dialog is still visible and Game::IsDialogOpen is still set; the
    // flag is put back only once the dialog hides.
    Closed.Emit(game_started);
    Hide();
}

void ModeSelectDialog::Input(Engine::InputEvent& event) {
    if (_Closed || !IsVisibleInTree() || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel")) {
        // Marked as handled before closing, so that the same press does not also cancel something
        // behind the dialog.
        event.SetHandled();
        Cancel();
    } else if (map.EventIsActionPressed(event, "pause_game")) {
        // The device of this very press decides, also before the platform layer has seen it.
        PlatformAPI::HandleInput(event);
        const PlatformAPI* platform = PlatformAPI::Instance();
        // Only a controller starts the run with pause_game. From another device the event stays
        // unhandled and goes on to others.
        if (!platform || platform->GetCurrentInputDeviceType() != InputDeviceType::Controller) return;
        event.SetHandled();
        PlaySound(Sounds::MenuSelectOption);
        Play();
    }
}

void ModeSelectDialog::OnVisibilityChanged() {
    const bool visible = IsVisible();
    // Lets only real changes through. A repeated call while visible would save the flag this
    // dialog has set itself, and closing would then leave Game::IsDialogOpen true for good.
    if (visible == _WasVisible) return;
    _WasVisible = visible;
    if (!visible) {
        SetProcessInput(false);
        // Put back here and not in Finish, so hiding the dialog in any other way restores the flag
        // too.
        Game::IsDialogOpen = _SavedDialogOpen;
        return;
    }
    // Shown again after a close: the stored choices, fresh texts, Play focused, all silently.
    _SavedDialogOpen = Game::IsDialogOpen;
    // Has to follow the save above, or the value to return to would be lost.
    Game::IsDialogOpen = true;
    _Closed = false;
    SetProcessInput(true);
    // If SetUp has not run yet, it will load the choices and the texts itself; doing so here would
    // come before the unlock checks.
    if (!_SetUp) return;
    // Mutes PlaySound while the choices are reloaded and the focus moves, and is lifted again
    // before returning, so the player's next action is heard.
    _SuppressSounds = true;
    LoadStartingValues();
    UpdateText();
    if (PlayButton && !Engine::ControllerGlyphs::Get().IsTouchMode()) PlayButton->GrabFocus();
    _SuppressSounds = false;
}
