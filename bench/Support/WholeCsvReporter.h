// CSV output for the bench program. The library's own CSV reporter takes its counter columns
// from the first benchmark and aborts on any later one with a counter of its own; ours differ
// from benchmark to benchmark. This one holds the rows until the end and writes one header with
// every counter any benchmark reported, leaving a cell empty where a benchmark has no such counter.
// Columns as the library's: name, iterations, real_time, cpu_time, time_unit, bytes_per_second,
// items_per_second, label, error_occurred, error_message, then the counters by name.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

class WholeCsvReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& reports) override;
    void Finalize() override;

private:
    std::vector<Run> _Runs;
};
