/*
 * Decodes WAV, Ogg Vorbis and MPEG audio piece by piece into a StreamBuffer, so a long track is
 * not held in memory whole. Open picks the decoder from the first bytes and leaves it at the start
 * of the sound, Play fills the ring and starts the output, and Update compares frames played with
 * frames written to decide whether another piece is due. Positions and lengths are counted in
 * sample frames, whichever decoder is in use. The streamer owns the streams, uses their list index
 * as their number, and loads files only after a successful Init.
 */
#include "client/fx/sound_stream.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "client/fx/sound_host.h"
#include "platform/clock.h"
#include "platform/text_format.h"

namespace fx {

namespace {

// A broken Ogg or MPEG stream can report an error on every read; after this many in a row the refill
// gives up for this pass instead of spinning.
constexpr int kMaxDecoderRetries = 64;
// Upper limit in bytes for one ov_read call, which may return less; FillBuffer therefore loops
// until the room is full.
constexpr size_t kOggPiece = 512;

// WAV fields are little-endian. Building them from single bytes works at any alignment and on any
// host: the bytes 44 AC (hex) give 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The static local runs mpg123_init once per process and keeps its result, so later streams get
// the same answer without a second call.
bool InitMpg123() {
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

}  // namespace

CSoundStream::CSoundStream(CSoundHost& host) : m_Host(host) {}

CSoundStream::~CSoundStream() {
    m_pBuffer.reset();
    CloseDecoder();
    m_nState = kReleased;
}

void CSoundStream::Trace(const std::string& line) {
    m_Host.Trace(line);
}

// Can be called repeatedly, since each pointer is nulled once it is released: a failed Open calls
// it and the destructor calls it again.
void CSoundStream::CloseDecoder() {
    if (m_pOgg) {
        ov_clear(m_pOgg.get());  // closes the file it was given
        m_pOgg.reset();
        m_pFile = nullptr;
    }
    // mpg123 was given a descriptor that belongs to m_pFile and does not close it. The handle goes
    // first, then the fclose below closes the file.
    if (m_pMp3) {
        mpg123_close(m_pMp3);
        mpg123_delete(m_pMp3);
        m_pMp3 = nullptr;
    }
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

// Reads through m_pFile, so it sees the four signature bytes and all WAV data. The Ogg and MPEG
// libraries do their own reading, and those bytes are not reported to the host.
size_t CSoundStream::CountedRead(void* data, size_t bytes) {
    const size_t got = std::fread(data, 1, bytes, m_pFile);
    if (m_bCountReads && got > 0) m_Host.AddLoadedBytes(static_cast<int32_t>(got));
    return got;
}

// Owns the file from the call on, also when it fails, so the caller must not close it. After a
// failure the state stays at kOpening: Play then refuses, and a second Open closes the file it is
// given and returns false.
bool CSoundStream::Open(FILE* file, bool allowMp3) {
    if (!file) return false;
    if (m_nState != kCreated) {
        std::fclose(file);
        return false;
    }
    m_pFile = file;
    m_nState = kOpening;
    // The size is needed to check the WAV data length. If the seek fails it stays 0, and the WAV
    // header check then rejects the file.
    if (std::fseek(m_pFile, 0, SEEK_END) == 0) m_nFileSize = std::ftell(m_pFile);
    std::fseek(m_pFile, 0, SEEK_SET);
    m_bCountReads = true;
    m_bAllowMp3 = allowMp3;
    const bool ok = ReadHeader();
    m_bCountReads = false;
    if (!ok) {
        CloseDecoder();
        return false;
    }
    m_nEndFrames = m_nTotalFrames;
    m_nPlayed = m_nWritten = m_nBias = m_nCursor = m_nPrevCursor = m_nWriteCursor = 0;
    m_pBuffer = StreamBuffer::Create(m_Format, kBufferFrames);
    if (!m_pBuffer) {
        Trace("sound stream: no output buffer for the file's format");
        CloseDecoder();
        return false;
    }
    m_nState = kReady;
    return true;
}

// RIFF and OggS are fixed signatures, but an MPEG file may begin with a tag or directly with a
// frame. It is therefore tried last, and only if the caller allowed it.
bool CSoundStream::ReadHeader() {
    uint8_t magic[4] = {};
    if (CountedRead(magic, 4) != 4) {
        Trace("sound stream: file too short");
        return false;
    }
    if (std::memcmp(magic, "RIFF", 4) == 0) {
        m_nKind = kWav;
        return ReadWavHeader();
    }
    if (std::memcmp(magic, "OggS", 4) == 0) {
        m_nKind = kOgg;
        return OpenOgg();
    }
    if (m_bAllowMp3) {
        m_nKind = kMp3;
        return OpenMp3();
    }
    Trace("sound stream: neither RIFF nor OggS");
    return false;
}

// Searches forward from the current position and leaves the file at the first byte of the chunk's
// contents. Chunks with other ids are skipped, so calls must follow the order of the chunks in the
// file.
bool CSoundStream::FindChunk(const char* id, uint32_t* size) {
    uint8_t header[8];
    while (CountedRead(header, 8) == 8) {
        const uint32_t length = U32(header + 4);
        if (std::memcmp(header, id, 4) == 0) {
            *size = length;
            return true;
        }
        if (std::fseek(m_pFile, static_cast<long>(length), SEEK_CUR) != 0) return false;
    }
    return false;
}

bool CSoundStream::ReadWavHeader() {
    // The signature is already consumed; these eight bytes are the RIFF size and the form type,
    // which puts the position at byte 12, where the first chunk header starts.
    uint8_t skip[8];
    if (CountedRead(skip, 8) != 8) return false;
    uint32_t fmtSize = 0;
    if (!FindChunk("fmt ", &fmtSize) || fmtSize < 16) {
        Trace("sound stream: WAV without a format chunk");
        return false;
    }
    const long fmtStart = std::ftell(m_pFile);
    uint8_t fmt[16];
    if (CountedRead(fmt, 16) != 16) return false;
    const uint16_t tag = U16(fmt);
    // Only plain PCM can go to the output as it is: ADPCM (2, 17) would be played as noise.
    if (tag != 1) {
        Trace(platform::FormatText("sound stream: WAV format %u is not PCM", tag));
        return false;
    }
    m_Format.channels = U16(fmt + 2);
    // Capped before the cast, because a rate above INT_MAX would otherwise turn negative.
    m_Format.rate = static_cast<int>(std::min<uint32_t>(U32(fmt + 4), INT_MAX));
    const uint16_t blockAlign = U16(fmt + 12);
    m_Format.bitsPerSample = U16(fmt + 14);
    // The file's block size must match the one computed from channels and bits, for example 2
    // channels of 16 bits give 4 bytes. The frame count below divides by it, so zero has to be
    // refused here.
    if (blockAlign == 0 || (m_Format.channels != 1 && m_Format.channels != 2) ||
        (m_Format.bitsPerSample != 8 && m_Format.bitsPerSample != 16) ||
        blockAlign != m_Format.BlockAlign() || m_Format.rate == 0) {
        Trace(platform::FormatText("sound stream: WAV layout not playable (%d channels, %d bits, block %u)",
                                   m_Format.channels, m_Format.bitsPerSample, blockAlign));
        return false;
    }
    // A format chunk may be longer than the 16 bytes read. Seeking from its start by its stated
    // size skips the extra fields and lands on the next chunk header.
    if (std::fseek(m_pFile, fmtStart + static_cast<long>(fmtSize), SEEK_SET) != 0) return false;
    uint32_t dataSize = 0;
    if (!FindChunk("data", &dataSize)) {
        Trace("sound stream: WAV without a data chunk");
        return false;
    }
    m_nDataOffset = std::ftell(m_pFile);
    if (m_nDataOffset < 0 || static_cast<int64_t>(dataSize) > m_nFileSize - m_nDataOffset) {
        Trace("sound stream: WAV data larger than the file");
        return false;
    }
    m_nDataLength = dataSize;
    // Bytes to frames: 176400 bytes at 4 bytes a frame are 44100 frames, one full ring.
    m_nTotalFrames = static_cast<int>(std::min<uint32_t>(dataSize / blockAlign, INT_MAX));
    return true;
}

bool CSoundStream::OpenOgg() {
    // The decoder has to see the signature that ReadHeader already consumed.
    std::fseek(m_pFile, 0, SEEK_SET);
    m_pOgg = std::make_unique<OggVorbis_File>();
    if (ov_open_callbacks(m_pFile, m_pOgg.get(), nullptr, 0, OV_CALLBACKS_DEFAULT) != 0) {
        m_pOgg.reset();  // the file is still ours
        Trace("sound stream: not an Ogg Vorbis file");
        return false;
    }
    m_pFile = nullptr;  // the decoder closes it
    const vorbis_info* info = ov_info(m_pOgg.get(), -1);
    const ogg_int64_t total = ov_pcm_total(m_pOgg.get(), -1);
    // A negative total means that the length could not be determined. m_pOgg stays set on this
    // failure, and Open's CloseDecoder then clears it together with the file.
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0 || total < 0) {
        Trace("sound stream: Ogg Vorbis layout not playable");
        return false;
    }
    // The 16 bits match the two-byte samples that FillBuffer requests from ov_read.
    m_Format = {info->channels, static_cast<int>(info->rate), 16};
    m_nTotalFrames = static_cast<int>(std::min<ogg_int64_t>(total, INT_MAX));
    m_nDataOffset = 0;
    return true;
}

bool CSoundStream::OpenMp3() {
    if (!InitMpg123()) return false;
    int err = 0;
    m_pMp3 = mpg123_new(nullptr, &err);
    if (!m_pMp3) return false;
    mpg123_param(m_pMp3, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    std::fseek(m_pFile, 0, SEEK_SET);
    long rate = 0;
    int channels = 0, encoding = 0;
    // mpg123_getformat has to find a first frame to answer, so this is where a file that is not
    // MPEG audio gets rejected.
    if (mpg123_open_fd(m_pMp3, fileno(m_pFile)) != MPG123_OK ||
        mpg123_getformat(m_pMp3, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        (channels != MPG123_MONO && channels != MPG123_STEREO)) {
        Trace("sound stream: not an MPEG audio file");
        return false;
    }
    // One output format for the whole file: 16-bit at the first frame's rate and channels.
    mpg123_format_none(m_pMp3);
    mpg123_format(m_pMp3, rate, channels, MPG123_ENC_SIGNED_16);
    // Scans the whole file so that mpg123_length is exact; without it the length can be an
    // estimate from the first frames, and the loop point depends on it.
    mpg123_scan(m_pMp3);
    const off_t length = mpg123_length(m_pMp3);
    if (length < 0) {
        Trace("sound stream: MPEG file of unknown length");
        return false;
    }
    m_Format = {channels == MPG123_STEREO ? 2 : 1, static_cast<int>(rate), 16};
    m_nTotalFrames = static_cast<int>(std::min<off_t>(length, INT_MAX));
    return true;
}

// Moves the decoder to a sample frame; what is already queued in the output is untouched. For WAV
// the frame becomes a byte offset: frame 1000 at 4 bytes a frame is 4000 bytes past m_nDataOffset.
void CSoundStream::Seek(int frame) {
    switch (m_nKind) {
        case kWav:
            std::fseek(m_pFile,
                       static_cast<long>(m_nDataOffset + static_cast<int64_t>(frame) * m_Format.BlockAlign()),
                       SEEK_SET);
            break;
        case kOgg:
            ov_pcm_seek(m_pOgg.get(), frame);
            break;
        case kMp3:
            mpg123_seek(m_pMp3, frame, SEEK_SET);
            break;
    }
}

// Decodes up to the given number of frames and queues them, returning how many whole frames came
// out. Fewer means the data ended or the decoder was given up. Callers never ask for more than the
// track has left, which keeps a WAV read from running into chunks after the data.
int CSoundStream::FillBuffer(int frames) {
    const int blockAlign = m_Format.BlockAlign();
    std::span<uint8_t> room = m_pBuffer->Lock(frames);
    size_t got = 0;
    int failures = 0;
    switch (m_nKind) {
        case kWav:
            got = CountedRead(room.data(), room.size());
            break;
        case kOgg:
            while (got < room.size() && failures < kMaxDecoderRetries) {
                int section = 0;
                const long n =
                    ov_read(m_pOgg.get(), reinterpret_cast<char*>(room.data() + got),
                            static_cast<int>(std::min(kOggPiece, room.size() - got)), 0, 2, 1, &section);
                if (n == 0) break;
                if (n < 0) {
                    ++failures;  // a gap in the data: read the piece again
                    continue;
                }
                failures = 0;
                got += static_cast<size_t>(n);
            }
            break;
        case kMp3:
            while (got < room.size() && failures < kMaxDecoderRetries) {
                size_t done = 0;
                const int r = mpg123_read(m_pMp3, room.data() + got, room.size() - got, &done);
                // The count is added before the result is checked, since a call can deliver bytes
                // along with a status other than MPG123_OK.
                got += done;
                if (r == MPG123_DONE) break;
                if (done == 0)
                    ++failures;
                else
                    failures = 0;
            }
            break;
    }
    if (failures >= kMaxDecoderRetries) Trace("sound stream: decoder keeps failing, piece given up");
    // The division drops an incomplete last frame: 10 bytes at 4 bytes a frame count as 2 frames.
    const int obtained = static_cast<int>(got / static_cast<size_t>(blockAlign));
    m_pBuffer->Unlock(obtained);
    return obtained;
}

// A stopped stream is rewound and starts from zero; a ready one needs no seek because Open left
// the decoder at the start. While already playing it returns false and changes nothing.
bool CSoundStream::Play(int flags) {
    if (m_nState == kStopped) {
        m_nWritten = m_nPlayed = m_nBias = m_nCursor = m_nPrevCursor = m_nWriteCursor = 0;
        m_nEndFrames = m_nTotalFrames;
        Seek(0);
        m_nState = kReady;
    }
    if (m_nState != kReady) return false;
    m_bCountReads = true;
    // Fills the whole ring before the output starts, or the whole track if that is shorter than
    // 44100 frames.
    const int got = FillBuffer(std::min(kBufferFrames, m_nTotalFrames));
    m_bCountReads = false;
    m_nWritten = got;
    m_nWriteCursor = got % kBufferFrames;
    m_nPlayFlags = flags;
    m_pBuffer->Play();
    m_nState = kPlaying;
    return true;
}

// A stream that is ready but was not started also becomes kStopped, so its next Play takes the
// rewind path. In other states nothing happens.
void CSoundStream::Stop() {
    if (m_nState == kPlaying) m_pBuffer->Stop();
    if (m_nState == kPlaying || m_nState == kReady) m_nState = kStopped;
}

// A value out of range is ignored, not clamped, and a volume set before Play is not remembered.
void CSoundStream::SetVolume(int volume) {
    if (m_nState == kPlaying && volume >= -10000 && volume <= 0) m_pBuffer->SetVolume(volume);
}

int CSoundStream::Update(int* closing) {
    if (m_nState != kPlaying) return 0;
    if (closing && *closing) {
        Stop();
        *closing = 0;
        return 0;
    }
    m_nPrevCursor = m_nCursor;
    m_nCursor = m_pBuffer->PlayCursor();
    // The cursor runs from 0 to 44099 and then wraps. From 40000 to 1000 the difference is -39000,
    // and adding 44100 gives the 5100 frames really played. A whole lap between two passes would
    // go unnoticed, so passes must come more often than that.
    m_nPlayed += m_nCursor - m_nPrevCursor;
    if (m_nCursor < m_nPrevCursor) m_nPlayed += kBufferFrames;
    int wrote = 0;
    // Frames written but not yet played. With 50000 written, 40000 played and no bias, 10000 are
    // left, which is below 11025, so a piece is due.
    const int64_t ahead = std::abs(static_cast<int64_t>(m_nBias) + m_nPlayed - m_nWritten);
    if (ahead < kRefillThreshold) {
        const int n = std::min(kBlockFrames, m_nEndFrames - m_nWritten);
        if (n > 0) {
            wrote = FillBuffer(n);
            m_nWritten += wrote;
            m_nWriteCursor = (m_nWriteCursor + wrote) % kBufferFrames;
            // The decoder ran out before the length its header gave: the file ends here.
            if (wrote == 0) m_nEndFrames = m_nWritten;
        }
    }
    // The restart happens when the last frame is written, while the tail is still playing. With
    // 100000 written and 91000 played the bias becomes -9000, so the next pass still sees 9000
    // frames ahead although both counters are 0. Resetting without the bias would lose count of
    // that tail.
    if (m_nWritten >= m_nEndFrames && m_nPlayFlags == kPlayLooping) {
        m_nBias += m_nPlayed - m_nWritten;
        m_nWritten = 0;
        m_nPlayed = 0;
        Seek(m_nRestartFrame);
    }
    return wrote;
}

// The state stays kPlaying after the end, so IsPlaying remains true until Stop is called.
bool CSoundStream::HasEnded() {
    return m_nState == kPlaying && m_nPlayFlags != kPlayLooping && m_nWritten >= m_nEndFrames &&
           m_pBuffer->IsDrained();
}

bool CSoundStreamer::Init() {
    m_nLastPass = platform::GetTickCount();
    m_nClosing = 0;
    m_bDevice = StreamBuffer::HasOutput();
    return m_bDevice;
}

int CSoundStreamer::LoadFile(const std::string& path, bool allowMp3) {
    if (!m_bDevice) return -1;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return -1;
    auto stream = std::make_unique<CSoundStream>(m_Host);
    // Open has taken the file even when it fails, so there is nothing to close here.
    if (!stream->Open(file, allowMp3)) return -1;
    m_Streams.push_back(std::move(stream));
    // Streams are removed only all together, so a number stays valid until ReleaseAll.
    return static_cast<int>(m_Streams.size() - 1);
}

bool CSoundStreamer::Play(size_t i, int flags) {
    return i < m_Streams.size() && m_Streams[i]->Play(flags);
}

void CSoundStreamer::Stop(size_t i) {
    if (i < m_Streams.size()) m_Streams[i]->Stop();
}

void CSoundStreamer::SetVolume(size_t i, int volume) {
    if (i < m_Streams.size()) m_Streams[i]->SetVolume(volume);
}

bool CSoundStreamer::IsPlaying(size_t i) const {
    return i < m_Streams.size() && m_Streams[i]->IsPlaying();
}

void CSoundStreamer::Update() {
    const uint32_t now = platform::GetTickCount();
    // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x20 gives 48
    // ms, and the pass runs.
    if (now - m_nLastPass < kRefillIntervalMs) return;
    m_nLastPass = now;
    for (auto& stream : m_Streams)
        if (stream->IsPlaying()) stream->Update(&m_nClosing);
}

// Also ends the use of the device: LoadFile returns -1 afterwards until Init succeeds again.
void CSoundStreamer::ReleaseAll() {
    for (auto& stream : m_Streams) stream->Stop();
    m_Streams.clear();
    CloseDevice();
}

void CSoundStreamer::CloseDevice() {
    m_nClosing = 1;
    m_bDevice = false;
}

}  // namespace fx
