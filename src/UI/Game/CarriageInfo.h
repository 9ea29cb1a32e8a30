// The panel that shows one carriage of the train: name and star level, picture, description,
// the weapon or money figures, the targeting choice of a weapon, and the destroy button (with
// the carriage refund boon's free rolls). The match keeps one beside the world; the train
// manager places one of its own in select-carriage mode. It never refreshes by itself: its
// values are those of the last Update.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/PanelContainer.h"
#include "GameObjects/Train/CarriageEnums.h"
#include "Util/LargeNumber.h"

namespace Engine {
class Button;
class Control;
class GridContainer;
class InputEvent;
class Label;
class OptionButton;
class RichTextLabel;
class TextureRect;
} // namespace Engine
class DefensiveCarriage;
class EconomicCarriage;
class HotkeyGlyph;
class TrainCarriage;

class CarriageInfo : public Engine::PanelContainer {
public:
    static constexpr const char* LayoutPath = "UI/Components/CarriageInfo";
    static constexpr Engine::Vector2 MinSizeDefensive{425, 650};
    static constexpr Engine::Vector2 MinSizeEconomic{425, 450};
    static constexpr std::array<std::string_view, 1> LargestClumpBannedList{"earthbreaker"};
    static constexpr std::array<std::string_view, 1> CarriagesBannedFromSelectingTargetingType{"pulsing"};
    static constexpr int TargetingItemCount = 8;
    static constexpr int LargestClumpItem = 7;

    CarriageInfo();

    // A fresh panel from its layout (none when the layout cannot be built).
    static std::unique_ptr<CarriageInfo> Create();

    // The panel serves the train manager: the targeting list leaves the map alone, choosing
    // a targeting keeps the focus here, and a confirmed destroy makes the panel transparent
    // instead of hiding it.
    bool SelectCarriageMode = false;

    // The carriage shown, or none (a freed carriage reads as none).
    TrainCarriage* GetCarriage() const;
    void SetCarriage(TrainCarriage* carriage);

    // Fills the panel from the carriage, or hides it when there is none.
    void Update();
    // Empties name, picture, description and the weapon values; selects option 0.
    void Clear();
    // Opens the targeting list of a weapon (nothing without a carriage or a visible list).
    void ShowTargetingPopup();
    // The destroy flow: the yes/no question, then the refund, the removal and Destroyed.
    void _OnDestroyButtonPressed();
    // A targeting item chosen in the list.
    void _OnTargetingItemSelected(int item);

    // A confirmed destroy removed the carriage from the train.
    Engine::Signal<> Destroyed;
    // The destroy question was answered no (or dismissed); the carriage is the one asked about.
    Engine::Signal<TrainCarriage*> DestroyCanceled;
    // The targeting list closed, picked or not.
    Engine::Signal<> TargetingPopupClosed;

    // ---- the texts (pure) ----
    // The targeting type an item of the list stands for, and back (anything else: Smart, 0).
    static TargetingType TargetingOfItem(int item);
    static int ItemOfTargeting(TargetingType targeting);
    // "+25%", "-10%": the sign, then the absolute value with one decimal below 100 % and none
    // from there, zero decimals dropped.
    static std::string FormatSignedBonus(double fraction);
    // One hit's damage, followed by " (+25%)" when the increase isn't zero.
    static std::string FormatDamage(double damage, double percent_increase);
    // "min - max" when there is a minimum above 0, else the maximum alone.
    static std::string FormatRange(double min_range, double max_range);
    // attack_speed x (1 + train bonus) with two decimals, followed by " (+50%)" for a relic bonus.
    static std::string FormatAttackSpeed(double attack_speed, double train_bonus, double relic_bonus);
    static std::string FormatCrit(double carriage_chance, double train_chance);
    // Money per minute, followed by " (+20%)" when the bonus factor isn't zero.
    static std::string FormatMoneyPerMinute(const LargeNumber& per_minute, double bonus_factor);
    static std::string FormatInvestmentCap(const LargeNumber& cap_per_payout);
    static std::string FormatInvestmentPercent(double fraction);

    // ---- the refund ----
    // The star-1 carriages merged into one of that star level: 3^(star - 1), at least 1,
    // held at 2^63 - 1 past what 64 bits hold.
    static std::int64_t StarOneEquivalents(std::int64_t star_level);
    // Books a destroyed carriage of that star level into the run's destroyed count and, with
    // the refund boon, into free rolls (with its log line). Returns the free rolls granted.
    static std::int64_t ProcessRefund(std::int64_t star_level);

    // ---- parts of the layout ----
    Engine::Label* NameLabel = nullptr;
    Engine::TextureRect* TopImage = nullptr;
    Engine::RichTextLabel* DescriptionText = nullptr;
    Engine::GridContainer* DefensiveGrid = nullptr;
    Engine::GridContainer* EconomicGrid = nullptr;
    Engine::Control* TargetingRow = nullptr;
    HotkeyGlyph* TargetingHotkey = nullptr;
    Engine::OptionButton* TargetingOptions = nullptr;
    Engine::Control* DestroyRow = nullptr;
    HotkeyGlyph* DestroyHotkey = nullptr;
    Engine::Button* DestroyButton = nullptr;
    Engine::Control* DestroyHitArea = nullptr;
    // One row of a grid: its caption and its value.
    struct Row {
        Engine::Label* Caption = nullptr;
        Engine::Label* Value = nullptr;
        void SetVisible(bool visible) const;
        bool IsVisible() const;
    };
    Row Kills, Damage, Range, AttackSpeed, Crit, AreaOfEffect, DamageTaken;
    Row MoneyGenerated, MoneyPerMinute, InvestmentCap, InvestmentPercent;

protected:
    void EnterTree() override;
    void Input(Engine::InputEvent& event) override;

private:
    void BindLayout();
    void UpdateWeapon(TrainCarriage& carriage, DefensiveCarriage& unit);
    void UpdateMoneyMaker(TrainCarriage& carriage, EconomicCarriage& unit);
    void ShowMoneyRows(bool visible);
    void _OnDestroyAnswered(bool yes, const Engine::WeakRef<TrainCarriage>& asked);
    void _OnHitAreaInput(Engine::InputEvent* event);
    void AfterDestroy();

    Engine::WeakRef<TrainCarriage> _Carriage;
    bool _Bound = false;
    bool _PopupConnected = false;
};
