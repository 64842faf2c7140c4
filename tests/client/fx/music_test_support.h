#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fxtest {

/// The whole file decoded by vorbisfile alone, interleaved 16-bit.
inline std::vector<int16_t> DecodeOgg(const std::string& path) {
    std::vector<int16_t> pcm;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return pcm;
    char buffer[4096];
    int section = 0;
    for (long n; (n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) != 0;) {
        if (n < 0) continue;
        const auto* s = reinterpret_cast<const int16_t*>(buffer);
        pcm.insert(pcm.end(), s, s + n / 2);
    }
    ov_clear(&vf);
    return pcm;
}

/// Index of the first interleaved sample where the mix (float, full scale 1.0) differs from what
/// expected repeats forever from its start; -1 when they agree throughout.
inline long FirstMismatch(const std::vector<float>& mix, const std::vector<int16_t>& expected,
                          size_t offset = 0) {
    for (size_t i = 0; i < mix.size(); ++i)
        if (mix[i] * 32768.0f != static_cast<float>(expected[(offset + i) % expected.size()]))
            return static_cast<long>(i);
    return -1;
}

}  // namespace fxtest
