#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace benchratio {

/// The middle value (the upper middle of an even count); 0 for none.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

/// Times two sides of a comparison in turns within one benchmark, the side that goes first changing every
/// iteration, so a drift of the machine falls on both alike. Each iteration's time is both sides together;
/// the counters `<a>_ms`, `<b>_ms` (medians) and `ratio` (a over b) are set at the end.
template <class SideA, class SideB>
void TimeInTurns(benchmark::State& state, const std::string& a, SideA&& sideA, const std::string& b,
                 SideB&& sideB) {
    auto time = [](auto&& side) {
        const auto start = std::chrono::steady_clock::now();
        side();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> timesA, timesB;
    bool aFirst = true;
    for (auto _ : state) {
        aFirst = !aFirst;
        if (aFirst) timesA.push_back(time(sideA));
        timesB.push_back(time(sideB));
        if (!aFirst) timesA.push_back(time(sideA));
        state.SetIterationTime((timesA.back() + timesB.back()) / 1000.0);
    }
    state.counters[a + "_ms"] = Median(timesA);
    state.counters[b + "_ms"] = Median(timesB);
    state.counters["ratio"] = Median(timesA) / Median(timesB);
}

/// A value (seconds, nanoseconds per item, ...) of every measured run, by name. Ratios are taken between
/// medians, so with --benchmark_repetitions every repetition counts and no single run (the best or the
/// last) decides.
class Runs {
public:
    void Add(const std::string& name, double value) {
        std::lock_guard lock(m_mutex);
        m_values[name].push_back(value);
    }
    /// 0 when nothing was recorded under the name.
    double Median(const std::string& name) const {
        std::lock_guard lock(m_mutex);
        auto it = m_values.find(name);
        if (it == m_values.end() || it->second.empty()) return 0;
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    size_t Count(const std::string& name) const {
        std::lock_guard lock(m_mutex);
        auto it = m_values.find(name);
        return it == m_values.end() ? 0 : it->second.size();
    }
    /// Median of a over median of b; 0 when either has no run.
    double Ratio(const std::string& a, const std::string& b) const {
        const double x = Median(a), y = Median(b);
        return x > 0 && y > 0 ? x / y : 0;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<double>> m_values;
};

/// The runs of this benchmark program.
inline Runs& Recorded() {
    static Runs runs;
    return runs;
}

/// The console output, and the time per iteration and every counter of each run (not of the mean, median
/// and deviation rows of repetitions) recorded by function name: "BM_X" for the time, "BM_X:counter" for a
/// counter.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const std::string& name = run.run_name.function_name;
            Recorded().Add(name, run.GetAdjustedRealTime());
            for (const auto& [counter, value] : run.counters)
                Recorded().Add(name + ":" + counter, value.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

/// Times the loop of one benchmark run and records the time per iteration under name when it ends: one
/// value per run, so each repetition adds one.
class RunTimer {
public:
    RunTimer(benchmark::State& state, std::string name)
        : m_state(state), m_name(std::move(name)), m_start(std::chrono::steady_clock::now()) {}
    ~RunTimer() {
        if (m_state.iterations() == 0 || m_state.error_occurred()) return;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        Recorded().Add(m_name, seconds / static_cast<double>(m_state.iterations()));
    }
    RunTimer(const RunTimer&) = delete;
    RunTimer& operator=(const RunTimer&) = delete;

private:
    benchmark::State& m_state;
    std::string m_name;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace benchratio
