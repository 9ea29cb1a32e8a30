// The bench program's entry: the library's own, except that CSV output (on the console or into
// --benchmark_out) goes through a reporter that accepts a different set of counters per benchmark.
#include <benchmark/benchmark.h>

#include <string_view>

#include "Support/WholeCsvReporter.h"

int main(int argc, char** argv) {
    bool csvDisplay = false, csvFile = false, fileNamed = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        csvDisplay = csvDisplay || arg == "--benchmark_format=csv";
        csvFile = csvFile || arg == "--benchmark_out_format=csv";
        fileNamed = fileNamed || (arg.starts_with("--benchmark_out=") && arg.size() > 16);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    WholeCsvReporter display, file;
    benchmark::RunSpecifiedBenchmarks(csvDisplay ? &display : nullptr, csvFile && fileNamed ? &file : nullptr);
    benchmark::Shutdown();
    return 0;
}
