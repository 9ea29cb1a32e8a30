#include "UI/Components/RollResultButton.h"

#include <cstdint>

#include <fmt/format.h>

#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Util/FastNumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("RollResultButton");
    return log;
}


constexpr Engine::Color Transparent{0.0f, 0.0f, 0.0f, 0.0f};

using Table = std::map<CarriageQuality, Engine::Color>;
using Q = CarriageQuality;

} // namespace

const Table& RollResultButton::RarityColors() {
    static const Table colors = {
        {Q::Invalid, Transparent},      {Q::Common, Engine::Color::FromRgb(0x808080)},   {Q::Uncommon, Engine::Color::FromRgb(0x677568)},
        {Q::Rare, Engine::Color::FromRgb(0x576175)},       {Q::VeryRare, Engine::Color::FromRgb(0x695775)}, {Q::SuperRare, Engine::Color::FromRgb(0x877761)},
    };
    return colors;
}

const Table& RollResultButton::RarityBorderColors() {
    static const Table colors = {
        {Q::Invalid, Transparent},      {Q::Common, Engine::Color::FromRgb(0xe1e1e1)},   {Q::Uncommon, Engine::Color::FromRgb(0xdcffc9)},
        {Q::Rare, Engine::Color::FromRgb(0xbfd6ff)},       {Q::VeryRare, Engine::Color::FromRgb(0xdbb3ff)}, {Q::SuperRare, Engine::Color::FromRgb(0xffd996)},
    };
    return colors;
}

const Table& RollResultButton::RarityNameColors() {
    static const Table colors = {
        {Q::Invalid, Transparent},      {Q::Common, Engine::Color::FromRgb(0xffffff)},   {Q::Uncommon, Engine::Color::FromRgb(0xdcffc9)},
        {Q::Rare, Engine::Color::FromRgb(0xbfd6ff)},       {Q::VeryRare, Engine::Color::FromRgb(0xdbb3ff)}, {Q::SuperRare, Engine::Color::FromRgb(0xffd996)},
    };
    return colors;
}

int RollResultButton::GetNumberUntilUpgrade(const CarriageDetails& details, std::int64_t star_level) {
    const Train* train = Global::Player();
    if (!train) return 0;
    const std::int64_t level = star_level > 0 ? star_level : details.StarLevel;
    int count = 0;
    for (std::size_t i = 1; i < train->Carriages.size(); ++i)
        if (train->Carriages[i]->Key == details.Key && train->Carriages[i]->StarLevel == level) ++count;
    const int result = count % Train::c_NumberToStarUp;
    if (Log::IsEnabled(Log::Level::Trace))
        Logger().Trace(fmt::format("# to upgrade {}: {} % {} = {}", details.Key, count, Train::c_NumberToStarUp, result));
    return result;
}

bool RollResultButton::CompletesMerge(const CarriageDetails& details) {
    return GetNumberUntilUpgrade(details) + 1 >= Train::c_NumberToStarUp;
}

std::string RollResultButton::OwnedText(const CarriageDetails& details, bool& is_upgrade) {
    const int owned = GetNumberUntilUpgrade(details);
    is_upgrade = owned + 1 >= Train::c_NumberToStarUp;
    if (is_upgrade)
        return fmt::format("[font_size=38][rainbow freq=2.0 sat=0.8 val=0.8]{}[/rainbow][/font_size]", Engine::Tr("UI_UPGRADE"));
    const Train* train = Global::Player();
    const LargeNumber total = train ? train->CountTotalNumberOfIndividualCarriageType(details) : LargeNumber();
    if (total.is_less_than(LargeNumber::from_int(Train::c_NumberToStarUp)))
        return fmt::format("{} / {}", owned, Train::c_NumberToStarUp);
    const std::int64_t highest = train->GetHighestStarLevelByKey(details.Key);
    const LargeNumber next = Train::GetNumberOfCarriagesRequiredToReachLevel(highest).multiply_int(Train::c_NumberToStarUp);
    return fmt::format("{} / {}  [color=#ede8a6]({} / {})[/color]", owned, Train::c_NumberToStarUp,
                       FastNumberFormat::format_large_number(total, 2), FastNumberFormat::format_large_number(next, 2));
}

Engine::Color RollResultButton::FocusColor(const Engine::Color& base) {
    Engine::Color color = base.Lerp(Engine::Color(1.0f, 1.0f, 1.0f, base.a), 0.2f);
    color.a = base.a * 0.5f;
    return color;
}

Engine::Color RollResultButton::PressedColor(const Engine::Color& base) {
    const auto down = [](float channel) { return channel > 0.25f ? channel - 0.25f : 0.0f; };
    return Engine::Color(down(base.r), down(base.g), down(base.b), base.a);
}

std::string RollResultButton::HeaderText(const CarriageDetails& details) {
    if (details.StarLevel <= 1) return details.DisplayName();
    return fmt::format("{} ({})", details.DisplayName(), details.StarLevel);
}
