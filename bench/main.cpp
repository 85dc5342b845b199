#include <benchmark/benchmark.h>

#include <vector>

#include "bench/ratios.h"

namespace {

// Shows the runs through the reporter the command line asks for, with ratio counters as plain
// numbers: the library works them out as inverted rates and would print them as times.
class PlainRatios : public benchmark::BenchmarkReporter {
  public:
    // `shown` stays the library's.
    explicit PlainRatios(benchmark::BenchmarkReporter* shown) : shown_(shown) {}

    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> plain = runs;
        for (Run& run : plain)
            for (auto& [name, counter] : run.counters)
                if (IsRatio(name)) counter.flags = benchmark::Counter::kDefaults;
        shown_->ReportRuns(plain);
    }

    void Finalize() override { shown_->Finalize(); }

  private:
    benchmark::BenchmarkReporter* shown_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PlainRatios reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
