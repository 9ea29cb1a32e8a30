// The match's ticket generator; see TicketGenerator.h.
#include "Util/TicketGenerator.h"

#include <algorithm>
#include <limits>

#include "Engine/Core/Deferred.h"
#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "Global/Boons/Implementations/TicketOddsBoon.h"
#include "Global/Cheats.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Rand.h"
#include "Global/Relics/DealDevilRelic.h"
#include "Global/Relics/EagerPassengersRelic.h"
#include "Global/Relics/FarmingRunRelic.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Relics/TicketExchangeRelic.h"
#include "Global/Relics/TicketGoblinRelic.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/GameTimer.h"
#include "Util/NumberFormat.h"

namespace {

// Turns kill events into tickets or bonus gem value. Settings, relics, boons and difficulty are
// boiled down to cached chances, amounts and flags when their signals fire, so a kill only reads
// members. Ordinary kills and boss kills take separate paths that meet in AddTickets, where
// doubling and conversion are applied. SaveState and LoadState carry the run's counters; what can
// be derived from them or from the run is worked out again after a load.
const Log& Logger() {
    static const Log log("TicketGenerator");
    return log;
}

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();

// Amounts stay non-negative: a sum or product past the 64-bit range holds at the maximum.
std::int64_t SaturatedAdd(std::int64_t a, std::int64_t b) { return a > Int64Max - b ? Int64Max : a + b; }
// The division tests for overflow before it can happen, so factor must be above zero; the callers
// pass 2, 5 or 25.
std::int64_t SaturatedMultiply(std::int64_t a, std::int64_t factor) { return a > Int64Max / factor ? Int64Max : a * factor; }

} // namespace

TicketGenerator::TicketGenerator() : Engine::Node("tickets") {
    _TicketSFXTimer = AddNew<GameTimer>("ticket_sfx_timer");
    _TicketSFXTimer->wait_time = PlayTicketSFXOnceEverySeconds;
    // It stops by itself after one wait, and _OnCreatureKilled reads that stopped state as leave
    // to play again.
    _TicketSFXTimer->one_shot = true;
    _TicketSFXTimer->ignore_time_scale = true;
}

void TicketGenerator::EnterTree() {
    if (_Subscribed) return;
    // The weak reference covers a generator destroyed before the deferred call runs.
    Engine::CallDeferred([self = Engine::WeakRef<TicketGenerator>(this)] {
        if (TicketGenerator* generator = self.Get()) generator->Subscribe();
    });
}

void TicketGenerator::Subscribe() {
    // Checked again here: entering the tree twice before the first deferred call runs queues two
    // calls, and the second must not connect everything twice.
    if (_Subscribed) return;
    _Subscribed = true;
    GameConfig& config = Global::Config();
    config.ConfigUpdated.Connect(this, &TicketGenerator::_OnConfigUpdated);
    // The signal only tells of later changes, so the current setting is read once by hand.
    _OnConfigUpdated();
    if (GameScene* scene = Global::GameState()) {
        scene->GameStarted.Connect(this, &TicketGenerator::_OnGameStarted);
        scene->CreatureKilled.Connect(this, &TicketGenerator::_OnCreatureKilled);
    }
    if (RelicManager* relics = Global::Relics()) relics->RelicsChanged.Connect(this, &TicketGenerator::_OnRelicsChanged);
}

void TicketGenerator::_OnConfigUpdated() {
    _MuteTicketDrop = Global::Config().GetValue("mute_ticket_drop", "Gameplay", false).AsBool();
}

// The farming bonus is added first, so the boon and the other relics act on the raised base. The
// alt and strong factors come last and keep their ratios: an unchanged base of 0.002 gives 0.2%,
// 0.4% and 2%.
void TicketGenerator::_CalculateDropChances() {
    double base = BaseChanceToDrop;
    if (FarmingRunRelic::IsOwned()) base += FarmingRunRelic::BonusTicketDropRate;
    base = TicketOddsBoon::ApplyBonusTicketDropPercent(base);
    base = EagerPassengersRelic::ApplyIncreasedTicketRate(base);
    base = DealDevilRelic::ApplyIncreasedTicketRate(base);
    _BaseChanceToDrop = base;
    _WeakChanceToDrop = base;
    _WeakAltChanceToDrop = base * AltBonusFactor;
    _StrongChanceToDrop = base * StrongBonusFactor;
    Logger().Info("Ticket drop chances: {} / {} / {}", NumberFormat::FormatPercent(_WeakChanceToDrop, 4, false),
                  NumberFormat::FormatPercent(_WeakAltChanceToDrop, 4, false),
                  NumberFormat::FormatPercent(_StrongChanceToDrop, 4, false));
}

// Any value outside 0 to 3, negative ones included, gives an increase after every boss. At
// difficulty 0 the ten possible increases take 60 gem-dropping bosses.
std::int64_t TicketGenerator::IncreaseIntervalFor(int difficulty) {
    switch (difficulty) {
        case 0: return 6;
        case 1: return 5;
        case 2: return 3;
        case 3: return 2;
        default: return 1;
    }
}

void TicketGenerator::_SetIncreaseAmount() {
    _IncreaseTicketAmountEveryBossesKilled = IncreaseIntervalFor(static_cast<int>(GameScene::GetDifficulty()));
}

void TicketGenerator::_OnGameStarted() {
    _CalculateDropChances();
    _TicketAmount = 1;
    // Difficulty 0 starts at 20 tickets a boss, difficulty 3 at 80.
    _BossTicketAmount = StartBossTicketAmount * (static_cast<std::int64_t>(GameScene::GetDifficulty()) + 1);
    _SetIncreaseAmount();
}

void TicketGenerator::_OnRelicsChanged() {
    _CalculateDropChances();
    // AddTickets only asks whether this is above zero; its size does not scale the amount.
    _TicketsToGemValueConversion = TicketExchangeRelic::GetCurrentLevelGemValueIncrease();
    _DoubleAmountGained = TicketGoblinRelic::IsOwned();
}

void TicketGenerator::_OnCreatureKilled(Creature* creature) {
    if (!creature) return;
    // Bosses leave before the draw, so killing one does not advance the run's random sequence.
    if (creature->Type == CreatureType::Boss) {
        OnBossKilled(creature);
        return;
    }
    // Stands for every type not singled out below. The alt bonus needs a weak creature: a strong
    // one spawned as alt keeps the strong chance.
    double chance = _WeakChanceToDrop;
    if (creature->Type == CreatureType::Strong) chance = _StrongChanceToDrop;
    else if (creature->Type == CreatureType::Weak && creature->SpawnType == CreatureSpawnType::Alt) chance = _WeakAltChanceToDrop;
    // The draw belongs to the run's sequence: one per kill, none under the cheat (and none
    // for a certain or impossible chance, inside Chance).
    if (!Cheats::Tickets && !Rand::Chance(chance)) return;
    AddTickets(_TicketAmount, creature);
    // The tickets are credited by now, so muting or a running timer only silences the sound.
    if (_MuteTicketDrop || !_TicketSFXTimer->is_stopped()) return;
    static const Sounds::Sound pickup = std::string(Sounds::PickupTicket);
    Sounds::PlayUISoundEffect(pickup);
    _TicketSFXTimer->start(PlayTicketSFXOnceEverySeconds);
}

// Pays first and raises afterwards, so the boss that completes an interval still gives the old
// amount. A boss that drops no gem neither pays nor counts toward the next increase.
void TicketGenerator::OnBossKilled(Creature* boss) {
    if (!boss->DropsGem) return;
    std::int64_t amount = _BossTicketAmount;
    if (boss->IsSuperBoss) {
        // Only this payment is multiplied, not the stored amount: at 20 tickets the first super
        // boss gives 500 and later ones 100.
        amount = SaturatedMultiply(amount, _FirstSuperBossFlag ? 25 : 5);
        _FirstSuperBossFlag = false;
    }
    AddTickets(amount, boss);
    _BossesKilled = SaturatedAdd(_BossesKilled, 1);
    // At difficulty 0 the sixth boss pays 20 and triggers the increase; the seventh pays 25 and
    // ordinary drops then give 2. Testing for at least the interval also handles a loaded count
    // already above it.
    if (_BossesKilled >= _IncreaseTicketAmountEveryBossesKilled && _TimesIncreased < _MaxTimesToIncrease) {
        ++_TimesIncreased;
        _TicketAmount = SaturatedAdd(_TicketAmount, 1);
        _BossesKilled = 0;
        _BossTicketAmount = SaturatedAdd(_BossTicketAmount, BossTicketIncrease);
    }
}

void TicketGenerator::AddTickets(std::int64_t amount, Creature* creature) {
    if (amount <= 0) return;
    // Doubling comes before the conversion, so bonus gem value is doubled as well.
    if (_DoubleAmountGained) amount = SaturatedMultiply(amount, 2);
    if (_TicketsToGemValueConversion > 0.0) {
        GameVars::BonusGemValue.mutable_add_int(amount);
        GameVars::CalculateTotalGemValue();
        return;
    }
    Tickets = SaturatedAdd(Tickets, amount);
    // The signal carries the whole amount even when the total was held at its maximum.
    TicketsGained.Emit(amount, creature);
}

// The order of these writes is the format and must match the reads in LoadState. _TimesIncreased
// is not written because it follows from _TicketAmount.
void TicketGenerator::SaveState(Engine::BinaryWriter& file) const {
    file.WriteI64(Tickets);
    file.WriteI64(_TicketAmount);
    file.WriteI64(_BossesKilled);
    file.WriteI64(_BossTicketAmount);
    file.WriteBool(_FirstSuperBossFlag);
}

Engine::ErrorCode TicketGenerator::LoadState(Engine::BinaryReader& file) {
    // Everything is read into locals and checked before any member changes. Declarators are
    // initialised from left to right, which keeps the reads in the order SaveState wrote them.
    const std::int64_t tickets = file.ReadI64(), amount = file.ReadI64(), bosses = file.ReadI64(),
                       boss_amount = file.ReadI64();
    const bool first = file.ReadBool();
    if (file.HasFailed()) {
        Logger().Error("LoadState: the ticket generator's block is cut short");
        return Engine::ErrorCode::InvalidData;
    }
    if (tickets < 0 || amount < 0 || bosses < 0 || boss_amount < 0) {
        Logger().Error("LoadState: damaged ticket block (tickets {}, ticket amount {}, bosses killed {}, boss amount {})",
                       tickets, amount, bosses, boss_amount);
        return Engine::ErrorCode::InvalidData;
    }
    Tickets = tickets;
    _TicketAmount = amount;
    _BossesKilled = bosses;
    _BossTicketAmount = boss_amount;
    _FirstSuperBossFlag = first;
    // Each increase adds one to an amount that starts at 1, so an amount of 4 means 3 increases.
    // An amount of 0 gives 0, and 50 is held at 10, which allows no more.
    _TimesIncreased = std::clamp<std::int64_t>(amount - 1, 0, _MaxTimesToIncrease);
    // The run's difficulty and relics are read by then; the relic bar's own RelicsChanged
    // after its block sets the same again.
    Engine::CallDeferred([self = Engine::WeakRef<TicketGenerator>(this)] {
        if (TicketGenerator* generator = self.Get()) {
            // The interval is not in the block; until this call it keeps the value it had before
            // the load.
            generator->_SetIncreaseAmount();
            generator->_OnRelicsChanged();
        }
    });
    return Engine::ErrorCode::Ok;
}
