#pragma once

// The one way a benchmark of this project compares its subject (side A) with the limit of the machine (side
// B): both sides warmed alike, then run in turns (A B, B A, A B, ...) so that a drift of a shared machine
// falls on both; the figure is the median of the per-turn ratios A / B; after every run each side's output
// is taken (untimed) and compared, and a difference fails the run. Scratch files live in a TempDir that is
// removed however the program ends.

#include <sys/resource.h>
#include <time.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace benchratio {

/// The middle value (the upper middle of an even count); 0 for none.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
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

/// One side: the work that is timed, what it produced (taken after each timed run) and, when set, what
/// has to happen untimed before each run (a fresh folder, a cleared store).
template <class Output>
struct Side {
    std::string name;
    std::function<void()> run;
    std::function<Output()> output;
    std::function<void()> prepare = {};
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
/// `same` decides whether two outputs are the same work; a difference is printed and fails the result.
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
    for (int i = 0; i < options.warmups + options.turns; ++i) {
        double ta = 0, tb = 0;
        auto [x, y] = pair(i % 2 == 0, ta, tb);
        if (!same(x, y)) {
            if (r.same) {
                std::printf("%s: the outputs of %s and %s differ (run %d)", options.what.c_str(),
                            a.name.c_str(), b.name.c_str(), i + 1);
                if constexpr (std::is_same_v<Output, std::string>)
                    std::printf(": \"%s\" against \"%s\"", x.c_str(), y.c_str());
                else if constexpr (std::is_arithmetic_v<Output>)
                    std::printf(": %.17g against %.17g", static_cast<double>(x), static_cast<double>(y));
                std::printf("\n");
            }
            r.same = false;
        }
        if (i < options.warmups) continue;
        r.secondsA.push_back(ta);
        r.secondsB.push_back(tb);
        r.ratios.push_back(tb > 0 ? ta / tb : 0);
    }
    if (!r.ratios.empty()) {
        r.median = Median(r.ratios);
        r.min = *std::min_element(r.ratios.begin(), r.ratios.end());
        r.max = *std::max_element(r.ratios.begin(), r.ratios.end());
    }
    std::printf("%s: %s %.3f ms, %s %.3f ms (medians)\n", options.what.c_str(), a.name.c_str(),
                Median(r.secondsA) * 1e3, b.name.c_str(), Median(r.secondsB) * 1e3);
    std::printf("%s: %s / %s median %.3f of %zu turns (min %.3f, max %.3f)", options.what.c_str(),
                a.name.c_str(), b.name.c_str(), r.median, r.ratios.size(), r.min, r.max);
    if (options.limit > 0) std::printf(", limit %.2f", options.limit);
    std::printf(" - %s\n", !r.same ? "OUTPUTS DIFFER" : r.Ok(options.limit) ? "OK" : "OVER THE LIMIT");
    std::fflush(stdout);
    return r;
}

/// A folder of scratch files, removed when it goes out of scope, at exit() and on
/// SIGINT/SIGTERM/SIGHUP/SIGPIPE, so an interrupted or failed run leaves nothing in the temporary folder.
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
                for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) std::signal(s, OnSignal);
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
            // Not signal-safe in general; a benchmark interrupted by hand is the case this serves.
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
