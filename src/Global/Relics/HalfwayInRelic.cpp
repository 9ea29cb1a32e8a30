/*
 * Builds up a discount frame by frame from the time spent with the all-in ready, and drops it when
 * an all-in starts. ElapsedTime is the source and CurrentPercent is derived from it, so the two
 * are reset, saved and loaded together. Taking the relic and loading it both connect to the game
 * scene's all-in signal, without which the discount would not reset.
 */
#include "Global/Relics/HalfwayInRelic.h"

#include <algorithm>

#include <fmt/format.h>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/GameVars.h"
#include "Global/Relics/RelicSaveFields.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/QuickNotification.h"
#include "Util/NumberFormat.h"

HalfwayInRelic::HalfwayInRelic() : Relic(Key) {
    Rarity = RelicRarity::Rare;
    SetProcess(true);
}

double HalfwayInRelic::GetCurrentDiscount() {
    const auto* relic = dynamic_cast<const HalfwayInRelic*>(FindOwned(Key));
    return relic ? relic->CurrentPercent : 0.0;
}

void HalfwayInRelic::Process(double delta) {
    Relic::Process(delta);
    // Returning at the cap also keeps the notification below to one per build-up, as the frame
    // that reaches the cap is the last to get past this line.
    if (CurrentPercent >= MaxPercent || GameVars::AllInCooldownRemainingSeconds > 0.0) return;
    // The clamp makes the last step land on 0.5 exactly, so the test for the cap holds. Halfway,
    // at 900 s, the discount is 0.5 x 900 / 1800 = 0.25.
    ElapsedTime = std::min(ElapsedTime + delta, BuildUpTimeSeconds);
    CurrentPercent = StartPercent + (MaxPercent - StartPercent) * ElapsedTime / BuildUpTimeSeconds;
    if (CurrentPercent >= MaxPercent)
        QuickNotification::Notify(Engine::TrFormat("HALFWAY_IN_READY", {{"percent", NumberFormat::FormatPercent(CurrentPercent)}}),
                                  ScreenCorner::TopLeft);
}

void HalfwayInRelic::_OnAllInStarted() {
    CurrentPercent = StartPercent;
    // Needed along with the percentage: the next build-up frame would otherwise compute the old
    // discount again from the time.
    ElapsedTime = 0.0;
}

void HalfwayInRelic::_Connect() {
    GameScene* scene = GetGameScene();
    // The check keeps repeated calls from connecting twice. The deferred connection leaves the
    // discount readable while the all-in signal is still being handled.
    if (scene && !scene->AllInStarted.IsConnected(this, &HalfwayInRelic::_OnAllInStarted))
        scene->AllInStarted.Connect(this, &HalfwayInRelic::_OnAllInStarted, Engine::ConnectDeferred);
}

void HalfwayInRelic::OnAcquired() { _Connect(); }

std::string HalfwayInRelic::DescribeAt(std::int64_t /*count*/, bool /*preview*/) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"start_percent", WrapValueColor(NumberFormat::FormatPercent(StartPercent))},
                                                  {"min_percent", WrapValueColor(NumberFormat::FormatPercent(MinPercent))},
                                                  {"max_percent", WrapValueColor(NumberFormat::FormatPercent(MaxPercent))}});
}

std::string HalfwayInRelic::GetTooltipText() const {
    return GetFormattedDescription(false) +
           fmt::format("\n\n{}: {}", Engine::Tr("CURRENT_DISCOUNT"), NumberFormat::FormatPercent(CurrentPercent, 1, false));
}

Engine::ErrorCode HalfwayInRelic::SaveState(Engine::BinaryWriter& file) const {
    if (const Engine::ErrorCode code = Relic::SaveState(file); code != Engine::ErrorCode::Ok) return code;
    // The order of these two writes is the save layout and must match the reads in LoadState.
    file.WriteFloat(static_cast<float>(CurrentPercent));
    file.WriteFloat(static_cast<float>(ElapsedTime));
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode HalfwayInRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    RelicSaveFields fields(file, Key);
    const double percent = fields.Real("CurrentPercent", StartPercent, MaxPercent);
    const double elapsed = fields.Real("ElapsedTime", 0.0, BuildUpTimeSeconds);
    // Both values are read into locals first, so a bad record leaves the discount and its time as
    // they were.
    if (!fields.Ok()) return Engine::ErrorCode::InvalidData;
    CurrentPercent = percent;
    ElapsedTime = elapsed;
    _Connect();
    return Engine::ErrorCode::Ok;
}
