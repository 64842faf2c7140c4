/*
 * Checks the presence texts, their timing and their form on the wire. The manager asks its fact
 * source for the player's state, turns it into an activity and hands that to a link made by the
 * core factory. The text tests call BuildActivity directly, the timing tests use a recording link,
 * and the service tests read real frames from a local socket. A manual clock drives the manager,
 * so minutes of waiting pass at once.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/session/discord_manager.h"
#include "client/session/presence_ipc.h"
#include "client/session/session_host.h"
#include "tests/support/fake_clock.h"
#include "tests/support/patience.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

/// A presence link that records what the manager sends.
class RecordingPresenceCore : public IPresenceCore {
public:
    // Held by shared pointer outside the link, because the manager destroys a link it replaces and
    // the test still has to read what that link was told at the end.
    struct Log {
        std::vector<SPresenceActivity> sent;
        int clears = 0;
        int callbacks = 0;
        bool broken = false;
    };
    explicit RecordingPresenceCore(std::shared_ptr<Log> log) : m_log(std::move(log)) {}
    // Returning false is how a link reports that it is gone. The manager then drops it and asks
    // the factory for another.
    bool RunCallbacks() override {
        ++m_log->callbacks;
        return !m_log->broken;
    }
    bool UpdateActivity(const SPresenceActivity& a) override {
        m_log->sent.push_back(a);
        return true;
    }
    void ClearActivity() override { ++m_log->clears; }

private:
    std::shared_ptr<Log> m_log;
};

// A player in the world, not selling. Server 102 gives the tag RVAI and avatar template 2 the
// class Kanhoa. The shop name is filled in although it shows only once a test sets vending.
SPresenceFacts PlayingFacts() {
    SPresenceFacts f;
    f.serverID = 102;
    f.mapName = "Harbour";
    f.hasAvatar = true;
    f.avatarTemplateID = 2;
    f.level = 37;
    f.nickname = "Mira";
    f.shopName = "Mira's wares";
    return f;
}

/// A manager over the recording link and a clock the test moves.
class PresenceTest : public ::testing::Test {
protected:
    PresenceTest() {
        manager.SetCoreFactory([this](uint64_t) -> std::unique_ptr<IPresenceCore> {
            // Counted before the service is checked, so failed attempts count as well.
            ++creations;
            if (!serviceUp) return nullptr;
            // Each link gets a fresh log, so the member points to the newest one. A test that
            // wants an older log must copy the pointer first.
            log = std::make_shared<RecordingPresenceCore::Log>();
            return std::make_unique<RecordingPresenceCore>(log);
        });
        // The facts are read when the manager asks for them, so a change to the member is seen
        // from the next request on.
        manager.SetFactSource([this] { return facts; });
    }
    /// Frames as the application runs them while the setting is on.
    void Frames(int count, std::chrono::milliseconds step, int32_t state) {
        for (int i = 0; i < count; ++i) {
            // Time moves before the manager runs, so the first frame already sees one step
            // elapsed.
            clock.Advance(step);
            manager.Update();
            manager.UpdateActivity(state);
        }
    }

    testsupport::ManualClock clock;
    // Declared between the clock and the manager on purpose: the manager is built after the manual
    // clock is in place and destroyed before it is taken away.
    testsupport::ScopedClock clockScope{clock};
    CDiscordManager manager{1234};
    std::shared_ptr<RecordingPresenceCore::Log> log;
    bool serviceUp = true;
    int creations = 0;
    SPresenceFacts facts = PlayingFacts();
};

// Details combine the place with the server tag, and server selection has no tag yet. In the world
// the second line is level and nickname, or the shop name while selling. An unlisted state such as
// 4 leaves these texts blank but keeps the large image.
TEST(PresenceActivityTexts, FollowTheApplicationState) {
    struct Case {
        int32_t state;
        bool vending;
        const char* details;
        const char* stateText;
        const char* smallImage;
    };
    const Case cases[] = {
        {kAppStateServerSelect, false, "Server Selection", "", ""},
        {kAppStateLogin, false, "Login | RVAI", "", ""},
        {kAppStateAvatarSelect, false, "Avatar Selection | RVAI", "", ""},
        {kAppStatePlay, false, "Harbour | RVAI", "(37) Mira", "kanhoa"},
        {kAppStatePlay, true, "Harbour | RVAI", "(Shop) Mira's wares", "kanhoa"},
        {4, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details);
        SPresenceFacts f = PlayingFacts();
        f.vending = c.vending;
        const SPresenceActivity a = CDiscordManager::BuildActivity(c.state, f);
        EXPECT_EQ(a.details, c.details);
        EXPECT_EQ(a.state, c.stateText);
        EXPECT_EQ(a.smallImage, c.smallImage);
        EXPECT_EQ(a.largeImage, "test");
        EXPECT_EQ(a.largeText, "Orvik Online");
    }
}

// Only 101 to 103 have tags. 100 and 104 test both edges, 201 catches a lookup by the last digits
// alone, and -5 and 0 would index before the table. A template other than 1 or 2 falls back to the
// third class name.
TEST(PresenceActivityTexts, ServerTagsAndClassImagesStayInsideTheirTables) {
    const std::pair<int16_t, const char*> tags[] = {{101, "HERC"}, {102, "RVAI"}, {103, "XENA"}, {100, ""},
                                                    {104, ""},     {201, ""},     {-5, ""},      {0, ""}};
    for (const auto& [id, tag] : tags) EXPECT_EQ(CDiscordManager::ServerTag(id), tag) << id;
    SPresenceFacts f = PlayingFacts();
    for (const auto& [templateID, text] : std::vector<std::pair<int16_t, const char*>>{
             {1, "Rian"}, {2, "Kanhoa"}, {3, "On-du Sham"}, {0, "On-du Sham"}}) {
        f.avatarTemplateID = templateID;
        EXPECT_EQ(CDiscordManager::BuildActivity(kAppStatePlay, f).smallText, text);
    }
}

TEST(PresenceActivityTexts, LongTextsAreCutToTheFieldWithoutSplittingACharacter) {
    SPresenceFacts f = PlayingFacts();
    // Each pair of bytes is one character in the game's code page. The name takes 120 + 4 = 124
    // bytes, and the separator and tag bring the details to 131 before the cut.
    f.mapName = std::string(120, 'a') + "\xb0\xa1\xb0\xa1";
    const SPresenceActivity a = CDiscordManager::BuildActivity(kAppStatePlay, f);
    EXPECT_LE(a.details.size(), SPresenceActivity::kTextBytes - 1);
    EXPECT_EQ(a.details.substr(0, 124), std::string(120, 'a') + "\xb0\xa1\xb0\xa1");
}

// 40 frames of 100 ms make 4.0 s and send nothing, and 11 more reach 5.1 s and send the first
// activity. The state then changes, but the next one waits for the frames up to 10.1 s and carries
// the state of that moment.
TEST_F(PresenceTest, OneActivityEveryFiveSecondsAndNoneWhileDisabled) {
    manager.Start();
    ASSERT_TRUE(manager.IsReady());
    Frames(40, 100ms, kAppStateLogin);
    ASSERT_EQ(log->sent.size(), 0u) << "the first five seconds start the timer";
    Frames(11, 100ms, kAppStateLogin);
    ASSERT_EQ(log->sent.size(), 1u);
    EXPECT_EQ(log->sent[0].details, "Login | RVAI");
    Frames(40, 100ms, kAppStatePlay);
    EXPECT_EQ(log->sent.size(), 1u) << "two updates within five seconds send one activity";
    Frames(10, 100ms, kAppStatePlay);
    ASSERT_EQ(log->sent.size(), 2u);
    EXPECT_EQ(log->sent[1].state, "(37) Mira");

    manager.SetEnabled(false);
    // Goes on calling the manager for 100 seconds, twenty times the sending interval, so a setting
    // that merely delayed activities would be caught.
    Frames(100, 1s, kAppStatePlay);
    EXPECT_EQ(log->sent.size(), 2u);
    EXPECT_TRUE(manager.IsReady()) << "the link made before stays";
}

TEST_F(PresenceTest, WithoutAServiceItRetriesOnceAMinuteWhileEnabled) {
    serviceUp = false;
    manager.Start();
    EXPECT_FALSE(manager.IsReady());
    // Stops at 119 s, just short of the second minute, so exactly one retry fits in.
    Frames(119, 1s, kAppStatePlay);
    EXPECT_EQ(creations, 2) << "the start, then one retry after the first minute";
    manager.SetEnabled(false);
    Frames(300, 1s, kAppStatePlay);
    EXPECT_EQ(creations, 2);
    manager.SetEnabled(true);
    // With the service up the next attempt succeeds, and a ready manager makes no more, so the
    // total stops at 3.
    serviceUp = true;
    Frames(61, 1s, kAppStatePlay);
    EXPECT_EQ(creations, 3);
    EXPECT_TRUE(manager.IsReady());
}

TEST_F(PresenceTest, ABrokenLinkIsMadeAgainAtOnceAndShutdownClearsTheActivity) {
    manager.Start();
    // Keeps the old log, since the factory replaces the member when the new link is made.
    std::shared_ptr<RecordingPresenceCore::Log> first = log;
    first->broken = true;
    // One frame of 10 ms is enough: a link that breaks is replaced at once, unlike a failed start,
    // which waits a minute.
    Frames(1, 10ms, kAppStatePlay);
    EXPECT_EQ(creations, 2);
    EXPECT_EQ(first->clears, 1) << "the old link clears its activity on the way out";
    EXPECT_NE(log, first);
    manager.Shutdown();
    EXPECT_EQ(log->clears, 1);
    EXPECT_FALSE(manager.IsReady());
}

/// A presence service on a local socket: it takes one client and keeps the JSON of every frame.
class FakePresenceService {
public:
    // Binds and listens before the thread starts, so a client can connect as soon as the
    // constructor returns, even before Serve first runs.
    explicit FakePresenceService(std::string path) : m_path(std::move(path)) {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The terminator is not copied. The zeroed address supplies it, which requires a path
        // shorter than sun_path.
        std::memcpy(address.sun_path, m_path.data(), m_path.size());
        EXPECT_EQ(::bind(m_listen, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listen, 1), 0);
        m_thread = std::thread([this] { Serve(); });
    }
    ~FakePresenceService() {
        // The order matters: the flag ends the loop within one poll timeout, the join waits for
        // it, and only then may the listening socket be closed, because the thread polls it.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    /// The payloads received so far, once at least count have come (or after a test's patience).
    std::vector<std::string> Frames(size_t count) {
        // Uses real time, because the service thread works in real time while the test's manual
        // clock stands still.
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_frames.size() >= count) return m_frames;
            }
            std::this_thread::sleep_for(1ms);
        }
        // Patience ran out, so whatever came is returned and the caller's count check fails
        // instead of the test hanging.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }

private:
    // Runs on its own thread. It waits for one client, then gathers its bytes and cuts them into
    // frames until the client leaves or the service stops.
    void Serve() {
        int client = -1;
        std::string in;
        while (!m_stop) {
            // Watches the listening socket until a client is there and then just the client, so a
            // second connection is not accepted.
            pollfd p{client < 0 ? m_listen : client, POLLIN, 0};
            // The 10 ms timeout returns to the loop condition regularly, so a silent client cannot
            // hold up the destructor.
            if (::poll(&p, 1, 10) <= 0) continue;
            if (client < 0) {
                client = ::accept(m_listen, nullptr, nullptr);
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            in.append(chunk, static_cast<size_t>(n));
            // A read may end inside a frame or hold several. Complete ones are taken out in a loop
            // and the rest waits for more bytes: with a length of 20, nothing is taken until 28
            // bytes are there.
            while (in.size() >= 8) {
                uint32_t length = 0;
                // The length is in bytes 4 to 7 of the 8-byte header. It is copied out because the
                // buffer gives no guarantee of alignment.
                std::memcpy(&length, in.data() + 4, 4);
                if (in.size() < 8 + length) break;
                std::lock_guard<std::mutex> lock(m_mutex);
                m_frames.push_back(in.substr(8, length));
                in.erase(0, 8 + length);
            }
        }
        if (client >= 0) ::close(client);
    }

    std::string m_path;
    int m_listen = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    // Written by the service thread and read by the test, so it is touched only under m_mutex.
    std::vector<std::string> m_frames;
    std::thread m_thread;
};

TEST(PresenceService, ReceivesTheActivityTextsOfLoginSelectAndTheWorld) {
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "presence-0").string();
    FakePresenceService service(path);
    testsupport::ManualClock clock;
    testsupport::ScopedClock clockScope(clock);
    CDiscordManager manager(987654321);
    manager.SetCoreFactory([&](uint64_t id) {
        // The first path does not exist, so connecting also proves that the search goes on to the
        // next one.
        return ConnectPresenceService(id, {dir.path() / "none", path});
    });
    SPresenceFacts facts = PlayingFacts();
    facts.nickname = "Mira \"the\" \xb0\xa1";
    manager.SetFactSource([&] { return facts; });
    manager.Start();
    ASSERT_TRUE(manager.IsReady());
    // This call starts the five-second timer and sends nothing. The three steps below then send
    // one activity each, which with the opening frame makes the four frames expected.
    manager.UpdateActivity(kAppStateLogin);
    for (int32_t state : {kAppStateLogin, kAppStateAvatarSelect, kAppStatePlay}) {
        clock.Advance(5s);
        manager.Update();
        manager.UpdateActivity(state);
    }
    const std::vector<std::string> frames = service.Frames(4);
    ASSERT_EQ(frames.size(), 4u);
    // The first frame is the handshake, which carries the application ID as a string.
    EXPECT_NE(frames[0].find("\"client_id\":\"987654321\""), std::string::npos) << frames[0];
    EXPECT_NE(frames[1].find("\"details\":\"Login | RVAI\""), std::string::npos) << frames[1];
    EXPECT_NE(frames[2].find("\"details\":\"Avatar Selection | RVAI\""), std::string::npos) << frames[2];
    EXPECT_NE(frames[3].find("\"details\":\"Harbour | RVAI\""), std::string::npos) << frames[3];
    // Quotes escaped and the game's code page written as UTF-8.
    EXPECT_NE(frames[3].find("\"state\":\"(37) Mira \\\"the\\\" \xea\xb0\x80\""), std::string::npos)
        << frames[3];
    EXPECT_NE(frames[3].find("\"small_image\":\"kanhoa\""), std::string::npos) << frames[3];
}

// Neither path leads to a service, so connecting returns null. The manager must take that from its
// factory on the start and on each later retry without becoming ready.
TEST(PresenceService, WithNoServiceNothingFails) {
    testsupport::TempDir dir;
    EXPECT_EQ(ConnectPresenceService(1, {(dir.path() / "presence-0").string(), ""}), nullptr);
    testsupport::ManualClock clock;
    testsupport::ScopedClock clockScope(clock);
    CDiscordManager manager(1);
    manager.SetCoreFactory(
        [&](uint64_t id) { return ConnectPresenceService(id, {(dir.path() / "x").string()}); });
    manager.Start();
    // 200 seconds cover the failed start and several retries at one a minute.
    for (int i = 0; i < 200; ++i) {
        clock.Advance(1s);
        manager.Update();
        manager.UpdateActivity(kAppStatePlay);
    }
    EXPECT_FALSE(manager.IsReady());
}

}  // namespace
