// What the sides of the music benchmark that play (bench_music_player, bench_music_reference) share: their
// arguments, the loopback device mixing the output in 45 ms passes, and the line they print, "frames
// checksum", the frame count and the checksum of the 16-bit samples in order, as bench_vorbis_decode does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "client/fx/audio_device.h"

namespace musicside {

constexpr int kRate = 44100;
constexpr int kFramesPerPass = 1984;  // 45 ms of output between two refill passes

inline uint64_t Mix(uint64_t sum, int16_t sample) {
    return sum * 1099511628211ull + static_cast<uint16_t>(sample);
}

/// The frames to play from "program file.ogg frames"; false (with the usage printed) for other arguments.
inline bool ReadArguments(int argc, char** argv, uint64_t& frames) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s file.ogg frames\n", argv[0]);
        return false;
    }
    frames = std::strtoull(argv[2], nullptr, 10);
    return true;
}

/// Mixes the frames pass by pass, calling afterPass once a pass was mixed; the checksum of the output.
inline uint64_t Play(fx::AudioDevice& device, uint64_t frames,
                     const std::function<void(uint64_t played)>& afterPass) {
    uint64_t played = 0, checksum = 0;
    std::vector<float> out(kFramesPerPass * 2);
    while (played < frames) {
        const int n = static_cast<int>(std::min<uint64_t>(kFramesPerPass, frames - played));
        device.Render(out.data(), n);
        for (int i = 0; i < 2 * n; ++i) checksum = Mix(checksum, static_cast<int16_t>(out[i] * 32768.0f));
        played += static_cast<uint64_t>(n);
        afterPass(played);
    }
    return checksum;
}

inline void PrintResult(uint64_t frames, uint64_t checksum) {
    std::printf("%llu %llu\n", static_cast<unsigned long long>(frames),
                static_cast<unsigned long long>(checksum));
}

}  // namespace musicside
