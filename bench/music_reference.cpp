// The reference the music benchmark measures the client's music stream against: the same job done plainly.
// It opens the audio device as the client does (a loopback device mixing as fast as it is asked), decodes
// the file with vorbisfile in 4096-byte pieces and queues it on one OpenAL source set up as the client's
// music source, a second ahead at the start and then a block of 8,800 frames whenever less than a quarter
// of a second is queued ahead, looping at the end of the file; it renders the mix in the player's steps and
// prints the frame count and the checksum of the 16-bit samples in order, "frames checksum", as
// bench_music_player and bench_vorbis_decode do. What the player costs beyond this is the stream's own.
#include <AL/al.h>
#include <AL/alext.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/music_side.h"
#include "client/fx/audio_device.h"

namespace {

constexpr int kFirstFrames = 44100;
constexpr int kBlockFrames = 8800;
constexpr int kThresholdFrames = 11025;
constexpr int kPiece = 4096;

class Queue {
public:
    Queue(OggVorbis_File& file, ALuint source, int channels, long rate)
        : m_File(file),
          m_nSource(source),
          m_nBlockAlign(channels * 2),
          m_nRate(rate),
          m_nFormat(channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16) {}
    ~Queue() {
        alSourceStop(m_nSource);
        alSourcei(m_nSource, AL_BUFFER, 0);
        for (ALuint b : m_Buffers) alDeleteBuffers(1, &b);
    }
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    /// Decodes up to the frames given (starting the file again at its end) and queues them; the frames
    /// queued.
    int Add(int frames) {
        m_Pcm.resize(static_cast<size_t>(frames) * m_nBlockAlign);
        size_t got = 0;
        for (int restarts = 0, errors = 0; got < m_Pcm.size() && restarts < 2 && errors < 64;) {
            int section = 0;
            const long n =
                ov_read(&m_File, reinterpret_cast<char*>(m_Pcm.data() + got),
                        static_cast<int>(std::min<size_t>(kPiece, m_Pcm.size() - got)), 0, 2, 1, &section);
            if (n > 0) {
                got += static_cast<size_t>(n);
                restarts = errors = 0;
            } else if (n == 0) {
                ov_pcm_seek(&m_File, 0);  // the music loops
                ++restarts;
            } else {
                ++errors;
            }
        }
        if (got == 0) return 0;
        ALuint buffer = 0;
        if (!m_Free.empty()) {
            buffer = m_Free.back();
            m_Free.pop_back();
        } else {
            alGenBuffers(1, &buffer);
            m_Buffers.push_back(buffer);
        }
        alBufferData(buffer, m_nFormat, m_Pcm.data(), static_cast<ALsizei>(got),
                     static_cast<ALsizei>(m_nRate));
        alSourceQueueBuffers(m_nSource, 1, &buffer);
        // Buffers the source has played are taken back for the next block.
        ALint processed = 0;
        alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint done = 0;
            alSourceUnqueueBuffers(m_nSource, 1, &done);
            m_Free.push_back(done);
        }
        return static_cast<int>(got / static_cast<size_t>(m_nBlockAlign));
    }

private:
    OggVorbis_File& m_File;
    ALuint m_nSource;
    int m_nBlockAlign;
    long m_nRate;
    ALenum m_nFormat;
    std::vector<uint8_t> m_Pcm;
    std::vector<ALuint> m_Buffers, m_Free;
};

}  // namespace

int main(int argc, char** argv) {
    uint64_t frames = 0, checksum = 0;
    if (!musicside::ReadArguments(argc, argv, frames)) return 2;
    {
        auto device = fx::AudioDevice::OpenLoopback(musicside::kRate);
        if (!device) return 1;
        OggVorbis_File file;
        if (ov_fopen(argv[1], &file) != 0) return 1;
        const vorbis_info* info = ov_info(&file, -1);
        if (!info || (info->channels != 1 && info->channels != 2)) return 1;
        // The client's music source: at the listener, its channels straight to the output, full gain.
        ALuint source = 0;
        alGenSources(1, &source);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        if (alIsExtensionPresent("AL_SOFT_direct_channels"))
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        alSourcef(source, AL_GAIN, 1.0f);
        {
            Queue queue(file, source, info->channels, info->rate);
            uint64_t queued = static_cast<uint64_t>(queue.Add(kFirstFrames));
            alSourcePlay(source);
            checksum = musicside::Play(*device, frames, [&](uint64_t played) {
                if (queued - std::min(queued, played) < kThresholdFrames)
                    queued += static_cast<uint64_t>(queue.Add(kBlockFrames));
            });
        }
        alDeleteSources(1, &source);
        ov_clear(&file);
    }
    musicside::PrintResult(frames, checksum);
    return 0;
}
