/*
 * Drives CChatCommand with typed lines and checks three outcomes: what reaches a test server, what
 * the chat box shows, and which calls its hosts receive. The fixture joins a real CChatBox and
 * CChatCommand to two fake hosts, one that stays quiet and one whose fields set the game state and
 * whose lists record calls. A line enters through ProcessChatLine; Sent decodes the packets that
 * result, while LastLine and LastType read the newest chat message. Most tests are tables run row
 * by row against one fixture, so chat lines and sent packets pile up within a test, and the
 * expected lists are cumulative.
 */
#include "client/windows/community/chat_command.h"

#include <gtest/gtest.h>

#include <map>

#include "client/base/chat_type.h"
#include "client/windows/community/chat_box.h"
#include "netlib/quv_char_string.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/patience.h"

namespace {

using namespace std::chrono_literals;

// Packet type numbers, the first field of each message. Sent picks a field layout by them and
// prints them at the front of its strings, so "2016 Bram psst" in an expected list is a kWhisper
// packet.
constexpr uint16_t kChat = 2002;
constexpr uint16_t kWhisper = 2016;
constexpr uint16_t kPartyChat = 2027;
constexpr uint16_t kGuildChat = 5209;
constexpr uint16_t kEnvironment = 7001;
constexpr uint16_t kBigShout = 2025;
constexpr uint16_t kShout = 2026;

// Gives the chat box neutral answers, so a line's outcome depends on the command and the recording
// host. The one method with an effect is OnQuestionAnswer, which passes a question's answer back
// to the command.
class CQuietChatBoxHost : public IChatBoxHost {
public:
    bool TimestampsOn() override { return false; }
    std::pair<int32_t, int32_t> ClockTime() override { return {0, 0}; }
    bool IsGMNickname(const std::string&) override { return false; }
    bool IsPartyMemberName(const std::string&) override { return false; }
    bool ShowBalloon(const std::string&, const std::string&, ChatType) override { return false; }
    std::optional<std::string> OwnBalloonText() override { return std::string(); }
    void ProcessChatLine(const std::string&, const std::string&) override {}
    bool IsOtherInputActive() override { return false; }
    bool IsGuildCreationTyping() override { return false; }
    bool StandTakesLine() override { return false; }
    // Closes the loop for questions asked in the chat box: the shout test needs it for a kept
    // shout to go out once the question is answered. The null check covers the time before the
    // fixture has set the pointer.
    void OnQuestionAnswer(int16_t purpose, int16_t answer, const std::string& text) override {
        if (command) command->OnQuestionAnswer(purpose, answer, text);
    }
    // Not owned. The fixture sets it after building the command, because the box needs this host
    // first and the command needs the box.
    CChatCommand* command = nullptr;
};

// Plays the game around the command. Tests write the plain fields before a line to choose the
// state, then compare the recorded strings, whose order is the order of the calls.
class CRecordingCommandHost : public IChatCommandHost {
public:
    std::string OwnNickname() override { return "Aldric"; }
    bool IsInParty() override { return inParty; }
    bool IsInGuild() override { return inGuild; }
    int32_t OwnLevel() override { return level; }
    uint64_t OwnGold() override { return gold; }
    bool ShoutCostAccepted() override { return shoutCtrl; }
    // The bracketed number is there on purpose: the big shout's echo is expected to start with
    // "[Talon]", without the "[2]".
    std::string ServerGroupName() override { return "Talon[2]"; }
    void SetOwnBalloon(const std::string& text, ChatType type) override {
        balloons.push_back(std::to_string(static_cast<int32_t>(type)) + " " + text);
    }
    void UnhandledCommand(int32_t code, const std::string&) override { unhandled.push_back(code); }
    int32_t ProcessGMLine(const std::string&) override { return -1; }
    void ApplyDisplayFlag(int32_t code, const std::string& rest) override {
        done.push_back("display " + std::to_string(code) + " " + rest);
    }
    void ToggleInterface() override { done.push_back("toggle interface"); }
    void Quit() override { done.push_back("quit"); }
    void LeaveWorld(int32_t screen) override { done.push_back("leave " + std::to_string(screen)); }
    bool IsTradeFree() override { return tradeFree; }
    bool IsInBarter() override { return inBarter; }
    // Returns 0 for a name not in inView, which is how the Nobody and Ghost rows get an avatar
    // that cannot be found.
    int32_t FindAvatarIdByNickname(const std::string& name) override {
        auto it = inView.find(name);
        return it == inView.end() ? 0 : it->second;
    }
    void RequestBarter(int32_t id) override { done.push_back("barter " + std::to_string(id)); }
    void ShowWaitingQuestion(const std::string& text, int32_t purpose) override {
        done.push_back("question " + std::to_string(purpose) + " " + text);
    }
    bool IsHoldingItem() override { return holding; }
    void ShowError(int32_t textID) override { done.push_back("error " + std::to_string(textID)); }
    // An unknown id gives no state at all, which differs from a state of 0. Bram (31) and Aldric
    // (1) hold different states, and in the store test the first leads to "store 31" and the
    // second to "error 353".
    std::optional<int32_t> AvatarActionState(int32_t id) override {
        auto it = states.find(id);
        return it == states.end() ? std::nullopt : std::optional<int32_t>(it->second);
    }
    void OpenOtherStore(int32_t id) override { done.push_back("store " + std::to_string(id)); }
    void CloseStandWithPickedGoods() override { done.push_back("close picked stand"); }
    IParty& Party() override { return party; }
    IFriendList& FriendList() override { return friends; }
    IGuild& Guild() override { return guild; }

    bool inParty = false;
    bool inGuild = false;
    int32_t level = 50;
    uint64_t gold = 1000;
    // Returned by ShoutCostAccepted. When false, a shout that passes its checks raises a question
    // and is not sent at once.
    bool shoutCtrl = true;
    std::vector<std::string> balloons;
    std::vector<int32_t> unhandled;
    bool tradeFree = true;
    bool inBarter = false;
    bool holding = false;
    std::map<std::string, int32_t> inView{{"Bram", 31}, {"Aldric", 1}};
    std::map<int32_t, int32_t> states{{31, 112001}, {1, 1000}};
    std::vector<std::string> done;
    // Shared log of the three objects below, which write their calls here as strings such as
    // "CParty::RequestMakeParty 31". It must stay declared above them, since members are built in
    // declaration order and each takes it in its constructor.
    StandInLog families;
    CStandInParty party{"CParty", families};
    CStandInFriendList friends{"CFriendlist", families};
    CStandInGuild guild{"CGuild", families};
};

// Adds a wired chat box and command to the connected session fixture, with helpers that turn
// server packets and chat messages into plain values for comparison.
class ChatCommandTest : public sessiontest::ConnectedTest {
protected:
    /// The requests the server has taken so far, by type, with their text fields.
    std::vector<std::string> Sent() {
        // Decodes the whole received list afresh on each call, so the result covers everything
        // since the test began, in arrival order.
        std::vector<std::string> out;
        for (const testserver::ClientMessage& m : server.GetReceived()) {
            CNTPacket p = m.ToPacket();
            uint16_t type = 0, length = 0;
            // Type and length come before the fields in each packet. Both must be taken out,
            // although length is not used, or the fields below would be read from the wrong place.
            p >> type >> length;
            std::string fields = std::to_string(type);
            if (type == kChat || type == kGuildChat) {
                CQuvCharString<200> text;
                p >> text;
                fields += std::string(" ") + text.GetString();
            } else if (type == kWhisper) {
                // Extraction follows the packet's order, recipient and then text, and the sizes
                // must match the fields as sent: 20 for the name and 200 for the text.
                CQuvCharString<20> to;
                CQuvCharString<200> text;
                p >> to >> text;
                fields += std::string(" ") + to.GetString() + " " + text.GetString();
            } else if (type == kPartyChat || type == kShout || type == kBigShout) {
                // These three types carry their text as a CString, not as the fixed-size string
                // used above, so the branches cannot be merged.
                CString text;
                p >> text;
                fields += std::string(" ") + static_cast<const char*>(text);
            } else if (type == kEnvironment) {
                uint8_t kind = 0, value = 0;
                p >> kind >> value;
                // Gives strings such as "7001 2=0", meaning kind 2 set to 0. std::to_string prints
                // the uint8_t values as numbers, where streaming them would print characters.
                fields += " " + std::to_string(kind) + "=" + std::to_string(value);
            } else {
                // Other message types are left out, so they do not disturb the counts passed to
                // SentAfter.
                continue;
            }
            out.push_back(fields);
        }
        return out;
    }
    /// Waits until the server took n requests of the chat kinds, then lets a little more time pass to see
    /// that nothing more comes.
    std::vector<std::string> SentAfter(size_t n) {
        // The wait is bounded. If fewer than n requests arrive, the shorter list is returned and
        // the caller's comparison fails with its contents, so the test does not hang. n counts
        // from the start of the test, not from the previous call.
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        while (Sent().size() < n && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(2ms);
        std::this_thread::sleep_for(30ms);
        return Sent();
    }
    /// The type of the newest message; -1 while there is none.
    int32_t LastType() {
        return m_box.Messages().empty() ? -1 : static_cast<int32_t>(m_box.Messages().back().type);
    }
    /// The newest message, whole however it wrapped.
    std::string LastLine() {
        // A long message takes several entries, one per wrapped row. Walking back from the newest
        // entry to the first one marked firstLine reaches the start of the last message, whose
        // fullText holds all of it.
        for (auto it = m_box.Messages().rbegin(); it != m_box.Messages().rend(); ++it)
            if (it->firstLine) return it->fullText;
        return "";
    }

    // Declaration order matters here: the box takes its host, and the command takes the box and
    // the recording host, so each must come after what it is given. Destruction runs in reverse,
    // so the command goes before the box.
    CQuietChatBoxHost m_boxHost;
    CChatBox m_box{m_boxHost};
    CRecordingCommandHost m_host;
    CChatCommand m_command{m_box, m_host};
    // Exists only for its initializer, which runs after m_command is built and points the box host
    // at it. The comma expression then yields true for the bool.
    bool m_linked = (m_boxHost.command = &m_command, true);
};

// Checks the word lookup alone, with no state or sending. Three results are easy to confuse: -1
// means the line is no command (plain text, empty, or a doubled slash), 15 means a slash with an
// unknown word, and 0 is a real code, that of "/normal". Letter case is ignored, as "/SHOUT hi"
// gives 6.
TEST_F(ChatCommandTest, CommandWordsAndAliasesGiveTheirCodes) {
    struct Case {
        const char* line;
        int32_t code;
    };
    const Case cases[] = {
        {"hello", -1},
        {"//shout hi", -1},
        {"", -1},
        {"/SHOUT hi", 6},
        {"/shout", 6},
        {"/$ hi", 6},
        {"/normal x", 0},
        {"/! x", 0},
        {"/whisper a b", 1},
        {"/@ a b", 1},
        {"/partytalk x", 13},
        {"/# x", 13},
        {"/bigshout x", 10},
        {"/% x", 10},
        {"/trade Bram", 2},
        {"/^ Bram", 2},
        {"/partyon", 4},
        {"/partyoff", 5},
        {"/shouton", 7},
        {"/shoutoff", 8},
        {"/bigshouton", 11},
        {"/bigshoutoff", 12},
        {"/store Bram", 14},
        {"/quit", 17},
        {"/server", 18},
        {"/avatar", 19},
        {"/pk", 16},
        {"/friend a", 29},
        {"/blockfriend a", 30},
        {"/g x", 23},
        {"/gu x", 23},
        {"/guildinvite a", 24},
        {"/guildquit a", 26},
        {"/guse", 25},
        {"/guno x", 27},
        {"/guin", 28},
        {"/fps 1", 20},
        {"/server_name 1", 21},
        {"/version 0", 22},
        {"/time 1", 31},
        {"/cin", 32},
        {"/nosuch", 15},
    };
    // The line is printed on failure, since the loop would otherwise not show which row broke.
    for (const Case& c : cases) EXPECT_EQ(CChatCommand::GetCommandCode(c.line), c.code) << c.line;
}

// Covers both ways a line gets its destination: the box's current mode (0 plain, 1 whisper, 2
// party, 3 guild) and a leading command word that overrides it for that line. For example, "/@
// Bram hi you" in mode 0 goes out as a whisper.
TEST_F(ChatCommandTest, LinesGoOutInTheirModeAndRefusalsSendNothing) {
    m_host.inParty = false;
    m_host.inGuild = true;
    struct Case {
        int32_t mode;
        const char* recipient;
        const char* line;
        const char* echo;  // the chat box's newest line afterwards
    };
    const Case cases[] = {
        {0, "", "hello", "Aldric : hello"},
        {0, "", "//shout hi", "Aldric : //shout hi"},
        {0, "", "/normal hi there", "Aldric : hi there"},
        {1, "Bram", "psst", "Aldric : psst"},
        {1, "", "psst", "Please specify the recipient of this message."},
        {1, "Aldric", "psst", "You cannot whisper to yourself."},
        {0, "", "/whisper Bram", "Please type a message to send."},
        {0, "", "/whisper", "Please specify the recipient of this message."},
        {0, "", "/@ Bram hi you", "Aldric : hi you"},
        {2, "", "party line", "You are not a member of a party."},
        {3, "", "guild line", "[Guild] Aldric: guild line"},
        {0, "", "/g", "Please type a message to send."},
        {0, "", "/nosuch thing", "Please type a message to send."},  // dropped without a line
    };
    // The rows share one chat box, so a row that adds no message still sees the line of the row
    // before. That is why "/nosuch thing" expects the echo of "/g".
    for (const Case& c : cases) {
        m_box.SetChatMode(c.mode);
        m_command.ProcessChatLine(c.recipient, c.line);
        EXPECT_EQ(LastLine(), c.echo) << c.line;
    }
    // "/normal" leaves the mode as it was.
    EXPECT_EQ(m_box.ChatMode(), 0);
    // Six of the thirteen rows send. The doubled slash goes out unchanged as plain chat, while
    // "/normal" loses its command word.
    EXPECT_EQ(SentAfter(6),
              (std::vector<std::string>{"2002 hello", "2002 //shout hi", "2002 hi there", "2016 Bram psst",
                                        "2016 Bram hi you", "5209 guild line"}));
    // One entry for each whisper sent, with repeats kept. The refused whispers, to nobody and to
    // Aldric, leave no entry.
    EXPECT_EQ(m_box.WhisperHistory(), (std::vector<std::string>{"Bram", "Bram"}));
}

// Tests both sides of the limit: 21 characters are refused and 20 go out whole. A cut name could
// reach a different player, so the single request in the list must be the one from the second
// line.
TEST_F(ChatCommandTest, WhisperRecipientsLongerThanTheFieldAreRefusedNotCut) {
    m_command.ProcessChatLine("", "/whisper " + std::string(21, 'n') + " hi");
    m_command.ProcessChatLine("", "/whisper " + std::string(20, 'n') + " hi");
    EXPECT_EQ(SentAfter(1), std::vector<std::string>{"2016 " + std::string(20, 'n') + " hi"});
}

// Message types are what is checked here: 2 for party lines and 3 for guild refusals. "/guild hi"
// is typed while the box is still in party mode, so its type 3 shows that the command word
// decides, not the mode.
TEST_F(ChatCommandTest, PartyAndGuildRefusalsUseTheirOwnTypesAndAnEmptyGuildLineIsRefusedAsAPartyLine) {
    m_host.inParty = true;
    m_box.SetChatMode(2);
    m_command.ProcessChatLine("", "go left");
    EXPECT_EQ(LastType(), 2);
    EXPECT_EQ(LastLine(), "Aldric: go left");
    m_host.inGuild = false;
    m_command.ProcessChatLine("", "/guild hi");
    EXPECT_EQ(LastType(), 3);
    EXPECT_EQ(LastLine(), "You are not a member of a guild.");
    // The empty line is refused first, in or out of a guild, with the party's refusal type.
    m_box.SetChatMode(3);
    // Runs both membership states, since the outcome must not depend on them. "/g " with only a
    // trailing space counts as empty, just like "/guild".
    for (bool inGuild : {false, true}) {
        m_host.inGuild = inGuild;
        for (const char* line : {"/guild", "/g "}) {
            m_command.ProcessChatLine("", line);
            EXPECT_EQ(LastType(), 2) << line << inGuild;
            EXPECT_EQ(LastLine(), "Please type a message to send.") << line << inGuild;
        }
    }
    EXPECT_EQ(SentAfter(1), std::vector<std::string>{"2027 go left"});
}

// Eight commands give five requests, because all three flags start on. The first "/partyon"
// changes nothing, "/partyoff" sends 1=0 and its repeat is silent; the second "/bigshoutoff" is
// silent too.
TEST_F(ChatCommandTest, EnvironmentFlagsAreSentOnlyWhenTheyChange) {
    for (const char* line : {"/partyon", "/partyoff", "/partyoff", "/shoutoff", "/shouton", "/bigshoutoff",
                             "/bigshoutoff", "/bigshouton"})
        m_command.ProcessChatLine("", line);
    EXPECT_EQ(SentAfter(5),
              (std::vector<std::string>{"7001 1=0", "7001 2=0", "7001 2=1", "7001 3=0", "7001 3=1"}));
    // The flags live in the chat box, and the command updates them there. Only the party flag ends
    // off, as the other two were switched off and back on.
    const CChatBox::Environment& env = m_box.m_Environment;
    EXPECT_TRUE(!env.partyOn && env.shoutOn && env.bigShoutOn);
}

// The rows sit right at the limits. A shout needs level 15 and 100 gold, so 14 or 99 fails; a big
// shout needs level 50 and 600 gold, so 49 or 599 fails. A bare "/shout" still goes out with empty
// text, unlike an empty whisper or guild line.
TEST_F(ChatCommandTest, ShoutsNeedTheirLevelAndGoldAndAreAskedForUnlessPaidWithoutAsking) {
    struct Case {
        const char* line;
        int32_t level;
        uint64_t gold;
        bool ctrl;
        const char* echo;
        bool asks;
    };
    const Case cases[] = {
        {"/shout hi", 14, 1000, true, "You can use the shout command only upon reaching level 15.", false},
        {"/shout hi", 15, 99, true, "You don't have enough Dien.", false},
        {"/shout hi", 15, 100, true, "Aldric : hi", false},
        {"/shout", 15, 100, true, "Aldric : ", false},
        {"/bigshout hi", 49, 1000, true, "You can use the bigshout command only upon reaching level 50.",
         false},
        {"/% hi", 50, 599, true, "You don't have enough Dien.", false},
        {"/% big", 50, 600, true, "[Talon] Aldric : big", false},
        {"/$ later", 15, 100, false, "[Talon] Aldric : big", true},
    };
    // The last row is the one that asks. Its text is kept back, so the newest line is still the
    // big shout of the row before.
    for (const Case& c : cases) {
        m_host.level = c.level;
        m_host.gold = c.gold;
        m_host.shoutCtrl = c.ctrl;
        m_command.ProcessChatLine("", c.line);
        EXPECT_EQ(LastLine(), c.echo) << c.line;
        EXPECT_EQ(m_box.QuestionBox().IsShow(), c.asks) << c.line;
    }
    EXPECT_EQ(m_box.QuestionBox().GetBoxID(), CChatBox::kAskShout);
    EXPECT_EQ(SentAfter(3), (std::vector<std::string>{"2026 hi", "2026 ", "2025 big"}));
    // An empty Enter in the message box pays: the kept text goes out.
    m_box.StartChatInput("");
    // The box takes the empty line as a yes to the open question. The answer travels through the
    // quiet host's OnQuestionAnswer to the command, which then sends "later" and echoes it.
    m_box.TakeLine("");
    EXPECT_FALSE(m_box.QuestionBox().IsShow());
    EXPECT_EQ(LastLine(), "Aldric : later");
    const std::vector<std::string> paid = SentAfter(4);
    // An ASSERT, because back() on an empty vector is undefined, so the test must stop here if
    // nothing arrived.
    ASSERT_EQ(paid.size(), 4u);
    EXPECT_EQ(paid.back(), "2026 later");
    // Cancel sends nothing.
    m_command.ProcessChatLine("", "/shout no");
    // Level 15, 100 gold and the asking mode remain from the last table row, so "/shout no" opens
    // the question again. The point lies two pixels inside the second button, which cancels.
    auto [x, y] = std::pair{m_box.QuestionBox().m_MsgBox.m_Button[1].m_Rect.left + 2,
                            m_box.QuestionBox().m_MsgBox.m_Button[1].m_Rect.top + 2};
    m_box.OnLButtonUp(static_cast<int32_t>(x), static_cast<int32_t>(y));
    EXPECT_FALSE(m_box.QuestionBox().IsShow());
    // A plain line after it: the server reads in order, so a shout the cancel let out would come before it.
    m_command.ProcessChatLine("", "after");
    // Had the cancelled shout gone out, "2026 no" would stand before "2002 after", and the
    // comparison would fail.
    EXPECT_EQ(SentAfter(5),
              (std::vector<std::string>{"2026 hi", "2026 ", "2025 big", "2026 later", "2002 after"}));
}

}  // namespace

namespace {

// Shows the order of the checks. When IsTradeFree is false, "/trade" ends without a message; a
// missing name and a running barter are each refused with a line. For "/store", a held item stops
// the command before the picked stand is closed.
TEST_F(ChatCommandTest, TradeAndStoreByNameCheckTheirWindowsAndTheAvatarInView) {
    struct Case {
        const char* line;
        bool tradeFree;
        bool inBarter;
        bool holding;
        std::vector<std::string> done;
        const char* echo;  // the newest line afterwards
    };
    // An empty echo means the row must add no chat message. A successful trade by name makes two
    // host calls in order, the barter request with id 31 and then the waiting question with
    // purpose 192; an unknown name gives a question with purpose -1 and no request.
    const Case cases[] = {
        {"/trade Bram", false, false, false, {}, ""},
        {"/trade", true, false, false, {}, "Please specify your trading partner."},
        {"/trade Bram", true, true, false, {}, "You are already in trade."},
        {"/^ Bram",
         true,
         false,
         false,
         {"barter 31", "question 192 Waiting for Bram to accept trade request"},
         "Bram wants to trade with you."},
        {"/trade Nobody",
         true,
         false,
         false,
         {"question -1 Nobody, the trade partner you specified, cannot be found."},
         "Nobody, the trade partner you specified, cannot be found."},
        {"/store Bram", true, false, true, {"error 296"}, ""},
        // A stand with picked goods closes before the avatar is looked for.
        {"/store Bram", true, false, false, {"close picked stand", "store 31"}, ""},
        {"/store Aldric", true, false, false, {"close picked stand", "error 353"}, ""},
        {"/store Nobody", true, false, false, {"close picked stand"}, ""},
    };
    for (const Case& c : cases) {
        m_host.tradeFree = c.tradeFree;
        m_host.inBarter = c.inBarter;
        m_host.holding = c.holding;
        // Cleared for each row, so done holds only this row's calls. The chat box is not cleared,
        // so its size is taken before the line for the rows that expect silence.
        m_host.done.clear();
        const size_t before = m_box.Messages().size();
        m_command.ProcessChatLine("", c.line);
        EXPECT_EQ(m_host.done, c.done) << c.line;
        if (*c.echo) {
            EXPECT_EQ(LastLine(), c.echo) << c.line;
            EXPECT_EQ(LastType(), 6) << c.line;
        } else {
            EXPECT_EQ(m_box.Messages().size(), before) << c.line;
        }
    }
}

// Ten commands leave eight records: "/guildinfo" and "/pk 3" call nothing that writes to done, yet
// are not reported as unhandled either. The display commands share one host call, told apart by
// command code (20, 21, 22, 31), and pass the rest of the line on as typed, even "x".
TEST_F(ChatCommandTest, ApplicationCommandsReachTheirHostAndOnlyTheUnbuiltAreListed) {
    for (const char* line : {"/quit", "/server", "/avatar", "/fps 10", "/server_name 0", "/version x", "/cin",
                             "/time 1", "/guildinfo", "/pk 3"})
        m_command.ProcessChatLine("", line);
    EXPECT_EQ(m_host.done,
              (std::vector<std::string>{"quit", "leave 1", "leave 2", "display 20 10", "display 21 0",
                                        "display 22 x", "toggle interface", "display 31 1"}));
    EXPECT_TRUE(m_host.unhandled.empty());
}

// Pins the limits and the order of checks. A party of 5 can still invite but one of 6 gives error
// 257, even for Ghost, who is not in view. Ara gives 350 as a member already, though she is not in
// view either, so membership is checked before the search.
TEST_F(ChatCommandTest, PartyInvitationsAndFriendNamesGoThroughTheirWindowsChecksFirst) {
    struct Case {
        const char* line;
        int32_t members;
        size_t friends;
        std::vector<std::string> done;
        std::vector<std::string> families;
        const char* echo;  // empty: no new chat line
        int16_t echoType;
    };
    // The number ending a RequestInsert record tells the two commands apart: 0 for "/friend" and 1
    // for "/blockfriend". Both stop at 70 entries, while 69 still lets one in. A bare "/friend"
    // does nothing at all.
    const std::vector<Case> cases = {
        {"/party Bram", 0, 0, {}, {"CParty::RequestMakeParty 31"}, "You ask 'Bram' into your party.", 2},
        {"/party Bram", 5, 0, {}, {"CParty::RequestMakeParty 31"}, "You ask 'Bram' into your party.", 2},
        // The cap comes before the invitation's other checks.
        {"/party Ghost", 6, 0, {"error 257"}, {}, "", 0},
        {"/party Ara", 2, 0, {"error 350"}, {}, "", 0},
        {"/party Ghost", 1, 0, {"error 55"}, {}, "", 0},
        {"/friend Bram", 0, 0, {}, {"CFriendlist::RequestInsert Bram 0"}, "", 0},
        {"/blockfriend Bram", 0, 69, {}, {"CFriendlist::RequestInsert Bram 1"}, "", 0},
        {"/blockfriend Bram", 0, 70, {}, {}, "full friend list", 3},
        {"/friend Bram", 0, 70, {}, {}, "full friend list", 3},
        {"/friend", 0, 0, {}, {}, "", 0},
    };
    for (const Case& c : cases) {
        m_host.party.m_Members.clear();
        m_host.party.m_Members[77] = "Ara";
        // Ara is the first member and the loop adds the others, so a count of 5 gives Ara plus ids
        // 101 to 104. For a count of 0 the map is emptied again below.
        for (int32_t i = 1; i < c.members; ++i) m_host.party.m_Members[100 + i] = CString("member");
        if (c.members == 0) m_host.party.m_Members.clear();
        // Only the number of entries matters here, so default entries are enough. Filling list 0
        // is what makes both commands refuse.
        m_host.friends.m_Lists[0].assign(c.friends, CFriendEntry{});
        m_host.families.clear();
        m_host.done.clear();
        const size_t before = m_box.Messages().size();
        m_command.ProcessChatLine("", c.line);
        EXPECT_EQ(m_host.done, c.done) << c.line;
        EXPECT_EQ(m_host.families, c.families) << c.line;
        if (*c.echo) {
            EXPECT_EQ(LastLine(), c.echo) << c.line;
            EXPECT_EQ(LastType(), c.echoType) << c.line;
        } else {
            EXPECT_EQ(m_box.Messages().size(), before) << c.line;
        }
    }
    EXPECT_TRUE(m_host.unhandled.empty());
}

// Membership here comes from the guild object's own state, not from the host's inGuild, which
// stays false throughout. "/guildsecede" checks it first and the master second, so an unknown
// guild gives the membership refusal.
TEST_F(ChatCommandTest, GuildCommandsCheckTheGuildStateBeforeTheyAsk) {
    struct Case {
        const char* line;
        bool known;
        bool master;
        std::vector<std::string> done;
        std::vector<std::string> families;
        const char* echo;  // a type-3 line; empty: none
    };
    // Where two guild calls are expected, the name or notice is stored before the question or
    // invitation that follows it. Missing arguments give numbered errors and not chat lines, such
    // as 865 for a bare "/guildinvite".
    const std::vector<Case> cases = {
        {"/guildinvite", true, true, {"error 865"}, {}, ""},
        // The master's own name, as the stored information names it.
        {"/guildinvite Aldric", true, true, {"error 864"}, {}, ""},
        {"/guildinvite Bram", true, false, {}, {"CGuild::SetLastInvited Bram", "CGuild::Invite Bram"}, ""},
        {"/guildsecede", false, false, {}, {}, "You are not a member of a guild."},
        {"/guildsecede", true, true, {}, {}, "The guildmaster cannot withdraw from the guild."},
        {"/guildsecede", true, false, {}, {"CGuild::AskGuildQuestion 2000"}, ""},
        {"/guildquit", true, true, {"error 866"}, {}, ""},
        {"/guildquit Bram",
         true,
         true,
         {},
         {"CGuild::SetSelectedMember Bram", "CGuild::AskGuildQuestion 2003"},
         ""},
        {"/guildnotice hello all", true, false, {}, {}, "Only guildmasters may use that command."},
        {"/guildnotice", true, true, {"error 853"}, {}, ""},
        {"/guildnotice hello all",
         true,
         true,
         {},
         {"CGuild::SetNoticeToSend hello all", "CGuild::AskGuildQuestion 2001"},
         ""},
        {"/guildinfo", false, false, {}, {}, "You are not a member of a guild."},
        {"/guildinfo", true, false, {}, {}, ""},
    };
    for (const Case& c : cases) {
        m_host.guild.m_bKnown = c.known;
        m_host.guild.m_bMaster = c.master;
        // The master's name must agree with the flag: a master row names the player's own Aldric,
        // and the others name Cora, so the player is never taken for the master by name.
        m_host.guild.m_strMaster = c.master ? "Aldric" : "Cora";
        m_host.families.clear();
        m_host.done.clear();
        const size_t before = m_box.Messages().size();
        m_command.ProcessChatLine("", c.line);
        EXPECT_EQ(m_host.done, c.done) << c.line;
        EXPECT_EQ(m_host.families, c.families) << c.line;
        if (*c.echo) {
            EXPECT_EQ(LastLine(), c.echo) << c.line;
            EXPECT_EQ(LastType(), 3) << c.line;
        } else {
            EXPECT_EQ(m_box.Messages().size(), before) << c.line;
        }
    }
}

}  // namespace
