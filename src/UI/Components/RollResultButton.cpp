#include "UI/Components/RollResultButton.h"

#include <cstdint>

namespace {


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
