#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "client/fx/stream_buffer.h"

struct OggVorbis_File;
struct mpg123_handle_struct;

// One music file streamed from disk into a one-second ring (CSoundStream), and the list of such streams
// with its refill clock (CSoundStreamer). The ring is refilled ahead of its play cursor: whenever less than
// a quarter second is buffered ahead, up to 0.2 s more is decoded; at the end of a looping stream the
// decoder goes back to the start and the counters carry over, so the music loops without a gap.
namespace fx {

class CSoundHost;

class CSoundStream {
public:
    static constexpr int kBufferFrames = 44100;
    static constexpr int kRefillThreshold = 11025;
    static constexpr int kBlockFrames = 8800;
    static constexpr int kPlayLooping = 1;

    enum State { kReleased = 1, kCreated = 2, kOpening = 3, kReady = 4, kPlaying = 5, kStopped = 7 };
    enum DecoderKind { kWav = 0, kOgg = 1, kMp3 = 2 };

    /// host receives the bytes read on the main thread (for the loading screen) and the trace lines.
    explicit CSoundStream(CSoundHost& host);
    ~CSoundStream();
    CSoundStream(const CSoundStream&) = delete;
    CSoundStream& operator=(const CSoundStream&) = delete;

    /// Takes the open file: a RIFF WAV or an Ogg Vorbis file, or with allowMp3 an MPEG audio file.
    /// False (with a trace line) for anything else or a header that cannot be played.
    bool Open(FILE* file, bool allowMp3 = false);
    bool Play(int flags);
    void Stop();
    /// Hundredths of a decibel; applied only while playing and only from -10000 to 0.
    void SetVolume(int volume);
    bool IsPlaying() const { return m_nState == kPlaying; }
    /// One refill pass (any thread holding the owner's lock); the frames written. closing is the device's
    /// closing flag: when set the stream stops and clears it.
    int Update(int* closing = nullptr);
    /// A stream played once (not looping) has written its whole file and the output has played it all.
    bool HasEnded();

    int GetState() const { return m_nState; }
    int GetTotalFrames() const { return m_nTotalFrames; }
    int GetPlayed() const { return m_nPlayed; }
    int GetWritten() const { return m_nWritten; }
    int GetBias() const { return m_nBias; }
    int GetDecoderKind() const { return m_nKind; }
    const StreamFormat& GetFormat() const { return m_Format; }

private:
    bool ReadHeader();
    bool ReadWavHeader();
    bool OpenOgg();
    bool OpenMp3();
    bool FindChunk(const char* id, uint32_t* size);
    size_t CountedRead(void* data, size_t bytes);
    int FillBuffer(int frames);
    void Seek(int frame);
    void CloseDecoder();
    void Trace(const std::string& line);

    CSoundHost& m_Host;
    std::unique_ptr<StreamBuffer> m_pBuffer;
    int m_nPlayFlags = 0;
    int m_nState = kCreated;
    int m_nTotalFrames = 0;
    int m_nPlayed = 0;
    int m_nWritten = 0;
    int m_nBias = 0;
    int m_nCursor = 0;
    int m_nPrevCursor = 0;
    int m_nWriteCursor = 0;
    int m_nRestartFrame = 0;
    int m_nEndFrames = 0;
    int m_nVolume = 0;
    bool m_bCountReads = false;
    bool m_bAllowMp3 = false;  // reads on the main thread count towards the loading screen

    // The decoder.
    int m_nKind = kWav;
    FILE* m_pFile = nullptr;
    int64_t m_nFileSize = 0;
    uint32_t m_nDataLength = 0;
    int64_t m_nDataOffset = 0;
    std::unique_ptr<OggVorbis_File> m_pOgg;
    mpg123_handle_struct* m_pMp3 = nullptr;
    StreamFormat m_Format;
};

/// The streams of one player, each a number in load order, and the pace of their refills.
class CSoundStreamer {
public:
    static constexpr uint32_t kRefillIntervalMs = 42;

    explicit CSoundStreamer(CSoundHost& host) : m_Host(host) {}
    ~CSoundStreamer() { ReleaseAll(); }
    CSoundStreamer(const CSoundStreamer&) = delete;
    CSoundStreamer& operator=(const CSoundStreamer&) = delete;

    /// The output is the process's audio context; without a current one no stream can be created.
    bool Init();
    bool HasDevice() const { return m_bDevice; }
    /// Opens the file and appends its stream; its number, or -1.
    int LoadFile(const std::string& path, bool allowMp3 = false);
    bool Play(size_t i, int flags = CSoundStream::kPlayLooping);
    void Stop(size_t i);
    void SetVolume(size_t i, int volume);
    bool IsPlaying(size_t i) const;
    /// A refill pass over the playing streams, at most one per 42 ms of the tick clock.
    void Update();
    void ReleaseAll();
    void CloseDevice();
    size_t GetCount() const { return m_Streams.size(); }
    CSoundStream* GetStream(size_t i) { return i < m_Streams.size() ? m_Streams[i].get() : nullptr; }

private:
    CSoundHost& m_Host;
    bool m_bDevice = false;
    int m_nClosing = 0;
    std::vector<std::unique_ptr<CSoundStream>> m_Streams;
    uint32_t m_nLastPass = 0;
};

}  // namespace fx
