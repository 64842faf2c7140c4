/*
 * Checks CSoundAdmin from start to finish: which files in the data folder it lists, which player
 * each music goes to, when effects are let through, and how it behaves with no sound output. The
 * fixture writes a small sound tree, hands the loopback device to the admin and then loads, so
 * each fixture test starts with everything loaded. Tests steer the admin through the public fields
 * of FakeSoundHost and read the result from the players, the effect slots or OpenAL itself. The
 * last two tests skip the fixture and open a device of their own.
 */
#include <AL/al.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "client/fx/sound_admin.h"
#include "platform/game_random.h"
#include "platform/paths.h"
#include "platform/single_object.h"
#include "tests/client/fx/sound_test_support.h"
#include "tests/support/ring_log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/sound_writer.h"

namespace {

using fx::CSoundAdmin;

// The admin is built anew for each test and holds on to m_Host, so the host is declared before it
// and outlives it.
class SoundAdminTest : public fxtest::LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        // The root has to point at the temporary folder before LoadSound runs, since the admin is
        // never given a path of its own.
        platform::paths::SetDataRoot(m_Dir.path());
        const auto tone = fixtures::TonePcm(30000, 2, kRate);
        const std::string wav = fixtures::EncodeWav(tone, {.channels = 2, .rate = kRate});
        const std::string ogg = fixtures::EncodeOgg(tone, 2, kRate);
        m_Dir.Write("Sound/bgm/Town.OGG", ogg);
        m_Dir.Write("Sound/bgm/Field.mp3", fixtures::SilentMp3(4));
        m_Dir.Write("Sound/bgm/Intro.WAV", wav);
        m_Dir.Write("Sound/bgm/Theme.Ogg", ogg);
        m_Dir.Write("Sound/bgm/notes.txt", "not music");
        // A directory with a music extension: it must not turn up in the list of names, just as
        // notes.txt must not.
        std::filesystem::create_directories(m_Dir.path() / "Sound/bgm/old.ogg");
        m_Dir.Write("Sound/effect/error.wav",
                    fixtures::EncodeWav(fixtures::TonePcm(4000, 1, kRate), {.rate = kRate}));
        m_Dir.Write("Sound/effect/Step.WAV",
                    fixtures::EncodeWav(fixtures::TonePcm(4000, 1, kRate), {.rate = kRate}));
        m_Dir.Write("Sound/effect/wind.ogg", ogg);
        m_Dir.Write("Sound/effect/readme.txt", "not a sound");
        // Set before the admin exists, because the loading picture is asked for during set-up.
        // With three frames the admin may choose frame 1 or 2.
        m_Host.pictureFrames = 3;
        m_pAdmin = std::make_unique<CSoundAdmin>(m_Host);
        // Ownership of the device moves to the admin here, so from now on it is reached through
        // GetDevice() and no longer through m_pDevice.
        m_pAdmin->UseDevice(std::move(m_pDevice));
        m_pAdmin->LoadSound();
    }
    void TearDown() override {
        // The admin goes first, while the data root and the host it was built on are still in
        // place.
        m_pAdmin.reset();
        platform::paths::SetDataRoot({});
    }
    // Hides the base class version, which would go through the m_pDevice that SetUp has given
    // away. The result holds two floats per frame, left and right in turn.
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        m_pAdmin->GetDevice()->Render(out.data(), frames);
        return out;
    }

    testsupport::TempDir m_Dir;
    fxtest::FakeSoundHost m_Host;
    std::unique_ptr<CSoundAdmin> m_pAdmin;
};

TEST_F(SoundAdminTest, MusicIsListedByExtensionAndRoutedByItsLastThreeLetters) {
    // The order ignores case: "intro.wav" stands between Field and Theme, where a plain byte
    // comparison would put it last. Intro.WAV is expected in small letters, while Town.OGG keeps
    // its spelling.
    EXPECT_EQ(m_pAdmin->GetBgmNames(),
              (std::vector<std::string>{"Field.mp3", "intro.wav", "Theme.Ogg", "Town.OGG"}));
    // Only "ogg" or "OGG" at the very end goes to the streamed player; Theme.Ogg is the graph player's.
    EXPECT_EQ(m_pAdmin->GetOggBgm().GetLoadedCount(), 1);
    // Field.mp3, intro.wav and Theme.Ogg; together with Town.OGG in the other player this accounts
    // for all four listed names.
    EXPECT_EQ(m_pAdmin->GetMp3Bgm().GetLoadedCount(), 3);
    for (const char* name : {"Town.OGG", "x.ogg"}) EXPECT_TRUE(CSoundAdmin::IsOggName(name)) << name;
    // "og" and the empty name are shorter than the three letters compared, so they must be refused
    // before any ending is cut off.
    for (const char* name : {"Theme.Ogg", "a.mp3", "og", ""})
        EXPECT_FALSE(CSoundAdmin::IsOggName(name)) << name;

    m_pAdmin->PlayBgm("Town.OGG");
    EXPECT_TRUE(m_pAdmin->GetOggBgm().IsPlaying("Town.OGG"));
    m_pAdmin->PlayBgm("intro.wav");
    EXPECT_TRUE(m_pAdmin->GetMp3Bgm().IsPlaying("intro.wav"));
    m_pAdmin->StopBgm("Town.OGG");
    EXPECT_FALSE(m_pAdmin->GetOggBgm().IsPlaying("Town.OGG"));

    // The map's music: everything else stops first.
    m_Host.hasMap = true;
    m_Host.mapBgm = "Theme.Ogg";
    // Town.OGG is started again so that both players are busy, one music each, when the map's
    // music is asked for.
    m_pAdmin->PlayBgm("Town.OGG");
    m_pAdmin->PlayMapBgm();
    EXPECT_FALSE(m_pAdmin->GetOggBgm().IsPlaying("Town.OGG"));
    EXPECT_FALSE(m_pAdmin->GetMp3Bgm().IsPlaying("intro.wav"));
    EXPECT_TRUE(m_pAdmin->GetMp3Bgm().IsPlaying("Theme.Ogg"));
    // Switching music off stops what is playing and also makes later PlayBgm calls do nothing,
    // until the flag is set again.
    m_pAdmin->EnableBgm(false);
    EXPECT_FALSE(m_pAdmin->GetMp3Bgm().IsPlaying("Theme.Ogg"));
    m_pAdmin->PlayBgm("Theme.Ogg");
    EXPECT_FALSE(m_pAdmin->GetMp3Bgm().IsPlaying("Theme.Ogg"));
    m_pAdmin->SetBgmFlag(true);
    m_pAdmin->PlayBgm("Theme.Ogg");
    EXPECT_TRUE(m_pAdmin->GetMp3Bgm().IsPlaying("Theme.Ogg"));
}

TEST_F(SoundAdminTest, EffectsAreFoundByNameWithoutCaseAndOnlyWavHasSound) {
    EXPECT_EQ(m_pAdmin->GetEffectNames(), (std::vector<std::string>{"error.wav", "Step.WAV", "wind.ogg"}));
    // The result is the position in the list above, so error.wav is 0, Step.WAV 1 and wind.ogg 2.
    // Case is ignored, but the extension is part of the name: plain "error" gives -1.
    EXPECT_EQ(m_pAdmin->FindEffectSound("ERROR.WAV"), 0);
    EXPECT_EQ(m_pAdmin->FindEffectSound("step.wav"), 1);
    EXPECT_EQ(m_pAdmin->FindEffectSound("wind.ogg"), 2);
    EXPECT_EQ(m_pAdmin->FindEffectSound("error"), -1);
    EXPECT_TRUE(m_pAdmin->GetEffectSound().HasBuffer(0));
    // An ogg effect is listed and can be found, yet has no buffer to play from.
    EXPECT_FALSE(m_pAdmin->GetEffectSound().HasBuffer(2));
    EXPECT_GT(m_Host.loadedBytes, 0);
}

TEST_F(SoundAdminTest, EffectSoundsPlayAtTheOwnAvatarUnderTheEffectSwitch) {
    fxtest::FakeOwner me;
    me.x = 1234.5f;
    me.z = -500.0f;
    fx::cal_sound& layer = m_pAdmin->GetEffectSound();
    m_pAdmin->PlayEffectSound("error.wav");
    // Slot 0 being the first free one shows that nothing was started. The same check follows each
    // refused call below.
    EXPECT_EQ(layer.FindFreeSlot(), 0);  // no own avatar yet
    m_Host.me = &me;
    m_pAdmin->PlayEffectSound("NULL");
    EXPECT_EQ(layer.FindFreeSlot(), 0);
    m_Host.wave = false;
    m_pAdmin->PlayEffectSound("error.wav");
    EXPECT_EQ(layer.FindFreeSlot(), 0);
    m_Host.wave = true;
    m_pAdmin->PlayEffectSound("Error.Wav");
    ASSERT_FALSE(layer.IsSlotFree(0));
    EXPECT_EQ(layer.GetSlot(0).m_nOwnerKind, -1);
    ALfloat pos[3] = {};
    alGetSourcefv(layer.GetSource(0), AL_POSITION, pos);
    // World coordinates are divided by 100 and lose their fraction: 1234.5 becomes 12, not 12.345,
    // and -500 becomes -5.
    EXPECT_EQ(pos[0], 12.0f);
    EXPECT_EQ(pos[2], -5.0f);
    // Starts as 1 so that a query that writes nothing fails the test.
    ALint looping = 1;
    alGetSourcei(layer.GetSource(0), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_FALSE);
    m_pAdmin->PlayEffectSound("null");  // looked up like any name, and not found
    // Slot 0 is still taken by the first sound, as a loopback device moves on only when rendered;
    // slot 1 being free shows that "null" started nothing.
    EXPECT_EQ(layer.FindFreeSlot(), 1);
}

TEST_F(SoundAdminTest, SoundsAtAPlaceAreGatedByTheirKind) {
    struct Case {
        bool wave, natural;
        short kind;
        bool plays;
    };
    // Kind 0 follows the wave switch and kind 1 the natural sound switch. Other kinds ignore both:
    // kind 2 plays even with the two switched off.
    const Case cases[] = {
        {true, true, 0, true},  {false, true, 0, false}, {true, false, 1, false},
        {false, true, 1, true}, {false, false, 2, true}, {true, true, 7, true},
    };
    for (const Case& c : cases) {
        m_Host.wave = c.wave;
        m_Host.natural = c.natural;
        const int slot = m_pAdmin->PlaySoundAt("step.wav", 1, 100.0f, 0.0f, 100.0f, c.kind);
        EXPECT_EQ(slot >= 0, c.plays) << c.kind << c.wave << c.natural;
        // Frees the slot so that the cases do not pile up; for a refused sound the slot passed is
        // -1.
        m_pAdmin->GetEffectSound().Del(slot);
    }
    m_Host.wave = true;
    EXPECT_EQ(m_pAdmin->PlaySoundAt("nothing.wav", 0, 0, 0, 0, 0), -1);
}

TEST_F(SoundAdminTest, TheLoadingPictureFrameIsNeverZeroWhenThereAreSeveralAndNeverDividesByZero) {
    EXPECT_EQ(m_Host.picturePath, "LoadImage/new_logo.shd");
    // The fake host starts with -1, so a value of at least 1 also proves that the admin set a
    // frame.
    EXPECT_GE(m_Host.loadingFrame, 1);
    EXPECT_LE(m_Host.loadingFrame, 2);
    EXPECT_EQ(CSoundAdmin::ChooseLoadingFrame(1), 0);
    EXPECT_EQ(CSoundAdmin::ChooseLoadingFrame(0), 0);
    EXPECT_EQ(CSoundAdmin::ChooseLoadingFrame(-3), 0);
    platform::GameRandom random;
    CScopedInstall<platform::GameRandom> installRandom(random);
    // Frame 0 would show up in 200 draws almost surely if it could be drawn at all.
    for (int i = 0; i < 200; ++i) {
        const int frame = CSoundAdmin::ChooseLoadingFrame(3);
        EXPECT_TRUE(frame == 1 || frame == 2) << frame;
    }
}

TEST(SoundAdminWithoutOutput, EverythingIsQuietlyRefused) {
    fxtest::FakeSoundHost host;
    // The last argument 0 keeps a driver choice already made in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    CSoundAdmin admin(host);
    admin.OpenDevice();  // the null output, or none at all: both must do
    admin.PlayBgm("a.ogg");
    admin.PlayBgm("a.mp3");
    admin.UpdateBgm();
    admin.StopAllBgm();
    // Kind 2 is not held back by either switch, so the refusal comes from there being no such
    // sound loaded.
    EXPECT_EQ(admin.PlaySoundAt("a.wav", 0, 0, 0, 0, 2), -1);
}

/// Environment variables set (a null value: removed) for the scope, put back as they were afterwards.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, const char*>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            // The old value is copied at once, since the pointer from getenv may not survive the
            // setenv below. An empty optional means the variable did not exist, which is different
            // from existing with an empty value.
            m_Old[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value)
                setenv(name.c_str(), value, 1);
            else
                unsetenv(name.c_str());
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, old] : m_Old) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // A copy would put the old values back a second time, at the wrong moment.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> m_Old;
};

// A machine without a sound card, as the audio libraries meet it the first time a process opens sound:
// output devices of the ALSA and OSS kinds that do not exist. The terminal shows none of the libraries'
// failed tries; the sound manager goes on without a device and says so in one ring-log line.
TEST(SoundAdminWithoutOutput, NoSoundCardGivesOneLogLineAndNothingOnTheTerminal) {
    // In this style the child process starts the test program afresh instead of only forking, so
    // the audio libraries have not yet been opened in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempDir home;
    const std::string settings =
        "[general]\ndrivers = alsa,oss\n[alsa]\ndevice = orvik-no-such-device\n[oss]\n"
        "device = " +
        (home.path() / "no-dsp").string() + "\n";
    // OpenAL Soft looks for .alsoftrc under HOME and for alsoft.conf under XDG_CONFIG_HOME. Both
    // variables point here below, so the user's own settings cannot bring a working device back
    // in.
    home.Write(".alsoftrc", settings);
    home.Write("alsoft.conf", settings);
    ScopedEnvironment env({{"HOME", home.path().c_str()},
                           {"XDG_CONFIG_HOME", home.path().c_str()},
                           {"ALSOFT_DRIVERS", "alsa,oss"},
                           {"ALSOFT_LOGLEVEL", nullptr}});
    // The process of its own tells on its error stream what the sound manager did and logged.
    EXPECT_EXIT(
        {
            testsupport::RingLogCapture ring;
            fxtest::FakeSoundHost host;
            CSoundAdmin admin(host);
            const bool opened = admin.OpenDevice();
            std::fprintf(stderr, "[opened %d, %zu trace lines, %zu ring lines]\n", opened ? 1 : 0,
                         host.traces.size(), ring.Lines().size());
            for (const std::string& line : ring.Lines()) std::fprintf(stderr, "[ring: %s]\n", line.c_str());
            std::fflush(stderr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::AllOf(::testing::HasSubstr("[opened 0, 1 trace lines, 1 ring lines]"),
                         ::testing::HasSubstr("[ring: sound: no audio output device, the game goes on"),
                         ::testing::Not(::testing::HasSubstr("ALSA")),
                         ::testing::Not(::testing::HasSubstr("AL lib"))));
}

}  // namespace
