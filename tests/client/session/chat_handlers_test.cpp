#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/session/chat_host.h"
#include "client/session/client_session.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_rule_data.h"
#include "netlib/quv_char_string.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/client/session/session_windows.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/fake_clock.h"
#include "tests/support/neutral_session_hosts.h"

namespace {

using sessiontest::ConnectedTest;
using sessiontest::GameDataScope;

// The own avatar's id, also set as the client's machine id in the fixture. It must differ from
// Alba's id, since the cases look her up by hers.
constexpr uint16_t kChatOwnID = 42;
constexpr uint32_t kAlbaID = 7;
// The list kind carried by the marker packet in Apply. A test that sends an empty trade list must
// use another kind, or its log entry would look like the marker and end the wait early.
constexpr uint8_t kChatBarrier = 0xEE;
// The colour expected on whisper lines; ordinary, party, shout and guild lines arrive without a
// colour.
constexpr Rgba kYellow{255, 255, 0, 255};
// The colour expected on event announcements in the message list.
constexpr Rgba kGrey{155, 155, 155, 255};

/// The chat box, friend list, party, marquee and NPC window as the handlers see them, recording.
class RecordingChatHost : public testsupport::NeutralChatHost {
public:
    struct Line {
        // The chat type as a plain number. The cases expect 0 for ordinary chat, 1 whisper, 2
        // party, 3 guild, 4 shout, 5 big shout and 7 for the time notice.
        int32_t type;
        std::string text;
        // Empty when the handler passed no colour, which the comparison treats as different from
        // any explicit colour.
        std::optional<Rgba> colour;
        std::string nickname;
        // Compares member by member, so whole vectors can be checked with one EXPECT_EQ, order
        // included. A field added to the struct joins the comparison automatically.
        friend bool operator==(const Line&, const Line&) = default;
    };
    struct Notice {
        int kind;
        std::string text;
        friend bool operator==(const Notice&, const Notice&) = default;
    };

    void AddChatMessage(ChatType type, const std::string& text, std::optional<Rgba> colour,
                        const std::string& nick) override {
        lines.push_back({static_cast<int32_t>(type), text, colour, nick});
    }
    // Decorates the displayed name only: with "Alba" among the game masters the line reads
    // "[GM]Alba : hi", while the nickname recorded beside it stays "Alba".
    std::string GetChatName(const std::string& nick) override {
        return gameMasters.count(nick) ? "[GM]" + nick : nick;
    }
    void SetWhisperTarget(const std::string& nick) override { whisperTarget = nick; }
    bool IsShoutAllowed() override { return shouts; }
    bool IsBigShoutAllowed() override { return bigShouts; }
    // An id that is not in the map yields an empty name, which is how the unknown channel case
    // ends up with "[] Bo : sale".
    std::string GetServerName(int16_t id) override {
        const auto it = channels.find(id);
        return it == channels.end() ? std::string() : it->second;
    }
    void AddNotice(uint8_t kind, const std::string& text) override { notices.push_back({kind, text}); }
    void AddPingSample(int64_t ms) override { pings.push_back(ms); }
    // The returned pointer refers to an entry owned by the events member, so it must not be used
    // after this host is gone.
    const CEventNotice* FindEventNotice(int16_t id) override { return events.FindNotice(id); }

    std::vector<Line> lines;
    std::vector<Notice> notices;
    std::vector<int64_t> pings;
    std::string whisperTarget;
    std::set<std::string> gameMasters;
    /// What a case puts into the friend list's block list and the party window before its message.
    std::set<std::string> blocked;
    std::map<int32_t, std::string> party;
    std::map<int16_t, std::string> channels;
    CEventNoticeData events;
    bool shouts = true, bigShouts = true;
};

// Builds a packet of the given type and lets the callback stream the body. The argument types
// choose the streaming operator, so the exact widths and string classes used in the callbacks are
// part of the message layout.
CNTPacket ChatMessage(uint16_t type, const std::function<void(CNTPacket&)>& fill) {
    return testserver::BuildMessage(type, fill);
}

// Wraps text in the string class of capacity N that some messages carry, as distinct from the
// CString fields of others. The capacity is part of the type, so 20 and 200 cannot be swapped
// freely.
template <size_t N>
CQuvCharString<N> Fixed(const char* text) {
    return CQuvCharString<N>(text);
}

/// A session on loopback with the own avatar "Me" (id 42) and "Alba" (id 7) in view; the test server
/// pushes the messages and the frame's dispatch applies them.
class ChatTest : public ConnectedTest {
protected:
    // Connects first, then builds the world the handlers look into. The session has to exist
    // before Alba is added, because she is reached through it. The own avatar is set on the client
    // directly and is not added to the session here.
    void SetUp() override {
        ConnectedTest::SetUp();
        host.realAvatars = true;
        host.m_pWindows = &mainGame;
        Client().SetMachineID(kChatOwnID);
        TAvatar own;
        own.SetID(kChatOwnID);
        own.SetNickname("Me");
        me.SetTAvatar(new TAvatar(own));
        Client().SetMyAvatarEntity(&me);
        Client().CreateClientSession(1);
        TAvatar alba;
        alba.SetID(kAlbaID);
        alba.SetNickname("Alba");
        alba.SetAvatarTemplateID(1);
        auto* entity = new CAvatarEntity;
        entity->SetTAvatar(new TAvatar(alba));
        Client().GetClientSession()->AddAvatarEntity(entity);
        // Event 3 is used for its second text, shown when the event occurs, and event 5 for its
        // first, shown with a delay. Event 6 has a second text beginning with "Null", which
        // suppresses the announcement. Id 4 is left out on purpose of the lookup, so it serves as
        // an unknown event.
        for (auto [id, first, second] :
             {std::tuple<int16_t, const char*, const char*>{3, "Fair", "Fair opens"},
              {5, "Opening", "Gate"},
              {6, "Quiet", "Null event"}}) {
            auto notice = std::make_unique<CEventNotice>();
            notice->m_strText1 = first;
            notice->m_strText2 = second;
            chat.events.AddNotice(id, std::move(notice));
        }
    }
    // Detaches the client and the host from objects that are members of this fixture. Those
    // members are destroyed before anything inherited, so a pointer left behind would dangle. One
    // test has already deleted the session by then, so the delete call also runs with none left.
    void TearDown() override {
        Client().DeleteClientSession();
        Client().SetMyAvatarEntity(nullptr);
        host.m_pWindows = nullptr;
    }

    /// The names the chat host's fields list go into the friend list's block list and the party window.
    void PlaceNames() {
        CStandInFamilies& standIns = mainGame.StandIns();
        // Index 1 is the block list. It is cleared and refilled on every call, so names from an
        // earlier case do not linger.
        standIns.m_FriendList.m_Lists[1].clear();
        for (const std::string& name : chat.blocked) {
            CFriendEntry entry;
            entry.m_strName = CString(name.c_str());
            standIns.m_FriendList.m_Lists[1].push_back(entry);
        }
        standIns.m_Party.m_Members.clear();
        for (const auto& [id, name] : chat.party) standIns.m_Party.m_Members[id] = CString(name.c_str());
    }
    /// The NPC service window's event trade lists, as the stand-in recorded them.
    std::vector<std::string> TradeLists() {
        std::vector<std::string> lists;
        // With a start position of 0, rfind matches only at the beginning, so this is a prefix
        // test that picks one kind of call out of the shared log.
        for (const std::string& line : mainGame.Log())
            if (line.rfind("CNpcInterface::SetEventTradeList ", 0) == 0) lists.push_back(line);
        return lists;
    }

    CAvatarEntity* Alba() { return Client().GetClientSession()->FindAvatarEntity(kAlbaID); }
    /// Pushes the messages and a marker behind them; once the marker has arrived every message before it was
    /// applied. The marker is taken out again.
    void Apply(const std::vector<CNTPacket>& messages) {
        // Runs before the push, so that the handlers already see the names when the messages are
        // dispatched.
        PlaceNames();
        // ASSERT leaves only this helper when it fails; the calling test goes on to its own
        // expectations, which may then fail as a consequence.
        for (const CNTPacket& m : messages) ASSERT_TRUE(server.Push(m));
        ASSERT_TRUE(server.Push(
            ChatMessage(60003, [](CNTPacket& p) { p << kChatBarrier << std::vector<int32_t>{}; })));
        const std::string barrier = "CNpcInterface::SetEventTradeList " + StandInText(kChatBarrier) + " []";
        StandInLog& log = mainGame.Log();
        // Looks at the last log entry only, which works because the marker is pushed last. Nothing
        // pushed after it may write to this log before the check.
        ASSERT_TRUE(PumpUntil([&] { return !log.empty() && log.back() == barrier; }));
        // Leaves the log as the tested messages made it, so TradeLists returns their entries
        // alone.
        log.pop_back();
    }

    GameDataScope data;
    /// The friend list, party and NPC service window: the families' recording stand-ins.
    SessionWindows mainGame;
    RecordingChatHost chat;
    // Routes the handlers to the recording host for the fixture's lifetime. It is declared after
    // chat because it is built from it, and is therefore destroyed first.
    CScopedInstall<CChatHost> recordingScope{chat};
    CAvatarEntity me;
};

using Line = RecordingChatHost::Line;

// One row of the table test: arrange stages the host, message builds the packet when the row runs,
// and the remaining fields state the expected result. The defaults stand for no balloon type and
// no reply target.
struct ChatCase {
    const char* name;
    std::function<void(RecordingChatHost&)> arrange;
    std::function<CNTPacket()> message;
    std::vector<Line> lines;
    /// The text and chat type Alba's balloon shows afterwards; empty for none.
    std::string balloon;
    int32_t balloonType = 0;
    /// The chat box's whisper reply target afterwards.
    const char* replyTarget = "";
};

// Runs every row against the same connection and fixture. Blocking suppresses ordinary chat,
// whispers and shouts, but not guild chat. A balloon appears only for ordinary chat and whispers
// whose sender is in view: id 500 gets a chat line without one, id 7 gets both.
TEST_F(ChatTest, SpokenLinesReachTheChatBoxAsTheSpeakerAndTheSettingsAllow) {
    const auto none = [](RecordingChatHost&) {};
    const auto blockAlba = [](RecordingChatHost& c) { c.blocked.insert("Alba"); };
    // The lambdas copy the pointer, not the characters, and the packet is built later in the loop.
    // Pass string literals or text that outlives the table.
    const auto otherChat = [](uint16_t id, const char* text) {
        return [=] { return ChatMessage(12002, [=](CNTPacket& p) { p << id << Fixed<200>(text); }); };
    };
    const auto whisper = [](int32_t id, const char* text) {
        return [=] { return ChatMessage(16015, [=](CNTPacket& p) { p << id << Fixed<200>(text); }); };
    };
    // Unlike the plain whisper, this message carries the sender's name, so it can be shown for an
    // avatar out of view. The name also becomes the reply target and the nickname of the line.
    const auto wide = [](int32_t id, const char* name, const char* text) {
        return [=] {
            return ChatMessage(16016, [=](CNTPacket& p) { p << id << Fixed<20>(name) << Fixed<200>(text); });
        };
    };
    const auto party = [](int32_t id, const char* text) {
        return [=] { return ChatMessage(16029, [=](CNTPacket& p) { p << id << CString(text); }); };
    };
    const auto shout = [](const char* name, const char* text) {
        return [=] { return ChatMessage(16030, [=](CNTPacket& p) { p << CString(name) << CString(text); }); };
    };
    // The channel name is cut at its opening bracket and the blank before it stays: "Xena 1 [PvP]"
    // gives "[Xena 1 ] Bo : sale".
    const auto bigShout = [](int16_t server, const char* name, const char* text) {
        return [=] {
            return ChatMessage(16031, [=](CNTPacket& p) { p << server << CString(name) << CString(text); });
        };
    };
    const std::vector<ChatCase> cases = {
        {"chat of an avatar in view",
         none,
         otherChat(7, "hello"),
         {{0, "Alba : hello", std::nullopt, "Alba"}},
         "hello",
         0},
        {"chat of a game master",
         [](RecordingChatHost& c) { c.gameMasters.insert("Alba"); },
         otherChat(7, "hi"),
         {{0, "[GM]Alba : hi", std::nullopt, "Alba"}},
         "hi",
         0},
        {"chat of a blocked avatar", blockAlba, otherChat(7, "hello"), {}, "", 0},
        {"chat of an avatar out of view", none, otherChat(99, "hello"), {}, "", 0},
        {"whisper ends with a blank",
         none,
         whisper(7, "psst"),
         {{1, "[Alba -> Me] psst ", kYellow, ""}},
         "psst",
         1},
        {"whisper of a blocked avatar", blockAlba, whisper(7, "psst"), {}, "", 0},
        {"whisper across servers",
         none,
         wide(500, "Far", "yo"),
         {{1, "[Far -> Me] yo ", kYellow, "Far"}},
         "",
         0,
         "Far"},
        {"whisper across servers from one in view",
         none,
         wide(7, "Alba", "yo"),
         {{1, "[Alba -> Me] yo ", kYellow, "Alba"}},
         "yo",
         1,
         "Alba"},
        {"whisper across servers, blocked",
         [](RecordingChatHost& c) { c.blocked.insert("Far"); },
         wide(500, "Far", "yo"),
         {},
         "",
         0},
        {"party chat of a member",
         [](RecordingChatHost& c) { c.party[7] = "Alba"; },
         party(7, "go"),
         {{2, "Alba : go", std::nullopt, ""}},
         "",
         0},
        {"party chat of a non-member", none, party(8, "go"), {{2, "NULL : go", std::nullopt, ""}}, "", 0},
        {"shout", none, shout("Bo", "hey"), {{4, "Bo : hey", std::nullopt, "Bo"}}, "", 0},
        {"shout while shouts are off",
         [](RecordingChatHost& c) { c.shouts = false; },
         shout("Bo", "hey"),
         {},
         "",
         0},
        {"shout of a blocked avatar",
         [](RecordingChatHost& c) { c.blocked.insert("Bo"); },
         shout("Bo", "hey"),
         {},
         "",
         0},
        {"big shout names the channel before its remark",
         [](RecordingChatHost& c) { c.channels[201] = "Xena 1 [PvP]"; },
         bigShout(201, "Bo", "sale"),
         {{5, "[Xena 1 ] Bo : sale", std::nullopt, "Bo"}},
         "",
         0},
        {"big shout from an unknown channel",
         none,
         bigShout(909, "Bo", "sale"),
         {{5, "[] Bo : sale", std::nullopt, "Bo"}},
         "",
         0},
        {"big shout while big shouts are off",
         [](RecordingChatHost& c) { c.bigShouts = false; },
         bigShout(201, "Bo", "sale"),
         {},
         "",
         0},
        {"no recipient for the own whisper",
         none,
         [] { return ChatMessage(29003, [](CNTPacket& p) { p << uint8_t{1}; }); },
         {{1, "Your message does not find a recipient.", Rgba{247, 173, 16, 255}, ""}},
         "",
         0},
        {"another chat result",
         none,
         [] { return ChatMessage(29003, [](CNTPacket& p) { p << uint8_t{0}; }); },
         {},
         "",
         0},
        {"guild chat, even of a blocked avatar",
         [](RecordingChatHost& c) { c.blocked.insert("Cy"); },
         [] { return ChatMessage(21111, [](CNTPacket& p) { p << CString("Cy") << Fixed<200>("hi"); }); },
         {{3, "[Guild] Cy: hi", std::nullopt, ""}},
         "",
         0},
        {"guild invitation rejected",
         none,
         [] { return ChatMessage(21113, [](CNTPacket& p) { p << CString("Cy"); }); },
         {{3, "Cy has rejected the guild invitation.", std::nullopt, ""}},
         "",
         0},
    };
    for (const ChatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything a row can change or compare is reset first, since the host and Alba outlive
        // the row.
        chat.lines.clear();
        chat.whisperTarget.clear();
        chat.blocked.clear();
        chat.gameMasters.clear();
        chat.party.clear();
        chat.channels.clear();
        chat.shouts = chat.bigShouts = true;
        // Also needed for the balloon type: rows without a balloon expect 0, even right after a
        // whisper row that left 1.
        Alba()->ClearChatBalloon();
        // Must come before Apply, which copies the staged names into the windows.
        c.arrange(chat);
        Apply({c.message()});
        EXPECT_EQ(chat.lines, c.lines);
        EXPECT_EQ(Alba()->m_strChat, c.balloon);
        EXPECT_EQ(static_cast<int32_t>(Alba()->m_nChatType), c.balloonType);
        EXPECT_EQ(chat.whisperTarget, c.replyTarget);
    }
}

// Removes the own avatar first and then the session. Apply succeeding at each stage shows that a
// dropped message does not stop those behind it.
TEST_F(ChatTest, WithoutASessionOrOwnAvatarNothingIsSaidAndLaterMessagesStillArrive) {
    Client().SetMyAvatarEntity(nullptr);
    Apply({ChatMessage(16015, [](CNTPacket& p) { p << int32_t{7} << Fixed<200>("psst"); })});
    EXPECT_TRUE(chat.lines.empty()) << "a whisper needs the own nickname";
    // Checked while the session still exists, because Alba is looked up through it.
    EXPECT_EQ(Alba()->m_strChat, "");
    Client().SetMyAvatarEntity(&me);
    Client().DeleteClientSession();
    Apply({ChatMessage(12002, [](CNTPacket& p) { p << uint16_t{7} << Fixed<200>("hello"); }),
           ChatMessage(16030, [](CNTPacket& p) { p << CString("Bo") << CString("hey"); }),
           ChatMessage(18001, [](CNTPacket& p) { p << uint8_t{1} << CString("Maintenance"); })});
    EXPECT_TRUE(chat.lines.empty());
    EXPECT_TRUE(chat.notices.empty());
    EXPECT_TRUE(host.info.empty());
    // Guild lines and chat results need no session.
    Apply({ChatMessage(29003, [](CNTPacket& p) { p << uint8_t{1}; }),
           ChatMessage(21113, [](CNTPacket& p) { p << CString("Cy"); })});
    // Stops the test here on a wrong count, so the index below stays in range.
    ASSERT_EQ(chat.lines.size(), 2u);
    EXPECT_EQ(chat.lines[1].text, "Cy has rejected the guild invitation.");
}

// Message 18001 feeds both the message list and the marquee, with kind 5 listed as type 1 and kind
// 2 as type 0. Message 29005 feeds only the message list, with its own colour in the order red,
// green, blue, alpha. Its empty text is dropped, so four messages give three entries.
TEST_F(ChatTest, InformationGoesToTheMessageListAndTheMarqueeByKind) {
    using Notice = RecordingChatHost::Notice;
    Apply({ChatMessage(18001, [](CNTPacket& p) { p << uint8_t{5} << CString("Server restarts"); }),
           ChatMessage(18001, [](CNTPacket& p) { p << uint8_t{2} << CString("Double drops"); }),
           ChatMessage(29005,
                       [](CNTPacket& p) {
                           p << CString("Coloured") << uint8_t{10} << uint8_t{20} << uint8_t{30}
                             << uint8_t{40};
                       }),
           ChatMessage(29005, [](CNTPacket& p) {
               p << CString("") << uint8_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{4};
           })});
    ASSERT_EQ(host.info.size(), 3u);
    EXPECT_EQ(host.info[0].type, 1) << "kind 5 is the highlighted line";
    EXPECT_EQ(host.info[0].text, "Server restarts");
    EXPECT_EQ(host.info[0].colour, std::nullopt);
    EXPECT_EQ(host.info[1].type, 0);
    EXPECT_EQ(host.info[2].text, "Coloured");
    EXPECT_EQ(host.info[2].colour, (Rgba{10, 20, 30, 40}));
    EXPECT_EQ(chat.notices, (std::vector<Notice>{{5, "Server restarts"}, {2, "Double drops"}}));
    EXPECT_TRUE(chat.lines.empty());
}

TEST_F(ChatTest, ServerTextsOpenTheMessageBoxUnlessEmpty) {
    Apply({ChatMessage(11124, [](CNTPacket& p) { p << CString(""); })});
    // Checked before the next message, because the box stays open from then on.
    EXPECT_FALSE(box.IsShow());
    Apply({ChatMessage(11124, [](CNTPacket& p) { p << CString("Welcome back"); })});
    EXPECT_TRUE(box.IsShow());
    EXPECT_EQ(box.GetText(), "Welcome back");
    Apply({ChatMessage(11123, [](CNTPacket& p) { p << CString("Trade done"); })});
    EXPECT_EQ(box.GetText(), "Trade done");
}

// An occurrence shows the position in hundredths, rounded and without sign: 1234 gives 12 and
// -5678 gives 57. For a delay notice the top bit selects the wait and the low bits the event, so
// 0x8005 is event 5 in 10 minutes and 0x0005 is event 5 in 1 minute.
TEST_F(ChatTest, EventsAnnounceTheirNoticeWithPositionOrDelay) {
    using Notice = RecordingChatHost::Notice;
    const auto occurrence = [](int16_t id, float x, float z) {
        return ChatMessage(60001, [=](CNTPacket& p) { p << id << CNTVector(x, 0.0f, z); });
    };
    const auto notice = [](uint16_t value) { return ChatMessage(60002, [=](CNTPacket& p) { p << value; }); };
    Apply({occurrence(3, 1234.0f, -5678.0f), occurrence(4, 0.0f, 0.0f), occurrence(6, 0.0f, 0.0f),
           notice(0x8005), notice(0x0005), notice(0x0009)});
    const std::vector<Notice> expected = {
        {4, "Fair opens (X:12 Z:57)"}, {4, "10 minutes later Opening"}, {4, "1 minutes later Opening"}};
    EXPECT_EQ(chat.notices, expected) << "unknown ids and texts beginning with Null show nothing";
    // The loop below indexes the message list by the expected size, so a mismatch has to end the
    // test first.
    ASSERT_EQ(host.info.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(host.info[i].text, expected[i].text);
        EXPECT_EQ(host.info[i].colour, kGrey);
    }

    Apply({ChatMessage(60003, [](CNTPacket& p) { p << uint8_t{2} << std::vector<int32_t>{10, 20, 30}; })});
    EXPECT_EQ(TradeLists(), std::vector<std::string>{"CNpcInterface::SetEventTradeList 2 [10,20,30]"});
}

TEST_F(ChatTest, TimeMessagesKeepTheServerOffsetTheNoticeTimeAndRoundTrips) {
    testsupport::ManualClock clock;
    // Installed before any time is read, so the test and the client use the same clock. The
    // tolerance of 1e-9 days is under a tenth of a millisecond, which real time passing between
    // the two reads could exceed.
    testsupport::ScopedClock clockScope(clock);
    const COLEDateTime local = COLEDateTime::GetTickCount();
    const COLEDateTime server = local + COLEDateTimeSpan(0, 2, 0, 0);
    Apply({ChatMessage(60004, [&](CNTPacket& p) { p << server; })});
    EXPECT_NEAR(Client().GetServerTimeOffset().GetTotalDays(), 2.0 / 24.0, 1e-9);

    const COLEDateTime noon(45000.5);
    // The flag is 1 here, which would add 30 minutes to an accepted date. A result of exactly 0
    // therefore shows the message was ignored.
    Apply({ChatMessage(10013, [](CNTPacket& p) { p << COLEDateTime(0.0) << uint8_t{1}; })});
    EXPECT_EQ(static_cast<double>(Client().GetLastTimeNotice()), 0.0) << "a date of 0 is no notice";
    Apply({ChatMessage(10013, [&](CNTPacket& p) { p << noon << uint8_t{1}; })});
    // Flag 1 stores the date plus 30 minutes, that is 30/1440 of a day; flag 0 below stores the
    // date unchanged.
    EXPECT_NEAR(static_cast<double>(Client().GetLastTimeNotice()), 45000.5 + 30.0 / 1440.0, 1e-9);
    Apply({ChatMessage(10013, [&](CNTPacket& p) { p << noon << uint8_t{0}; })});
    EXPECT_NEAR(static_cast<double>(Client().GetLastTimeNotice()), 45000.5, 1e-9);
    using Line = RecordingChatHost::Line;
    const Line notice{7, "", Rgba{244, 154, 163, 255}, ""};
    EXPECT_EQ(chat.lines, (std::vector<Line>{notice, notice})) << "one system line per notice with a date";

    const uint64_t now = clock.SteadyNanoseconds();
    // Called directly, so the samples are there without pumping. An age of 37.9 ms is recorded as
    // 37, cut rather than rounded.
    Client().SC_Event_Push(now - 37'900'000);
    // The stamps are unsigned, so simply subtracting one that lies ahead would wrap to a huge
    // value; the expected sample is 0.
    Client().SC_Event_Push(now + 5);
    EXPECT_EQ(chat.pings, (std::vector<int64_t>{37, 0})) << "whole milliseconds; a stamp ahead counts as 0";
}

}  // namespace
