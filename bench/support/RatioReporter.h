#pragma once
// A console reporter that also prints, after the run, each named ratio against the limit it must
// stay under: two benchmarks' times, one benchmark's time and a fixed time limit, or a counter a
// benchmark computed itself (a ratio it measured side by side) and a limit. With repetitions the
// median of the repetitions is used, so one disturbed repetition does not decide the verdict.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

struct RatioCheck {
    std::string label;
    std::string measured;    // benchmark name (without an aggregate suffix)
    std::string baseline;    // benchmark name, or "" to compare with `limit` directly
    double limit;            // ratio limit, or the time limit in ns when there is no baseline
    std::string counter;     // when set: `measured`'s counter of this name is compared with `limit`
    std::string unit = "x";  // printed after a counter and its limit
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<RatioCheck> checks) : _checks(std::move(checks)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) Record(run);
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& c : _checks) Print(c);
    }

private:
    struct Samples {
        std::vector<double> ns;
        std::map<std::string, std::vector<double>> counters;
        bool hasMedian = false;  // an aggregate median replaces the samples
    };

    void Record(const Run& run) {
        Samples& s = _samples[ShortName(run.run_name)];
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type != Run::RT_Iteration && !median) return;
        if (median) {
            s = Samples{};
            s.hasMedian = true;
        } else if (s.hasMedian) {
            return;
        }
        s.ns.push_back(run.GetAdjustedRealTime() * ToNs(run.time_unit));
        for (const auto& [name, counter] : run.counters) s.counters[name].push_back(counter.value);
    }

    // The function and its arguments, without the iteration, repetition or timing parts.
    static std::string ShortName(const benchmark::BenchmarkName& name) {
        return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
    }

    static double Median(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    }

    bool Value(const std::string& name, const std::string& counter, double& out) const {
        auto it = _samples.find(name);
        if (it == _samples.end() || it->second.ns.empty()) return false;
        if (counter.empty()) {
            out = Median(it->second.ns);
            return true;
        }
        auto c = it->second.counters.find(counter);
        if (c == it->second.counters.end()) return false;
        out = Median(c->second);
        return true;
    }

    void Print(const RatioCheck& c) const {
        double measured = 0, baseline = 0;
        if (!Value(c.measured, c.counter, measured)) return;
        if (!c.counter.empty()) {
            std::printf("%s: %.2f%s against a limit of %.2f%s (%s)\n", c.label.c_str(), measured,
                        c.unit.c_str(), c.limit, c.unit.c_str(), Verdict(measured <= c.limit));
        } else if (c.baseline.empty()) {
            const double ratio = measured / c.limit;
            std::printf("%s: %.3f ms against a limit of %.3f ms: ratio %.2f (%s)\n",
                        c.label.c_str(), measured / 1e6, c.limit / 1e6, ratio,
                        Verdict(ratio <= 1.0));
        } else if (Value(c.baseline, "", baseline)) {
            const double ratio = measured / baseline;
            std::printf("%s: %.2fx the baseline against a limit of %.2fx (%s)\n", c.label.c_str(),
                        ratio, c.limit, Verdict(ratio <= c.limit));
        }
    }

    static const char* Verdict(bool within) { return within ? "within" : "OVER"; }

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
    std::map<std::string, Samples> _samples;
};

inline int RunWithRatios(int argc, char** argv, std::vector<RatioCheck> checks) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(checks));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench_support
