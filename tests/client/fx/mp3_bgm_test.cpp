/*
 * Plays two generated music files, a 20000-frame stereo WAV tone and a silent MP3, through the
 * background music player and checks the rendered mix and the player's state. The fixture writes
 * both files to a temporary folder and loads them; its Play helper renders audio in pieces of 735
 * frames with one player update after each, because looping depends on that update. The tone is
 * compared sample for sample, so those checks need the volume at 100.
 */
#include <gtest/gtest.h>

#include "client/fx/mp3_bgm.h"
#include "tests/client/fx/music_test_support.h"
#include "tests/client/fx/sound_test_support.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/sound_writer.h"

namespace {

class Mp3PlayerTest : public fxtest::LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        m_Tone = fixtures::TonePcm(kToneFrames, 2, kRate);
        m_Dir.Write("Sound/bgm/Intro.wav", fixtures::EncodeWav(m_Tone, {.channels = 2, .rate = kRate}));
        m_Dir.Write("Sound/bgm/thema.mp3", fixtures::SilentMp3(20));
        m_pPlayer = std::make_unique<fx::CMp3Bgm>(m_Host);
        m_pPlayer->Init();
        ASSERT_TRUE(m_pPlayer->Load((m_Dir.path() / "Sound/bgm/Intro.wav").string()));
        ASSERT_TRUE(m_pPlayer->Load((m_Dir.path() / "Sound/bgm/thema.mp3").string()));
        m_pPlayer->SetVolume(100);
    }
    // Frees the player while the base fixture and m_Host still exist.
    void TearDown() override { m_pPlayer.reset(); }

    /// Frames rendered in pieces, with the player's frame update after each.
    std::vector<float> Play(int frames) {
        std::vector<float> mix;
        // Rounds up to whole pieces: 42940 frames asked for become 59 pieces, or 43365 frames, so
        // the mix can be longer than requested.
        for (int done = 0; done < frames; done += kPiece) {
            const auto part = Render(kPiece);
            mix.insert(mix.end(), part.begin(), part.end());
            m_pPlayer->Update();
        }
        return mix;
    }

    static constexpr int kToneFrames = 20000;
    static constexpr int kPiece = 735;  // a frame at 60 per second
    testsupport::TempDir m_Dir;
    fxtest::FakeSoundHost m_Host;
    std::vector<int16_t> m_Tone;
    std::unique_ptr<fx::CMp3Bgm> m_pPlayer;
};

TEST_F(Mp3PlayerTest, WavMusicStartsAgainFromItsBeginningOnceItHasPlayedToItsEnd) {
    m_pPlayer->Play("Intro.wav");
    // The second pass may start up to 1470 frames after the first one ends. The four extra pieces
    // leave room for the latest start tried, 21470, whose pass ends at frame 41470.
    const auto mix = Play(2 * kToneFrames + 4 * kPiece);
    const std::vector<float> first(mix.begin(), mix.begin() + 2 * kToneFrames);
    EXPECT_EQ(fxtest::FirstMismatch(first, m_Tone), -1);
    // The restart comes with the next frame's update after the end: at most two pieces later.
    long restart = -1;
    for (int at = kToneFrames; at <= kToneFrames + 2 * kPiece && restart < 0; ++at) {
        // Indices are doubled because the mix interleaves two channels. The window holds 40000
        // samples, exactly one pass of the tone.
        const std::vector<float> second(mix.begin() + 2 * at, mix.begin() + 2 * (at + kToneFrames));
        if (fxtest::FirstMismatch(second, m_Tone) == -1) restart = at;
    }
    // Still -1 when no window matched, which fails here.
    EXPECT_GE(restart, kToneFrames);
    EXPECT_TRUE(m_pPlayer->IsPlaying("Intro.wav"));
}

TEST_F(Mp3PlayerTest, Mp3MusicDecodesAndLoops) {
    fx::CSoundStream* entry = m_pPlayer->GetEntry("thema.mp3");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetDecoderKind(), fx::CSoundStream::kMp3);
    // An MPEG-1 Layer III frame carries 1152 samples per channel, so 20 frames make 23040.
    EXPECT_EQ(entry->GetTotalFrames(), 20 * 1152);
    m_pPlayer->Play("thema.mp3");
    // Three lengths of the file take the stream past its end more than once.
    Play(3 * 20 * 1152);
    EXPECT_TRUE(m_pPlayer->IsPlaying("thema.mp3"));
    EXPECT_FALSE(entry->HasEnded());
}

TEST_F(Mp3PlayerTest, StopRewindsAndPlayingTwiceChangesOnlyTheVolume) {
    m_pPlayer->Play("Intro.wav");
    Play(5 * kPiece);
    m_pPlayer->SetVolume(50);
    m_pPlayer->Play("Intro.wav");  // running: not restarted
    EXPECT_EQ(m_pPlayer->GetVolume(), -3000);
    const auto quieter = Play(kPiece);
    // The tone continued at full level would match from sample 7350 on, so the lower volume has to
    // show up as a mismatch.
    EXPECT_NE(fxtest::FirstMismatch(quieter, m_Tone, 5 * kPiece * 2), -1);

    // Back to full level, or the exact comparison below would fail even after a correct rewind.
    m_pPlayer->SetVolume(100);
    m_pPlayer->Stop("Intro.wav");
    EXPECT_FALSE(m_pPlayer->IsPlaying("Intro.wav"));
    m_pPlayer->Play("Intro.wav");
    EXPECT_EQ(fxtest::FirstMismatch(Play(10 * kPiece), m_Tone), -1);
}

TEST_F(Mp3PlayerTest, RequestsWhileMusicIsOffOrForUnknownNamesDoNothing) {
    m_pPlayer->SetMusicOn(false);
    m_pPlayer->Play("Intro.wav");
    EXPECT_FALSE(m_pPlayer->IsPlaying("Intro.wav"));
    m_pPlayer->SetMusicOn(true);
    // Names are matched by case, so this one counts as not loaded.
    m_pPlayer->Play("intro.WAV");
    EXPECT_FALSE(m_pPlayer->IsPlaying("Intro.wav"));
    EXPECT_TRUE(m_Host.HasTrace("CMp3Bgm::Play: not loaded: intro.WAV"));

    // Several may run at once; switching music off stops them all.
    m_pPlayer->Play("Intro.wav");
    m_pPlayer->Play("thema.mp3");
    EXPECT_TRUE(m_pPlayer->IsPlaying("Intro.wav"));
    EXPECT_TRUE(m_pPlayer->IsPlaying("thema.mp3"));
    m_pPlayer->Enable(false);
    EXPECT_FALSE(m_pPlayer->IsPlaying("Intro.wav"));
    EXPECT_FALSE(m_pPlayer->IsPlaying("thema.mp3"));
    m_pPlayer->Stop("thema.MP3");
    EXPECT_FALSE(m_Host.HasTrace("CMp3Bgm::Stop: not loaded"));  // music is off: not even looked up

    // Switching it on again starts the map's music only.
    m_Host.hasMap = true;
    // The map's music has to be set before Enable(true), which starts it during the call.
    m_Host.mapBgm = "thema.mp3";
    m_pPlayer->Enable(true);
    EXPECT_TRUE(m_pPlayer->IsPlaying("thema.mp3"));
    EXPECT_FALSE(m_pPlayer->IsPlaying("Intro.wav"));
    m_pPlayer->Stop("thema.MP3");
    EXPECT_TRUE(m_Host.HasTrace("CMp3Bgm::Stop: not loaded: thema.MP3"));
    EXPECT_TRUE(m_pPlayer->IsPlaying("thema.mp3"));
}

// The three refusals differ: text without MP3 frames, a WAV with format tag 2 instead of PCM's 1,
// and a path that was never written. The count stays at the two files from SetUp.
TEST_F(Mp3PlayerTest, FilesThatAreMissingOrDoNotDecodeAreLeftOut) {
    m_Dir.Write("Sound/bgm/noise.mp3", "just some text, no audio frames");
    m_Dir.Write("Sound/bgm/adpcm.wav", fixtures::EncodeWav(m_Tone, {.formatTag = 2, .channels = 2}));
    EXPECT_FALSE(m_pPlayer->Load((m_Dir.path() / "Sound/bgm/noise.mp3").string()));
    EXPECT_FALSE(m_pPlayer->Load((m_Dir.path() / "Sound/bgm/adpcm.wav").string()));
    EXPECT_FALSE(m_pPlayer->Load((m_Dir.path() / "Sound/bgm/gone.mp3").string()));
    EXPECT_EQ(m_pPlayer->GetLoadedCount(), 2);
}

}  // namespace
