/*
 * Registers a handler with the game scene that can veto the objective's death, then runs a
 * cooldown until it may do so again. _Enabled says whether a rescue is available, and
 * CooldownTimer counts down in Process while it is spent. _SetReady ends the cooldown, either when
 * the time is up or when another stack arrives. The handler stays registered throughout and is
 * removed on loss or destruction.
 */
#include "Global/Relics/DivineInterventionRelic.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Relics/RelicSaveFields.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

DivineInterventionRelic::DivineInterventionRelic() : Relic(Key) {
    Rarity = RelicRarity::Uncommon;
    IsUnique = false;
    MaxCount = 4;
    // The cooldown advances only in Process, so processing has to be switched on.
    SetProcess(true);
}

// The registration is held by the scene, not by the relic, so it has to be withdrawn here too;
// after OnLost this does nothing.
DivineInterventionRelic::~DivineInterventionRelic() { _Unregister(); }

double DivineInterventionRelic::GetCooldown(std::int64_t count) {
    // Counts 1 to 4 give 3600, 2700, 1800 and 900 seconds; any higher count stays at 900.
    return std::max(ScaledValue(CooldownSeconds, -CooldownReductionSecondsPerCount, count), MinimumCooldownSeconds);
}

double DivineInterventionRelic::GetImmuneTime(std::int64_t count) {
    return ScaledValue(ImmuneTimeSeconds, AdditionalImmuneTimeSecondsPerCount, count);
}

void DivineInterventionRelic::_Register() {
    // Dropping an earlier registration first keeps one handler per relic, even if pickup and
    // loading both come through here.
    _Unregister();
    _Token = GameScene::RegisterOnObjectiveDeathHandler(
        [self = Engine::WeakRef<DivineInterventionRelic>(this)] {
            // The weak reference yields null once the relic is gone, and the handler then answers
            // false, as if it had not stepped in.
            DivineInterventionRelic* relic = self.Get();
            return relic && relic->OnObjectiveDeath();
        },
        DeathHandlerPriority);
}

void DivineInterventionRelic::_Unregister() {
    // Token 0 means nothing is registered, which makes repeated calls harmless.
    if (_Token == 0) return;
    GameScene::UnregisterOnObjectiveDeathHandler(_Token);
    _Token = 0;
}

void DivineInterventionRelic::_SetReady() {
    CooldownTimer = 0.0;
    _Enabled = true;
    StreamLoadTexture();
}

// The base asks for the normal picture once the relic is in the tree; a relic loaded spent
// shows its disabled one after that.
void DivineInterventionRelic::EnterTree() {
    Relic::EnterTree();
    Defer([](Relic& relic) {
        auto& self = static_cast<DivineInterventionRelic&>(relic);
        if (!self._Enabled) self.StreamLoadTexture(self.IconPath(true));
    });
}

void DivineInterventionRelic::OnAcquired() {
    _Enabled = true;
    _Register();
}

void DivineInterventionRelic::OnLost() { _Unregister(); }

bool DivineInterventionRelic::OnObjectiveDeath() {
    // While spent, the relic declines and the death is left to the other handlers.
    if (!_Enabled) return false;
    _Enabled = false;
    StreamLoadTexture(IconPath(true));
    CooldownTimer = GetCooldown(Count);
    // Both durations use the current Count: with 2 stacks the objective is immune for 15 seconds
    // and the cooldown is 2700.
    if (InfinitePowerSource* objective = GetObjective()) objective->MakeImmune(GetImmuneTime(Count));
    return true;
}

void DivineInterventionRelic::OnCountIncreased() {
    // A relic that is already ready is left alone, so its picture is not loaded again.
    if (CooldownTimer > 0.0 || !_Enabled) _SetReady();
}

void DivineInterventionRelic::Process(double delta) {
    Relic::Process(delta);
    if (CooldownTimer <= 0.0) return;
    CooldownTimer -= delta;
    // _SetReady also resets the timer to exactly 0, removing the overshoot of the last frame, and
    // the check above then skips later frames.
    if (CooldownTimer <= 0.0) _SetReady();
}

std::string DivineInterventionRelic::DescribeAt(std::int64_t count, bool preview) const {
    const std::int64_t n = EffectiveCount(count);
    const auto minutes = [](std::int64_t c) { return NumberFormat::FormatFloat(GetCooldown(c) / 60.0, 1); };
    const auto seconds = [](std::int64_t c) { return NumberFormat::FormatFloat(GetImmuneTime(c), 1); };
    std::string cooldown;
    // The preview compares the formatted texts: going from 1 to 2 stacks shows 60 and 45 minutes,
    // while equal texts are shown as one plain value.
    if (!preview) cooldown = WrapValueColor(minutes(n));
    else if (minutes(n) != minutes(n + 1)) cooldown = PreviewValue(minutes(n), minutes(n + 1));
    else cooldown = WrapValueColor(minutes(n + 1));
    return Engine::TrFormat(DescriptionKey(Key), {{"cooldown", cooldown}, {"immune_seconds", CountedValue(count, preview, seconds)}});
}

std::string DivineInterventionRelic::GetTooltipText() const {
    const std::string description = GetFormattedDescription(false);
    if (CooldownTimer <= 0.0) return description;
    return fmt::format("{}\n\n{}: {}", description, Engine::Tr("COOLDOWN"), NumberFormat::FormatTimestamp(CooldownTimer));
}

Engine::ErrorCode DivineInterventionRelic::SaveState(Engine::BinaryWriter& file) const {
    if (const Engine::ErrorCode code = Relic::SaveState(file); code != Engine::ErrorCode::Ok) return code;
    // LoadState reads these two fields in the same order, after the base record.
    file.WriteBool(_Enabled);
    file.WriteFloat(static_cast<float>(CooldownTimer));
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode DivineInterventionRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    RelicSaveFields fields(file, Key);
    const bool enabled = fields.Bool();
    // The upper limit depends on Count, so the base record must be loaded before this. Values go
    // into locals first, so a bad record leaves both members unchanged.
    const double timer = fields.Real("CooldownTimer", 0.0, GetCooldown(Count));
    if (!fields.Ok()) return Engine::ErrorCode::InvalidData;
    _Enabled = enabled;
    CooldownTimer = timer;
    // Spent with no cooldown left to run (a clamped timer) would never come back.
    if (!_Enabled && CooldownTimer <= 0.0) _Enabled = true;
    StreamLoadTexture(_Enabled ? std::string() : IconPath(true));
    // Registered even when the relic is spent, because OnObjectiveDeath checks _Enabled itself and
    // the cooldown may end later.
    _Register();
    return Engine::ErrorCode::Ok;
}
