// The damage-per-second meter: a panel that slides out at the left edge of the play area and
// lists the train's weapon carriages, strongest first, each with a bar of its share of the
// total. The match opens and closes it (it opens at every pause, so it slides and refreshes
// while the world is paused); the all-in chest opener suspends it while it adds many carriages.
//
// Rows are re-sorted and re-filled once per refresh period of real time ("dps_meter_tick_rate"
// of the Gameplay settings, 0..60 s, 0 or a value that is not a number meaning 1 s), moved in
// place rather than rebuilt. Slides take 0.2 s of game time and run while the world is paused.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Button;
class ConfigValue;
class InputEvent;
class ScrollContainer;
class Tween;
class VBoxContainer;
} // namespace Engine
class DPSMeterEntry;
class DragScroller;
class TrainCarriage;

class DPSMeter : public Engine::Control {
public:
    static constexpr double UpdateRateSeconds = 1.0;
    static constexpr float BasePositionY = 64.0f;
    static constexpr float MaxHeight = 573.0f;
    static constexpr double SlideSeconds = 0.2;
    static constexpr float Width = 280.0f;
    static constexpr std::array<std::string_view, 3> BannedDefensiveCarriages = {"pulsing", "curse", "gravity"};

    // What the order of the rows is decided by.
    struct SortKey {
        double DamagePerSecond = 0.0;
        std::int64_t StarLevel = 0;
        std::string Key;
        std::string Name;
    };
    // True when a goes before b: more damage first (values within 1e-5 of each other, relative
    // to the larger and at least absolute, tie), then higher star, then key descending
    // (case-sensitive), then object name descending (case-insensitive). Not a strict weak
    // ordering (ties do not chain), so never hand it to std::sort.
    static bool GoesBefore(const SortKey& a, const SortKey& b);
    // The order of `keys` under GoesBefore, by insertion: each item after every item placed
    // so far that goes before it. Deterministic for a given start order.
    static std::vector<std::size_t> SortOrder(const std::vector<SortKey>& keys);
    // The refresh period that a "dps_meter_tick_rate" value gives.
    static double PeriodFromSetting(const Engine::ConfigValue& value);
    // Whether the add and remove rules track this carriage.
    static bool IsTracked(const TrainCarriage* carriage);

    DPSMeter();
    ~DPSMeter() override;

    void Ready() override;
    void Process(double delta) override;

    void SlideOut();
    void SlideIn();
    bool SlideToggle();
    void Show();
    void Hide();

    bool IsActive() const { return _IsActive; }
    bool IsSuspended() const { return _IsSuspended; }
    bool GetStayHidden() const { return _StayHidden; }
    void SetStayHidden(bool stay_hidden);
    // The older name the match calls.
    void StayHidden(bool stay_hidden) { SetStayHidden(stay_hidden); }
    bool IsStayingHidden() const { return _StayHidden; }

    // Frees every row.
    void Clear();
    // Clear, then every carriage of the train but the engine through the add rule.
    void Refresh();
    void AddCarriage(TrainCarriage* carriage);
    void RemoveCarriage(TrainCarriage* carriage);
    // One refresh now: sort, move the rows in place and fill them (the countdown aside).
    void RefreshRows();

    // Act on the current match's meter; nothing without a match.
    static void Suspend();
    static void Unsuspend();
    void SuspendTracking();
    void UnsuspendTracking();

    double GetRefreshPeriod() const { return _RefreshPeriod; }
    double GetCountdown() const { return _Countdown; }
    // Reads the period from the settings again (at set-up and on every settings change).
    void ReadRefreshPeriod();
    // Connects to the train, settings and pause, reads the period and hides (one frame after
    // the meter enters the match; callable at once by tests).
    void SetUp();

    const std::vector<Engine::WeakRef<TrainCarriage>>& DpsMeterEntries() const { return _Entries; }
    std::vector<DPSMeterEntry*> Rows() const;
    Engine::VBoxContainer* List() const { return _List; }
    Engine::Button* StayOpenButton() const { return _StayOpenButton; }

    Engine::Signal<float, float> Expanding;
    Engine::Signal<> Expanded;
    Engine::Signal<float> Collapsing;
    Engine::Signal<> Collapsed;
    Engine::Signal<bool> StayOpenToggled;

private:
    void _StopSlide();
    void _Slide(float to_x, bool collapse);
    void _UpdateListHeight();
    void _OnStayOpenToggled(bool on);
    void _OnPauseToggled();

    bool _IsActive = false;
    bool _IsSuspended = false;
    bool _StayHidden = false;
    bool _IsSetUp = false;
    double _RefreshPeriod = UpdateRateSeconds;
    double _Countdown = 0.0;
    std::vector<Engine::WeakRef<TrainCarriage>> _Entries;
    std::shared_ptr<Engine::Tween> _SlideTween;
    Engine::ScrollContainer* _Scroll = nullptr;
    Engine::VBoxContainer* _List = nullptr;
    Engine::Button* _StayOpenButton = nullptr;
    std::unique_ptr<DragScroller> _DragScroller;
    std::vector<Engine::Connection> _Connections;
};
