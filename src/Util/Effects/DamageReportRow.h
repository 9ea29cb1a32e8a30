// One line of a boss's damage report: who dealt how much and what share of the whole that was.
// The report viewer lists these; the log prints their text form.
#pragma once

#include <string>

struct DamageReportRow {
    double Percentage = 0.0; // share of the report's total, as a fraction of 1
    double Amount = 0.0;
    std::string Source;

    static DamageReportRow Create(const std::string& source, double amount, double share);
    // "source - 600.00 (75.00%)"
    std::string ToString() const;
};
