/*
 * Fills a row and formats it; the share stays a fraction until ToString, where 0.75 becomes
 * 75.00%.
 */
#include "Util/Effects/DamageReportRow.h"

#include <fmt/format.h>

DamageReportRow DamageReportRow::Create(const std::string& source, double amount, double share) {
    DamageReportRow row;
    row.Source = source;
    row.Amount = amount;
    row.Percentage = share;
    return row;
}

std::string DamageReportRow::ToString() const {
    return fmt::format("{} - {:.2f} ({:.2f}%)", Source, Amount, Percentage * 100.0);
}
