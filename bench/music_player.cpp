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

#include "bench/music_side.h"
#include "bench/step_clock.h"
#include "client/fx/audio_device.h"
#include "client/fx/ogg_bgm.h"
#include "client/fx/sound_host.h"
#include "platform/clock.h"
#include "platform/single_object.h"
#include "tests/support/neutral_hosts.h"

int main(int argc, char** argv) {
    uint64_t frames = 0, checksum = 0;
    if (!musicside::ReadArguments(argc, argv, frames)) return 2;
    bench::StepClock clock;
    const CScopedInstall<platform::Clock> installClock(clock);
    {
        auto device = fx::AudioDevice::OpenLoopback(musicside::kRate);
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
        checksum = musicside::Play(*device, frames, [&](uint64_t) {
            clock.Advance(45);
            player.Update();
        });
        player.StopAll();
    }
    musicside::PrintResult(frames, checksum);
    return 0;
}
