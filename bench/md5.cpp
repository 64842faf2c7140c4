// Times the file digest against coreutils' md5sum on the same 256 MB file, both read from the page cache,
// in turns, and checks that they agree. Prints the median wall-time ratio ours / md5sum; it has to stay at
// or below 1.2.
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

#include "bench/bench_ratio.h"
#include "platform/md5.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr uintmax_t kFileSize = 256ull * 1024 * 1024;
constexpr double kLimit = 1.2;

// Random bytes in a scratch folder removed at the end, so a run leaves nothing behind.
fs::path WriteTestFile(const benchratio::TempDir& dir) {
    fs::path file = dir / "random-256m.bin";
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

bool CompareWithMd5sum() {
    benchratio::TempDir dir("orvik-bench-md5");
    const fs::path file = WriteTestFile(dir);
    std::string ours, theirs;
    benchratio::Options options;
    options.what = "file digest of 256 MiB";
    options.limit = kLimit;
    options.warmups = 2;  // the first also brings the file into the page cache
    options.turns = 9;
    const auto r = benchratio::InTurns<std::string>(
        options,
        {"md5_C::doit", [&] { md5_C::doit(file.string(), ours); }, [&] { return ours; },
         [&] { ours.clear(); },
         [](const std::string& digest) {
             return digest.size() == 32 ? std::string() : std::string("no digest");
         }},
        {"md5sum", [&] { theirs = RunMd5sum(file); }, [&] { return theirs; }, [&] { theirs.clear(); }});
    std::printf("digest %s\n", ours.c_str());
    return r.Ok(kLimit) && ours.size() == 32;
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
    CompareWithMd5sum();
    benchratio::RunBenchmarks(argc, argv);
    return benchratio::ExitCode();
}
