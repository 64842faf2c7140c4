/*
 * Drives the effect sound table on a loopback audio device, so what would be heard is rendered
 * into memory and its peaks measured. A fake host supplies the session, the own avatar and the
 * lists of other avatars and monsters. Adding a sound returns a slot, which the test stores in the
 * owner as a caller has to; the checks and stops then free slots and set the owner's field back to
 * -1. Audio time passes only by rendering, while the periodic slot check follows a clock that
 * tests move by hand. A second fixture leaves the device almost without sources to show what gives
 * way.
 */
#include <AL/al.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "client/fx/cal_sound.h"
#include "tests/client/fx/sound_test_support.h"
#include "tests/support/fake_clock.h"
#include "tests/support/ring_log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/sound_writer.h"

namespace {

using namespace std::chrono_literals;
using fx::cal_sound;
using fxtest::FakeOwner;

// Two waves loaded, a session running and the listener at (1000, -1000), which is sound position
// (10, -10). Sounds added at 1000, 0, -1000 are therefore right at the listener.
class EffectSoundTest : public fxtest::LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        // The host gets its session and avatar only after this, and tests go on changing it, with
        // the sound object seeing each change. So m_Host has to outlive m_pSound, which the order
        // of the members also gives.
        m_pSound = std::make_unique<cal_sound>(m_Host);
        m_pSound->Init();
        // Index 0: a second of tone; index 1: a blip of 100 frames.
        const auto tone =
            m_Dir.Write("tone.wav", fixtures::EncodeWav(fixtures::TonePcm(kRate, 1, kRate), {.rate = kRate}));
        const auto blip =
            m_Dir.Write("blip.wav", fixtures::EncodeWav(fixtures::TonePcm(100, 1, kRate), {.rate = kRate}));
        ASSERT_TRUE(m_pSound->LoadWave(0, tone.string()));
        ASSERT_TRUE(m_pSound->LoadWave(1, blip.string()));
        m_Host.session = true;
        m_Host.me = &m_Me;
        Listen(1000, -1000);
    }
    void TearDown() override { m_pSound.reset(); }

    // Moves the own avatar and the listener together. A hundred world units make one sound unit.
    void Listen(int x, int z) {
        m_Me.x = static_cast<float>(x);
        m_Me.z = static_cast<float>(z);
        m_pSound->SetListenerPos(x, 0, z);
        m_pSound->ApplyListener();
    }
    int SourceState(int slot) {
        ALint state = 0;
        alGetSourcei(m_pSound->GetSource(slot), AL_SOURCE_STATE, &state);
        return state;
    }

    testsupport::TempDir m_Dir;
    fxtest::FakeSoundHost m_Host;
    FakeOwner m_Me;
    std::unique_ptr<cal_sound> m_pSound;
};

TEST_F(EffectSoundTest, AnAvatarsLoopIsHeardInRangeAndFreedWhenItWalksOutOfHearing) {
    FakeOwner other;
    other.x = 1200.0f;
    other.z = -1100.0f;
    m_Host.avatars = {&other};
    ASSERT_TRUE(m_pSound->IsAudible(1200, 0, -1100));
    // The returned slot must be stored in the owner: that field is what ties the loop to its
    // avatar in the later checks.
    other.m_nSoundSlot = m_pSound->Add_AVATAR(&other, 0, 1200, 0, -1100);
    ASSERT_EQ(other.m_nSoundSlot, 0);
    EXPECT_GT(Peak(Render(4410)), 0.01f);

    // Six sound units to the east is beyond the five the listener hears.
    other.x = 1600.0f;
    // The avatar's own position and the source are both moved, as the two are separate; the sound
    // does not read the entity when it is drawn along.
    m_pSound->MoveSource(other.m_nSoundSlot, 1600, 0, -1100);
    m_pSound->CheckAvatarPos();
    EXPECT_EQ(other.m_nSoundSlot, -1);
    EXPECT_TRUE(m_pSound->IsSlotFree(0));
    Render(64);  // the stop reaches the mixer
    EXPECT_EQ(Peak(Render(4410)), 0.0f);
}

TEST_F(EffectSoundTest, HearingReachesFiveUnitsAcrossAndFourDeep) {
    // The fifth case, (1599, 1499), shows that whole units are compared: it is cut to (15, 14),
    // five across and four deep, and is still heard. (1000, 1500) is five deep and is not.
    Listen(1000, 1000);  // sound position (10, 10)
    struct Case {
        int x, z;
        bool audible;
    };
    for (const Case& c : {Case{1500, 1400, true}, Case{1600, 1000, false}, Case{1000, 1500, false},
                          Case{500, 600, true}, Case{1599, 1499, true}, Case{400, 1000, false}}) {
        EXPECT_EQ(m_pSound->IsAudible(c.x, 0, c.z), c.audible) << c.x << "," << c.z;
    }
}

TEST_F(EffectSoundTest, PositionsBecomeSoundUnitsAndTheMinimapTableAppliesOnlyInGame) {
    float x = 0, z = 0;
    // Both values are cut to 12, so the listener moves in whole sound units and not smoothly.
    for (int world : {1234, 1299}) {
        m_pSound->SetListenerPos(world, 0, -250);
        m_pSound->GetListenerPos(x, z);
        EXPECT_EQ(x, 12.0f);
        EXPECT_EQ(z, -2.0f);  // toward zero
    }
    // The callback rewrites the cell in place. World (1250, 399) is cell (12, 3), the one cell it
    // maps, to (40, 41).
    m_Host.grid = [](int& gx, int& gz) {
        if (gx == 12 && gz == 3) gx = 40, gz = 41;
    };
    m_pSound->SetListenerPos(1250, 0, 399);
    m_pSound->GetListenerPos(x, z);
    EXPECT_EQ(x, 12.0f);
    // The same position is set again because the table is applied when a position is set; until
    // then x was still the plain 12.
    m_Host.inGame = true;
    m_pSound->SetListenerPos(1250, 0, 399);
    m_pSound->GetListenerPos(x, z);
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(z, 41.0f);
}

TEST_F(EffectSoundTest, GainFollowsTheVolumeCurveOnPlayingAndNewSources) {
    struct Case {
        int volume;
        float gain;
    };
    // The curve is (volume / 100) to the power 2.9, so 50 gives about 0.134 and not half the gain.
    for (const Case& c : {Case{50, 0.1337f}, Case{100, 1.0f}, Case{0, 0.0f}}) {
        m_pSound->SetVolume(c.volume);
        EXPECT_NEAR(m_pSound->GetGain(), c.gain, 0.0005f) << c.volume;
    }
    m_pSound->SetVolume(100);
    const int slot = m_pSound->Add(0, 1, 1000, 0, -1000);
    ASSERT_EQ(slot, 0);
    const float full = Peak(Render(4410));
    m_pSound->SetVolume(50);
    Render(1024);  // past the gain's short fade
    const float half = Peak(Render(4410));
    ASSERT_GT(full, 0.05f);
    // The ratio of two rendered peaks is used because the absolute level depends on the tone and
    // the mixer. It shows that a source already playing takes the new volume.
    EXPECT_NEAR(half / full, std::pow(0.5f, 2.9f), 0.01f);
    ALfloat gain = 0;
    alGetSourcef(m_pSound->GetSource(slot), AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, std::pow(0.5f, 2.9f));
}

TEST_F(EffectSoundTest, TheThirtyFirstSoundIsRefusedAndTheThirtyPlayOn) {
    // Slots are handed out lowest first, so the number returned equals the count of sounds added
    // before it.
    for (int i = 0; i < cal_sound::NUM_SOURCES; ++i) ASSERT_EQ(m_pSound->Add(0, 1, 1000, 0, -1000), i);
    EXPECT_EQ(m_pSound->Add(0, 1000, 0, -1000), -1);
    EXPECT_EQ(m_pSound->FindFreeSlot(), -1);
    Render(512);
    for (int i = 0; i < cal_sound::NUM_SOURCES; ++i) EXPECT_EQ(SourceState(i), AL_PLAYING) << i;
    // Refused indexes take no slot either.
    m_pSound->Del(7);
    EXPECT_EQ(m_pSound->Add(-1, 1000, 0, -1000), -1);
    EXPECT_EQ(m_pSound->Add(512, 1000, 0, -1000), -1);
    EXPECT_EQ(m_pSound->Add(0, 1000, 0, -1000), 7);
}

TEST_F(EffectSoundTest, AFinishedOneShotHoldsItsSlotUntilThePeriodicCheck) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock installed(clock);
    m_pSound->CheckSlot();  // the first check runs and sets the time
    const int slot = m_pSound->Add(1, 1000, 0, -1000);
    ASSERT_EQ(slot, 0);
    // 2048 frames are well past the blip's 100, so the source stops by itself, yet the slot stays
    // taken until a check collects it.
    Render(2048);
    EXPECT_EQ(SourceState(slot), AL_STOPPED);
    // Exactly 1500 ms after the last check is still too early; the check does its work only once
    // more than that has passed, here at 1501 ms.
    clock.Advance(1500ms);
    m_pSound->CheckSlot();
    EXPECT_FALSE(m_pSound->IsSlotFree(slot));
    clock.Advance(1ms);
    m_pSound->CheckSlot();
    EXPECT_TRUE(m_pSound->IsSlotFree(slot));
}

TEST_F(EffectSoundTest, LoopsLiveWhileTheirOwnerHoldsThemTheOwnAvatarIncluded) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock installed(clock);
    FakeOwner monster, leaver;
    m_Host.monsters = {&monster};
    m_Host.avatars = {&leaver};
    // The own avatar is not put in the avatar list; it is known through m_Host.me, and its loop
    // has to survive the check all the same.
    m_Me.m_nSoundSlot = m_pSound->Add_AVATAR(&m_Me, 0, 1000, 0, -1000);
    monster.m_nSoundSlot = m_pSound->Add_MONSTER(&monster, 0, 1000, 0, -1000);
    leaver.m_nSoundSlot = m_pSound->Add_AVATAR(&leaver, 0, 1000, 0, -1000);
    ASSERT_EQ(leaver.m_nSoundSlot, 2);
    m_Host.avatars.clear();  // the other avatar left the session; its entity is gone
    // This is the first check, so it runs at once without the clock being moved.
    m_pSound->CheckSlot();
    EXPECT_FALSE(m_pSound->IsSlotFree(0));
    EXPECT_FALSE(m_pSound->IsSlotFree(1));
    EXPECT_TRUE(m_pSound->IsSlotFree(2));

    // Without a session the owned loops stay whatever the lists say.
    m_Host.session = false;
    m_Host.monsters.clear();
    // Two seconds are past the 1500 ms interval, so the check is due and the loop is kept because
    // there is no session, not because the check was skipped.
    clock.Advance(2s);
    m_pSound->CheckSlot();
    EXPECT_FALSE(m_pSound->IsSlotFree(1));
}

TEST_F(EffectSoundTest, ALoopFollowsItsAvatar) {
    FakeOwner other;
    m_Host.avatars = {&other};
    other.m_nSoundSlot = m_pSound->Add_AVATAR(&other, 0, 1000, 0, -1000);
    ASSERT_EQ(other.m_nSoundSlot, 0);
    // Three units east of the listener: the right channel carries it.
    m_pSound->MoveSource(other.m_nSoundSlot, 1300, 0, -1000);
    // These frames are thrown away so that the measured block holds only the new position and not
    // the change to it.
    Render(2048);
    const auto east = Render(4410);
    // Channel 1 is the right one and channel 0 the left.
    EXPECT_GT(Peak(east, 1), 2.0f * Peak(east, 0));
    m_pSound->MoveSource(other.m_nSoundSlot, 700, 0, -1000);
    Render(2048);
    const auto west = Render(4410);
    EXPECT_GT(Peak(west, 0), 2.0f * Peak(west, 1));
}

TEST_F(EffectSoundTest, EffectsSwitchedOffKeepOnlyTheOwnAvatarsLoop) {
    FakeOwner other, monster;
    m_Host.avatars = {&other};
    m_Host.monsters = {&monster};
    m_Me.m_nSoundSlot = m_pSound->Add_AVATAR(&m_Me, 0, 1000, 0, -1000);
    other.m_nSoundSlot = m_pSound->Add_AVATAR(&other, 0, 1000, 0, -1000);
    monster.m_nSoundSlot = m_pSound->Add_MONSTER(&monster, 0, 1000, 0, -1000);
    const int oneShot = m_pSound->Add(0, 1000, 0, -1000);
    // Switching on must leave what plays alone; only switching off clears the table.
    m_pSound->ChangeSetting(true);
    EXPECT_FALSE(m_pSound->IsSlotFree(oneShot));
    m_pSound->ChangeSetting(false);
    EXPECT_EQ(m_Me.m_nSoundSlot, 0);
    EXPECT_FALSE(m_pSound->IsSlotFree(0));
    // The owners' fields are reset together with the slots. An owner left with an old number would
    // later move or delete a sound that has since taken that slot.
    EXPECT_EQ(other.m_nSoundSlot, -1);
    EXPECT_EQ(monster.m_nSoundSlot, -1);
    for (int slot = 1; slot < cal_sound::NUM_SOURCES; ++slot) EXPECT_TRUE(m_pSound->IsSlotFree(slot));

    // AllStop makes no exception for the own avatar, unlike switching the effects off.
    m_pSound->AllStop();
    EXPECT_EQ(m_Me.m_nSoundSlot, -1);
    EXPECT_EQ(m_pSound->FindFreeSlot(), 0);
}

TEST_F(EffectSoundTest, DeletingOutsideTheTableOrAFreeSlotDoesNothing) {
    const int slot = m_pSound->Add(0, 1, 1000, 0, -1000);
    // 30 is the first number past the table, -1 is what a refused add returns, and 5 is a valid
    // slot with nothing in it.
    for (int bad : {30, -1, 5}) m_pSound->Del(bad);
    m_pSound->MoveSource(-1, 0, 0, 0);
    m_pSound->MoveSource(30, 0, 0, 0);
    EXPECT_FALSE(m_pSound->IsSlotFree(slot));
    EXPECT_EQ(m_pSound->FindFreeSlot(), 1);
}

// The decoder allocates what a chunk's length says: each length is checked against the file first.
TEST_F(EffectSoundTest, WaveChunksMustLieWithinTheFile) {
    const std::string good = fixtures::EncodeWav(fixtures::TonePcm(100, 1, kRate), {.rate = kRate});
    // Overwrites a 32-bit length in a copy of the good file. The RIFF header takes 12 bytes, the
    // format chunk has its length at 16 and its body at 20 to 35, and the data chunk has its id at
    // 36 and its length at 40.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // A chunk the reader skips, of odd length with its pad byte, before the data.
    std::string extra = good.substr(0, 36) + std::string("LIST\x03\0\0\0abc\0", 12) + good.substr(36);
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        // A part of the expected reason. It is empty for files that load, and an empty string is
        // found in any text, so the reason is not checked for those.
        const char* why;
    };
    // The data length set to the whole file's size must reach past the end, since 44 bytes of
    // headers come before the samples. A cut at 36 drops the data chunk altogether, while a cut at
    // 40 leaves its id without a length.
    const std::vector<Case> cases = {
        {"as written", good, true, ""},
        {"another chunk first", extra, true, ""},
        {"format length 2^31 - 1", patched(16, 0x7fffffff), false, "chunk \"fmt \" of 2147483647 bytes"},
        {"format length 2^32 - 1", patched(16, 0xffffffff), false, "chunk \"fmt \" of 4294967295 bytes"},
        {"format of 8 bytes", patched(16, 8), false, "format chunk of 8 bytes"},
        {"data past the end", patched(40, static_cast<uint32_t>(good.size())), false, "chunk \"data\""},
        {"cut before the data", good.substr(0, 36), false, "no data chunk"},
        {"cut in a chunk header", good.substr(0, 40), false, "chunk header cut short"},
        {"garbage", std::string(64, '\x5a'), false, "not a RIFF WAVE file"},
        {"data first", good.substr(0, 12) + good.substr(36), false, "data before the format chunk"},
    };
    testsupport::RingLogCapture ring;
    // Indexes 0 and 1 hold the waves loaded by SetUp.
    int index = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(cal_sound::CheckWaveChunks(
                      std::span(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), why),
                  c.loads);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // Each case gets a file name of its own, so the log count below can't pick up a line from
        // another case.
        const std::string file = std::string("case") + std::to_string(index) + ".wav";
        // The same bytes go through the full load as well, to show that the check is applied there
        // and that a refused file leaves no buffer at its index.
        EXPECT_EQ(m_pSound->LoadWave(index, m_Dir.Write(file, c.bytes).string()), c.loads);
        EXPECT_EQ(m_pSound->HasBuffer(index), c.loads);
        // A refused file leaves one line naming it and the reason.
        EXPECT_EQ(ring.Count({file.c_str(), c.why}), c.loads ? 0u : 1u);
        ++index;
    }
}

TEST_F(EffectSoundTest, ASoundWhoseFileFailedToLoadPlaysNothing) {
    const auto broken = m_Dir.Write("broken.wav", "RIFF\x04\0\0\0WAVE");
    EXPECT_FALSE(m_pSound->LoadWave(2, broken.string()));
    EXPECT_FALSE(m_pSound->LoadWave(3, (m_Dir.path() / "missing.wav").string()));
    EXPECT_FALSE(m_pSound->LoadWave(512, broken.string()));
    // Still the two waves from SetUp: a failed load must not be counted.
    EXPECT_EQ(m_pSound->GetBufferCount(), 2);
    EXPECT_FALSE(m_pSound->HasBuffer(2));
    // The result is left unchecked on purpose of the name above: what matters is that nothing is
    // heard.
    m_pSound->Add(2, 1, 1000, 0, -1000);
    EXPECT_EQ(Peak(Render(4410)), 0.0f);
}

}  // namespace

namespace {

// All but four of the device's sources are taken: the fifth sound finds no source, and the owned loops make
// room.
class ScarceSourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_pDevice = fx::AudioDevice::OpenLoopback(44100);
        ASSERT_NE(m_pDevice, nullptr);
        // Sources are taken one by one until the device refuses. Reading the error also clears it,
        // so the refusal at the end does not show up in later calls.
        for (ALuint source = 0;;) {
            alGenSources(1, &source);
            if (alGetError() != AL_NO_ERROR) break;
            m_Taken.push_back(source);
        }
        ASSERT_GE(m_Taken.size(), 4u);
        // Gives back the last four names and then drops them from the list, so that TearDown does
        // not delete them a second time.
        alDeleteSources(4, m_Taken.data() + m_Taken.size() - 4);
        m_Taken.resize(m_Taken.size() - 4);
        m_pSound = std::make_unique<fx::cal_sound>(m_Host);
        m_pSound->Init();
        const auto tone = m_Dir.Write("tone.wav", fixtures::EncodeWav(fixtures::TonePcm(4410, 1, 44100)));
        ASSERT_TRUE(m_pSound->LoadWave(0, tone.string()));
        m_Host.session = true;
    }
    void TearDown() override {
        // The sound object's sources and the taken ones are deleted while m_pDevice is still open,
        // as it is destroyed only with the fixture.
        m_pSound.reset();
        alDeleteSources(static_cast<ALsizei>(m_Taken.size()), m_Taken.data());
    }

    testsupport::TempDir m_Dir;
    fxtest::FakeSoundHost m_Host;
    std::vector<ALuint> m_Taken;
    std::unique_ptr<fx::AudioDevice> m_pDevice;
    std::unique_ptr<fx::cal_sound> m_pSound;
};

TEST_F(ScarceSourcesTest, WithNoSourceLeftTheOwnedLoopsAreFreedForTheOneShots) {
    fxtest::FakeOwner avatar, monster, gone;
    m_Host.avatars = {&avatar, &gone};
    m_Host.monsters = {&monster};
    avatar.m_nSoundSlot = m_pSound->Add_AVATAR(&avatar, 0, 0, 0, 0);
    monster.m_nSoundSlot = m_pSound->Add_MONSTER(&monster, 0, 0, 0, 0);
    gone.m_nSoundSlot = m_pSound->Add_AVATAR(&gone, 0, 0, 0, 0);
    // This takes the fourth and last source. Nothing is rendered in this test, so no sound ends by
    // itself and frees one.
    const int oneShot = m_pSound->Add(0, 1, 0, 0, 0);
    ASSERT_EQ(oneShot, 3);
    m_Host.avatars = {&avatar};  // one owner left the session and forgot its loop

    // The add that finds no source still fails; it only makes room for later ones, and the last
    // line gets slot 0 that way.
    EXPECT_EQ(m_pSound->Add(0, 0, 0, 0), -1);
    EXPECT_TRUE(m_Host.HasTrace("Error generating audio source"));
    EXPECT_EQ(avatar.m_nSoundSlot, -1);
    EXPECT_EQ(monster.m_nSoundSlot, -1);
    // Slot 2 is freed although its owner is in neither list any more, so owned loops must be found
    // through the sound table and not only through the host's lists.
    for (int slot : {0, 1, 2}) EXPECT_TRUE(m_pSound->IsSlotFree(slot)) << slot;
    EXPECT_FALSE(m_pSound->IsSlotFree(oneShot));
    EXPECT_EQ(m_pSound->Add(0, 0, 0, 0), 0);
}

}  // namespace
