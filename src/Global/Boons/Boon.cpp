// One lasting boon; see Boon.h.
#include "Global/Boons/Boon.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/UI/TextUtf.h"
#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

// Holds the arithmetic and text building that the boon kinds share. Level picks a row from
// CostTable or ValueTable through CostAt and ValueAt, and the getters build on those two lookups.
// For the screen, ShowValue turns a number into text, ShowPair adds colour and the optional next
// value, and FillDescription puts the result into the translated sentence.
Boon::Boon(std::string key) : Key(std::move(key)) {}

void Boon::SetIsPercentage(bool percentage) {
    _IsPercentage = percentage;
    if (percentage) ValueType = BoonValueType::Float;
}

std::string Boon::NameKey() const { return "BOON_NAME_" + Engine::TextUtf::ToUpper(Key); }
std::string Boon::DescriptionKey() const { return "BOON_DESC_" + Engine::TextUtf::ToUpper(Key); }
std::string Boon::DisplayName() const { return Engine::TranslationServer::Get().Translate(NameKey()); }
std::string Boon::Description() const { return Engine::TranslationServer::Get().Translate(DescriptionKey()); }
std::string Boon::ResourcePath() const { return IconFolder + Key + ".png"; }

std::int64_t Boon::CostAt(int level) const {
    // The empty case must leave first: with no rows the upper bound would be -1, below the lower
    // one, which std::clamp does not allow.
    if (CostTable.empty()) return 0;
    return CostTable[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(CostTable.size()) - 1))];
}

double Boon::ValueAt(int level) const {
    if (ValueTable.empty()) return 0.0;
    return ValueTable[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(ValueTable.size()) - 1))];
}

std::int64_t Boon::GetCurrentLevelTotalCost() const {
    std::int64_t total = 0;
    // An empty table gives last = -1, so the loop adds nothing. With the default table, level 2
    // sums 0 + 10 + 50 = 60.
    const int last = std::min(Level, static_cast<int>(CostTable.size()) - 1);
    for (int i = 0; i <= last; ++i) total += CostTable[static_cast<std::size_t>(i)];
    return total;
}

std::int64_t Boon::GetCurrentLevelCost() const { return CostAt(Level); }
// Level + 1 would overflow an int at INT32_MAX, so that level is looked up as it is.
std::int64_t Boon::GetNextLevelCost() const { return CostAt(Level == INT32_MAX ? Level : Level + 1); }
double Boon::GetValue() const { return ValueAt(Level); }
std::int64_t Boon::GetIValue() const { return static_cast<std::int64_t>(std::trunc(GetValue())); }
double Boon::GetNextLevelValue() const { return ValueAt(Level == INT32_MAX ? Level : Level + 1); }
std::int64_t Boon::GetNextLevelIValue() const { return static_cast<std::int64_t>(std::trunc(GetNextLevelValue())); }

std::string Boon::FormatValue(const std::string& value, bool preview) const {
    return fmt::format("[color={}]{}[/color]", preview ? PreviewColor : ValueColor, value);
}

std::string Boon::ShowValue(double value) const {
    // The percentage flag is tested before ValueType, because SetIsPercentage also makes the type
    // Float and the value would otherwise print as a plain two-decimal number.
    if (_IsPercentage) return NumberFormat::FormatPercent(value);
    if (ValueType == BoonValueType::Int) return fmt::format("{}", static_cast<std::int64_t>(std::trunc(value)));
    return fmt::format("{:.2f}", value);
}

std::string Boon::ShowPair(const std::string& current, const std::string& next, bool preview) const {
    // Both numbers share one colour tag in a preview; otherwise next is ignored.
    return preview ? FormatValue(current + " >> " + next, true) : FormatValue(current);
}

std::string Boon::FillDescription(std::initializer_list<std::pair<const char*, std::string>> values) const {
    Engine::TranslationValues named;
    for (const auto& [name, text] : values) named.emplace(name, text);
    return Engine::TranslationServer::Format(Description(), named);
}

std::string Boon::GetFormattedDescription(bool preview) const {
    return FillDescription({{"value", ShowPair(ShowValue(GetValue()), ShowValue(GetNextLevelValue()), preview)}});
}
