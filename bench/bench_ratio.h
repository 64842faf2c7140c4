#pragma once

// The one way a benchmark of this project compares its subject (side A) with the limit of the machine (side
// B), checks that both did the work asked of them and decides its exit code: both sides warmed alike, then
// run in turns (A B, B A, A B, ...) so that a drift of a shared machine falls on both; the figure is the
// median of the per-turn ratios A / B; after every run each side's output is taken (untimed), checked
// against what the input makes it (where the side says how) and compared with the other side's, and a
// wrong or differing output fails the program at once. Every failed check and every missed limit is noted
// here (Fail, Check, WithinLimit), and the program's exit code is ExitCode(). Scratch files live in a
// TempDir that is removed however the program ends.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace benchratio {

/// The middle value (the upper middle of an even count); 0 for none.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

/// What went wrong in this run of the program, in the order it was found.
inline std::vector<std::string>& Failures() {
    static std::vector<std::string> failures;
    return failures;
}

/// Notes a failed check or a missed limit (printed at once) so that the program ends non-zero.
inline void Fail(const std::string& what) {
    Failures().push_back(what);
    std::printf("FAILED: %s\n", what.c_str());
    std::fflush(stdout);
}

/// Fails with `what` when `ok` is false; returns `ok`.
inline bool Check(bool ok, const std::string& what) {
    if (!ok) Fail(what);
    return ok;
}

inline bool Failed() {
    return !Failures().empty();
}

/// The program's exit code: 1 when any check failed or any limit was missed, else 0.
inline int ExitCode() {
    if (Failed())
        std::printf("%zu check%s failed, the first: %s\n", Failures().size(),
                    Failures().size() == 1 ? "" : "s", Failures().front().c_str());
    std::fflush(stdout);
    return Failed() ? 1 : 0;
}

/// The spread of a figure over runs.
struct Spread {
    double median = 0, min = 0, max = 0;
    size_t count = 0;
};

inline Spread SpreadOf(const std::vector<double>& values) {
    Spread s;
    s.count = values.size();
    if (values.empty()) return s;
    s.median = Median(values);
    s.min = *std::min_element(values.begin(), values.end());
    s.max = *std::max_element(values.begin(), values.end());
    return s;
}

/// Prints "what: median M of N runs (min, max)" and, with a limit above 0, the limit and whether the median
/// keeps it; a median over it (or no runs at all) fails the program. `unit` follows each figure.
inline bool WithinLimit(const std::string& what, const std::vector<double>& values, double limit,
                        const char* unit = "", const char* format = "%.3f") {
    const Spread s = SpreadOf(values);
    const std::string f = std::string(format) + unit;
    const std::string line = "%s: median " + f + " of %zu runs (min " + f + ", max " + f + ")";
    std::printf(line.c_str(), what.c_str(), s.median, s.count, s.min, s.max);
    const bool ok = s.count > 0 && (limit <= 0 || s.median <= limit);
    if (limit > 0) std::printf((", limit " + f).c_str(), limit);
    // A figure shown without a limit has nothing to keep: only a missing one is named.
    if (limit > 0 || s.count == 0)
        std::printf(" - %s", s.count == 0 ? "NO RUNS" : ok ? "OK" : "OVER THE LIMIT");
    std::printf("\n");
    std::fflush(stdout);
    if (!ok) Fail(what + (s.count == 0 ? ": no runs" : ": over the limit"));
    return ok;
}

/// A console reporter that notes every Google Benchmark case that ended with an error.
class FailingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) Fail(run.benchmark_name() + ": " + run.error_message);
        benchmark::ConsoleReporter::ReportRuns(runs);
    }
};

/// Runs the Google Benchmark cases of the program with the arguments it was given; a case that ended with
/// an error (SkipWithError) fails the program, as does an argument the library does not know.
inline void RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        Fail("unknown arguments");
        return;
    }
    FailingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

/// A 64-bit FNV-1a digest of bytes, to compare large outputs (pictures, files) by a short value.
inline uint64_t Digest(const void* data, size_t size, uint64_t digest = 14695981039346656037ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) digest = (digest ^ p[i]) * 1099511628211ull;
    return digest;
}
inline uint64_t Digest(std::string_view bytes, uint64_t digest = 14695981039346656037ull) {
    return Digest(bytes.data(), bytes.size(), digest);
}

enum class Clock {
    Wall,        // what a user waits for; the only one that sees other processes and the GPU
    ThreadCpu,   // the calling thread's CPU time: leaves out waiting for a core on a loaded machine
    ProcessCpu,  // every thread of this process
    // User and system time of this process and of the child processes it has waited for, as `time`
    // reports a command: for a side that runs another program, without the waits for a core a loaded
    // machine adds to both sides unevenly.
    ProcessAndChildrenCpu
};

inline double Seconds(Clock clock) {
    if (clock == Clock::Wall)
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (clock == Clock::ProcessAndChildrenCpu) {
        double sum = 0;
        for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
            rusage u{};
            getrusage(who, &u);
            for (const timeval& v : {u.ru_utime, u.ru_stime})
                sum += static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6;
        }
        return sum;
    }
    timespec t{};
    clock_gettime(clock == Clock::ThreadCpu ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// One side: the work that is timed, what it produced (taken after each timed run), when set what has to
/// happen untimed before each run (a fresh folder, a cleared store, the last output emptied) and what is
/// wrong with an output as the input makes it (empty when it is right), checked after every run.
template <class Output>
struct Side {
    std::string name;
    std::function<void()> run;
    std::function<Output()> output;
    std::function<void()> prepare = {};
    std::function<std::string(const Output&)> check = {};
};

struct Options {
    std::string what;  // printed before the figures
    double limit = 0;  // of the median ratio A / B; 0 for none
    int warmups = 3;   // runs of each side, in turns, before anything is timed
    int turns = 21;
    Clock clock = Clock::Wall;
};

struct Result {
    std::vector<double> secondsA, secondsB, ratios;
    bool same = true;
    double median = 0, min = 0, max = 0;
    bool Ok(double limit) const { return same && !ratios.empty() && (limit <= 0 || median <= limit); }
};

/// Runs both sides as the options say and prints the ratio's median with its spread over the turns.
/// `same` decides whether two outputs are the same work. A wrong output of either side, or two that differ,
/// is printed, fails the program and ends the turns; a median over the limit fails the program too.
template <class Output, class Same = std::equal_to<Output>>
Result InTurns(const Options& options, const Side<Output>& a, const Side<Output>& b, Same same = {}) {
    Result r;
    auto time = [&](const Side<Output>& side) {
        if (side.prepare) side.prepare();
        const double start = Seconds(options.clock);
        side.run();
        return Seconds(options.clock) - start;
    };
    // Each side's output is taken right after its own run, so that sides drawing into one frame buffer or
    // filling one store can be compared; the first pair is checked before any figure is taken.
    auto pair = [&](bool aFirst, double& ta, double& tb) {
        Output x, y;
        if (aFirst) {
            ta = time(a), x = a.output();
            tb = time(b), y = b.output();
        } else {
            tb = time(b), y = b.output();
            ta = time(a), x = a.output();
        }
        return std::make_pair(std::move(x), std::move(y));
    };
    for (int i = 0; i < options.warmups + options.turns && r.same; ++i) {
        double ta = 0, tb = 0;
        auto [x, y] = pair(i % 2 == 0, ta, tb);
        for (const auto& [side, output] : {std::pair{&a, &x}, std::pair{&b, &y}}) {
            const std::string wrong = side->check ? side->check(*output) : std::string();
            if (wrong.empty()) continue;
            Fail(options.what + ": " + side->name + " did wrong work (run " + std::to_string(i + 1) +
                 "): " + wrong);
            r.same = false;
        }
        if (r.same && !same(x, y)) {
            std::string shown;
            if constexpr (std::is_same_v<Output, std::string>)
                shown = ": \"" + x + "\" against \"" + y + "\"";
            else if constexpr (std::is_arithmetic_v<Output>)
                shown = ": " + std::to_string(x) + " against " + std::to_string(y);
            Fail(options.what + ": the outputs of " + a.name + " and " + b.name + " differ (run " +
                 std::to_string(i + 1) + ")" + shown);
            r.same = false;
        }
        if (!r.same || i < options.warmups) continue;
        r.secondsA.push_back(ta);
        r.secondsB.push_back(tb);
        r.ratios.push_back(tb > 0 ? ta / tb : 0);
    }
    if (!r.same) {
        std::printf("%s: OUTPUTS WRONG OR DIFFERENT - no figure\n", options.what.c_str());
        std::fflush(stdout);
        return r;
    }
    const Spread s = SpreadOf(r.ratios);
    r.median = s.median, r.min = s.min, r.max = s.max;
    std::printf("%s: %s %.3f ms, %s %.3f ms (medians)\n", options.what.c_str(), a.name.c_str(),
                Median(r.secondsA) * 1e3, b.name.c_str(), Median(r.secondsB) * 1e3);
    WithinLimit(options.what + ": " + a.name + " / " + b.name, r.ratios, options.limit);
    return r;
}

/// A folder of scratch files, removed when it goes out of scope, at exit() and on
/// SIGINT/SIGTERM/SIGHUP/SIGPIPE/SIGABRT, so an interrupted, aborted or failed run leaves nothing in the
/// temporary folder.
class TempDir {
public:
    explicit TempDir(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::exit(2);
        }
        m_path = pattern;
        Registry::Get().Add(m_path);
    }
    ~TempDir() { Remove(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// Writes a file below the folder (making its folders); false when it could not be written.
    bool Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = m_path / relative;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && written;
    }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    void Remove() {
        if (m_path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
        Registry::Get().Drop(m_path);
        m_path.clear();
    }

private:
    class Registry {
    public:
        static Registry& Get() {
            static Registry* registry = new Registry;  // outlives every TempDir, for atexit
            return *registry;
        }
        void Add(const std::filesystem::path& p) {
            std::lock_guard lock(m_mutex);
            if (m_paths.empty() && !m_installed) {
                m_installed = true;
                std::atexit([] { Get().RemoveAll(); });
                for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGABRT}) std::signal(s, OnSignal);
            }
            m_paths.push_back(p);
        }
        void Drop(const std::filesystem::path& p) {
            std::lock_guard lock(m_mutex);
            m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), p), m_paths.end());
        }
        void RemoveAll() {
            std::lock_guard lock(m_mutex);
            std::error_code ec;
            for (const auto& p : m_paths) std::filesystem::remove_all(p, ec);
            m_paths.clear();
        }

    private:
        static void OnSignal(int s) {
            // Not signal-safe in general; a benchmark interrupted by hand, or aborted, is the case this
            // serves.
            Get().RemoveAll();
            std::signal(s, SIG_DFL);
            std::raise(s);
        }
        std::mutex m_mutex;
        std::vector<std::filesystem::path> m_paths;
        bool m_installed = false;
    };
    std::filesystem::path m_path;
};

/// The machine's load when the figures were taken, for the note beside them.
inline void PrintLoad() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

}  // namespace benchratio
