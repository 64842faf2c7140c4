// Streams a 3-minute stereo Ogg Vorbis file through the music player (the refill passes its thread runs,
// with the output mixed by a loopback device) and decodes the same file with vorbisfile alone, in the same
// run, in turns. Both must yield the same samples. Prints the median of the per-turn ratios of CPU time
// player / vorbisfile and the player's set-up cost; it has to stay at or below 1.2. Then times one refill
// pass with Google Benchmark.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "client/fx/audio_device.h"
#include "client/fx/ogg_bgm.h"
#include "client/fx/sound_host.h"
#include "platform/builtins.h"
#include "platform/clock.h"
#include "tests/support/neutral_hosts.h"
#include "tools/fixtures/byte_writer.h"
#include "tools/fixtures/sound_writer.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRate = 44100;
constexpr int kSeconds = 180;
constexpr double kLimit = 1.2;
constexpr int kRepetitions = 7;
constexpr int kFramesPerPass = 1984;  // 45 ms of output between two refill passes

/// The tick clock moves only when the bench says, so passes come as often as the output needs them.
class StepClock : public platform::RealClock {
public:
    uint32_t TickCount() const override { return m_nTick; }
    void Advance(uint32_t ms) { m_nTick += ms; }

private:
    uint32_t m_nTick = 1000;
};

struct Samples {
    uint64_t frames = 0;
    uint64_t checksum = 0;  // of the 16-bit samples in order
    bool operator==(const Samples&) const = default;
};

uint64_t Mix(uint64_t sum, int16_t sample) {
    return sum * 1099511628211ull + static_cast<uint16_t>(sample);
}

Samples DecodeAlone(const std::string& path) {
    Samples r;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return r;
    char buffer[4096];
    int section = 0;
    for (long n; (n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) != 0;) {
        if (n < 0) continue;
        const auto* s = reinterpret_cast<const int16_t*>(buffer);
        for (long i = 0; i < n / 2; ++i) r.checksum = Mix(r.checksum, s[i]);
        r.frames += static_cast<uint64_t>(n / 4);
    }
    ov_clear(&vf);
    return r;
}

/// CPU seconds of every player's set-up (the device opened, the player made and its file opened), so the
/// note can tell the fixed cost from the cost per second of music.
std::vector<double> g_setUp;

Samples StreamThroughPlayer(const std::string& path, uint64_t frames) {
    Samples r;
    StepClock clock;
    platform::SetClock(&clock);
    const double start = benchratio::Seconds(benchratio::Clock::ProcessCpu);
    {
        auto device = fx::AudioDevice::OpenLoopback(kRate);
        testsupport::NeutralSoundHost host;
        fx::COggBgm player(host);
        player.InitSound();
        player.Load(path);
        player.SetVolume(100);
        player.SetMusicOn(true);
        // Started by hand: the passes below are the ones the thread would run every 45 ms.
        {
            std::lock_guard lock(player.GetLock());
            player.GetStreamer().Play(0);
            player.GetStreamer().SetVolume(0, 0);
        }
        g_setUp.push_back(benchratio::Seconds(benchratio::Clock::ProcessCpu) - start);
        std::vector<float> out(kFramesPerPass * 2);
        while (r.frames < frames) {
            const int n = static_cast<int>(std::min<uint64_t>(kFramesPerPass, frames - r.frames));
            device->Render(out.data(), n);
            for (int i = 0; i < 2 * n; ++i)
                r.checksum = Mix(r.checksum, static_cast<int16_t>(out[i] * 32768.0f));
            r.frames += static_cast<uint64_t>(n);
            clock.Advance(45);
            player.Update();
        }
        player.StopAll();
    }
    platform::SetClock(nullptr);
    return r;
}

bool Compare(const std::string& path) {
    const uint64_t frames = DecodeAlone(path).frames;
    Samples ours, theirs;
    benchratio::Options options;
    options.what = std::to_string(kSeconds) + " s of stereo Ogg";
    options.limit = kLimit;
    options.warmups = 1;
    options.turns = kRepetitions;
    options.clock = benchratio::Clock::ProcessCpu;
    const auto r = benchratio::InTurns<Samples>(
        options, {"player", [&] { ours = StreamThroughPlayer(path, frames); }, [&] { return ours; }},
        {"vorbisfile", [&] { theirs = DecodeAlone(path); }, [&] { return theirs; }});
    std::printf("%llu frames; player set-up (device, player, file opened) %.2f ms CPU (median)\n",
                static_cast<unsigned long long>(frames), benchratio::Median(g_setUp) * 1e3);
    return r.Ok(kLimit) && frames > 0;
}

std::string g_path;

void BM_RefillPass(benchmark::State& state) {
    StepClock clock;
    platform::SetClock(&clock);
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
    platform::SetClock(nullptr);
}
BENCHMARK(BM_RefillPass);

}  // namespace

int main(int argc, char** argv) {
    platform::ProgramBuiltins builtins;
    benchratio::TempDir dir("orvik-bench-music");
    g_path = (dir / "three-minutes.ogg").string();
    std::printf("encoding %d s of stereo music ...\n", kSeconds);
    fixtures::ByteWriter file;
    file.Bytes(fixtures::EncodeOgg(fixtures::TonePcm(kRate * kSeconds, 2, kRate), 2, kRate, 0.3f));
    bool ok = file.WriteToFile(g_path) && Compare(g_path);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchratio::PrintLoad();
    return ok ? 0 : 1;
}
