// The records screen; see RecordsScreen.h.
#include "UI/Scenes/RecordsScreen.h"

#include <fmt/format.h>

#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TabBar.h"
#include "Engine/UI/TabContainer.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Scenes/ScreenFrame.h"
#include "Util/NumberFormat.h"

namespace {
using Difficulty = Global::Difficulty;

// Best walks this list from the easiest to the hardest, and its tie rule rests on that order; a
// difficulty missing here would never be considered.
constexpr std::array<Difficulty, 5> Order = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard, Difficulty::Insane,
                                             Difficulty::Impossible};
// Paired by index with RecordsScreen::ValueLabels: index 2, for instance, puts RECORDS_BEST_TIME
// beside the BestTime label. A change of order or length in one list has to be made in the other.
constexpr std::array<const char*, 8> Captions = {"RECORDS_TOTAL_KILLS",   "RECORDS_TOTAL_GOLD",   "RECORDS_BEST_TIME",
                                                 "RECORDS_HIGHEST_SCORE", "RECORDS_HIGHEST_KILLS", "RECORDS_HIGHEST_GOLD",
                                                 "RECORDS_HIGHEST_EXP",   "RECORDS_HIGHEST_TICKETS"};

// The best value of one record over the difficulties, a tie keeping the lower difficulty.
template <class T, class Get>
std::pair<T, Difficulty> Best(const MetaData& meta, Get get) {
    // Starts at the type's zero and gives way only to a strictly greater value. With Easy 40,
    // Normal 70 and Hard 70 the result is 70 at Normal. With no record above zero it is zero at
    // Easy, so callers check the value before they name the difficulty.
    T best{};
    Difficulty at = Difficulty::Easy;
    for (Difficulty d : Order) {
        const auto found = meta.Records().find(d);
        // A difficulty without an entry in the profile is passed over, not counted as a zero.
        if (found == meta.Records().end()) continue;
        const T value = get(found->second);
        if (value > best) {
            best = value;
            at = d;
        }
    }
    return {best, at};
}

std::string Named(const std::string& value, Difficulty difficulty) {
    return fmt::format("{} ({})", value, Global::DifficultyToString(difficulty));
}

// A value not above zero is shown as a bare 0, because the Easy that Best returns in that case is
// only its starting value and not a record made on Easy.
std::string LargeRecord(const std::pair<LargeNumber, Difficulty>& best) {
    if (best.first <= LargeNumber()) return NumberFormat::Format(0.0);
    return Named(best.first.to_scientific_notation(10), best.second);
}

// The node names are a contract: Ready and GetValueLabel find the nodes by paths such as
// "Center/Panel/Column/Tabs/Overall/BestTime", whose first three parts come from ScreenFrame.
// Rename one here and the lookup there has to follow.
std::unique_ptr<Engine::Node> BuildScreen() {
    const bool phone = PlatformAPI::IsUsingPhone();
    const int font = phone ? 36 : 26;
    auto screen = std::make_unique<RecordsScreen>();
    auto* column = ScreenFrame::AddWithTitle(*screen, "RECORDS_TITLE");
    auto* hints = column->AddNew<Engine::HBoxContainer>("TabSwitchHints");
    hints->SetAlignment(Engine::BoxAlignment::Center);
    hints->AddThemeConstantOverride("separation", 16);
    hints->AddChild(std::make_unique<HotkeyGlyph>("Previous", "switch_tab_left", phone ? 40.0f : 30.0f));
    hints->AddChild(std::make_unique<HotkeyGlyph>("Next", "switch_tab_right", phone ? 40.0f : 30.0f));
    auto* tabs = column->AddNew<Engine::TabContainer>("Tabs");
    tabs->AddThemeFontSizeOverride("font_size", font);
    if (Engine::TabBar* bar = tabs->GetTabBar()) bar->AddThemeFontSizeOverride("font_size", font);
    // Added first so that it takes tab index 0, which TabOverall and TabNames expect.
    auto* overall = tabs->AddNew<Engine::GridContainer>("Overall");
    // With two columns, the caption and the value added in turn by the loop below fill one row
    // each time round.
    overall->SetColumns(2);
    overall->AddThemeConstantOverride("h_separation", phone ? 48 : 64);
    overall->AddThemeConstantOverride("v_separation", phone ? 10 : 14);
    for (std::size_t i = 0; i < Captions.size(); ++i) {
        auto* caption = overall->AddNew<Engine::Label>(std::string(RecordsScreen::ValueLabels[i]) + "Caption", Captions[i]);
        caption->SetFontSize(font);
        auto* value = overall->AddNew<Engine::Label>(RecordsScreen::ValueLabels[i]);
        // The label receives finished figures from OverallTexts, not translation keys.
        value->SetAutoTranslate(false);
        value->SetFontSize(font);
        value->SetHorizontalAlignment(Engine::HorizontalAlignment::Right);
        value->SetCustomMinimumSize({phone ? 560.0f : 460.0f, 0});
    }
    // These follow Overall and so take indices 1 to 3, in the order TabNames gives their titles
    // and Ready hides them.
    for (const char* name : {"Easy", "Normal", "Hard"}) tabs->AddNew<Engine::VBoxContainer>(name);
    auto* close = column->AddNew<Engine::Button>("CloseButton", "UI_BUTTON_CLOSE");
    close->SetFocusMode(Engine::FocusMode::All);
    close->SetCustomMinimumSize(phone ? Engine::Vector2{320, 96} : Engine::Vector2{240, 64});
    close->AddThemeFontSizeOverride("font_size", phone ? 40 : 28);
    close->SetHSizeFlags(Engine::SizeShrinkCenter);
    return screen;
}
CLATTERMOOR_REGISTER_LAYOUT(RecordsScreen::RecordsScreenSceneResourcePath, BuildScreen);

} // namespace

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid.
const std::map<Difficulty, int>& RecordsScreen::DifficultyTabs() {
    static const std::map<Difficulty, int> tabs = {
        {Difficulty::Easy, 1}, {Difficulty::Normal, 2}, {Difficulty::Hard, 3}, {Difficulty::Insane, 4}, {Difficulty::Impossible, 5}};
    return tabs;
}

const std::map<int, const char*>& RecordsScreen::TabNames() {
    static const std::map<int, const char*> names = {{0, "RECORDS_TAB_OVERALL"},          {1, "MODEDIALOG_DIFFICULTY_EASY"},
                                                     {2, "MODEDIALOG_DIFFICULTY_NORMAL"}, {3, "MODEDIALOG_DIFFICULTY_HARD"},
                                                     {4, "MODEDIALOG_DIFFICULTY_INSANE"}, {5, "MODEDIALOG_DIFFICULTY_IMPOSSIBLE"}};
    return names;
}

RecordsScreen::RecordsScreen() : Engine::Control("RecordsScreen") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetZIndex(Global::Z_UIControl);
    SetProcessMode(Engine::ProcessMode::Always);
}

Engine::Label* RecordsScreen::GetValueLabel(const std::string& name) const {
    return GetNode<Engine::Label>("Center/Panel/Column/Tabs/Overall/" + name, true);
}

// Finds the nodes, sets up the tabs, fills the figures and takes the focus last. _SoundSuppresed
// is still true while the focus is taken, so opening the screen plays no focus sound.
void RecordsScreen::Ready() {
    Tabs = GetNode<Engine::TabContainer>("Center/Panel/Column/Tabs", true);
    CloseButton = GetNode<Engine::Button>("Center/Panel/Column/CloseButton", true);
    SetProcessInput(true);
    // 1. Titles; the difficulty tabs are hidden and disabled, Overall alone shows.
    if (Tabs) {
        const bool insane = Global::Meta().IsFeatureUnlocked(MetaData::Feature_Insane);
        for (int i = 0; i < Tabs->GetTabCount(); ++i) {
            const auto name = TabNames().find(i);
            // A tab index without an entry in TabNames keeps the title it already has.
            if (name == TabNames().end()) continue;
            const bool hidden = std::string_view(name->second) == "MODEDIALOG_DIFFICULTY_HARD" && !insane;
            Tabs->SetTabTitle(i, hidden ? std::string("???") : Engine::Tr(name->second));
        }
        // Starts at 1 to leave Overall alone, and also stops at the tab count so that a layout
        // with fewer tabs is not indexed past its end.
        for (int i = 1; i <= 3 && i < Tabs->GetTabCount(); ++i) {
            Tabs->SetTabDisabled(i, true);
            Tabs->SetTabHidden(i, true);
        }
        if (Engine::TabBar* bar = Tabs->GetTabBar()) bar->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    }
    // 2. The figures.
    FillOverall();
    // 3. The first focus, silently.
    if (CloseButton) {
        // Connected before GrabFocus below, which is why the handler has to test the flag.
        CloseButton->FocusEntered.Connect(this, [this] {
            if (!_SoundSuppresed) ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
        });
        CloseButton->Pressed.Connect(this, [this] { Close(); });
        CloseButton->GrabFocus();
    }
    // From here on, focus coming back to the button is heard.
    _SoundSuppresed = false;
}

// Takes the profile as a parameter and touches no node, so it works without a screen. The keys
// must equal the names in ValueLabels, since FillOverall looks each label up by its key and passes
// over one it can't find.
std::map<std::string, std::string> RecordsScreen::OverallTexts(const MetaData& meta) {
    using Set = MetaData::RecordSet;
    std::map<std::string, std::string> out;
    out["TotalKills"] = NumberFormat::FormatLargeNumber(meta.GetTotalCreaturesKilled());
    out["TotalGold"] = meta.GetTotalGoldCollected().to_scientific_notation(10);
    const auto time = Best<double>(meta, [](const Set& s) { return s.BestTime; });
    // Best starts at 0.0 and only goes up, so a profile without a time is formatted as zero. The
    // difficulty that Best returns is not shown for this record.
    out["BestTime"] = NumberFormat::FormatTimestamp(time.first > 0.0 ? time.first : 0.0);
    out["HighestScore"] = LargeRecord(Best<LargeNumber>(meta, [](const Set& s) { return s.HighestScore; }));
    const auto kills = Best<std::int64_t>(meta, [](const Set& s) { return s.HighestKills; });
    // The difficulty is named only for a count above zero, as in LargeRecord. The cast to double
    // is exact for counts up to 2^53.
    out["HighestKills"] = kills.first > 0 ? Named(NumberFormat::FormatNumberWithSeparators(static_cast<double>(kills.first), false), kills.second)
                                          : NumberFormat::Format(0.0);
    out["HighestGold"] = LargeRecord(Best<LargeNumber>(meta, [](const Set& s) { return s.HighestGoldCollected; }));
    out["HighestExp"] = NumberFormat::FormatNumberWithSeparators(static_cast<double>(meta.GetHighestEXPEarned()), false);
    out["HighestTickets"] = NumberFormat::FormatNumberWithSeparators(static_cast<double>(meta.GetHighestTicketsEarned()), false);
    return out;
}

void RecordsScreen::FillOverall() {
    for (const auto& [name, text] : OverallTexts(Global::Meta()))
        if (Engine::Label* label = GetValueLabel(name)) label->SetText(text);
}

// The steps skip hidden and disabled tabs and never wrap: with Overall alone they do nothing.
void RecordsScreen::SwitchTabLeft() {
    // The sound depends on the result of SelectPrevious, so a step that finds no tab to go to
    // stays silent.
    if (Tabs && Tabs->GetCurrentTab() > 0 && Tabs->SelectPrevious()) ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
}

void RecordsScreen::SwitchTabRight() {
    if (Tabs && Tabs->SelectNext()) ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
}

void RecordsScreen::Close() {
    // The button and "ui_cancel" both lead here; the flag lets only the first call through, so
    // Closed is emitted once.
    if (_Closed) return;
    _Closed = true;
    ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
    // Uses up the press that closed the screen, so that it does not go on to the controls behind
    // it.
    if (Engine::Gui* gui = GetGui()) gui->AcceptCurrentEvent();
    Hide();
    SetProcessInput(false);
    // The free is only queued, so the object still exists when Closed is emitted as the last step.
    QueueFree();
    Closed.Emit();
}

void RecordsScreen::Input(Engine::InputEvent& event) {
    // Leaves alone events that something else has handled, and everything that arrives while the
    // screen is closed, hidden or told to ignore input.
    if (_Closed || event.IsHandled() || !IsVisibleInTree() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel")) {
        event.SetHandled();
        Close();
    } else if (map.EventIsActionPressed(event, "switch_tab_left")) {
        // The event is taken even when there is no tab to switch to, so the key does nothing
        // elsewhere while this screen is open.
        event.SetHandled();
        SwitchTabLeft();
    } else if (map.EventIsActionPressed(event, "switch_tab_right")) {
        event.SetHandled();
        SwitchTabRight();
    }
}
