/*
 * Fills the gem-support slot of the weapon carriages from the income carriages behind them. Taking
 * the relic and loading it both connect to the train's signals and then recompute the whole train,
 * and the signal handlers later repeat that recomputation from scratch, so no result builds on an
 * earlier one.
 */
#include "Global/Relics/GemSupportRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Util/NumberFormat.h"

GemSupportRelic::GemSupportRelic() : Relic(Key) {
    CarriagesTargeted = {IncomeKey};
    HeroRelic = true;
}

double GemSupportRelic::CalculateBonusDamageFromIncomeCarriage(std::int64_t star_level) {
    return BasePercent + PercentPerStarLevel * static_cast<double>(star_level - 1);
}

GemSupportRelic* GemSupportRelic::Held() { return dynamic_cast<GemSupportRelic*>(FindOwned(Key)); }

void GemSupportRelic::OnAcquired() {
    UpgradeOrAddCarriage(IncomeKey);
    _Listen();
    Spread();
}

Engine::ErrorCode GemSupportRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    if (code != Engine::ErrorCode::Ok) return code;
    _Listen();
    Spread();
    return code;
}

void GemSupportRelic::_Listen() {
    Train* train = Global::Player();
    // Without a train the flag stays false, so a later call can still connect; once it is set, a
    // further call adds no second set of handlers.
    if (!train || _Listening) return;
    _Listening = true;
    // A relic replaced by a load stays connected until it is freed; only the bar's own reacts.
    train->CarriageAdded.Connect(this, [this](TrainCarriage*) {
        if (FindOwned(Key) == this) Spread();
    });
    train->CarriageRemoved.Connect(this, [this](TrainCarriage*) {
        if (FindOwned(Key) == this) Spread();
    });
    train->CarriageSwapped.Connect(this, [this](TrainCarriage*, TrainCarriage*) {
        if (FindOwned(Key) == this) Spread();
    });
}

void GemSupportRelic::Spread() {
    Train* train = Global::Player();
    if (!train) return;
    double carried = 0.0;
    // Runs from the last carriage down to index 1; with one carriage or none the body does not
    // run. With a weapon at 1 and a star-3 income carriage at 2, index 2 sets carried to 0.05 +
    // 0.05 x 2 = 0.15 and index 1 receives it.
    for (std::size_t i = train->Carriages.size(); i-- > 1;) {
        TrainCarriage* carriage = train->Carriages[i];
        // Must come before carried is renewed, since it still holds the value of the carriage
        // behind. Writing 0 too clears a bonus whose income carriage has gone.
        if (DefensiveCarriage* weapon = carriage->DefCarriage()) weapon->_gem_support_pct_increase = carried;
        carried = carriage->Key == IncomeKey ? CalculateBonusDamageFromIncomeCarriage(carriage->StarLevel) : 0.0;
    }
}

std::string GemSupportRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"damage", WrapValueColor(NumberFormat::FormatPercent(BasePercent))},
                                                  {"bonus", WrapValueColor(NumberFormat::FormatPercent(PercentPerStarLevel))}});
}

std::string GemSupportRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(IncomeKey); }
