// What one boss took over its life, by source (a carriage key, "air_support", a bleed or burn,
// or an unknown source), with the boss's maximum health (and that of every split-off piece) to
// measure it against. Rows with shares are built when the viewer opens it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Util/Effects/DamageReportRow.h"

class DamageReport {
public:
    static constexpr std::string_view UnknownSource = "<unknown>";
    static constexpr std::string_view TrainSource = "<train>";
    static constexpr std::string_view BleedSource = "<bleed>";
    static constexpr std::string_view BurnSource = "<burn>";

    std::string Key;
    std::int64_t Id = -1;
    double MaxHealth = 0.0;
    // Source totals in the order the sources first reported (few sources: a flat list).
    std::vector<std::pair<std::string, double>> ReportInProgress;
    std::vector<DamageReportRow> Report;
    std::vector<std::int64_t> Ids; // split-off pieces already counted into MaxHealth

    // Adds the amount to the source's total; an empty source counts as unknown.
    void ReportDamageInflicted(double amount, std::string_view source);
    // The rows, highest share first (equal shares keep first-report order); logged at info.
    // A report whose totals sum to 0 gives shares of 0.
    const std::vector<DamageReportRow>& CreateReport();
    double Total() const;
};
