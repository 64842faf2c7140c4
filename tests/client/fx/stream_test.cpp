/*
 * Checks the streaming side of music: CSoundStreamer with its CSoundStream objects, and COggBgm,
 * which runs them on a thread. A stream keeps a ring of 44,100 frames that Play fills and Update
 * tops up in pieces, paced by the clock. The streamer tests install a manual clock where pace
 * matters, so that time and the play cursor move separately: Advance moves one, Render the other.
 * The player tests leave the real clock in place because the player's own thread does the
 * refilling. Sound is judged by comparing the rendered mix with the decoded file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/fx/ogg_bgm.h"
#include "client/fx/sound_stream.h"
#include "tests/client/fx/music_test_support.h"
#include "tests/client/fx/sound_test_support.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/sound_writer.h"

namespace {

using namespace std::chrono_literals;
using fx::CSoundStream;
using fx::CSoundStreamer;

class StreamTest : public fxtest::LoopbackTest {
protected:
    // Gives back the full path as a string, ready for LoadFile or Load.
    std::string WriteOgg(const std::string& name, int frames, int channels = 2) {
        const auto pcm = fixtures::TonePcm(frames, channels, kRate);
        return m_Dir.Write(name, fixtures::EncodeOgg(pcm, channels, kRate)).string();
    }

    testsupport::TempDir m_Dir;
    fxtest::FakeSoundHost m_Host;
};

TEST_F(StreamTest, TheRingIsRefilledBehindThePlayCursorAtTheGivenPace) {
    // Time stands still unless Advance is called; rendering moves the play cursor but not this
    // clock.
    testsupport::ManualClock clock;
    testsupport::ScopedClock installed(clock);
    const std::string path = WriteOgg("long.ogg", 60000);
    CSoundStreamer streamer(m_Host);
    ASSERT_TRUE(streamer.Init());
    ASSERT_EQ(streamer.LoadFile(path), 0);
    CSoundStream& s = *streamer.GetStream(0);
    const int total = s.GetTotalFrames();
    // The file must outlast the first fill and one refill, 44,100 + 8,800 = 52,900 frames, or the
    // steps below would not meet a last, shorter piece.
    ASSERT_GT(total, 52900);
    ASSERT_TRUE(streamer.Play(0));
    EXPECT_EQ(s.GetWritten(), 44100);

    // Less than 42 ms since the last pass: nothing happens, however little is buffered.
    Render(40000);
    clock.Advance(41ms);
    streamer.Update();
    EXPECT_EQ(s.GetPlayed(), 0);
    EXPECT_EQ(s.GetWritten(), 44100);

    // This completes the 42 ms. Only 44,100 - 40,000 = 4,100 frames are left ahead of the cursor,
    // so one piece of 8,800 is written.
    clock.Advance(1ms);
    streamer.Update();
    EXPECT_EQ(s.GetPlayed(), 40000);
    EXPECT_EQ(s.GetWritten(), 44100 + 8800);

    // 11,025 frames ahead is enough; one fewer asks for more, and the last piece is what the file has left.
    Render(52900 - 40000 - 11025);
    // The cursor is now at 41,875, exactly 11,025 frames behind the 52,900 written, so this pass
    // writes nothing.
    clock.Advance(42ms);
    streamer.Update();
    EXPECT_EQ(s.GetWritten(), 52900);
    // One frame more leaves 11,024 ahead, which is below the limit and brings on the last piece.
    Render(1);
    clock.Advance(42ms);
    streamer.Update();
    // The whole file is written: the counters carry over to the next round from the start.
    EXPECT_EQ(s.GetWritten(), 0);
    EXPECT_EQ(s.GetPlayed(), 0);
    // The bias keeps the cursor's place relative to the new round. With a total of 60,000 it is
    // 41,876 - 60,000 = -18,124: that many frames of the old round are still to be played.
    EXPECT_EQ(s.GetBias(), (52900 - 11025 + 1) - total);
}

TEST_F(StreamTest, WhatPlaysIsTheDecodedFileLoopedWithoutAGap) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock installed(clock);
    struct Case {
        const char* name;
        int frames;
        int channels;
    };
    // Longer than the ring, and shorter than it (written whole at once).
    for (const Case& c : {Case{"long.ogg", 70000, 2}, Case{"short.ogg", 15000, 2}}) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteOgg(c.name, c.frames, c.channels);
        const auto decoded = fxtest::DecodeOgg(path);
        CSoundStreamer streamer(m_Host);
        ASSERT_TRUE(streamer.Init());
        ASSERT_EQ(streamer.LoadFile(path), 0);
        // Totals are counted in frames while the decoded data is counted in samples, hence the
        // factor for the channels.
        ASSERT_EQ(streamer.GetStream(0)->GetTotalFrames() * c.channels, static_cast<int>(decoded.size()));
        streamer.Play(0);
        // The second 0 is an attenuation, not silence: the level stays full, so the samples can be
        // compared without scaling.
        streamer.SetVolume(0, 0);
        std::vector<float> mix;
        // Two and a half times the file, so the loop point is crossed twice.
        while (mix.size() < decoded.size() * 5 / 2) {
            const auto part = Render(1024);
            mix.insert(mix.end(), part.begin(), part.end());
            // More than the 42 ms between passes, so each Update is a real pass. A step uses up
            // 1,024 frames and a pass can add 8,800, so the ring never runs dry.
            clock.Advance(45ms);
            streamer.Update();
        }
        EXPECT_EQ(fxtest::FirstMismatch(mix, decoded), -1);
    }
}

TEST_F(StreamTest, RefusedFilesAreNotLoaded) {
    const auto pcm = fixtures::TonePcm(1000, 2, kRate);
    const std::string good = fixtures::EncodeWav(pcm, {.channels = 2, .rate = kRate});
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // The header still promises 4,000 bytes of data (1,000 frames of two 16-bit channels), but the
    // last frame's 4 bytes are gone.
    std::string bigData = good;
    bigData.resize(bigData.size() - 4);
    // Among the refused files, oddalign.wav claims 6 bytes per frame where two 16-bit channels
    // take 4, long.wav claims one data byte more than the 4,000 present, and nodata.wav ends after
    // the first 36 bytes, just before its data chunk.
    const Case cases[] = {
        {"plain.wav", good, true},
        {"extended.wav", fixtures::EncodeWav(pcm, {.channels = 2, .rate = kRate, .fmtSize = 18}), true},
        {"eight.wav", fixtures::EncodeWav(pcm, {.channels = 2, .rate = kRate, .bitsPerSample = 8}), true},
        {"adpcm.wav", fixtures::EncodeWav(pcm, {.formatTag = 2, .channels = 2, .rate = kRate}), false},
        {"ima.wav", fixtures::EncodeWav(pcm, {.formatTag = 17, .channels = 2, .rate = kRate}), false},
        {"noalign.wav", fixtures::EncodeWav(pcm, {.channels = 2, .rate = kRate, .blockAlign = 0}), false},
        {"oddalign.wav", fixtures::EncodeWav(pcm, {.channels = 2, .rate = kRate, .blockAlign = 6}), false},
        {"long.wav", fixtures::EncodeWav(pcm, {.channels = 2, .rate = kRate, .dataSize = 4001}), false},
        {"cut.wav", bigData, false},
        {"deep.wav", fixtures::EncodeWav(pcm, {.channels = 2, .rate = kRate, .bitsPerSample = 24}), false},
        {"nodata.wav", good.substr(0, 36), false},
        {"text.ogg", "neither a RIFF nor an Ogg file", false},
        {"fake.ogg", "OggS but nothing after it", false},
        {"empty.wav", "", false},
    };
    CSoundStreamer streamer(m_Host);
    ASSERT_TRUE(streamer.Init());
    for (const Case& c : cases) {
        // Counted before the load, so that each refused file has to add a trace of its own.
        const size_t traced = m_Host.traces.size();
        const int n = streamer.LoadFile(m_Dir.Write(c.name, c.bytes).string());
        EXPECT_EQ(n >= 0, c.loads) << c.name;
        if (!c.loads) {
            EXPECT_GT(m_Host.traces.size(), traced) << c.name;
        }
    }
    EXPECT_TRUE(m_Host.HasTrace("WAV format 2 is not PCM"));
    EXPECT_EQ(streamer.LoadFile((m_Dir.path() / "missing.ogg").string()), -1);
    // An index that was never handed out is answered with false.
    EXPECT_FALSE(streamer.Play(99));
    EXPECT_FALSE(streamer.IsPlaying(99));
}

TEST_F(StreamTest, HeaderReadsCountTowardsTheLoadingScreenButRefillsDoNot) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock installed(clock);
    const auto pcm = fixtures::TonePcm(100000, 1, kRate);
    const std::string path = m_Dir.Write("m.wav", fixtures::EncodeWav(pcm, {.rate = kRate})).string();
    CSoundStreamer streamer(m_Host);
    streamer.Init();
    ASSERT_EQ(streamer.LoadFile(path), 0);
    // The five header reads add up to 44 bytes, the whole header of a plain PCM file.
    EXPECT_EQ(m_Host.loadedBytes, 4 + 8 + 8 + 16 + 8);
    streamer.Play(0);
    // Starting the stream fills the ring with 44,100 mono frames of 2 bytes, and this first fill
    // still counts: 44 + 88,200.
    EXPECT_EQ(m_Host.loadedBytes, 44 + 44100 * 2);
    Render(40000);
    clock.Advance(50ms);
    streamer.Update();
    EXPECT_EQ(streamer.GetStream(0)->GetWritten(), 44100 + 8800);
    // The refill has read 8,800 more frames, yet the sum has not moved.
    EXPECT_EQ(m_Host.loadedBytes, 44 + 44100 * 2);
}

class OggPlayerTest : public StreamTest {
protected:
    // InitSound comes before the first Load. The names given are also the keys that Play, Stop and
    // IsPlaying use, without the folder.
    void Load(fx::COggBgm& player, std::initializer_list<const char*> names) {
        player.InitSound();
        for (const char* name : names) ASSERT_TRUE(player.Load(WriteOgg(name, 30000)));
    }
};

TEST_F(OggPlayerTest, OneMusicAtATimeEachOnItsOwnThread) {
    fx::COggBgm player(m_Host);
    Load(player, {"Town.ogg", "Field.ogg"});
    player.Play("Town.ogg");
    EXPECT_TRUE(player.IsPlaying("Town.ogg"));
    EXPECT_TRUE(player.IsThreadRunning());
    player.Play("Field.ogg");
    EXPECT_FALSE(player.IsPlaying("Town.ogg"));
    EXPECT_TRUE(player.IsPlaying("Field.ogg"));
    // The trace tells that the first music's thread came to its end when the second was started.
    EXPECT_TRUE(m_Host.HasTrace("Sound Thread end"));

    // Names are compared exactly: a miss stops the music and plays nothing.
    player.Play("field.ogg");
    EXPECT_FALSE(player.IsPlaying("Field.ogg"));
    EXPECT_FALSE(player.IsThreadRunning());
    EXPECT_TRUE(m_Host.HasTrace("COggBgm::Play: not loaded: field.ogg"));

    player.Play("Town.ogg");
    player.Stop("Town.ogg");
    EXPECT_FALSE(player.IsPlaying("Town.ogg"));
    EXPECT_FALSE(player.IsThreadRunning());
}

TEST_F(OggPlayerTest, WhileMusicIsOffPlayAndStopDoNothing) {
    fx::COggBgm player(m_Host);
    Load(player, {"Town.ogg"});
    player.Play("Town.ogg");
    // Only sets the flag: the music goes on, and the Stop that follows is ignored.
    player.SetMusicOn(false);
    player.Stop("Town.ogg");
    EXPECT_TRUE(player.IsPlaying("Town.ogg"));
    // Unlike Stop, Enable(false) ends the music even though the flag is already off.
    player.Enable(false);
    EXPECT_FALSE(player.IsPlaying("Town.ogg"));
    player.Play("Town.ogg");
    EXPECT_FALSE(player.IsPlaying("Town.ogg"));
    m_Host.hasMap = true;
    m_Host.mapBgm = "Town.ogg";
    // Switching on again starts the map's music by itself, taking its name from the host.
    player.Enable(true);
    EXPECT_TRUE(player.IsPlaying("Town.ogg"));
}

TEST_F(OggPlayerTest, VolumeInHundredthsOfADecibelReachesThePlayingStream) {
    fx::COggBgm player(m_Host);
    Load(player, {"Town.ogg"});
    struct Case {
        int volume, hundredths;
    };
    // Each step of volume is worth 60 hundredths of a decibel: (33 - 100) * 60 = -4020.
    for (const Case& c : {Case{50, -3000}, Case{100, 0}, Case{0, -6000}, Case{33, -4020}}) {
        player.SetVolume(c.volume);
        EXPECT_EQ(player.GetVolume(), c.hundredths) << c.volume;
    }
    player.SetVolume(100);
    player.Play("Town.ogg");
    const float full = Peak(Render(8820));
    player.SetVolume(50);
    // Thrown away: OpenAL Soft glides to a new gain, and the first frames would still carry some
    // of the louder level.
    Render(1024);
    const float quieter = Peak(Render(8820));
    ASSERT_GT(full, 0.1f);
    // Hundredths of a decibel become a factor as 10^(v / 2000), so -3000 gives about 0.032.
    EXPECT_NEAR(quieter / full, std::pow(10.0f, -3000.0f / 2000.0f), 0.002f);
}

TEST_F(OggPlayerTest, TheStreamingThreadKeepsTheMusicGoing) {
    // Longer than the ring's 44,100 frames, so the music can only go on correctly if the thread
    // writes the rest in time.
    const std::string path = WriteOgg("Long.ogg", 50000);
    const auto decoded = fxtest::DecodeOgg(path);
    fx::COggBgm player(m_Host);
    player.InitSound();
    ASSERT_TRUE(player.Load(path));
    player.SetVolume(100);
    player.Play("Long.ogg");
    // Rendered at half the real pace while the thread refills on its own: 1.6 files' worth, across a
    // loop point, with no gap and no stale frame.
    std::vector<float> mix;
    while (mix.size() < decoded.size() * 8 / 5) {
        const std::vector<float> part = Render(1102);
        mix.insert(mix.end(), part.begin(), part.end());
        std::this_thread::sleep_for(50ms);
    }
    // Ends the streaming thread before the mix is compared.
    player.StopAll();
    EXPECT_FALSE(player.IsThreadRunning());
    EXPECT_EQ(fxtest::FirstMismatch(mix, decoded), -1);
}

}  // namespace
