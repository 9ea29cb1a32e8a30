/*
 * Pays interest on the gold in hand at fixed intervals of processed time. Process adds up the
 * frame times, and once a period is full it works out one payout and gives the same amount to the
 * relic's tracker and to the match. The tooltip reads that tracker, while the save adds just the
 * timer to the base record.
 */
#include "Global/Relics/MoonlightingRelic.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/GameVars.h"
#include "Global/Relics/RelicSaveFields.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

MoonlightingRelic::MoonlightingRelic() : Relic(Key) {
    Rarity = RelicRarity::Common;
    IsUnique = false;
    MaxCount = MaxStacks;
    SetProcess(true);
}

LargeNumber MoonlightingRelic::CalculatePayout() const {
    // With 1,000,000 gold and one stack the share 0.00025 gives 250. With 3,000 gold it gives
    // 0.75, which truncates to 0, so 1 is paid instead.
    LargeNumber payout = GameVars::GoldCount.multiply_percent(IncomeShare(Count));
    return payout.is_greater_than_zero() ? payout : LargeNumber::one();
}

void MoonlightingRelic::Process(double delta) {
    Relic::Process(delta);
    // Stands before the early return so that the tracker's clock also counts the frames without a
    // payment.
    GPM.UpdateGameTime(delta);
    IncomeTimer += delta;
    if (IncomeTimer < IncomeEverySeconds) return;
    // One payment per period; what ran over is dropped.
    IncomeTimer = 0.0;
    const LargeNumber payout = CalculatePayout();
    GPM.AddGoldLargeNumber(payout);
    GameScene::AddGoldLargeNumber(payout, true, GetObjectivePosition() - Engine::Vector2{0.0f, PopupHeightAboveObjective});
}

std::string MoonlightingRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"percent", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::FormatPercent(IncomeShare(n), 3, false); })},
                             {"seconds", WrapValueColor(NumberFormat::FormatFloat(IncomeEverySeconds, 1))}});
}

std::string MoonlightingRelic::GetTooltipText() const { return GetFormattedDescription(false) + GoldPerMinuteLine(GPM); }

Engine::ErrorCode MoonlightingRelic::SaveState(Engine::BinaryWriter& file) const {
    if (const Engine::ErrorCode code = Relic::SaveState(file); code != Engine::ErrorCode::Ok) return code;
    file.WriteFloat(static_cast<float>(IncomeTimer));
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode MoonlightingRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    RelicSaveFields fields(file, Key);
    const double timer = fields.Real("IncomeTimer", 0.0, IncomeEverySeconds);
    if (!fields.Ok()) return Engine::ErrorCode::InvalidData;
    // Set after the check, so an invalid record leaves the timer as it was.
    IncomeTimer = timer;
    return Engine::ErrorCode::Ok;
}
