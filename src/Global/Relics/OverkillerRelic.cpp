/*
 * Turns the overkill of weapon kills into gold. Kill signals from the weapon carriages add to
 * GPMBuffer, and Process pays the sum to the tracker and the match, then empties it. The signals
 * are connected on acquiring and on loading, both for carriages already on the train and, through
 * CarriageAdded, for later ones.
 */
#include "Global/Relics/OverkillerRelic.h"

#include <cmath>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/NumberFormat.h"

OverkillerRelic::OverkillerRelic() : Relic(Key) {
    Rarity = RelicRarity::Common;
    IsUnique = false;
    SetProcess(true);
}

LargeNumber OverkillerRelic::GoldForOverkill(double overkill, double factor) {
    // An overkill of 12.3 at factor 4 (two stacks) gives 49.2 and pays 50.
    const double gold = std::ceil(overkill * factor);
    if (!std::isfinite(gold) || gold <= 0.0) return {};
    // The cast is defined only below 2^63, about 9.22e18, so larger amounts are converted from the
    // double itself.
    if (gold < 9.2e18) return LargeNumber::from_int(static_cast<std::int64_t>(gold));
    return LargeNumber::from_double(gold);
}

void OverkillerRelic::_OnCreatureKilled(Creature* creature) {
    if (!creature) return;
    GPMBuffer.mutable_add(GoldForOverkill(creature->Overkill(), GoldFactor));
}

void OverkillerRelic::_OnCarriageAdded(TrainCarriage* carriage) {
    DefensiveCarriage* weapon = carriage ? carriage->DefCarriage() : nullptr;
    // Carriages without a weapon are passed over. The IsConnected test matters because _Connect
    // walks all carriages each time it runs, and a second connection would pay each kill twice.
    if (weapon && !weapon->CreatureKilled.IsConnected(this, &OverkillerRelic::_OnCreatureKilled))
        weapon->CreatureKilled.Connect(this, &OverkillerRelic::_OnCreatureKilled);
}

void OverkillerRelic::_Connect() {
    Train* train = Global::Player();
    if (!train) return;
    if (!train->CarriageAdded.IsConnected(this, &OverkillerRelic::_OnCarriageAdded))
        train->CarriageAdded.Connect(this, &OverkillerRelic::_OnCarriageAdded);
    for (TrainCarriage* carriage : train->Carriages) _OnCarriageAdded(carriage);
}

void OverkillerRelic::OnAcquired() {
    _Recompute();
    _Connect();
}

Engine::ErrorCode OverkillerRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    // GoldFactor is not saved, so it is derived again once the base record has been read.
    _Recompute();
    _Connect();
    return Engine::ErrorCode::Ok;
}

void OverkillerRelic::Process(double delta) {
    Relic::Process(delta);
    GPM.UpdateGameTime(delta);
    if (GPMBuffer.is_zero()) return;
    GPM.AddGoldLargeNumber(GPMBuffer);
    GameScene::AddGoldLargeNumber(GPMBuffer);
    // Emptied after both receivers have the sum; otherwise the next frame would pay it again.
    GPMBuffer = LargeNumber();
}

std::string OverkillerRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"gold_factor", CountedValue(count, preview, [](std::int64_t n) {
                                                       // Works from n and not from the cached GoldFactor,
                                                       // because the text can be asked for a count the
                                                       // relic does not have.
                                                       return NumberFormat::FormatFloat(ScaledValue(BaseGoldFactor, AdditionalGoldFactorPerLevel, n), 2);
                                                   })}});
}

std::string OverkillerRelic::GetTooltipText() const { return GetFormattedDescription(false) + GoldPerMinuteLine(GPM); }
