// The collections hub; see CollectionsScreen.h.
#include "UI/Scenes/CollectionsScreen.h"

#include <fmt/format.h>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Global/UISFXPlayer.h"
#include "UI/Scenes/AchievementsScreen.h"
#include "UI/Scenes/BoonsScreen.h"
#include "UI/Scenes/CarriagesScreen.h"
#include "UI/Scenes/RecordsScreen.h"
#include "UI/Scenes/RelicsScreen.h"
#include "UI/Scenes/ScreenFrame.h"
#include "UI/Scenes/UnlocksScreen.h"
#include "Util/FastNumberFormat.h"

namespace {
using Engine::Tr;

// Builds the collections hub and switches between it and its child screens. Ready finds the nodes,
// starts loading the child layouts, fills in the figures, sets the first focus and wires the
// buttons. Most Show methods create a screen and pass it to OpenChild, which adds it beside the
// hub and suspends the hub; the child's Closed signal leads to OnChildClosed, which brings the hub
// back with the focus on the button that opened it. Carriages follow the same path with their own
// callback, and achievements may go to the platform instead. _Child refers weakly to the open
// screen, and _SuppressSounds mutes focus moves made by code.
const Log& Logger() {
    static const Log log("CollectionsScreen");
    return log;
}

// One cache for the whole process, created on first use. It outlives the hub, so opening the hub
// again finds the layout ready.
std::shared_ptr<Engine::Layout>& BoonsLayoutCache() {
    static std::shared_ptr<Engine::Layout> cache;
    return cache;
}

// Pairs of node name and translation key, in screen order. The grid has two columns, so the
// entries fill three rows and "CarriagesButton" starts the second. Ready looks the buttons up by
// these names, and RowButtons lists them in the same order.
constexpr std::array<std::pair<const char*, const char*>, 6> RowButtonNames = {
    std::pair{"BoonsButton", "COLLECTIONS_BOONS"},         std::pair{"RelicsButton", "COLLECTIONS_RELICS"},
    std::pair{"CarriagesButton", "COLLECTIONS_CARRIAGES"}, std::pair{"RecordsButton", "COLLECTIONS_RECORDS"},
    std::pair{"AchievementsButton", "COLLECTIONS_ACHIEVEMENTS"}, std::pair{"UnlocksButton", "COLLECTIONS_UNLOCKS"}};

// Ready relies on the names and nesting made here: the column's nodes are found under
// "Center/Panel/Column", and the three sound players directly under the screen.
std::unique_ptr<Engine::Node> BuildScreen() {
    const bool phone = PlatformAPI::IsUsingPhone();
    auto screen = std::make_unique<CollectionsScreen>();
    auto* column = ScreenFrame::AddWithTitle(*screen, "COLLECTIONS_TITLE");
    column->AddThemeConstantOverride("separation", phone ? 18 : 20);
    auto* level = column->AddNew<Engine::Label>("LevelLabel");
    // Update sets text that LevelLine has already translated and formatted.
    level->SetAutoTranslate(false);
    level->SetFontSize(phone ? 40 : 30);
    level->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    auto* bar = column->AddNew<Engine::ProgressBar>("ExpBar");
    // ProgressText shows the exact figures in place of the percentage.
    bar->SetShowPercentage(false);
    bar->SetCustomMinimumSize({phone ? 1000.0f : 820.0f, phone ? 56.0f : 40.0f});
    bar->SetMouseFilter(Engine::MouseFilter::Pass);
    auto* progress = bar->AddNew<Engine::Label>("ProgressText");
    progress->SetAutoTranslate(false);
    progress->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    progress->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    progress->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    progress->SetFontSize(phone ? 34 : 24);
    progress->SetOutline(3, Engine::Color(0, 0, 0, 0.8f));
    // The label covers the entire bar, so it must let the mouse through; otherwise the bar's
    // MouseEntered and MouseExited, which show and hide this text, would not follow the pointer.
    progress->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* grid = column->AddNew<Engine::GridContainer>("Buttons");
    grid->SetColumns(2);
    grid->SetHSizeFlags(Engine::SizeShrinkCenter);
    grid->AddThemeConstantOverride("h_separation", 24);
    grid->AddThemeConstantOverride("v_separation", phone ? 16 : 18);
    for (const auto& [name, text] : RowButtonNames) {
        auto* button = grid->AddNew<Engine::Button>(name, text);
        button->SetFocusMode(Engine::FocusMode::All);
        button->SetCustomMinimumSize(phone ? Engine::Vector2{480, 100} : Engine::Vector2{380, 76});
        button->AddThemeFontSizeOverride("font_size", phone ? 40 : 30);
    }
    auto* close = column->AddNew<Engine::Button>("CloseButton", "UI_BUTTON_CLOSE");
    close->SetFocusMode(Engine::FocusMode::All);
    close->SetCustomMinimumSize(phone ? Engine::Vector2{320, 96} : Engine::Vector2{240, 64});
    close->AddThemeFontSizeOverride("font_size", phone ? 40 : 28);
    close->SetHSizeFlags(Engine::SizeShrinkCenter);
    // These names are the ones Ready looks up; each player gets its stream here, so a sound needs
    // no loading when it is played.
    for (const auto& [name, path] : {std::pair{"FocusSound", Sounds::MenuChangeOption}, std::pair{"SelectSound", Sounds::MenuSelectOption},
                                     std::pair{"CancelSound", Sounds::MenuCancelOption}}) {
        auto* player = screen->AddNew<UISFXPlayer>(name);
        player->SetStream(Global::Resources().GetAs<Engine::AudioStream>(path));
    }
    return screen;
}
CLATTERMOOR_REGISTER_LAYOUT(CollectionsScreen::LayoutPath, BuildScreen);

// Reads the disabled state once, so it must be called again after each SetDisabled, as Update
// does. Null is accepted.
void SetPointer(Engine::Button* button) {
    if (button) button->SetDefaultCursorShape(button->IsDisabled() ? Engine::CursorShape::Arrow : Engine::CursorShape::PointingHand);
}

} // namespace

// Covers the full screen and stops the mouse, so clicks beside the panel do not reach what lies
// beneath.
CollectionsScreen::CollectionsScreen() : Engine::Control("CollectionsScreen") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetZIndex(Global::Z_UIControl);
    SetProcessMode(Engine::ProcessMode::Always);
}

CollectionsScreen::~CollectionsScreen() = default;

// Logs and returns null when the layout is missing or cannot be instantiated, so the caller must
// check the result.
std::unique_ptr<CollectionsScreen> CollectionsScreen::CreateScreen() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<CollectionsScreen> screen = layout ? layout->InstantiateAs<CollectionsScreen>() : nullptr;
    if (!screen) Logger().Error("Failed to build the collections screen from '{}'", LayoutPath);
    return screen;
}

// Loads on the spot if the streaming started by Ready has not delivered yet. A failed load leaves
// the cache empty, so the next call tries again.
std::shared_ptr<Engine::Layout> CollectionsScreen::BoonsLayout() {
    std::shared_ptr<Engine::Layout>& cache = BoonsLayoutCache();
    if (!cache) cache = Global::Resources().GetAs<Engine::Layout>(BoonsScreenSceneResourcePath);
    return cache;
}

// Drops only the cache's own share; a caller still holding the layout keeps it alive. A stream
// request still under way may fill the cache again afterwards.
void CollectionsScreen::ClearBoonsLayoutCache() { BoonsLayoutCache().reset(); }

// The order decides which button Ready focuses first. Entries can be null, so callers test each
// one.
std::array<Engine::Button*, 6> CollectionsScreen::RowButtons() const {
    return {BoonsButton, RelicsButton, CarriagesButton, RecordsButton, AchievementsButton, UnlocksButton};
}

void CollectionsScreen::Ready() {
    const std::string column = "Center/Panel/Column/";
    LevelLabel = GetNode<Engine::Label>(column + "LevelLabel", true);
    ExpBar = GetNode<Engine::ProgressBar>(column + "ExpBar", true);
    ProgressText = GetNode<Engine::Label>(column + "ExpBar/ProgressText", true);
    BoonsButton = GetNode<Engine::Button>(column + "Buttons/BoonsButton", true);
    RelicsButton = GetNode<Engine::Button>(column + "Buttons/RelicsButton", true);
    CarriagesButton = GetNode<Engine::Button>(column + "Buttons/CarriagesButton", true);
    RecordsButton = GetNode<Engine::Button>(column + "Buttons/RecordsButton", true);
    AchievementsButton = GetNode<Engine::Button>(column + "Buttons/AchievementsButton", true);
    UnlocksButton = GetNode<Engine::Button>(column + "Buttons/UnlocksButton", true);
    CloseButton = GetNode<Engine::Button>(column + "CloseButton", true);
    FocusSound = GetNode<UISFXPlayer>("FocusSound", true);
    SelectSound = GetNode<UISFXPlayer>("SelectSound", true);
    CancelSound = GetNode<UISFXPlayer>("CancelSound", true);
    SetProcessInput(true);

    // 1. The child layouts, ahead of their first use.
    if (!BoonsLayoutCache())
        Global::Resources().Stream(BoonsScreenSceneResourcePath, [](const Engine::ResourcePtr& res) {
            // Captures nothing from the hub, so it may run after the hub is gone. A layout that
            // BoonsLayout loaded in the meantime is kept, and a resource of another type is
            // ignored.
            if (auto layout = std::dynamic_pointer_cast<Engine::Layout>(res); layout && !BoonsLayoutCache()) BoonsLayoutCache() = layout;
        });
    Global::Resources().BackgroundLoad(std::vector<std::string>{RelicsScreen::RelicsScreenSceneResourcePath, AchievementsScreen::LayoutPath,
                                                                RecordsScreen::RecordsScreenSceneResourcePath, CarriagesScreen::LayoutPath,
                                                                UnlocksScreen::LayoutPath});
    // 2. The texts and buttons.
    Update();
    // 3. The first focus, before the sounds are wired, so that opening is silent.
    if (!Engine::ControllerGlyphs::Get().IsTouchMode()) {
        // Close is the fallback when no row button can be used. Update has already set the
        // disabled states, so while boons are locked the loop passes over BoonsButton and settles
        // on RelicsButton.
        Engine::Button* first = CloseButton;
        for (Engine::Button* b : RowButtons())
            if (b && !b->IsDisabled()) {
                first = b;
                break;
            }
        if (first) first->GrabFocus();
    }
    // 4. The hub's own sounds.
    auto focusSound = [this] {
        // The flag is read when the sound is due, not when the handler is connected, so
        // FocusSilently and ShowCarriages can mute it at any time.
        if (!_SuppressSounds && FocusSound) FocusSound->Play();
    };
    auto selectSound = [this] {
        if (!_SuppressSounds && SelectSound) SelectSound->Play();
    };
    for (Engine::Button* b : RowButtons())
        if (b) {
            b->FocusEntered.Connect(this, focusSound);
            b->Pressed.Connect(this, selectSound);
        }
    if (CloseButton) {
        CloseButton->FocusEntered.Connect(this, focusSound);
        // Close plays the cancel sound itself, so the select sound is not connected here.
        CloseButton->Pressed.Connect(this, [this] { Close(); });
    }
    if (BoonsButton) BoonsButton->Pressed.Connect(this, [this] { ShowBoons(); });
    if (RelicsButton) RelicsButton->Pressed.Connect(this, [this] { ShowRelics(); });
    if (CarriagesButton) CarriagesButton->Pressed.Connect(this, [this] { ShowCarriages(); });
    if (RecordsButton) RecordsButton->Pressed.Connect(this, [this] { ShowRecords(); });
    if (AchievementsButton) AchievementsButton->Pressed.Connect(this, [this] { ShowAchievements(); });
    if (UnlocksButton) UnlocksButton->Pressed.Connect(this, [this] { ShowUnlocks(); });
    // The figures show under the pointer; they stay up until it first leaves the bar.
    if (ExpBar && ProgressText) {
        ExpBar->MouseEntered.Connect(this, [this] { ProgressText->Show(); });
        ExpBar->MouseExited.Connect(this, [this] { ProgressText->Hide(); });
    }
}

// Puts the translated captions and both numbers on one line; the wide gap is part of the format
// string, so a translation cannot change it.
std::string CollectionsScreen::LevelLine(std::int64_t level, std::int64_t exp) {
    return fmt::format("{} {}        {} {}", Tr("UI_LEVEL"), FastNumberFormat::format_int_with_separators(level), Tr("UI_TOTAL_EXP"),
                       FastNumberFormat::format_int_with_separators(exp));
}

// Can be run again whenever the player's data changes, as it reads everything afresh from MetaData
// and tolerates missing nodes.
void CollectionsScreen::Update() {
    const MetaData& meta = Global::Meta();
    if (BoonsButton) BoonsButton->SetDisabled(!meta.IsBoonsMenuUnlocked());
    // Must follow the SetDisabled above, because the cursor shape is chosen from the disabled
    // state.
    for (Engine::Button* b : RowButtons()) SetPointer(b);
    if (LevelLabel) LevelLabel->SetText(LevelLine(MetaData::GetLevelFromExp(meta.GetEXP()), meta.GetEXP()));
    // Progress counts within the current level, unlike the total in the level line. With progress
    // 250 and span 400 the bar runs from 0 to 400, stands at 250 and reads "250 / 400".
    const auto [progress, span] = meta.GetCurrentLevelProgress();
    if (ExpBar) {
        ExpBar->SetMin(0);
        ExpBar->SetMax(static_cast<double>(span));
        ExpBar->SetValue(static_cast<double>(progress));
    }
    if (ProgressText)
        ProgressText->SetText(fmt::format("{} / {}", FastNumberFormat::format_int_with_separators(progress),
                                          FastNumberFormat::format_int_with_separators(span)));
}

// Switches off input as well as hiding, so a "ui_cancel" meant for the child does not close the
// hub too.
void CollectionsScreen::Suspend() {
    Hide();
    SetProcessInput(false);
    SetProcess(false);
}

// Does not show the hub: a caller that undoes Suspend must call Show as well.
void CollectionsScreen::Resume() {
    SetProcessInput(true);
    SetProcess(true);
}

// Mutes the focus sound just for the GrabFocus call. The flag ends up false whatever it was
// before, so this also lifts a mute set elsewhere. In touch mode, or with a null button, no focus
// is moved.
void CollectionsScreen::FocusSilently(Engine::Button* button) {
    _SuppressSounds = true;
    if (button && !Engine::ControllerGlyphs::Get().IsTouchMode()) button->GrabFocus();
    _SuppressSounds = false;
}

// `closed` must be the signal of `child` itself, or null when the child could not be made. On an
// error the hub has not been suspended yet and stays usable, and the child is destroyed with its
// pointer. `opener` is the button to focus on return.
void CollectionsScreen::OpenChild(std::unique_ptr<Engine::Control> child, Engine::Signal<>* closed, Engine::Button* opener) {
    // The child becomes a sibling of the hub, not its child, because Suspend hides the hub and
    // everything under it.
    Engine::Node* layer = GetParent();
    if (!child || !closed || !layer) {
        Logger().Error("Cannot open the collection screen of '{}'", opener ? opener->GetName() : std::string("?"));
        return;
    }
    Engine::WeakRef<Engine::Button> ref(opener);
    closed->Connect(this, [this, ref] { OnChildClosed(ref.Get()); });
    // Taken before the move below empties `child`.
    _Child = Engine::WeakRef<Engine::Control>(child.get());
    layer->AddChild(std::move(child));
    Suspend();
}

// `opener` is null if the button no longer exists; the hub then comes back without moving the
// focus.
void CollectionsScreen::OnChildClosed(Engine::Button* opener) {
    if (Engine::Control* child = _Child.Get()) child->QueueFree();
    _Child.Reset();
    Show();
    FocusSilently(opener);
    Resume();
}

void CollectionsScreen::ShowBoons() {
    std::shared_ptr<Engine::Layout> layout = BoonsLayout();
    std::unique_ptr<BoonsScreen> screen = layout ? layout->InstantiateAs<BoonsScreen>() : nullptr;
    // The address is taken before the move. It stays valid afterwards because moving the
    // unique_ptr hands over ownership and leaves the screen object in place. The other Show
    // methods rely on the same order.
    Engine::Signal<>* closed = screen ? &screen->Closed : nullptr;
    OpenChild(std::move(screen), closed, BoonsButton);
}

void CollectionsScreen::ShowRelics() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(RelicsScreen::RelicsScreenSceneResourcePath);
    std::unique_ptr<RelicsScreen> screen = layout ? layout->InstantiateAs<RelicsScreen>() : nullptr;
    Engine::Signal<>* closed = screen ? &screen->Closed : nullptr;
    OpenChild(std::move(screen), closed, RelicsButton);
}

void CollectionsScreen::ShowRecords() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(RecordsScreen::RecordsScreenSceneResourcePath);
    std::unique_ptr<RecordsScreen> screen = layout ? layout->InstantiateAs<RecordsScreen>() : nullptr;
    Engine::Signal<>* closed = screen ? &screen->Closed : nullptr;
    OpenChild(std::move(screen), closed, RecordsButton);
}

void CollectionsScreen::ShowUnlocks() {
    std::unique_ptr<UnlocksScreen> screen = UnlocksScreen::CreateScreen();
    Engine::Signal<>* closed = screen ? &screen->Closed : nullptr;
    OpenChild(std::move(screen), closed, UnlocksButton);
}

void CollectionsScreen::ShowAchievements() {
    // With the platform's own screen the hub is neither suspended nor hidden, and _Child stays as
    // it is, since no Closed signal would bring the hub back.
    if (PlatformAPI* platform = PlatformAPI::Instance(); platform && platform->IsCustomAchievementScreenEnabled()) {
        platform->OpenCustomAchievementsScreen();
        return;
    }
    std::unique_ptr<AchievementsScreen> screen = AchievementsScreen::CreateScreen();
    Engine::Signal<>* closed = screen ? &screen->Closed : nullptr;
    OpenChild(std::move(screen), closed, AchievementsButton);
}

// Does by hand what OpenChild does, because CarriagesScreen::Show adds the screen itself and
// reports closing through a callback. The hub is suspended first, so the failure branch has to
// restore everything.
void CollectionsScreen::ShowCarriages() {
    Suspend();
    _SuppressSounds = true;
    Engine::WeakRef<CollectionsScreen> self(this);
    CarriagesScreen* screen = CarriagesScreen::Show(
        "",
        [self] {
            // The carriage screen may outlive the hub, so the callback goes through a weak
            // reference and does nothing if the hub is gone.
            CollectionsScreen* hub = self.Get();
            if (!hub) return;
            hub->_Child.Reset();
            if (!Engine::ControllerGlyphs::Get().IsTouchMode() && hub->CarriagesButton) hub->CarriagesButton->GrabFocus();
            hub->Show();
            hub->Resume();
            // Sounds stay muted until the deferred call, which covers focus changes that follow
            // from closing as well as the GrabFocus above.
            Engine::CallDeferred([self] {
                if (CollectionsScreen* h = self.Get()) h->_SuppressSounds = false;
            });
        },
        GetParent());
    if (!screen) {
        Logger().Error("Cannot open the carriages screen");
        Show();
        Resume();
        _SuppressSounds = false;
        return;
    }
    _Child = Engine::WeakRef<Engine::Control>(screen);
}

// Works once: _Closed is set first, so a second press or a Closed handler calling back in has no
// effect.
void CollectionsScreen::Close() {
    if (_Closed) return;
    _Closed = true;
    if (CancelSound) CancelSound->Play();
    // Input marks "ui_cancel" as handled itself, but a press on the Close button arrives through
    // the Gui; accepting the event there keeps it from the screen below.
    if (Engine::Gui* gui = GetGui()) gui->AcceptCurrentEvent();
    Hide();
    SetProcessInput(false);
    QueueFree();
    Closed.Emit();
}

void CollectionsScreen::Input(Engine::InputEvent& event) {
    // The visibility test keeps a hub hidden behind a child, or by a parent, from closing on a
    // press meant for another screen.
    if (_Closed || event.IsHandled() || !IsVisibleInTree() || PlatformAPI::GetShouldIgnoreInputs()) return;
    if (Engine::InputMap::Get().EventIsActionPressed(event, "ui_cancel")) {
        event.SetHandled();
        Close();
    }
}
