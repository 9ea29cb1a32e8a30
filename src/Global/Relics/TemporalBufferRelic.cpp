#include "Global/Relics/TemporalBufferRelic.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/Log.h"
#include "Global/Relics/RelicSaveFields.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("Relic");
    return log;
}

} // namespace

TemporalBufferRelic::TemporalBufferRelic() : Relic(Key) {
    Rarity = RelicRarity::Common;
    IsUnique = false;
    MaxCount = 5;
    SetProcess(true);
}

std::int64_t TemporalBufferRelic::GetMaxStacks(std::int64_t count) {
    return BaseHitsPrevented + AdditionalStacksPerLevel * (EffectiveCount(count) - 1);
}

double TemporalBufferRelic::GetCooldown(std::int64_t count) { return ScaledValue(BaseCooldown, -CooldownReductionPerLevel, count); }

bool TemporalBufferRelic::ConsumeOneStack() {
    if (Stacks <= 0) return false;
    --Stacks;
    if (CooldownTimer <= 0.0) CooldownTimer = GetCooldown(Count);
    return true;
}

void TemporalBufferRelic::Process(double delta) {
    Relic::Process(delta);
    if (CooldownTimer <= 0.0 && Stacks >= MaxStacks) return;
    CooldownTimer -= delta;
    if (CooldownTimer > 0.0) return;
    Stacks = std::min(Stacks + 1, MaxStacks);
    CooldownTimer = Stacks < MaxStacks ? GetCooldown(Count) : 0.0;
}

void TemporalBufferRelic::OnCountIncreased() {
    ++MaxStacks;
    Stacks = std::min(Stacks + 1, MaxStacks);
    if (Stacks < MaxStacks && CooldownTimer <= 0.0) CooldownTimer = GetCooldown(Count);
}

std::string TemporalBufferRelic::DescribeAt(std::int64_t count, bool preview) const {
    const std::int64_t n = EffectiveCount(count);
    const std::string stacks = preview ? PreviewValue(std::to_string(GetMaxStacks(n)), std::to_string(GetMaxStacks(n + 1)))
                                       : WrapValueColor(std::to_string(GetMaxStacks(n)));
    const auto text = [](std::int64_t c) { return NumberFormat::FormatFloat(std::round(GetCooldown(c)), 1); };
    std::string cooldown;
    if (!preview) cooldown = WrapValueColor(text(n));
    else if (text(n) != text(n + 1)) cooldown = PreviewValue(text(n), text(n + 1));
    else cooldown = WrapValueColor(text(n + 1));
    return Engine::TrFormat(DescriptionKey(Key), {{"stacks", stacks}, {"cooldown", cooldown}});
}

std::string TemporalBufferRelic::GetTooltipText() const {
    std::string text = fmt::format("{}\n\n{}: {}", GetFormattedDescription(false), Engine::Tr("NUMBER_OF_STACKS"), Stacks);
    if (CooldownTimer > 0.0) text += fmt::format("\n{}: {}", Engine::Tr("COOLDOWN"), NumberFormat::FormatFloat(CooldownTimer, 0));
    return text;
}

Engine::ErrorCode TemporalBufferRelic::SaveState(Engine::BinaryWriter& file) const {
    if (const Engine::ErrorCode code = Relic::SaveState(file); code != Engine::ErrorCode::Ok) return code;
    file.WriteU16(static_cast<std::uint16_t>(std::clamp<std::int64_t>(MaxStacks, 0, 65535)));
    file.WriteU16(static_cast<std::uint16_t>(std::clamp<std::int64_t>(Stacks, 0, 65535)));
    file.WriteFloat(static_cast<float>(CooldownTimer));
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode TemporalBufferRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    const std::int64_t max_stacks = file.ReadU16();
    std::int64_t stacks = file.ReadU16();
    RelicSaveFields fields(file, Key);
    const double timer = fields.Real("CooldownTimer", 0.0, GetCooldown(Count));
    if (!fields.Ok() || file.HasFailed()) return Engine::ErrorCode::InvalidData;
    if (max_stacks == 0) {
        Logger().Error("temporal_buffer: a saved MaxStacks of 0 is damage");
        return Engine::ErrorCode::InvalidData;
    }
    if (stacks > max_stacks) {
        Logger().Warn("temporal_buffer: saved Stacks {} above MaxStacks {}, cut to it", stacks, max_stacks);
        stacks = max_stacks;
    }
    MaxStacks = max_stacks;
    Stacks = stacks;
    CooldownTimer = timer;
    return Engine::ErrorCode::Ok;
}
