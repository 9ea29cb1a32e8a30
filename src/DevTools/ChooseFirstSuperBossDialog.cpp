// The developer first-boss dialog; see ChooseFirstSuperBossDialog.h.
#include "DevTools/ChooseFirstSuperBossDialog.h"

#include "Engine/Input/InputMap.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/FlowContainer.h"
#include "GameObjects/Creatures/CreatureData.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Rand.h"
#include "Global/SeenFile.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "Util/ToText.h"

namespace {
// Lets a developer pick which boss comes first in a run and turns the pick into a boss queue. The
// builder makes one toggle button per boss key and stores the key on it, and Ready reads the keys
// back, sets the visible texts and connects the signals. Toggling a button only records
// SelectedKey; the queue is built and handed to CreatureDb when Play is pressed. Play and Cancel
// both end in Close, which runs at most once and calls the finishing callback last.
const Log& Logger() {
    static const Log log("ChooseFirstSuperBossDialog");
    return log;
}

// Links builder and Ready: the key is stored under this name as a string, and a button without it
// is left unwired.
constexpr const char* BossKeyMeta = "boss_key";

std::unique_ptr<Engine::Node> BuildChooseFirstSuperBossDialog() {
    const bool phone = PlatformAPI::IsUsingPhone();
    const int font = phone ? 32 : 24;
    auto dialog = std::make_unique<ChooseFirstSuperBossDialog>();
    Engine::VBoxContainer* column = ModalPrompt::BuildFrame(*dialog);
    ModalPrompt::SetPanelMargin(*dialog, phone ? 28 : 24);
    column->AddThemeConstantOverride("separation", 16);
    ModalPrompt::SetTitle(*column, "Choose the first boss", phone ? 44 : 32);
    auto* flow = column->AddNew<Engine::HFlowContainer>("Bosses");
    flow->AddThemeConstantOverride("h_separation", 10);
    flow->AddThemeConstantOverride("v_separation", 10);
    flow->SetCustomMinimumSize({phone ? 760.0f : 900.0f, 0});
    // One shared group makes the toggles exclusive, so a single boss is chosen at a time.
    auto group = std::make_shared<Engine::ButtonGroup>();
    // The random choice comes first, followed by the bosses in table order.
    std::vector<std::string> keys{ChooseFirstSuperBossDialog::KeyRandom};
    for (const std::string& key : ChooseFirstSuperBossDialog::GetBossList()) keys.push_back(key);
    for (const std::string& key : keys) {
        // The raw key is only a first text; Ready replaces it with the display name.
        auto* button = flow->AddNew<Engine::Button>("Boss_" + key, key);
        button->SetMeta(BossKeyMeta, key);
        button->SetToggleMode(true);
        button->SetButtonGroup(group);
        button->SetFocusMode(Engine::FocusMode::All);
        button->SetCustomMinimumSize(phone ? Engine::Vector2{230, 84} : Engine::Vector2{210, 56});
        button->AddThemeFontSizeOverride("font_size", font);
    }
    auto* buttons = column->AddNew<Engine::HBoxContainer>("Buttons");
    buttons->AddThemeConstantOverride("separation", 24);
    buttons->SetHSizeFlags(Engine::SizeShrinkCenter);
    ModalPrompt::AddDialogButton(*buttons, "Cancel", "UI_BUTTON_CANCEL", phone);
    ModalPrompt::AddDialogButton(*buttons, "Play", "UI_BUTTON_PLAY", phone);
    return dialog;
}
} // namespace

ChooseFirstSuperBossDialog::ChooseFirstSuperBossDialog() : ModalPrompt("ChooseFirstSuperBossDialog") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetProcessMode(Engine::ProcessMode::Always);
}

void ChooseFirstSuperBossDialog::RegisterLayout() {
    Engine::LayoutRegistry::Get().Register(LayoutPath, BuildChooseFirstSuperBossDialog);
}

ChooseFirstSuperBossDialog* ChooseFirstSuperBossDialog::Show(std::function<void(const std::string&)> on_finished,
                                                             Engine::Node* parent) {
    // The last lambda captures on_finished by reference and moves it into the dialog, so it is
    // meant to run during Open and not be kept. When opening fails the reason is logged, and the
    // result has to be checked for null.
    ChooseFirstSuperBossDialog* dialog = Open<ChooseFirstSuperBossDialog>(
        LayoutPath, parent, [](const char* why) { Logger().Error("Cannot open the first-boss dialog: {}", why); },
        [&](ChooseFirstSuperBossDialog& d) { d._OnFinished = std::move(on_finished); });
    // Ready returns at once when the dialog is already wired, so this call can't connect the
    // signals twice.
    if (dialog) dialog->Ready();
    return dialog;
}

ChooseFirstSuperBossDialog* ChooseFirstSuperBossDialog::Show(std::function<void()> on_finished, Engine::Node* parent) {
    std::function<void(const std::string&)> adapted;
    // An empty callback must stay empty. Wrapped regardless, it would pass the check in Close and
    // then throw when called.
    if (on_finished) adapted = [on_finished = std::move(on_finished)](const std::string&) { on_finished(); };
    return Show(std::move(adapted), parent);
}

std::vector<std::string> ChooseFirstSuperBossDialog::GetBossList() {
    std::vector<std::string> keys;
    for (const CreatureData& row : CreatureDb::Rows())
        if (row.Type == CreatureType::Boss) keys.push_back(row.Key);
    return keys;
}

// Starts with the chosen boss and fills up to QueueLength entries by walking the list. The list is
// taken by value because it is shuffled here. With "a" chosen from {a, b, c}, entry 1 skips "a" as
// a repeat and takes "b", entry 2 takes "c", and then the list is shuffled for the next pass. An
// empty list gives a queue holding just the chosen key.
std::vector<std::string> ChooseFirstSuperBossDialog::BuildBossQueue(const std::string& chosen, std::vector<std::string> bosses) {
    std::vector<std::string> queue{chosen};
    if (bosses.empty()) return queue;
    std::size_t cursor = 0;
    const auto advance = [&] {
        // The first pass keeps the order given; each time the cursor runs off the end, the list is
        // shuffled and read from the start.
        if (++cursor < bosses.size()) return;
        cursor = 0;
        Rand::ShufflePackedStringArray(bosses);
    };
    for (std::size_t entry = 1; entry < QueueLength; ++entry) {
        const auto unfit = [&](const std::string& key) {
            // Two rules: no boss directly follows itself, and the splitter is not put in the last
            // place. With a single boss the search below is skipped, so that boss repeats.
            return key == queue.back() || (key == "splitter" && entry == QueueLength - 1);
        };
        std::string key = bosses[cursor];
        // Once every key was tried, the cursor's key is taken: a list with no fitting key (two
        // bosses, one of them the splitter, for the last entry) would turn here for ever.
        for (std::size_t tried = 1; unfit(key) && bosses.size() > 1 && tried < bosses.size(); ++tried) {
            advance();
            key = bosses[cursor];
        }
        queue.push_back(key);
        advance();
    }
    return queue;
}

void ChooseFirstSuperBossDialog::Ready() {
    if (_Wired) return;
    _Wired = true;
    SetProcessInput(true);
    if (auto* flow = GetNode<Engine::Node>("Center/Panel/Column/Bosses")) {
        for (Engine::Node* child : flow->GetChildren()) {
            auto* button = dynamic_cast<Engine::Button*>(child);
            if (!button) continue;
            const Engine::Variant meta = button->GetMeta(BossKeyMeta);
            // The pointer refers into the local meta, which ends with this loop turn. The Toggled
            // handler therefore captures its own copy of the key.
            const std::string* key = std::get_if<std::string>(&meta);
            if (!key) continue;
            BossButtons.push_back(button);
            const bool random = *key == KeyRandom;
            // A key without a row in the creature table is shown as it stands.
            button->SetText(random ? "Random" : Engine::Tr(CreatureDb::Find(*key) ? CreatureDb::Find(*key)->DisplayName : *key));
            // The two hidden bosses stay unknown until the player has met them.
            if ((*key == "paladin" || *key == "channeler") && !Global::Seen().IsBossSeen(*key)) button->SetText("???");
            // Pressed without the signal, so opening the dialog neither plays the select sound nor
            // writes SelectedKey.
            if (random) button->SetPressedNoSignal(true);
            button->Toggled.Connect(this, [this, key = *key](bool on) {
                // Choosing a boss also releases the button that was down. Only the press counts;
                // otherwise the released button could put its old key back.
                if (!on) return;
                SelectedKey = key;
                ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
            });
            button->FocusEntered.Connect(this, [] { ButtonSounds::PlayUISound(Sounds::MenuChangeOption); });
        }
    }
    CancelButton = GetNode<Engine::Button>("Center/Panel/Column/Buttons/Cancel");
    PlayButton = GetNode<Engine::Button>("Center/Panel/Column/Buttons/Play");
    if (CancelButton) CancelButton->Pressed.Connect(this, [this] { Cancel(); });
    if (PlayButton) {
        PlayButton->Pressed.Connect(this, [this] { Play(); });
        // Focus starts on Play, so a keyboard or controller player can confirm straight away.
        PlayButton->CallDeferredGrabFocus();
    }
}

// The pause action confirms and the cancel action closes. Pause is tested first, so an event bound
// to both plays. The event is marked handled before acting, so that others checking the flag leave
// it alone.
void ChooseFirstSuperBossDialog::Input(Engine::InputEvent& event) {
    if (_Closed || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "pause_game", false, true)) {
        event.SetHandled();
        Play();
    } else if (map.EventIsActionPressed(event, "ui_cancel", false, true)) {
        event.SetHandled();
        Cancel();
    }
}

void ChooseFirstSuperBossDialog::Play() {
    if (_Closed) return;
    ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
    // With the random choice no queue is set, and whatever CreatureDb holds stays in place.
    if (SelectedKey != KeyRandom) {
        const std::vector<std::string> bosses = GetBossList();
        if (bosses.empty()) {
            // Without any bosses the error is logged, but the dialog still reports the selection
            // and closes.
            Logger().Error("Play: no boss kinds to build a queue from");
        } else {
            std::vector<std::string> queue = BuildBossQueue(SelectedKey, bosses);
            Logger().Info("Created boss queue for 12 bosses: {}", ToText(queue));
            CreatureDb::SetBossQueue(1, std::move(queue));
        }
    }
    // Emitted after the queue is set, so listeners can already rely on it.
    Selected.Emit(SelectedKey);
    Close();
}

// Leaves the boss queue untouched. The callback in Close runs here as well, with the current
// SelectedKey; the Canceled signal is what tells the two endings apart.
void ChooseFirstSuperBossDialog::Cancel() {
    if (_Closed) return;
    ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
    Canceled.Emit();
    Close();
}

void ChooseFirstSuperBossDialog::Close() {
    if (_Closed) return;
    // Set before anything is emitted, so a handler that calls Play, Cancel or Close again returns
    // at once.
    _Closed = true;
    Hide();
    SetProcessInput(false);
    // Puts back the saved value instead of false, so a dialog opened over another one does not
    // clear the flag for the one below.
    Game::IsDialogOpen = _SavedDialogOpen;
    // The deletion is queued, not immediate, which keeps the members usable for the signal and the
    // callback that follow.
    QueueFree();
    Closed.Emit();
    if (_OnFinished) _OnFinished(SelectedKey);
}
