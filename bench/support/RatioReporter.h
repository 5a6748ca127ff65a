#pragma once
// A console reporter that also prints, after the run, each named ratio between two benchmarks'
// times (or one benchmark's time and a fixed limit) against the limit it must stay under.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

struct RatioCheck {
    std::string label;
    std::string measured;  // benchmark name
    std::string baseline;  // benchmark name, or "" to compare with `limitNs` directly
    double limit;          // ratio limit, or the time limit in ns when there is no baseline
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<RatioCheck> checks) : _checks(std::move(checks)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration)
                _ns[run.benchmark_name()] = run.GetAdjustedRealTime() * ToNs(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& c : _checks) {
            auto m = _ns.find(c.measured);
            if (m == _ns.end()) continue;
            if (c.baseline.empty()) {
                const double ratio = m->second / c.limit;
                std::printf("%s: %.3f ms against a limit of %.3f ms: ratio %.2f (%s)\n",
                            c.label.c_str(), m->second / 1e6, c.limit / 1e6, ratio,
                            ratio <= 1.0 ? "within" : "OVER");
            } else {
                auto b = _ns.find(c.baseline);
                if (b == _ns.end()) continue;
                const double ratio = m->second / b->second;
                std::printf("%s: %.2fx the baseline against a limit of %.2fx (%s)\n",
                            c.label.c_str(), ratio, c.limit, ratio <= c.limit ? "within" : "OVER");
            }
        }
    }

private:
    static double ToNs(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1;
            case benchmark::kMicrosecond:
                return 1e3;
            case benchmark::kMillisecond:
                return 1e6;
            case benchmark::kSecond:
                return 1e9;
        }
        return 1;
    }
    std::vector<RatioCheck> _checks;
    std::map<std::string, double> _ns;
};

inline int RunWithRatios(int argc, char** argv, std::vector<RatioCheck> checks) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(checks));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
