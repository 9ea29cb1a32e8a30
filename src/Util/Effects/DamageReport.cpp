/*
 * Keeps a running sum per source and turns the sums into sorted rows on demand. Hits only touch
 * the sums; CreateReport reads them without clearing them, so it can be called again as more
 * damage comes in.
 */
#include "Util/Effects/DamageReport.h"

#include <algorithm>

#include "Global/Log.h"

namespace {
const Log& ReportLog() {
    static const Log log("DamageReport");
    return log;
}
} // namespace

void DamageReport::ReportDamageInflicted(double amount, std::string_view source) {
    if (source.empty()) source = UnknownSource;
    for (auto& [name, total] : ReportInProgress)
        if (name == source) {
            total += amount;
            return;
        }
    ReportInProgress.emplace_back(std::string(source), amount);
}

double DamageReport::Total() const {
    double total = 0.0;
    for (const auto& entry : ReportInProgress) total += entry.second;
    return total;
}

const std::vector<DamageReportRow>& DamageReport::CreateReport() {
    const double total = Total();
    std::vector<DamageReportRow> rows;
    rows.reserve(ReportInProgress.size());
    // With 600 and 200 reported the total is 800, giving shares of 0.75 and 0.25; the zero check
    // avoids dividing by an empty total.
    for (const auto& [source, amount] : ReportInProgress)
        rows.push_back(DamageReportRow::Create(source, amount, total != 0.0 ? amount / total : 0.0));
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DamageReportRow& a, const DamageReportRow& b) { return a.Percentage > b.Percentage; });
    if (Log::IsEnabled(Log::Level::Info)) {
        const Log& log = ReportLog();
        log.Info(fmt::format("--- DAMAGE REPORT (vs. {} - {:.2f} health) ---", Key, MaxHealth));
        for (const DamageReportRow& row : rows) log.Info(row.ToString());
        log.Info(fmt::format("Total: {:.2f} ({:.2f} overkill)", total, total - MaxHealth));
    }
    // The previous rows are replaced here, so pointers to rows from an earlier call do not outlive
    // this one.
    Report = std::move(rows);
    return Report;
}
