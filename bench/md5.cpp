// Times the file digest against coreutils' md5sum on the same 256 MB file, both read from the page cache,
// and checks that they agree. Prints the wall-time ratio ours / md5sum; it has to stay at or below 1.2.
// Then measures the in-memory digest throughput with Google Benchmark.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/md5.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr uintmax_t kFileSize = 256ull * 1024 * 1024;
constexpr double kLimit = 1.2;
constexpr int kRepetitions = 5;

fs::path TestFile() {
    const char* dir = std::getenv("ORVIK_BENCH_DIR");
    fs::path folder = dir ? fs::path(dir) : fs::temp_directory_path() / "orvik-bench-md5";
    fs::create_directories(folder);
    fs::path file = folder / "random-256m.bin";
    std::error_code ec;
    if (fs::file_size(file, ec) == kFileSize && !ec) return file;

    std::printf("writing %s ...\n", file.c_str());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::vector<uint64_t> chunk(1 << 17);  // 1 MiB
    uint64_t state = 0x9e3779b97f4a7c15ull;
    for (uintmax_t written = 0; written < kFileSize; written += chunk.size() * 8) {
        for (uint64_t& word : chunk) {
            state ^= state >> 12;
            state ^= state << 25;
            state ^= state >> 27;
            word = state * 0x2545f4914f6cdd1dull;
        }
        out.write(reinterpret_cast<const char*>(chunk.data()),
                  static_cast<std::streamsize>(chunk.size() * 8));
    }
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", file.c_str());
        std::exit(2);
    }
    return file;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// md5sum with its output in a pipe; argv only.
std::string RunMd5sum(const fs::path& file) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string path = file.string();
    char* argv[] = {const_cast<char*>("md5sum"), const_cast<char*>("--"), path.data(), nullptr};
    pid_t pid = -1;
    int e = posix_spawnp(&pid, "md5sum", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string output;
    if (e == 0) {
        char buffer[512];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(fds[0]);
    return output.substr(0, 32);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool CompareWithMd5sum() {
    const fs::path file = TestFile();
    std::string warm;
    md5_C::doit(file.string(), warm);  // into the page cache

    std::vector<double> ours;
    std::vector<double> theirs;
    bool agree = true;
    for (int rep = 0; rep < kRepetitions; ++rep) {
        for (int turn = 0; turn < 2; ++turn) {
            // Alternate who goes first so neither profits from the other's cache effects.
            const bool ours_now = (rep + turn) % 2 == 0;
            auto start = std::chrono::steady_clock::now();
            std::string digest;
            if (ours_now)
                md5_C::doit(file.string(), digest);
            else
                digest = RunMd5sum(file);
            double seconds = Seconds(std::chrono::steady_clock::now() - start);
            (ours_now ? ours : theirs).push_back(seconds);
            if (digest != warm) {
                std::fprintf(stderr, "digest mismatch: %s (%s) vs %s\n", digest.c_str(),
                             ours_now ? "ours" : "md5sum", warm.c_str());
                agree = false;
            }
        }
    }
    const double mb = static_cast<double>(kFileSize) / (1024.0 * 1024.0);
    const double ratio_best =
        *std::min_element(ours.begin(), ours.end()) / *std::min_element(theirs.begin(), theirs.end());
    const double ratio_median = Median(ours) / Median(theirs);
    std::printf("file      %s (%.0f MiB), digest %s\n", file.c_str(), mb, warm.c_str());
    std::printf("ours      best %.3f s (%.0f MiB/s), median %.3f s\n",
                *std::min_element(ours.begin(), ours.end()), mb / *std::min_element(ours.begin(), ours.end()),
                Median(ours));
    std::printf("md5sum    best %.3f s (%.0f MiB/s), median %.3f s\n",
                *std::min_element(theirs.begin(), theirs.end()),
                mb / *std::min_element(theirs.begin(), theirs.end()), Median(theirs));
    std::printf("ratio ours/md5sum: best %.3f, median %.3f (limit %.1f)\n", ratio_best, ratio_median, kLimit);
    const bool fast_enough = ratio_median <= kLimit;
    std::printf("%s\n", agree && fast_enough ? "OK" : "FAILED");
    return agree && fast_enough;
}

void BM_Md5Update(benchmark::State& state) {
    std::string data(static_cast<size_t>(state.range(0)), '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 + (i >> 7));
    for (auto _ : state) {
        platform::Md5 md5;
        md5.Update(data.data(), data.size());
        benchmark::DoNotOptimize(md5.Final());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Md5Update)->Arg(1000)->Arg(1 << 20);

}  // namespace

int main(int argc, char** argv) {
    const bool ok = CompareWithMd5sum();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
