/*
 * Counts kills of the selected kind's strongest carriage and, once enough are reached, upgrades
 * the strongest carriage of that kind. Attach hooks a weapon's kill signal, OnKill counts and
 * queues _Promote, and Process hooks a new weapon when the listened one is gone. Enabled gates all
 * of this: acquiring sets it, reaching the goal clears it, and the save keeps it. _Listened and
 * _Connections hold weak handles to the same weapons and are pruned together.
 */
#include "Global/Relics/PromotionRelic.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Log.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("Relic");
    return log;
}

} // namespace

PromotionRelic::PromotionRelic() : Relic(Key) {
    Rarity = RelicRarity::Uncommon;
    PromptForCarriage = true;
    SetProcess(true);
}

std::int64_t PromotionRelic::GetKillsRequired(std::int64_t count) {
    // Three stacks need 1000 / 3 = 333.3, so 333 kills.
    return static_cast<std::int64_t>(std::lround(static_cast<double>(KillsRequired) / static_cast<double>(EffectiveCount(count))));
}

std::vector<Relic::CarriageFilter> PromotionRelic::GetPromptForCarriageFilters() const {
    return {IsCarriageAvailable, IsCarriageOwnedByPlayer, IsCarriageDamageDealing};
}

void PromotionRelic::OnAcquired() {
    Enabled = true;
    Attach();
}

DefensiveCarriage* PromotionRelic::_FindWeapon(bool quiet_repeats) {
    if (SelectedCarriage.empty()) {
        Logger().Error("Promotion: no carriage selected!");
        return nullptr;
    }
    TrainCarriage* strongest = GetStrongestCarriageOfType(SelectedCarriage);
    if (!strongest) {
        // Process retries every frame while no weapon is listened to, so without this flag the
        // message would be logged each frame.
        if (!quiet_repeats || !_AbsenceLogged)
            Logger().Error("Promotion: cannot find strongest of the selected carriage '{}'!", SelectedCarriage);
        _AbsenceLogged = true;
        return nullptr;
    }
    _AbsenceLogged = false;
    DefensiveCarriage* weapon = strongest->DefCarriage();
    if (!weapon) Logger().Error("Promotion: selected carriage does not have a DefensiveCarriage TopNode!");
    return weapon;
}

void PromotionRelic::Attach() {
    DefensiveCarriage* weapon = _FindWeapon(true);
    if (!weapon) return;
    // Attach may run repeatedly on the same weapon; a second connection would count each kill
    // twice.
    const bool connected = std::any_of(_Connections.begin(), _Connections.end(), [weapon](const auto& c) { return c.first.Get() == weapon; });
    if (!connected)
        _Connections.emplace_back(weapon, weapon->CreatureKilled.Connect(this, [this](Creature*) {
            // Kills count only while this very object is the held relic, not after it was lost or
            // replaced.
            if (FindOwned(Key) == this) OnKill();
        }));
    if (std::none_of(_Listened.begin(), _Listened.end(), [weapon](const auto& ref) { return ref.Get() == weapon; }))
        _Listened.emplace_back(weapon);
}

void PromotionRelic::OnKill() {
    if (!Enabled) return;
    ++Kills;
    if (Kills < GetKillsRequired(Count)) return;
    // Cleared at once rather than in _Promote, so further kills in the same frame cannot queue a
    // second promotion. With one stack, kill 999 returns above and kill 1000 gets here.
    Enabled = false;
    // Not inside the kill: the train changes at the end of the frame.
    Defer([](Relic& relic) { static_cast<PromotionRelic&>(relic)._Promote(); });
}

// Enabled is already false here, so Process does not attach again after the connections are
// dropped.
void PromotionRelic::_Promote() {
    UpgradeCarriage(SelectedCarriage);
    if (DefensiveCarriage* weapon = _FindWeapon(false)) {
        for (auto& [ref, connection] : _Connections)
            if (ref.Get() == weapon) connection.Disconnect();
    }
    for (auto& entry : _Connections) entry.second.Disconnect();
    _Connections.clear();
    _Listened.clear();
}

void PromotionRelic::Process(double delta) {
    Relic::Process(delta);
    if (!Enabled) return;
    std::erase_if(_Listened, [](const Engine::WeakRef<DefensiveCarriage>& ref) { return ref.Get() == nullptr; });
    std::erase_if(_Connections, [](const auto& c) { return c.first.Get() == nullptr; });
    // A loaded relic is hooked here as well: LoadState does not call Attach, so the first frame
    // finds the list empty. While a listened weapon lives, no new search is made.
    if (_Listened.empty()) Attach();
}

std::string PromotionRelic::DescribeAt(std::int64_t count, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"kills", WrapValueColor(std::to_string(GetKillsRequired(count)))}});
}

std::string PromotionRelic::GetTooltipText() const {
    const std::int64_t needed = std::max<std::int64_t>(0, KillsRequired - Kills);
    return fmt::format("{}\n\n{}: {}\n{}: {}", GetFormattedDescription(false), Engine::Tr("SELECTED_CARRIAGE"),
                       GetCarriageDisplayNameWithRarityColor(SelectedCarriage), Engine::Tr("KILLS_NEEDED"), needed);
}

Engine::ErrorCode PromotionRelic::SaveState(Engine::BinaryWriter& file) const {
    if (const Engine::ErrorCode code = Relic::SaveState(file); code != Engine::ErrorCode::Ok) return code;
    file.WriteU8(Enabled ? 1 : 0);
    // The field is 16 bits wide; clamping keeps a larger number from wrapping round to a small
    // one.
    file.WriteU16(static_cast<std::uint16_t>(std::clamp<std::int64_t>(Kills, 0, 65535)));
    return Engine::ErrorCode::Ok;
}

Engine::ErrorCode PromotionRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    const bool enabled = file.ReadU8() != 0;
    const std::int64_t kills = file.ReadU16();
    // Both fields are read into locals first, so a record cut short leaves Kills and Enabled as
    // they were.
    if (file.HasFailed()) return Engine::ErrorCode::InvalidData;
    Enabled = enabled;
    Kills = kills;
    return Engine::ErrorCode::Ok;
}
