// The damage-per-second meter; see DPSMeter.h.
#include "UI/Game/DPSMeter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Files/ConfigValue.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ScrollContainer.h"
#include "Game.h"
#include "GameObjects/Train/CarriageEnums.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/DPSMeterEntry.h"
#include "UI/Components/DragScroller.h"

namespace {

constexpr double TieTolerance = 0.00001;

// The tolerance grows with the larger value but never drops below 0.00001. So 1000000 and 1000005
// tie (tolerance about 10), while 0.5 and 0.50002 do not.
bool Ties(double a, double b) {
    return std::abs(a - b) <= TieTolerance * std::max({std::abs(a), std::abs(b), 1.0});
}

// Negative, zero or positive as a is before, equal to or after b without regard to case.
int CompareNoCase(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char can
        // give for bytes outside ASCII.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // With equal prefixes the shorter string comes first, so "ab" is before "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

// Ties do not chain because each pair is compared on its own: 100 ties with 100.0008 and that with
// 100.0016, yet 100 and 100.0016 are told apart by damage.
bool DPSMeter::GoesBefore(const SortKey& a, const SortKey& b) {
    if (!Ties(a.DamagePerSecond, b.DamagePerSecond)) return a.DamagePerSecond > b.DamagePerSecond;
    if (a.StarLevel != b.StarLevel) return a.StarLevel > b.StarLevel;
    if (a.Key != b.Key) return a.Key > b.Key;
    return CompareNoCase(a.Name, b.Name) > 0;
}

// Returns indices into keys, not sorted keys. Damages 5, 9, 7 build up as [0], then [1, 0], then
// [1, 2, 0]. Of two items where neither goes before the other, the later one is put in front.
std::vector<std::size_t> DPSMeter::SortOrder(const std::vector<SortKey>& keys) {
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // After the last placed item that goes before this one; before every other.
        std::size_t at = 0;
        // The scan runs to the end instead of stopping at the first item that does not go before
        // this one, because with ties that do not chain a later item may still have to precede it.
        for (std::size_t j = 0; j < order.size(); ++j)
            if (GoesBefore(keys[order[j]], keys[i])) at = j + 1;
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), i);
    }
    return order;
}

// Each path ends in a finite value above 0 and at most 60. A setting of 90 gives 60, -3 is clamped
// to 0 and so becomes the default of 1, and types without a case keep the default.
double DPSMeter::PeriodFromSetting(const Engine::ConfigValue& value) {
    double seconds = UpdateRateSeconds;
    using Type = Engine::ConfigValue::Type;
    switch (value.GetType()) {
    case Type::Real: seconds = value.AsReal(UpdateRateSeconds); break;
    case Type::Int: seconds = static_cast<double>(value.AsInt(1)); break;
    case Type::String: {
        const std::string text = value.AsString();
        double parsed = 0.0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole string has to be a number: "0.5" is taken, "0.5s" stops early and falls back
        // to the default.
        seconds = (ec == std::errc() && end == text.data() + text.size()) ? parsed : UpdateRateSeconds;
        break;
    }
    default: break;
    }
    // This has to come before the clamp, which would let a NaN through. from_chars accepts texts
    // such as "nan" and "inf", so a string can lead here.
    if (!std::isfinite(seconds)) seconds = UpdateRateSeconds;
    seconds = std::clamp(seconds, 0.0, 60.0);
    // A period of 0 would make Process refresh the rows on every frame.
    return seconds == 0.0 ? UpdateRateSeconds : seconds;
}

// AddCarriage and RemoveCarriage both ask this, so a carriage that was refused a row is also
// ignored when it leaves. Null counts as untracked, which lets both go on to use the pointer.
bool DPSMeter::IsTracked(const TrainCarriage* carriage) {
    if (!carriage || carriage->Type != CarriageType::Defensive) return false;
    return std::find(BannedDefensiveCarriages.begin(), BannedDefensiveCarriages.end(), carriage->Key) ==
           BannedDefensiveCarriages.end();
}

DPSMeter::DPSMeter() : Engine::Control("dps_meter") {
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetSize({Width, 120});
    // Runs while the world is paused: the meter opens at every pause.
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcess(true);
    auto* scroll = AddNew<Engine::ScrollContainer>("Scroll");
    scroll->SetSize({Width, 120});
    scroll->SetHorizontalScrollMode(Engine::ScrollContainer::ScrollMode::Disabled);
    scroll->SetMouseFilter(Engine::MouseFilter::Ignore);
    _Scroll = scroll;
    _List = scroll->AddNew<Engine::VBoxContainer>("List");
    _List->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Rows touch, so that the list's height is exactly rows x row height.
    _List->AddThemeConstantOverride("separation", 0);
    _StayOpenButton = AddNew<Engine::Button>("StayOpenButton", "DPS_METER_STAY_OPEN");
    _StayOpenButton->SetToggleMode(true);
    _StayOpenButton->SetSize({64, 40});
    // Just right of the panel, 6 past its width, so it moves along with the meter as its child.
    _StayOpenButton->SetPosition({Width + 6, 0});
    _StayOpenButton->Hide();
    _StayOpenButton->Toggled.Connect(this, &DPSMeter::_OnStayOpenToggled);
    _DragScroller = std::make_unique<DragScroller>(true, true);
    _DragScroller->SetScrollContainer(scroll);
    // The base version only hides. The meter's own Hide, which also parks the panel off the left
    // edge, follows in SetUp.
    Engine::Control::Hide();
}

DPSMeter::~DPSMeter() {
    // The signals belong to the train, the settings and the game, and their handlers point at this
    // meter, so the links must not outlast it.
    for (Engine::Connection& c : _Connections) c.Disconnect();
}

void DPSMeter::Ready() {
    if (Engine::SceneTree* tree = GetTree())
        tree->AddInputWatcher(
            [this](const Engine::InputEvent& event) {
                // The list's area is read in the meter's coordinates; the event is the screen's.
                if (!PlatformAPI::GetShouldIgnoreInputs() && IsVisibleInTree() && _DragScroller)
                    _DragScroller->ProcessInputRelativeTo(event, GetGlobalPosition());
            },
            this);
    // The weak handle covers a meter that is freed before the deferred call runs.
    Engine::CallDeferred([self = Engine::WeakRef<DPSMeter>(this)] {
        if (DPSMeter* meter = self.Get()) meter->SetUp();
    });
}

void DPSMeter::SetUp() {
    // A second run would connect the handlers again, and each added carriage would then get two
    // rows.
    if (_IsSetUp) return;
    _IsSetUp = true;
    if (Train* train = Global::Player()) {
        _Connections.push_back(train->CarriageAdded.Connect(this, &DPSMeter::AddCarriage));
        _Connections.push_back(train->CarriageRemoved.Connect(this, &DPSMeter::RemoveCarriage));
    }
    _Connections.push_back(Global::Config().ConfigUpdated.Connect(this, &DPSMeter::ReadRefreshPeriod));
    if (Game* game = Game::Instance()) _Connections.push_back(game->PauseToggled.Connect(this, &DPSMeter::_OnPauseToggled));
    ReadRefreshPeriod();
    if (_StayOpenButton) _StayOpenButton->SetVisible(PlatformAPI::IsUsingPhone());
    Hide();
}

void DPSMeter::ReadRefreshPeriod() {
    // Only the period changes here. A countdown already running keeps its remaining time, so a new
    // rate takes hold after the next refresh.
    _RefreshPeriod = PeriodFromSetting(Global::Config().GetValue("dps_meter_tick_rate", "Gameplay", UpdateRateSeconds));
}

void DPSMeter::Process(double delta) {
    // Dialogs are drawn on the main canvas, beneath the match's interface layer: the meter
    // keeps its state under one but is not drawn over it.
    const float alpha = Game::IsDialogOpen ? 0.0f : 1.0f;
    if (Engine::Color c = GetModulate(); c.a != alpha) {
        c.a = alpha;
        SetModulate(c);
    }
    // The countdown stands still while the meter is hidden, inactive or suspended. It starts at 0,
    // so the first active frame refreshes at once.
    if (!IsVisible() || !_IsActive || _IsSuspended) return;
    const Engine::SceneTree* tree = GetTree();
    // Real time keeps the refresh rate the same at any game speed; the passed delta serves only
    // when there is no tree.
    const double real = tree ? tree->GetRealDelta() : delta;
    _Countdown = std::max(0.0, _Countdown - real);
    if (_Countdown > 0.0) return;
    RefreshRows();
    _Countdown = _RefreshPeriod;
}

std::vector<DPSMeterEntry*> DPSMeter::Rows() const {
    std::vector<DPSMeterEntry*> rows;
    if (!_List) return rows;
    for (Engine::Node* child : _List->GetChildren())
        if (auto* row = dynamic_cast<DPSMeterEntry*>(child); row) rows.push_back(row);
    return rows;
}

// Sorts by damage, then fills each row with its carriage's share of the total: damages 30 and 10
// give 0.75 and 0.25. Carriages that no longer exist add nothing to the total, and their rows sort
// with an empty key and a share of 0.
void DPSMeter::RefreshRows() {
    std::vector<DPSMeterEntry*> rows = Rows();
    double total = 0.0;
    for (const Engine::WeakRef<TrainCarriage>& ref : _Entries)
        if (const TrainCarriage* c = ref.Get()) total += c->DamagePerSecond();
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (DPSMeterEntry* row : rows) {
        const TrainCarriage* c = row->GetCarriage();
        keys.push_back(c ? SortKey{c->DamagePerSecond(), c->StarLevel, c->Key, c->GetName()} : SortKey{});
    }
    const std::vector<std::size_t> order = SortOrder(keys);
    // The indices refer to the rows vector, which stays as it was while the children move. Filling
    // positions from 0 upwards takes each row from its place or further down, so rows already
    // placed are not shifted.
    for (std::size_t i = 0; i < order.size(); ++i) _List->MoveChild(rows[order[i]], static_cast<int>(i));
    // Guards the division below. Until some damage is dealt the rows are still reordered but keep
    // their last fill.
    if (total == 0.0) return;
    for (DPSMeterEntry* row : rows) {
        const TrainCarriage* c = row->GetCarriage();
        (void)row->Update(c ? static_cast<float>(c->DamagePerSecond() / total) : 0.0f);
    }
}

// Has to follow each change to _Entries, since the height comes from its size. Were a row 40 high,
// 10 entries would give 400, while 20 would be held at MaxHeight, 573, with the rest reached by
// scrolling.
void DPSMeter::_UpdateListHeight() {
    const float height = std::min(DPSMeterEntry::RowHeight * static_cast<float>(_Entries.size()), MaxHeight);
    if (_Scroll) {
        _Scroll->SetCustomMinimumSize({Width, height});
        _Scroll->SetSize({Width, height});
    }
    SetSize({Width, height});
}

// The entry feeds the total and the row shows the carriage, so both are added together. Nothing
// here looks for an existing row, which is why Refresh clears the list before adding.
void DPSMeter::AddCarriage(TrainCarriage* carriage) {
    if (_IsSuspended || !IsTracked(carriage)) return;
    _Entries.emplace_back(carriage);
    std::unique_ptr<DPSMeterEntry> row = DPSMeterEntry::Create();
    DPSMeterEntry* added = static_cast<DPSMeterEntry*>(_List->AddChild(std::move(row)));
    added->SetCarriage(carriage);
    _UpdateListHeight();
}

void DPSMeter::RemoveCarriage(TrainCarriage* carriage) {
    if (_IsSuspended || !IsTracked(carriage)) return;
    std::erase_if(_Entries, [carriage](const Engine::WeakRef<TrainCarriage>& ref) { return ref.Get() == carriage; });
    for (DPSMeterEntry* row : Rows())
        if (row->GetCarriage() == carriage) {
            (void)_List->RemoveChild(row); // freed here: nothing of the row is running
            break;
        }
    _UpdateListHeight();
}

void DPSMeter::Clear() {
    // Rows returns its own vector, so removing children does not disturb this loop.
    for (DPSMeterEntry* row : Rows()) {
        (void)_List->RemoveChild(row);
    }
    _Entries.clear();
    _UpdateListHeight();
}

void DPSMeter::Refresh() {
    Clear();
    const Train* train = Global::Player();
    if (!train) return;
    // Index 0 is the engine. A train with no other carriage leaves the list empty, and so does a
    // suspended meter, because AddCarriage returns early.
    for (std::size_t i = 1; i < train->Carriages.size(); ++i) AddCarriage(train->Carriages[i]);
}

void DPSMeter::SuspendTracking() {
    Clear();
    // From here AddCarriage, RemoveCarriage and the periodic refresh do nothing, so the train can
    // change without any work on the rows.
    _IsSuspended = true;
}

void DPSMeter::UnsuspendTracking() {
    // The flag must fall before Refresh, or AddCarriage would turn every carriage away. Refresh
    // reads the train's current list and so picks up what changed meanwhile.
    _IsSuspended = false;
    Refresh();
}

void DPSMeter::Suspend() {
    if (GameScene* scene = GameScene::Instance(); scene && scene->dps_meter) scene->dps_meter->SuspendTracking();
}

void DPSMeter::Unsuspend() {
    if (GameScene* scene = GameScene::Instance(); scene && scene->dps_meter) scene->dps_meter->UnsuspendTracking();
}

// Called before the panel is placed anew, so that a slide still running does not go on moving it.
void DPSMeter::_StopSlide() {
    if (_SlideTween) _SlideTween->Kill();
    _SlideTween.reset();
}

void DPSMeter::_Slide(float to_x, bool collapse) {
    _SlideTween = CreateTween();
    _SlideTween->SetPauseMode(Engine::Tween::PauseMode::Process);
    _SlideTween->TweenProperty(this, "position", Engine::Vector2(to_x, BasePositionY), SlideSeconds)
        .SetTrans(Engine::TransitionType::Expo)
        .SetEase(Engine::EaseType::In);
    _SlideTween->TweenCallback([self = Engine::WeakRef<DPSMeter>(this), collapse] {
        DPSMeter* meter = self.Get();
        if (!meter) return;
        // The handle is dropped before the signals go out, so a listener that starts another slide
        // does not lose its new tween here.
        meter->_SlideTween.reset();
        if (collapse) {
            meter->Collapsed.Emit();
            // The panel stays visible until the slide has ended. The base Hide is enough, as
            // SlideIn has already cleared _IsActive and the position is reached.
            meter->Engine::Control::Hide();
        } else {
            meter->Expanded.Emit();
        }
    });
}

void DPSMeter::SlideOut() {
    _StopSlide();
    if (_StayHidden) return;
    _IsActive = true;
    // A panel already fully open is left alone, without signals. One caught part-way starts again
    // from the left edge: at width 280 it runs from -280 to 0.
    if (IsVisible() && GetPosition().x == 0.0f) return;
    Engine::Control::Show();
    const float width = GetSize().x;
    SetPosition({-width, BasePositionY});
    Expanding.Emit(0.0f, width);
    _Slide(0.0f, false);
}

void DPSMeter::SlideIn() {
    _StopSlide();
    if (_StayHidden) {
        Engine::Control::Hide();
        return;
    }
    // Cleared at the start of the slide, so the rows stop refreshing while the panel leaves.
    _IsActive = false;
    if (!IsVisible()) return;
    const float width = GetSize().x;
    SetPosition({0.0f, BasePositionY});
    Collapsing.Emit(width);
    _Slide(-width, true);
}

bool DPSMeter::SlideToggle() {
    if (IsVisible()) {
        SlideIn();
        return false;
    }
    SlideOut();
    return true;
}

void DPSMeter::Show() {
    _StopSlide();
    if (_StayHidden) return;
    // The qualified name is needed, since a plain Show() would call this method again.
    Engine::Control::Show();
    _IsActive = true;
    SetPosition({0.0f, BasePositionY});
}

void DPSMeter::Hide() {
    _StopSlide();
    _IsActive = false;
    // Parked one width to the left. Unlike SlideIn this sends no signals and takes effect at once.
    SetPosition({-GetSize().x, BasePositionY});
    Engine::Control::Hide();
}

// Turning it on closes a visible panel without a slide or signals. Turning it off only lifts the
// block: the panel appears with the next Show or SlideOut.
void DPSMeter::SetStayHidden(bool stay_hidden) {
    _StayHidden = stay_hidden;
    if (stay_hidden && IsVisible()) {
        _StopSlide();
        Engine::Control::Hide();
    }
}

void DPSMeter::_OnStayOpenToggled(bool on) {
    StayOpenToggled.Emit(on);
    Sounds::PlayUISoundEffect(std::string(on ? Sounds::MenuSelectOption : Sounds::MenuCancelOption));
}

void DPSMeter::_OnPauseToggled() {
    if (_StayOpenButton) _StayOpenButton->SetVisible(Game::IsPaused() && PlatformAPI::IsUsingPhone());
}
