// The all-in opener's window, opened over a chest dialog: the player picks a carriage kind of
// the train and a target star level, sees what reaching it takes (carriages, chance per chest,
// chests, gold, the chest price afterwards, the gold left), and Go merges the kind up to the
// target at once and charges the run the previewed total; a short count-up follows.
// The previews come from the dialog's own result collector, which works on worker tasks and
// reports on the main thread at the end of a frame. The dialog is one state machine (below);
// every handler first checks the state, so a press, a report and a frame end that come
// together cannot act out of order. It leaves pause, game speed and the open-dialog flag to
// the chest dialog beneath; it pauses the music while open; its animations run in real time.
//
//   Unchosen --choice--> Calculating --report (collector idle)--> Previewed --Go--> Counting
//   Previewed --raise/lower--> Calculating;  Counting --end or a press--> Done
//   any state --Cancel/Close--> Closed (in Counting a press first ends the count-up)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"
#include "Util/AllIn/AllInResult.h"
#include "Util/LargeNumber.h"

namespace Engine {
class Button;
class ColorRect;
class Control;
class CpuParticles2D;
class InputEvent;
class RichTextLabel;
class Tween;
} // namespace Engine
class AllInResultCollector;
class HowItWorksDialog;
class UISFXPlayer;

class AllInDialog : public Engine::Control {
public:
    static constexpr const char* AllInDialogSceneResourcePath = "UI/Dialog/AllInDialog";
    static constexpr const char* CarriageTopNodeFormatString = "Resources/Sprites/Carriages/%s.png";
    static constexpr double CountCarriageTweenDuration = 1.0;
    static constexpr double PlayGoldTickEverySeconds = 1.0 / 60.0;
    // The pause between the count-up's last step and its end result.
    static constexpr double EndPauseSeconds = 0.5;
    static constexpr double LevelGrowSeconds = 0.25;
    // The highlight of the end figures: gold after, then the chest price after.
    static constexpr double HighlightGoldAfterSeconds = 0.7;
    static constexpr double HighlightPriceAfterSeconds = 0.25;

    enum class State { Unchosen, Calculating, Previewed, Counting, Done, Closed };

    AllInDialog();
    ~AllInDialog() override;

    // Opens a new dialog over `parent` (the main interface layer when none) and pauses the
    // music; once it is hidden it is freed, `on_finished` runs and the music resumes. Null,
    // with an error line, when it cannot be built or attached.
    static AllInDialog* Show(std::function<void()> on_finished = nullptr, Engine::Node* parent = nullptr);

    // Chooses a kind of the train (a catalogue key): the preview of one level up is computed.
    void SetSelectedCarriage(const std::string& key);
    // Go: merges the kind up to the target and charges the previewed total. Only in Previewed,
    // with the collector idle and Go enabled.
    void ExecuteAllIn();
    // Emits Closed and hides the dialog; a calculation still running is abandoned.
    void Close();
    // Fills the discount label.
    void UpdateLabels();

    // The controls' actions (the layout wires them; tests press them as the player would).
    void _OnSelectedCarriagePressed();
    void _OnUpgradePressed();
    void _OnDowngradePressed();
    void _OnHowItWorksPressed();
    void _OnCancelPressed();
    void _OnCalculationFinished();

    State GetState() const { return _State; }
    bool IsOpen() const { return _State != State::Closed; }
    bool AcceptsInputs() const { return _InputsAccepted; }
    std::int64_t GetTargetLevel() const { return StartingLevel + NumberOfLevelIncreases; }
    const AllInResult& GetExecutedTotal() const { return _ExecutedTotal; }
    HowItWorksDialog* GetHelp() const { return _Help.Get(); }
    bool IsFastInterpolation() const { return _FastInterpolation; }
    double GetCountUpLength() const { return _CountUpLength; }

    // ---- rules, shared with the tests ----
    // "bounty_hunter" -> "Resources/Sprites/Carriages/BountyHunter.png".
    static std::string CarriageTopImagePath(const std::string& key);
    // The count-up's length for a found total: 0.15, 0.33, 0.67 or 1 times the longest.
    static double CountUpLength(const LargeNumber& found);
    // 33 + 3^levels, rounded, clamped to 33..150.
    static int LevelUpParticleAmount(std::int64_t levels);
    // The level shown at a fraction of the count-up: halves away from zero, never the target.
    static std::int64_t CountUpLevel(std::int64_t start, std::int64_t target, double progress);
    // The found figure at a fraction: exact below 10^9, the fast form from there (never above
    // the total); the exact total at the end.
    static LargeNumber CountUpFound(const LargeNumber& total, double progress, bool fast);
    // The discount text of an all-in price factor: "(-15%)" at 0.85, empty from 1 on.
    static std::string DiscountText(double factor);
    // The level label before Go.
    static std::string LevelText(std::int64_t from, std::int64_t to);

    std::string SelectedCarriageKey;
    std::int64_t StartingLevel = 0;
    std::int64_t NumberOfLevelIncreases = 1;
    LargeNumber RequiredNumberToReachTarget;
    AllInResultCollector* AllInResults = nullptr;

    Engine::Signal<> AllInStarted;
    Engine::Signal<> Closed;

    // ---- parts of the layout ----
    Engine::Button* HowItWorksButton = nullptr;
    Engine::Button* SelectedCarriage = nullptr;
    Engine::Button* DowngradeButton = nullptr;
    Engine::Button* UpgradeButton = nullptr;
    Engine::RichTextLabel* LevelRTL = nullptr;
    Engine::RichTextLabel* CurrentGold = nullptr;
    Engine::RichTextLabel* ChestPriceText = nullptr;
    Engine::RichTextLabel* ChestDiscount = nullptr;
    Engine::RichTextLabel* GoldSpent = nullptr;
    Engine::RichTextLabel* MinusSymbol = nullptr;
    Engine::RichTextLabel* ChestCost = nullptr;
    Engine::RichTextLabel* PlusSymbol = nullptr;
    Engine::ColorRect* EqualsLine = nullptr;
    Engine::RichTextLabel* TotalGold = nullptr;
    Engine::RichTextLabel* TotalChestPrice = nullptr;
    Engine::Control* CarriageCountContainer = nullptr;
    Engine::RichTextLabel* CarriagesFound = nullptr;
    Engine::RichTextLabel* CarriagesNeeded = nullptr;
    Engine::Control* ProbContainer = nullptr;
    Engine::RichTextLabel* ChestProbLabel = nullptr;
    Engine::RichTextLabel* ChestsOpenedLabel = nullptr;
    Engine::Control* CalculatingRect = nullptr;
    Engine::RichTextLabel* SelectCarriageRTL = nullptr;
    Engine::Button* CancelButton = nullptr;
    Engine::Button* GoButton = nullptr;
    Engine::CpuParticles2D* LevelUpParticles = nullptr;
    UISFXPlayer* OpenSFX = nullptr;
    UISFXPlayer* GoldTickSFX = nullptr;
    UISFXPlayer* SuccessSFX = nullptr;
    UISFXPlayer* UpdateGoldCountSFX = nullptr;
    // Larger invisible touch areas over the selected-carriage button, the arrows, Cancel and
    // Go, in that order; shown only in touch mode.
    std::vector<Engine::Control*> MobileHitBoxes;

protected:
    void EnterTree() override;
    void Input(Engine::InputEvent& event) override;
    void Process(double delta) override;
    void OnVisibilityChanged() override;

private:
    void BindLayout();
    void Open();
    void _OnFocusEntered(Engine::Button* button);
    void _OnPressDuringCountUp(const Engine::InputEvent& event);

    void _RefreshGoldAndPrice();
    void _RefreshOdds();
    void _RefreshCarriagesNeeded();
    void _RefreshCosts();
    void _RefreshLevelLabel();
    void _RefreshArrows();
    bool _ArrowsActive() const;
    void _SetCalculating();

    void _StartCountUp();
    void _CountStep(double elapsed);
    void _ShowLevelEndText();
    void _EndCountUp();
    void _StartHighlight();

    State _State = State::Unchosen;
    bool _InputsAccepted = true;
    bool _SoundsSuppressed = true;
    bool _GoldTickOn = false;
    double _GoldTickTimer = 0.0;
    bool _EndResultShown = false;
    bool _CountUpDone = false;
    bool _FastInterpolation = false;
    bool _SuccessPending = false;
    double _CountUpLength = 0.0;
    bool _Opened = false;
    bool _Freed = false;
    AllInResult _ExecutedTotal;
    std::function<void()> _OnFinished;
    Engine::WeakRef<HowItWorksDialog> _Help;
    std::shared_ptr<Engine::Tween> _CountTween;
    std::shared_ptr<Engine::Tween> _LevelTween;
    std::shared_ptr<Engine::Tween> _HighlightTween;
    Engine::Connection _WatcherConnection;
};
