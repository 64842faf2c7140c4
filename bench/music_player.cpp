// The player side of the music benchmark (bench_music_stream): the client's music stream alone in a process,
// built from the stream's own units and the platform units they use, so that the process loads what the
// stream needs and nothing of the rest of the client. It opens the audio device (a loopback device that
// mixes as fast as it is asked), makes the client's Ogg player, loads the file and streams the given
// number of frames through the refill passes the player's thread runs every 45 ms, then prints the frame
// count and the checksum of the 16-bit samples in order, "frames checksum", as bench_vorbis_decode does.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "bench/step_clock.h"
#include "client/fx/audio_device.h"
#include "client/fx/ogg_bgm.h"
#include "client/fx/sound_host.h"
#include "platform/clock.h"
#include "platform/single_object.h"
#include "tests/support/neutral_hosts.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFramesPerPass = 1984;  // 45 ms of output between two refill passes

uint64_t Mix(uint64_t sum, int16_t sample) {
    return sum * 1099511628211ull + static_cast<uint16_t>(sample);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s file.ogg frames\n", argv[0]);
        return 2;
    }
    const uint64_t frames = std::strtoull(argv[2], nullptr, 10);
    uint64_t played = 0, checksum = 0;
    bench::StepClock clock;
    const CScopedInstall<platform::Clock> installClock(clock);
    {
        auto device = fx::AudioDevice::OpenLoopback(kRate);
        if (!device) return 1;
        testsupport::NeutralSoundHost host;
        fx::COggBgm player(host);
        player.InitSound();
        if (!player.Load(argv[1])) return 1;
        player.SetVolume(100);
        player.SetMusicOn(true);
        // Started by hand: the passes below are the ones the thread would run every 45 ms.
        {
            std::lock_guard lock(player.GetLock());
            player.GetStreamer().Play(0);
            player.GetStreamer().SetVolume(0, 0);
        }
        std::vector<float> out(kFramesPerPass * 2);
        while (played < frames) {
            const int n = static_cast<int>(std::min<uint64_t>(kFramesPerPass, frames - played));
            device->Render(out.data(), n);
            for (int i = 0; i < 2 * n; ++i) checksum = Mix(checksum, static_cast<int16_t>(out[i] * 32768.0f));
            played += static_cast<uint64_t>(n);
            clock.Advance(45);
            player.Update();
        }
        player.StopAll();
    }
    std::printf("%llu %llu\n", static_cast<unsigned long long>(played),
                static_cast<unsigned long long>(checksum));
    return 0;
}
