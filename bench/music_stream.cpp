// The music stream as a player meets it, a whole process against a whole process: the client's music stream
// in a program of its own (bench_music_player: the audio device opened, the client's Ogg player made, the
// file loaded and streamed through the refill passes its thread runs, the output mixed by a loopback device)
// against a program that decodes the same file with vorbisfile alone (bench_vorbis_decode). Both
// print the frame count and the checksum of their samples, which must agree. The CPU time of each process
// (user and system, as `time` reports it) is taken from its exit; the sides run in turns. For a 3-minute
// stereo file the median ratio player / vorbisfile has to stay at or below 1.2; for a 1-second file, where
// the set-up of each process is most of it, at or below 2. Then times one refill pass with Google
// Benchmark.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "bench/step_clock.h"
#include "client/fx/audio_device.h"
#include "client/fx/ogg_bgm.h"
#include "client/fx/sound_host.h"
#include "platform/builtins.h"
#include "platform/clock.h"
#include "platform/single_object.h"
#include "tests/support/neutral_hosts.h"
#include "tools/fixtures/byte_writer.h"
#include "tools/fixtures/sound_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 44100;
constexpr int kSeconds = 180;
constexpr double kLimit = 1.2;
constexpr double kSetUpLimit = 2.0;
constexpr int kRepetitions = 7;
constexpr int kFramesPerPass = 1984;  // 45 ms of output between two refill passes

uint64_t FileFrames(const std::string& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return 0;
    const ogg_int64_t frames = ov_pcm_total(&vf, -1);
    ov_clear(&vf);
    return frames > 0 ? static_cast<uint64_t>(frames) : 0;
}

/// Runs a program to its end: what it printed, and its CPU seconds (user and system) in `cpu`.
std::string RunProcess(const std::vector<std::string>& args, double& cpu) {
    cpu = -1;
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return text;
}

/// The file through both processes in turns, warmed alike; false when the outputs differ, a process
/// failed or the median ratio of the CPU times is over the limit.
bool Compare(const std::string& path, const std::string& what, double limit, int turns) {
    // The player is told how long the music is, as the game's stream is stopped by the game.
    const std::string frames = std::to_string(FileFrames(path));
    std::vector<double> ratios, player, decoder;
    bool same = true;
    std::string shown;
    for (int i = 0; i < 2 + turns && same; ++i) {
        double a = 0, b = 0;
        std::string x, y;
        if (i % 2 == 0) {
            x = RunProcess({ORVIK_MUSIC_PLAYER_PATH, path, frames}, a);
            y = RunProcess({ORVIK_VORBIS_DECODE_PATH, path}, b);
        } else {
            y = RunProcess({ORVIK_VORBIS_DECODE_PATH, path}, b);
            x = RunProcess({ORVIK_MUSIC_PLAYER_PATH, path, frames}, a);
        }
        same = !x.empty() && x == y && a > 0 && b > 0;
        if (!same)
            std::printf("%s: player printed \"%s\", vorbisfile \"%s\"\n", what.c_str(), x.c_str(), y.c_str());
        shown = x;
        if (i < 2) continue;
        player.push_back(a);
        decoder.push_back(b);
        ratios.push_back(a / b);
    }
    const double median = benchratio::Median(ratios);
    if (!ratios.empty()) {
        std::printf(
            "%s: player process %.1f ms CPU, vorbisfile process %.1f ms CPU (medians); frames and checksum "
            "%s",
            what.c_str(), benchratio::Median(player) * 1e3, benchratio::Median(decoder) * 1e3, shown.c_str());
        std::printf(
            "%s: player / vorbisfile median %.3f of %zu turns (min %.3f, max %.3f), limit %.2f - %s\n",
            what.c_str(), median, ratios.size(), *std::min_element(ratios.begin(), ratios.end()),
            *std::max_element(ratios.begin(), ratios.end()), limit,
            !same             ? "OUTPUTS DIFFER"
            : median <= limit ? "OK"
                              : "OVER THE LIMIT");
    }
    std::fflush(stdout);
    return same && !ratios.empty() && median <= limit;
}

std::string g_path;

void BM_RefillPass(benchmark::State& state) {
    bench::StepClock clock;
    const CScopedInstall<platform::Clock> installClock(clock);
    auto device = fx::AudioDevice::OpenLoopback(kRate);
    testsupport::NeutralSoundHost host;
    fx::COggBgm player(host);
    player.InitSound();
    player.Load(g_path);
    player.GetStreamer().Play(0);
    std::vector<float> out(kFramesPerPass * 2);
    for (auto _ : state) {
        device->Render(out.data(), kFramesPerPass);
        clock.Advance(45);
        player.Update();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFramesPerPass);
    player.GetStreamer().Stop(0);
}
BENCHMARK(BM_RefillPass);

}  // namespace

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    benchratio::TempDir dir("orvik-bench-music");
    g_path = (dir / "three-minutes.ogg").string();
    const std::string second = (dir / "one-second.ogg").string();
    std::printf("encoding %d s and 1 s of stereo music ...\n", kSeconds);
    fixtures::ByteWriter file, shortFile;
    file.Bytes(fixtures::EncodeOgg(fixtures::TonePcm(kRate * kSeconds, 2, kRate), 2, kRate, 0.3f));
    shortFile.Bytes(fixtures::EncodeOgg(fixtures::TonePcm(kRate, 2, kRate), 2, kRate, 0.3f));
    bool ok = file.WriteToFile(g_path) && shortFile.WriteToFile(second);
    ok = Compare(g_path, std::to_string(kSeconds) + " s of stereo Ogg", kLimit, kRepetitions) && ok;
    ok = Compare(second, "1 s of stereo Ogg (mostly set-up)", kSetUpLimit, 3 * kRepetitions) && ok;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchratio::PrintLoad();
    return ok ? 0 : 1;
}
