/*
 * Plays pieces of PCM through one OpenAL source and reports progress as a position in a ring. Lock
 * lends a scratch area, Unlock copies it into an AL buffer and queues it, and Reclaim takes played
 * buffers back for reuse while adding their frames to the running count. m_Queue mirrors the
 * source's own queue in order and length, and the cursor arithmetic depends on that.
 */
#include "client/fx/stream_buffer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace fx {

namespace {

// Zero marks a layout without an OpenAL format, and Create refuses it.
int AlFormat(const StreamFormat& f) {
    if (f.channels == 1 && f.bitsPerSample == 8) return AL_FORMAT_MONO8;
    if (f.channels == 1 && f.bitsPerSample == 16) return AL_FORMAT_MONO16;
    if (f.channels == 2 && f.bitsPerSample == 8) return AL_FORMAT_STEREO8;
    if (f.channels == 2 && f.bitsPerSample == 16) return AL_FORMAT_STEREO16;
    return 0;
}

}  // namespace

bool StreamBuffer::HasOutput() {
    return alcGetCurrentContext() != nullptr;
}

std::unique_ptr<StreamBuffer> StreamBuffer::Create(const StreamFormat& format, int ringFrames) {
    const int alFormat = AlFormat(format);
    if (!alFormat || format.rate <= 0 || ringFrames <= 0 || !alcGetCurrentContext()) return nullptr;
    CALSource made = GenALSource();
    if (!made) return nullptr;
    const ALuint source = made.Name();
    // Music is not placed in the world: it stays at the listener, and stereo channels go straight out.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    // Clears an error left by the settings above, so that the first Unlock does not take it for
    // its own.
    alGetError();
    return std::unique_ptr<StreamBuffer>(new StreamBuffer(format, ringFrames, std::move(made), alFormat));
}

StreamBuffer::StreamBuffer(const StreamFormat& format, int ringFrames, CALSource source, int alFormat)
    : m_Format(format), m_nRingFrames(ringFrames), m_Source(std::move(source)), m_nAlFormat(alFormat) {}

StreamBuffer::~StreamBuffer() {
    // The source lets go of its queue; the handles then delete the source and every buffer.
    Stop();
}

// The span points into m_Scratch and is good until the next Lock, which may move it. A request
// above one ring is cut, so the caller must go by the span's size.
std::span<uint8_t> StreamBuffer::Lock(int frames) {
    frames = std::clamp(frames, 0, m_nRingFrames);
    m_Scratch.resize(static_cast<size_t>(frames) * m_Format.BlockAlign());
    return {m_Scratch.data(), m_Scratch.size()};
}

void StreamBuffer::Unlock(int frames) {
    const size_t bytes =
        std::min(m_Scratch.size(), static_cast<size_t>(std::max(frames, 0)) * m_Format.BlockAlign());
    if (bytes == 0) return;
    // Taking played buffers back first lets this piece reuse one of them, which keeps the number
    // of AL buffers small.
    Reclaim();
    CALBuffer buffer;
    if (!m_FreeBuffers.empty()) {
        buffer = std::move(m_FreeBuffers.back());
        m_FreeBuffers.pop_back();
    } else {
        buffer = GenALBuffer();
        if (!buffer) return;
    }
    ALuint name = buffer.Name();
    alBufferData(name, m_nAlFormat, m_Scratch.data(), static_cast<ALsizei>(bytes), m_Format.rate);
    alSourceQueueBuffers(m_Source.Name(), 1, &name);
    if (alGetError() != AL_NO_ERROR) {
        m_FreeBuffers.push_back(std::move(buffer));
        return;
    }
    // Recorded only after OpenAL accepted the buffer; an entry without a queued buffer would upset
    // the count in Reclaim.
    m_Queue.push_back({std::move(buffer), static_cast<int>(bytes / m_Format.BlockAlign())});
    if (m_bPlaying) {
        // A source that ran dry stopped by itself; the new piece starts it again.
        ALint state = 0;
        alGetSourcei(m_Source.Name(), AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) alSourcePlay(m_Source.Name());
    }
}

// With nothing queued only the flag is set, and the next Unlock starts the source.
void StreamBuffer::Play() {
    m_bPlaying = true;
    if (!m_Queue.empty()) alSourcePlay(m_Source.Name());
}

void StreamBuffer::Stop() {
    m_bPlaying = false;
    alSourceStop(m_Source.Name());
    alSourcei(m_Source.Name(), AL_BUFFER, 0);  // a stopped source lets go of its whole queue at once
    for (Piece& piece : m_Queue) m_FreeBuffers.push_back(std::move(piece.buffer));
    m_Queue.clear();
    m_nConsumed = 0;
    m_nLastPosition = 0;
    alGetError();
}

void StreamBuffer::Reclaim() {
    ALint processed = 0;
    alGetSourcei(m_Source.Name(), AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !m_Queue.empty()) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_Source.Name(), 1, &buffer);
        // The source returns its buffers oldest first, so the front entry is the one just unqueued
        // and its frames are now fully played.
        m_nConsumed += static_cast<uint64_t>(m_Queue.front().frames);
        m_FreeBuffers.push_back(std::move(m_Queue.front().buffer));
        m_Queue.pop_front();
    }
}

int StreamBuffer::PlayCursor() {
    Reclaim();
    ALint offset = 0;
    if (!m_Queue.empty()) alGetSourcei(m_Source.Name(), AL_SAMPLE_OFFSET, &offset);
    // If the source runs dry after Reclaim, its offset reads 0 and the sum would fall back. The
    // maximum prevents that, because CSoundStream::Update takes a smaller cursor for a wrap and
    // would add a whole ring. Normally 52900 consumed plus offset 1200 is 54100, which gives
    // cursor 10000.
    m_nLastPosition = std::max(m_nLastPosition, m_nConsumed + static_cast<uint64_t>(std::max(offset, 0)));
    return static_cast<int>(m_nLastPosition % static_cast<uint64_t>(m_nRingFrames));
}

void StreamBuffer::SetVolume(int volume) {
    volume = std::clamp(volume, -10000, 0);
    // 2000 hundredths of a decibel are a factor of ten in amplitude: 0 gives gain 1, -2000 gives
    // 0.1 and -10000 gives 0.00001.
    alSourcef(m_Source.Name(), AL_GAIN, std::pow(10.0f, static_cast<float>(volume) / 2000.0f));
}

bool StreamBuffer::IsDrained() {
    Reclaim();
    return m_Queue.empty();
}

}  // namespace fx
