/*
 * Collects every reported run in memory and writes the whole table in Finalize, because the header
 * needs the counter names of all runs before the first row can go out. The context goes to the
 * error stream, which keeps it out of the CSV.
 */
#include "Support/WholeCsvReporter.h"

#include <ostream>
#include <set>
#include <string>

namespace {

// Doubles inner quotes, so a"b becomes "a""b", and commas inside stay within one field.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

bool IsRateColumn(const std::string& name) { return name == "bytes_per_second" || name == "items_per_second"; }

} // namespace

bool WholeCsvReporter::ReportContext(const Context& context) {
    PrintBasicContext(&GetErrorStream(), context);
    return true;
}

void WholeCsvReporter::ReportRuns(const std::vector<Run>& reports) { _Runs.insert(_Runs.end(), reports.begin(), reports.end()); }

void WholeCsvReporter::Finalize() {
    // A sorted set gives each name once, and the header and the rows walk it in the same order.
    // The two rates are left out because they have fixed columns.
    std::set<std::string> counters;
    for (const Run& run : _Runs)
        for (const auto& [name, counter] : run.counters)
            if (!IsRateColumn(name)) counters.insert(name);

    std::ostream& out = GetOutputStream();
    out << "name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message";
    for (const std::string& name : counters) out << ',' << Quoted(name);
    out << '\n';

    for (const Run& run : _Runs) {
        out << Quoted(run.benchmark_name()) << ',';
        if (run.error_occurred) {
            out << ",,,,,,true," << Quoted(run.error_message);
        } else {
            out << run.iterations << ',' << run.GetAdjustedRealTime() << ',' << run.GetAdjustedCPUTime() << ','
                << benchmark::GetTimeUnitString(run.time_unit) << ',';
            if (const auto it = run.counters.find("bytes_per_second"); it != run.counters.end()) out << it->second.value;
            out << ',';
            if (const auto it = run.counters.find("items_per_second"); it != run.counters.end()) out << it->second.value;
            out << ',';
            if (!run.report_label.empty()) out << Quoted(run.report_label);
            // Leaves both error fields empty; each counter below brings its own leading comma.
            out << ",,";
        }
        for (const std::string& name : counters) {
            out << ',';
            // The comma is already out, so a missing counter still holds its place.
            if (const auto it = run.counters.find(name); it != run.counters.end() && !run.error_occurred) out << it->second.value;
        }
        out << '\n';
    }
    out.flush();
    // A second Finalize would otherwise repeat these rows.
    _Runs.clear();
}
