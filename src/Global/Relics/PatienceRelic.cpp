/*
 * Runs an interest bank that moves between waiting and banking. Process counts the time since the
 * last spending, fixes the chest price when the wait is over, and from then on adds interest to
 * AmountBanked each frame. Signals from the side bar and the upgrades, or a call to CashOut, lead
 * to CashOutBank, which pays the bank and returns to waiting. The projections apply the same rates
 * to that fixed price and feed the tooltip. They are not saved, so loading works them out again.
 */
#include "Global/Relics/PatienceRelic.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Global/Relics/RelicSaveFields.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/Upgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/QuickNotification.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("Relic");
    return log;
}

// Null when there is no match, so callers have to test the result.
InGameSideBarUI* SideBar() {
    GameScene* scene = GameScene::Instance();
    return scene ? scene->side_bar : nullptr;
}

} // namespace

PatienceRelic::PatienceRelic() : Relic(Key) {
    Rarity = RelicRarity::Rare;
    IsUnique = true;
    SetProcess(true);
}

// The cast passes a null from FindOwned through, so null here means that the run does not hold the
// relic.
PatienceRelic* PatienceRelic::GetOwned() { return dynamic_cast<PatienceRelic*>(FindOwned(Key)); }

void PatienceRelic::CashOut() {
    if (PatienceRelic* relic = GetOwned()) relic->CashOutBank();
}

// When blocked nothing happens at all. Otherwise a bank above 0 is paid at once (through the
// side bar's buffer, emptied straight into the gold count), and in every case the wait, the
// banking and the rate start again.
void PatienceRelic::CashOutBank() {
    if (!AllowCashOut) return;
    if (AmountBanked.is_greater_than_zero()) {
        // Copied before the bank is emptied, because the notification below and later tooltips
        // show this amount.
        LastCashout = AmountBanked;
        if (InGameSideBarUI* bar = SideBar()) {
            bar->AddGoldLargeNumber(AmountBanked);
            bar->ForceDumpGoldBuffer();
        } else {
            // No match to pay through (a test world): the gold still reaches the run.
            GameVars::AddGoldCountLargeNumber(AmountBanked);
        }
        Logger().Info("Greed cashout: [{}] {}", NumberFormat::FormatTimestamp(BankingTimer), NumberFormat::FormatLargeNumber(AmountBanked));
        AmountBanked.mutable_set_zero();
        Sounds::PlayUISoundEffect(std::string(Sounds::PatienceRelicCashout));
        QuickNotification::Notify(fmt::format("{}: {}", Engine::Tr("PATIENCE_CASHOUT"), NumberFormat::FormatLargeNumber(LastCashout)),
                                  ScreenCorner::TopLeft);
    }
    TimeWithoutSpendingTimer = 0.0;
    BankingTimer = 0.0;
    CurrentInterestRate = InterestRateBefore10Min;
    // StartChestPrice and ProjectedEarnings keep their old values here. That does no harm to the
    // tooltip, which shows projections only while banking, and Process replaces both when the next
    // banking starts.
    IsBanking = false;
}

double PatienceRelic::InterestRatePerSecond() const {
    // BankingTimer runs on across the ten-minute mark, so the power keeps growing while the base
    // rate drops. At 600 s the power is about 391.6, and the rate falls from about 3.92 to 2.35
    // chest prices per second.
    const double rate = CurrentInterestRate * std::pow(ExponentialFactor, BankingTimer);
    return std::isfinite(rate) ? rate : GameScene::MaxFloat;
}

double PatienceRelic::ProjectedChestPrices(double seconds) {
    // Negative times count as 0 and part seconds are dropped, since the sums below have one term
    // per whole second.
    const double t = std::max(0.0, std::floor(seconds));
    const double a = std::min(t, TenMinutesInSeconds);
    const double growth = ExponentialFactor - 1.0;
    // Closed form of 0.01 x (1 + 1.01 + ... + 1.01^(a-1)). For 60 s it gives about 0.82 chest
    // prices, for the full 600 s about 390.6.
    double sum = InterestRateBefore10Min * (std::pow(ExponentialFactor, a) - 1.0) / growth;
    if (t > TenMinutesInSeconds) {
        const double b = t - TenMinutesInSeconds;
        // The second series starts at the power reached after ten minutes, as the rate in Process
        // does. For 15 minutes b is 300 and this adds about 4,414, for a total near 4,805 chest
        // prices.
        sum += InterestRateAfter10Min * std::pow(ExponentialFactor, TenMinutesInSeconds) * (std::pow(ExponentialFactor, b) - 1.0) / growth;
    }
    return std::isfinite(sum) ? sum : GameScene::MaxFloat;
}

LargeNumber PatienceRelic::ProjectEarningsForTime(double seconds) const {
    // An estimate of the bank: Process adds interest frame by frame, truncating each share and
    // banking at least 1, so the real amount can differ.
    return StartChestPrice.multiply_percent(ProjectedChestPrices(seconds));
}

void PatienceRelic::_WorkOutProjections() {
    ProjectedEarnings.clear();
    // GetTooltipText looks up these same minute keys; a key missing here is worked out there on
    // each call.
    for (const int minutes : {15, 30}) {
        ProjectedEarnings[minutes] = ProjectEarningsForTime(minutes * 60.0);
        Logger().Debug("Patience: projected earnings after {} min: {}", minutes, ProjectedEarnings[minutes].to_string());
    }
}

void PatienceRelic::Process(double delta) {
    Relic::Process(delta);
    TimeWithoutSpendingTimer += delta;
    // The IsBanking test makes this a single step per banking period. Without it the price would
    // be taken anew every frame, as the wait timer keeps running while banking.
    if (!IsBanking && TimeWithoutSpendingTimer >= TimerStartsAfterInactionSeconds) {
        // Must be set before _WorkOutProjections, which multiplies this price. Later changes of
        // the chest price do not affect the running bank.
        StartChestPrice = GameVars::GoldRequiredToOpenChest;
        IsBanking = true;
        _WorkOutProjections();
    }
    if (!IsBanking) return;
    BankingTimer += delta;
    // The lower rate stays until CashOutBank restores the first one.
    if (BankingTimer >= TenMinutesInSeconds) CurrentInterestRate = InterestRateAfter10Min;
    double share = InterestRatePerSecond() * delta;
    // The rate is finite, but held at the largest real and multiplied by a delta above 1 it can
    // still overflow.
    if (!std::isfinite(share)) share = GameScene::MaxFloat;
    LargeNumber interest = StartChestPrice.multiply_percent(share);
    // With a price of 1,000 and a frame of 1/60 s, the first share is worth about 0.17 and
    // truncates to 0, so 1 is banked for that frame.
    if (!interest.is_greater_than_zero()) interest = LargeNumber::one();
    AmountBanked.mutable_add(interest);
}

// ---- spending ----

void PatienceRelic::_OnChestPurchased(const LargeNumber& cost) {
    // A free roll costs nothing and is no spending.
    if (cost.is_greater_than_zero()) CashOutBank();
}

// The signal brings no cost to test, so free upgrades are kept out by AllowCashOut instead.
void PatienceRelic::_OnUpgraded() { CashOutBank(); }

void PatienceRelic::_Connect() {
    if (InGameSideBarUI* bar = SideBar(); bar && !bar->ChestPurchased.IsConnected(this, &PatienceRelic::_OnChestPurchased))
        bar->ChestPurchased.Connect(this, &PatienceRelic::_OnChestPurchased);
    // Both OnAcquired and LoadState come through here, so each connection is tested first to keep
    // one handler per upgrade.
    for (Upgrade* upgrade : Upgrades::All())
        if (upgrade && !upgrade->Upgraded.IsConnected(this, &PatienceRelic::_OnUpgraded)) upgrade->Upgraded.Connect(this, &PatienceRelic::_OnUpgraded);
}

void PatienceRelic::OnAcquired() { _Connect(); }

// ---- texts ----

std::string PatienceRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"time", NumberFormat::FormatFloat(TimerStartsAfterInactionSeconds, 1)}});
}

std::string PatienceRelic::GetTooltipText() const {
    std::string text = GetFormattedDescription(false);
    text += fmt::format("\n\n{}: {} ({})", Engine::Tr("GOLD_BANKED"), NumberFormat::FormatLargeNumber(AmountBanked),
                        NumberFormat::FormatTimestamp(BankingTimer));
    // Left out until a first payout has been made.
    if (LastCashout.is_greater_than_zero())
        text += fmt::format("\n{}: {}", Engine::Tr("LAST_CASHOUT"), NumberFormat::FormatLargeNumber(LastCashout));
    if (IsBanking) {
        for (const int minutes : {15, 30}) {
            const auto it = ProjectedEarnings.find(minutes);
            const LargeNumber projected = it != ProjectedEarnings.end() ? it->second : ProjectEarningsForTime(minutes * 60.0);
            text += fmt::format("\n{}: {}", Engine::TrFormat("CASHOUT_AFTER_NMIN", {{"n", std::to_string(minutes)}}),
                                NumberFormat::FormatLargeNumber(projected));
        }
    }
    return text;
}

// ---- save and load ----

Engine::ErrorCode PatienceRelic::SaveState(Engine::BinaryWriter& file) const {
    if (const Engine::ErrorCode code = Relic::SaveState(file); code != Engine::ErrorCode::Ok) return code;
    // The order and types of these eight fields must match the reads in LoadState, since the
    // record carries no field names.
    file.WriteBool(IsBanking);
    file.WriteBool(AllowCashOut);
    file.WriteFloat(static_cast<float>(TimeWithoutSpendingTimer));
    file.WriteFloat(static_cast<float>(BankingTimer));
    file.WriteFloat(static_cast<float>(CurrentInterestRate));
    file.WriteString(AmountBanked.to_string());
    file.WriteString(LastCashout.to_string());
    file.WriteString(StartChestPrice.to_string());
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode PatienceRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    RelicSaveFields fields(file, Key);
    // All fields go into locals first and are taken over after the check, so a damaged record does
    // not leave this class's own fields half loaded.
    const bool banking = fields.Bool();
    const bool allow = fields.Bool();
    const double waited = fields.Real("TimeWithoutSpendingTimer", 0.0);
    const double banked_for = fields.Real("BankingTimer", 0.0);
    const double rate = fields.Real("CurrentInterestRate", InterestRateAfter10Min, InterestRateBefore10Min);
    LargeNumber amount = fields.Number("AmountBanked");
    LargeNumber last = fields.Number("LastCashout");
    LargeNumber price = fields.Number("StartChestPrice");
    if (!fields.Ok()) return Engine::ErrorCode::InvalidData;
    IsBanking = banking;
    AllowCashOut = allow;
    TimeWithoutSpendingTimer = waited;
    BankingTimer = banked_for;
    CurrentInterestRate = rate;
    AmountBanked = std::move(amount);
    LastCashout = std::move(last);
    StartChestPrice = std::move(price);
    // A run saved in the frame of a free upgrade holds the block; it only ever lasts to the end
    // of that frame, and nothing of the loaded run would lift it.
    if (!AllowCashOut) Defer([](Relic& relic) { static_cast<PatienceRelic&>(relic).AllowCashOut = true; });
    // Needs the loaded StartChestPrice, so it comes after the assignments.
    _WorkOutProjections();
    _Connect();
    return Engine::ErrorCode::Ok;
}
