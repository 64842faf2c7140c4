// The music stream as a player meets it, whole processes against whole processes, three programs run in
// turns on the same file: the client's music stream in a program of its own (bench_music_player: the audio
// device opened, the client's Ogg player made, the file loaded and streamed through the refill passes its
// thread runs, the output mixed by a loopback device), a reference player doing the same job plainly
// (bench_music_reference: the same device, vorbisfile in 4096-byte pieces queued on one OpenAL source) and
// a program that decodes the file with vorbisfile alone (bench_vorbis_decode). Each prints the frame count
// and the checksum of its samples, which must agree. The CPU time of each process (user and system, as
// `time` reports it) is taken from its exit.
//
// The limit is measured against the reference player: the least a program does to play the file is to
// decode it and have the audio library mix it, and the reference does exactly that with the machine's own
// decoder and mixer, so the player's cost beyond it is the stream's own. For a 3-minute stereo file the
// median ratio player / reference has to stay at or below 1.2; for a 1-second file, where the set-up of each
// process is most of it, at or below 2. The decoder alone does neither the device nor the mixing (the audio
// library's load, its context, which allocates and clears its voices, and a float mix of every frame): the
// reference alone costs some 1.6 times the decoder over three minutes and 8 times over one second, so a
// limit against it would measure the audio library, not the stream. Its ratios are printed beside, with the
// audio library's share (reference / decoder), without a limit. Then times one refill pass with Google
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
#include "bench/music_side.h"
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
using musicside::kFramesPerPass;
using musicside::kRate;
constexpr int kSeconds = 180;
constexpr double kLimit = 1.2;
constexpr double kSetUpLimit = 2.0;
constexpr int kRepetitions = 7;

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

/// What a side prints for `frames` frames of silence.
std::string Silence(uint64_t frames) {
    uint64_t checksum = 0;
    for (uint64_t i = 0; i < 2 * frames; ++i) checksum = musicside::Mix(checksum, 0);
    return std::to_string(frames) + " " + std::to_string(checksum) + "\n";
}

/// The CPU seconds of each turn of each side.
struct Turns {
    std::vector<double> player, reference, decoder;
};

/// The per-turn ratios a / b against the limit; a limit of 0 prints them without one.
bool PrintRatio(const std::string& what, const std::vector<double>& a, const std::vector<double>& b,
                double limit) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
    return benchratio::WithinLimit(what, ratios, limit);
}

/// The file through the three processes in turns (each order in its turn), warmed alike. Fails when an
/// output differs, a process failed, or the player costs more than the limit of the reference player.
bool Compare(const std::string& path, const std::string& what, double limit, int turns) {
    // The player is told how long the music is, as the game's stream is stopped by the game.
    const std::string frames = std::to_string(FileFrames(path));
    const std::vector<std::string> commands[3] = {{ORVIK_MUSIC_PLAYER_PATH, path, frames},
                                                  {ORVIK_MUSIC_REFERENCE_PATH, path, frames},
                                                  {ORVIK_VORBIS_DECODE_PATH, path}};
    const char* names[3] = {"player", "reference", "vorbisfile"};
    const std::string silence = Silence(FileFrames(path));
    Turns t;
    bool same = true;
    std::string shown;
    for (int i = 0; i < 2 + turns && same; ++i) {
        double cpu[3] = {};
        std::string out[3];
        for (int k = 0; k < 3; ++k) {
            const int side = (i + k) % 3;
            out[side] = RunProcess(commands[side], cpu[side]);
        }
        for (int side = 0; side < 3; ++side)
            same = same && !out[side].empty() && out[side] == out[0] && cpu[side] > 0;
        // Every frame of the file, and not a silent one: the tone's samples are not all the same.
        same = same && out[0].rfind(frames + " ", 0) == 0 && out[0] != silence;
        if (!same)
            for (int side = 0; side < 3; ++side)
                std::printf("%s: %s printed \"%s\"\n", what.c_str(), names[side], out[side].c_str());
        shown = out[0];
        if (i < 2) continue;
        t.player.push_back(cpu[0]);
        t.reference.push_back(cpu[1]);
        t.decoder.push_back(cpu[2]);
    }
    if (!same || t.player.empty()) {
        benchratio::Fail(what + ": the outputs differ or a program failed");
        return false;
    }
    std::printf(
        "%s: player process %.1f ms CPU, reference player %.1f ms, vorbisfile decoder %.1f ms (medians); "
        "frames "
        "and checksum %s",
        what.c_str(), benchratio::Median(t.player) * 1e3, benchratio::Median(t.reference) * 1e3,
        benchratio::Median(t.decoder) * 1e3, shown.c_str());
    // The stream's own cost beyond the same job done plainly on the same output decides; the decoder alone
    // shows what the device and the mixing add to any player.
    const bool ok = PrintRatio(what + ": player / reference player (the stream's own cost)", t.player,
                               t.reference, limit);
    PrintRatio(what + ": player / vorbisfile decoder alone (no device, no mixing)", t.player, t.decoder, 0);
    PrintRatio(what + ": reference player / vorbisfile decoder alone (the audio library's share)",
               t.reference, t.decoder, 0);
    std::fflush(stdout);
    return ok;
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
    benchratio::Check(file.WriteToFile(g_path) && shortFile.WriteToFile(second),
                      "the music files were not written");
    Compare(g_path, std::to_string(kSeconds) + " s of stereo Ogg", kLimit, kRepetitions);
    Compare(second, "1 s of stereo Ogg (mostly set-up)", kSetUpLimit, 3 * kRepetitions);
    benchratio::RunBenchmarks(argc, argv);
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
