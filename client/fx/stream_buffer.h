#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "client/fx/al_handle.h"

// The music players' output: a ring of sample frames that plays ahead of a cursor, filled piece by piece
// behind it. On OpenAL it is one source with a queue of buffers: each filled piece is queued in order, so
// the ring never plays stale frames; the play cursor is the count of frames the source has consumed since
// the last stop, taken modulo the ring's length.
namespace fx {

struct StreamFormat {
    int channels = 2;  ///< 1 or 2
    int rate = 44100;
    int bitsPerSample = 16;  ///< 8 or 16
    int BlockAlign() const { return channels * bitsPerSample / 8; }
};

class StreamBuffer {
public:
    /// Null when the format has no OpenAL equivalent or no audio context is current.
    static std::unique_ptr<StreamBuffer> Create(const StreamFormat& format, int ringFrames);
    /// An audio context is current, so buffers can be created.
    static bool HasOutput();
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    /// Room for the next frames (at most one ring), to be filled and handed back by Unlock.
    std::span<uint8_t> Lock(int frames);
    /// Queues the first frames of the locked room behind what is queued already.
    void Unlock(int frames);
    /// Plays what is queued and whatever is queued later, until Stop.
    void Play();
    /// Stops, drops everything queued and puts the play cursor back to 0.
    void Stop();
    /// Frames consumed since the last stop, modulo the ring's length.
    int PlayCursor();
    /// Hundredths of a decibel, -10000 (silent) to 0 (full).
    void SetVolume(int volume);
    /// Nothing queued is left to play.
    bool IsDrained();
    int RingFrames() const { return m_nRingFrames; }

private:
    StreamBuffer(const StreamFormat& format, int ringFrames, CALSource source, int alFormat);
    void Reclaim();

    StreamFormat m_Format;
    int m_nRingFrames;
    CALSource m_Source;
    int m_nAlFormat;
    bool m_bPlaying = false;
    uint64_t m_nConsumed = 0;      // frames of the pieces already played and taken back
    uint64_t m_nLastPosition = 0;  // the source never goes back, even while a piece is being taken back
    struct Piece {
        CALBuffer buffer;
        int frames;
    };
    std::deque<Piece> m_Queue;  // oldest first
    // After the source: the buffers go first, once the source has let go of them.
    std::vector<CALBuffer> m_FreeBuffers;
    std::vector<uint8_t> m_Scratch;
};

}  // namespace fx
