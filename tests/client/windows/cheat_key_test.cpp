/*
 * Runs game-master chat lines through CCheatKey and checks what comes out. A line goes to
 * ProcessGMLine, which may send a request to the test server, call the host or write to a real
 * chat box. The tests therefore look in three places: the requests the server received, the box's
 * messages and the lists kept by the recording host. All three grow during a test, so expected
 * counts are running totals, and replies have to be scripted before the line that asks for them.
 */
#include "client/windows/community/cheat_key.h"

#include <gtest/gtest.h>

#include "client/base/chat_type.h"
#include "client/windows/community/chat_box.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/patience.h"
#include "tools/testserver/client_requests.h"

namespace {

using namespace std::chrono_literals;

// Gives the chat box fixed, neutral answers so that nothing but the commands under test adds to
// its messages. The one call with an effect is OnQuestionAnswer, which closes the loop from the
// box's question back to the cheat key.
class CQuietBoxHost : public IChatBoxHost {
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
    // Answers to other questions are dropped, and so is an answer that comes before key is set.
    void OnQuestionAnswer(int16_t purpose, int16_t answer, const std::string&) override {
        if (key && purpose == CCheatKey::kAskShutdown) key->OnShutdownAnswer(answer);
    }
    // Not owned; null until the fixture's m_linked initialiser sets it.
    CCheatKey* key = nullptr;
};

/// The own avatar is "Warden"; its rights are what the test sets.
class CRecordingCheatHost : public ICheatKeyHost {
public:
    std::string OwnNickname() override { return "Warden"; }
    // Needs both the flag and the name, so no other nickname is ever a game master.
    bool IsGMNickname(const std::string& nickname) override { return gm && nickname == "Warden"; }
    int32_t HelperType(const std::string& nickname) override { return nickname == "Warden" ? helper : 0; }
    void ShowResult(int32_t code) override { results.push_back(code); }
    // World 11 is the single known one; the tests use 4 and 12 as unknown worlds.
    bool IsKnownWorld(int32_t worldID) override { return worldID == 11; }
    void SetOwnTransparent(bool on) override { done.push_back(on ? "transparent" : "visible"); }
    // Three different values, so a swapped or dropped coordinate shows up in the spawn commands.
    CNTVector GoalTileCentre() override { return {150.0f, 7.0f, -250.0f}; }
    void ClearSpawnList() override { done.push_back("clear spawns"); }
    std::vector<NpcInScope> NpcsInScope() override { return npcs; }
    // Records just the world and x, cut to a whole number: x = 900.0 in world 11 gives "free warp
    // 11 900".
    void FreeWarp(int16_t worldID, const CNTVector& p) override {
        done.push_back("free warp " + std::to_string(worldID) + " " + std::to_string(static_cast<int>(p.x)));
    }
    // The call is recorded before the result is returned, so a refused move still appears in done.
    bool AxisMove(int16_t worldID, const CNTVector& p) override {
        done.push_back("axis move " + std::to_string(worldID) + " " + std::to_string(static_cast<int>(p.x)) +
                       " " + std::to_string(static_cast<int>(p.y)) + " " +
                       std::to_string(static_cast<int>(p.z)));
        return axisMoveLands;
    }
    void ShowErrorText(const std::string& text) override { done.push_back("error window " + text); }
    // The name is the same for any item; it comes back in the "You take the item" message.
    std::optional<std::string> TakeItem(TItem& item) override {
        done.push_back("take " + std::to_string(item.GetItemID()));
        return std::string("Ember Blade");
    }
    void UnhandledCommand(int32_t code, const std::string&) override { unhandled.push_back(code); }

    // Rights of "Warden": a test may change gm and helper between two lines, as the host is a
    // plain member of the fixture.
    bool gm = true;
    bool axisMoveLands = true;
    int32_t helper = 0;
    // Codes passed to ShowResult, in call order; it stays empty while no command reports a
    // failure.
    std::vector<int32_t> results;
    // Different kinds of host calls share this list, so a comparison with it also checks their
    // order.
    std::vector<std::string> done;
    std::vector<int32_t> unhandled;
    std::vector<NpcInScope> npcs;
};

// Adds a chat box and a cheat key to a connected session. Requests() is a snapshot of what has
// arrived so far; RequestsAfter() waits first and is the one to use when a test claims that
// nothing was sent.
class CheatKeyTest : public sessiontest::ConnectedTest {
protected:
    /// The game-master requests the server took, as their rows read them.
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        // The server also keeps messages of other types; the range 9001 to 9021 leaves them out of
        // the counts.
        for (const testserver::ClientMessage& m : server.GetReceived())
            if (m.type >= 9001 && m.type <= 9021) out.push_back(testserver::DecodeClientRequest(m).text);
        return out;
    }
    /// The requests once everything the client sent has arrived (so nothing more is coming); n at least.
    std::vector<std::string> RequestsAfter(size_t n) {
        // Without this wait a request still on its way would look like one that was never sent.
        // The size check below does not stop the test, so callers assert the size before they
        // index the result.
        EXPECT_TRUE(AllSentArrived());
        EXPECT_GE(Requests().size(), n) << "a request never went out";
        return Requests();
    }
    /// The chat box's messages since the test began.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        // Rows that continue a message are skipped and fullText is taken from its first row, so
        // each message is listed once.
        for (const ChatMessageLine& line : m_box.Messages())
            if (line.firstLine) out.push_back(line.fullText);
        return out;
    }

    // The order of these members matters: the box is built with its host, and the key with both
    // the box and m_host. Destruction runs the other way round, so the key goes before the things
    // it was given.
    CQuietBoxHost m_boxHost;
    CChatBox m_box{m_boxHost};
    CRecordingCheatHost m_host;
    CCheatKey m_key{m_box, m_host};
    // Exists for its initialiser: the comma expression stores the key's address in the box host
    // once m_key is built, then yields true.
    bool m_linked = (m_boxHost.key = &m_key, true);
};

TEST_F(CheatKeyTest, WordsAreRecognisedExactlyAndByTheirCodes) {
    struct Case {
        const char* line;
        int32_t code;
    };
    // Upper case is accepted for some words and not for others: "/AXISMOVE" gives 101 but "/MOVE"
    // gives -1. Several words can share a code, as "/skill" and "/skillgive" do, and "/gives"
    // (121) must not be taken for "/give" (110).
    const Case cases[] = {
        {"/move Bramwell", 100},
        {"/MOVE Bramwell", -1},
        {"//move Bramwell", -1},
        {"move Bramwell", -1},
        {"/axismove 1 2 3", 101},
        {"/AXISMOVE 1 2 3", 101},
        {"/recall x", 102},
        {"/RECALL x", 102},
        {"/movep x 1 2 3", 103},
        {"/chatstop x 5", 104},
        {"/stop x 5", 104},
        {"/STOP x 5", 104},
        {"/info x", 105},
        {"/INFO x", 105},
        {"/close x", 106},
        {"/level x 5", 107},
        {"/recovery x", 108},
        {"/skillgive x", 109},
        {"/skill x", 109},
        {"/itemgive x", 110},
        {"/give x", 110},
        {"/steel x 1", 111},
        {"/invisible 1", 112},
        {"/dien x 5", 114},
        {"/????", 115},
        {"/shutdown", 115},
        {"/SHUTDOWN", 115},
        {"/addspawn", 116},
        {"/addportal a", 116},
        {"/getnpcs", 117},
        {"/lune x 1", 118},
        {"/test", 119},
        {"/sasay hi", 120},
        {"/gives x 1 2", 121},
        {"/gm do", 122},
        {"/shout hi", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CCheatKey::GetGMCommandCode(c.line), c.code) << c.line;
}

TEST_F(CheatKeyTest, RightsDecideWhatIsSentAndWhetherTheLineIsTaken) {
    struct Case {
        bool gm;
        int32_t helper;
        const char* line;
        int32_t result;
        size_t requests;  // the total sent so far
    };
    // A result of 1 means the line was taken, -1 that it was not. The two columns are independent:
    // a helper of type 2 gets "/stop" and "/close" sent, yet the result stays -1. The last column
    // climbs 1, 1, 1, 2, 3 and then stays at 3.
    const Case cases[] = {
        {true, 0, "/recall Bramwell", 1, 1},   {false, 2, "/recall Bramwell", -1, 1},
        {false, 0, "/recall Bramwell", -1, 1}, {false, 2, "/stop Bramwell 10", -1, 2},
        {false, 2, "/close Bramwell", -1, 3},  {false, 0, "/close Bramwell", -1, 3},
        {false, 2, "/info Bramwell", -1, 3},   {true, 0, "hello", -1, 3},
    };
    for (const Case& c : cases) {
        // Rights are set anew for each row, so a row depends on the earlier ones only through the
        // request total.
        m_host.gm = c.gm;
        m_host.helper = c.helper;
        EXPECT_EQ(m_key.ProcessGMLine(c.line), c.result) << c.line;
        EXPECT_EQ(RequestsAfter(c.requests).size(), c.requests) << c.line;
    }
    EXPECT_EQ(RequestsAfter(3),
              (std::vector<std::string>{"CS_GM_Call_Avatar(avatarName=\"Bramwell\")",
                                        "CS_GM_Prohibit_Avatar_Chatting(avatarName=\"Bramwell\", value=10)",
                                        "CS_GM_Purge_Avatar(avatarName=\"Bramwell\")"}));
}

TEST_F(CheatKeyTest, MissingNonNumericAndOutOfRangeArgumentsSendNothingOrZero) {
    struct Case {
        const char* line;
        const char* sent;  // null: nothing goes out
    };
    // Level and item count must fit in 16 signed bits: 32767 is sent, 70000 and -32769 are not.
    // Text without leading digits reads as 0 and "12abc" as 12. A missing number or the two-letter
    // name "Bo" sends nothing, whereas a bare "/gm" sends an empty command.
    const Case cases[] = {
        {"/level Bramwell", nullptr},
        {"/level Bramwell 70000", nullptr},
        {"/level Bramwell -32769", nullptr},
        {"/level Bramwell 32767", "CS_GM_Change_Level(avatarName=\"Bramwell\", level=32767)"},
        {"/level Bramwell ten", "CS_GM_Change_Level(avatarName=\"Bramwell\", level=0)"},
        {"/level Bramwell 12abc", "CS_GM_Change_Level(avatarName=\"Bramwell\", level=12)"},
        {"/give Bramwell 500 40000", nullptr},
        {"/give Bramwell 99999999999 1", nullptr},
        {"/give Bramwell 500 -3", "CS_GM_Give_Item(avatarName=\"Bramwell\", itemID=500, count=-3)"},
        {"/steel Bramwell 65536", nullptr},
        {"/recall Bo", nullptr},
        {"/info Bo", nullptr},
        {"/dien Bramwell", nullptr},
        {"/dien Bramwell 250", "CS_GM_Add_Gold(avatarName=\"Bramwell\", gold=250)"},
        {"/gm", "CS_GM_Command(command=\"\")"},
        {"/recovery Bramwell", nullptr},
    };
    // Requests expected so far; rows with a null text leave it unchanged, so an unexpected request
    // makes the size check fail.
    size_t count = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(m_key.ProcessGMLine(c.line), 1) << c.line << ": the line is taken either way";
        if (c.sent) ++count;
        std::vector<std::string> sent = RequestsAfter(count);
        // Stops the test before back() could be called on an empty list.
        ASSERT_EQ(sent.size(), count) << c.line;
        if (c.sent) {
            EXPECT_EQ(sent.back(), c.sent) << c.line;
        }
    }
    // A command text longer than its field would be cut into another command: it is not sent.
    m_key.ProcessGMLine("/gm " + std::string(CCheatKey::kMaxCommandText, 'x'));
    EXPECT_EQ(RequestsAfter(count).size(), count);
    // A rejected argument is not reported as a result code.
    EXPECT_TRUE(m_host.results.empty());
    // The "/recovery" row sent no request but wrote this message. That it is still the last one
    // shows that the overlong "/gm" line added none.
    EXPECT_EQ(testsupport::Last(Lines()), "Cheat key - Avatar undelete is not available [ Bramwell ]");
}

TEST_F(CheatKeyTest, AxisMoveGoesOnlyToAKnownWorld) {
    m_key.ProcessGMLine("/axismove 12 70 -65");
    m_key.ProcessGMLine("/axismove 11 70");
    EXPECT_TRUE(m_host.done.empty()) << "an unknown world and a missing coordinate move nothing";
    m_key.ProcessGMLine("/axismove 11 70 -65");
    // Typed coordinates are multiplied by 100 and z changes sign: 70 becomes 7000, -65 becomes
    // 6500. The height is 0.
    EXPECT_EQ(m_host.done, std::vector<std::string>{"axis move 11 7000 0 6500"});
    // The move is made through the host alone; the server gets no game-master request.
    EXPECT_TRUE(RequestsAfter(0).empty());
    EXPECT_EQ(Lines(),
              std::vector<std::string>{"Cheat key - Position move [ id = 11 , x = 7000 , z = 6500 ]"});
    // A refused move reports nothing here (the game ends); a coordinate whose position overflows moves
    // nothing.
    m_host.axisMoveLands = false;
    m_key.ProcessGMLine("/axismove 11 1 1");
    m_key.ProcessGMLine("/axismove 11 30000000 1");
    // The successful move and the refused one. 30000000 times 100 is 3000000000, beyond the 32-bit
    // limit of 2147483647, so that line never reached the host.
    EXPECT_EQ(m_host.done.size(), 2u);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(CheatKeyTest, SynchronousRequestsReportTheirReplyItsCodeOrItsAbsence) {
    // The reply is scripted first because the command waits for it: the chat lines are checked
    // right after ProcessGMLine returns.
    CSRequest<9007> info;
    info.privData.SetLevel(42);
    info.avatar.SetNickname(CString("Bramwell"));
    info.avatar.GetAppearance() = {3001, 4002};
    info.status = 0;
    ScriptReply(info);
    m_key.ProcessGMLine("/info Bramwell");
    std::vector<std::string> lines = Lines();
    // The name comes first, the summary last and the avatar's values in between; asserting the
    // size keeps the indexing below in range.
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[0], "Bramwell");
    EXPECT_EQ(lines[1], "\xC0\xE5\xC2\xF8 [0] : Item 3001");
    EXPECT_EQ(lines[14], "GetLevel  : 42");
    EXPECT_EQ(lines.back(), "Cheat key - Avatar informatio [ Bramwell ]");
    EXPECT_TRUE(m_host.results.empty());

    // A reply with a code: the error window shows it and nothing else happens.
    CSRequest<9001> move;
    move.status = 5;
    ScriptReply(move);
    m_key.ProcessGMLine("/move Bramwell");
    EXPECT_EQ(m_host.results, std::vector<int32_t>{5});
    EXPECT_TRUE(m_host.done.empty());
    // The same reply object is reused with its status cleared, so from here on only the zone
    // decides whether the avatar moves.
    move.status = 0;
    move.position = CNTVector(900.0f, 0.0f, -300.0f);
    // The avatar stands in a world this client does not know: nothing moves and no move is reported.
    move.zone = 4;
    ScriptReply(move);
    const size_t beforeMove = Lines().size();
    m_key.ProcessGMLine("/move Bramwell");
    EXPECT_TRUE(m_host.done.empty());
    EXPECT_EQ(Lines().size(), beforeMove);
    // World 11 is known to the host, so the same position now leads to a warp and a report.
    move.zone = 11;
    ScriptReply(move);
    m_key.ProcessGMLine("/move Bramwell");
    EXPECT_EQ(m_host.done, std::vector<std::string>{"free warp 11 900"});
    EXPECT_EQ(testsupport::Last(Lines()), "Cheat key - Avatar move [ Bramwell ]");

    // No reply at all: a failure, never a success.
    ScriptNoReply(9012);
    // Taken before the command, because the box still holds the lines of the earlier steps.
    const size_t before = Lines().size();
    m_key.ProcessGMLine("/steel Bramwell 3");
    // The 5 from the refused move is the first entry; the missing reply adds the second, whose
    // exact value is left open.
    ASSERT_EQ(m_host.results.size(), 2u);
    EXPECT_NE(m_host.results.back(), 0);
    EXPECT_EQ(Lines().size(), before);
    // Still just the warp from before: without a reply no item is taken.
    EXPECT_EQ(m_host.done.size(), 1u);
}

TEST_F(CheatKeyTest, StolenItemsAndRepeatedGiftsReportOnce) {
    CSRequest<9012> steal;
    steal.item.SetItemID(7001);
    steal.status = 0;
    ScriptReply(steal);
    m_key.ProcessGMLine("/steel Bramwell 3");
    // The item is taken first, since the window text needs the name that TakeItem returns.
    EXPECT_EQ(m_host.done,
              (std::vector<std::string>{"take 7001", "error window You take the item Ember Blade."}));
    m_key.ProcessGMLine("/gives Bramwell 500 3");
    // One request for "/steel" and three for "/gives", which sends one per item instead of a
    // single request with an amount.
    std::vector<std::string> sent = RequestsAfter(4);
    EXPECT_EQ(
        std::count(sent.begin(), sent.end(), "CS_GM_Give_Item(avatarName=\"Bramwell\", itemID=500, count=0)"),
        3);
    std::vector<std::string> lines = Lines();
    // The three gifts share one closing message. The theft has two: the text also shown in the
    // error window, and a summary with the number typed, 3, not the item id 7001.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "You take the item Ember Blade.");
    EXPECT_EQ(lines[1], "Cheat key - Item get [ Bramwell, item 3 ]");
    EXPECT_EQ(lines[2], "Cheat key - Item gives[Bramwell, item 500, amount 3]");
}

TEST_F(CheatKeyTest, SpawnEditsCarryTheGoalTileNpcsInScopeAreListedAndShutdownIsAskedFirst) {
    m_key.ProcessGMLine("/addspawn 5");
    m_key.ProcessGMLine("/addnpc 9");
    m_key.ProcessGMLine("/reqspawn");
    m_key.ProcessGMLine("/savemap now");
    EXPECT_EQ(m_host.done, std::vector<std::string>{"clear spawns"});
    // "/addspawn" gets the goal tile's x and z appended, "/addnpc" gets x, height and z, and the
    // other two commands go out as typed.
    EXPECT_EQ(RequestsAfter(4),
              (std::vector<std::string>{
                  "CS_GM_Spawn_Edit(command=\"/addspawn 5 150.000000 -250.000000\")",
                  "CS_GM_Spawn_Edit(command=\"/addnpc 9 150.000000 7.000000 -250.000000\")",
                  "CS_GM_Spawn_Edit(command=\"/reqspawn\")", "CS_GM_Spawn_Edit(command=\"/savemap now\")"}));

    // Each NPC in scope: a line with its template's name and place, and an "/addnpc" with its template id.
    m_host.npcs = {{3, "Brannoc", CNTVector(10.0f, 2.0f, -30.0f)}, {8, "", CNTVector(1.5f, 0.0f, 0.0f)}};
    m_key.ProcessGMLine("/getnpcs");
    // Four requests from above plus one for each of the two NPCs, which is why the new ones are at
    // 4 and 5.
    std::vector<std::string> sent = RequestsAfter(6);
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[4], "CS_GM_Spawn_Edit(command=\"/addnpc 3 10.000000 2.000000 -30.000000\")");
    EXPECT_EQ(sent[5], "CS_GM_Spawn_Edit(command=\"/addnpc 8 1.500000 0.000000 0.000000\")");
    // An NPC without a name is still listed, with empty brackets.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[Brannoc] {10.000000 2.000000 -30.000000}",
                                                 "[] {1.500000 0.000000 0.000000}"}));

    // The command only opens a question. The answer travels from the box to
    // CQuietBoxHost::OnQuestionAnswer and on to OnShutdownAnswer, and the request goes out after
    // that.
    m_key.ProcessGMLine("/shutdown");
    EXPECT_TRUE(m_box.QuestionBox().IsShow());
    // The box id is the purpose the host compares, so a different id would leave the answer
    // undelivered.
    EXPECT_EQ(m_box.QuestionBox().GetBoxID(), CCheatKey::kAskShutdown);
    EXPECT_EQ(RequestsAfter(6).size(), 6u) << "nothing before the answer";
    // An empty Enter in the message box answers OK.
    m_box.StartChatInput("");
    m_box.TakeLine("");
    EXPECT_FALSE(m_box.QuestionBox().IsShow());
    // The seventh request is the shutdown itself, sent once the question was answered.
    sent = RequestsAfter(7);
    ASSERT_EQ(sent.size(), 7u);
    EXPECT_EQ(sent.back(), "CS_GM_ShutDown()");
}

}  // namespace
