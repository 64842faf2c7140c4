/*
 * Runs the avatar selection screen against a scripted test server and a fake host, from logon to
 * entering the world. Each test sets select.input or calls a screen action, runs Process for a
 * frame, then inspects the screen, the requests the server received and what the fake host
 * recorded. An avatar is an opaque token that links the client's list, the record and the private
 * data. Questions go through the shared error window and take effect at the Process call after the
 * answer. A second fixture adds picture and model files and checks drawn pixels.
 */
#include "client/session/avatar_select.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/base/config_settings.h"
#include "client/engine/texture_bank.h"
#include "client/fx/fx_gl.h"
#include "client/fx/sound_host.h"
#include "client/gui/console_input.h"
#include "client/session/logon_avatars.h"
#include "client/world/game_data.h"
#include "platform/paths.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/model_writer.h"
#include "tools/fixtures/shd_writer.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/world_script.h"

namespace {

using namespace std::chrono_literals;

// Request numbers: they select the messages Requests returns and are the template arguments of
// CSRequest when a reply is scripted.
constexpr uint16_t kCreate = 1003;
constexpr uint16_t kDelete = 1004;
constexpr uint16_t kUndelete = 1005;
constexpr uint16_t kTryOn = 1006;
constexpr uint16_t kBank = 1019;

using AvatarScreenPoint = std::pair<int32_t, int32_t>;
// A call instead of a braced pair, because the comma inside braces would split the argument of
// EXPECT_EQ.
AvatarScreenPoint AvatarScreenAt(int32_t x, int32_t y) {
    return {x, y};
}
AvatarScreenPoint AvatarScreenPos(CGUIWindow& window) {
    const GUIPoint p = window.GetPos();
    return {p.x, p.y};
}

/// The entities' side of the screen over the session fixture's avatar tokens.
class FakeSelectHost : public CAvatarSelectHost {
public:
    // The same input is returned until the test changes it, so a held button stays held over
    // several frames.
    SelectInput GetInput() override { return input; }
    // Clears the flag as the screen uses it, so one Esc acts once; a test that wants another must
    // set it again.
    void ConsumeEscape() override { input.escape = false; }
    void TakeMouseMessage() override {}
    // Creates a default entry for an avatar not seen before, so the pointer is never null.
    TPrivData* GetPrivData(CAvatarEntity* avatar) override { return &privData[avatar]; }
    // Looks up without inserting: states holds only avatars whose state was set, and a test can
    // use count to show that one was left untouched.
    int32_t GetAniState(CAvatarEntity* avatar) override {
        const auto it = states.find(avatar);
        return it == states.end() ? CAvatarSelect::kStateIdle : it->second;
    }
    void SetAniState(CAvatarEntity* avatar, int32_t state) override { states[avatar] = state; }
    bool AnimateForSelect(CAvatarEntity* avatar, bool advance) override {
        // Records just the avatars asked to move on, not those merely shown, which is how a test
        // sees which one is animated.
        if (advance) advanced.push_back(avatar);
        return ended;
    }
    void PoseForSelect(CAvatarEntity*) override {}
    void DrawForSelect(CAvatarEntity*, float) override {}
    void SetEnterStates(CAvatarEntity* avatar) override { entered = avatar; }
    // Flattens the call into one line so that a single comparison covers name, nation, slot and
    // gold.
    void AddCreatedAvatar(int16_t templateID, const std::string& name, int16_t slot, uint64_t gold) override {
        created.push_back(name + " nation " + std::to_string(templateID) + " slot " + std::to_string(slot) +
                          " gold " + std::to_string(gold));
    }
    void SetAppState(int32_t state) override { appState = state; }
    void SetExitFlag() override { exit = true; }
    void EndRefusedEntry() override { refusedEnd = true; }
    bool IsBankBalanceLoaded() override { return bankLoaded; }
    void ClearBank() override { resets.push_back("bank cleared"); }
    // Counts the stores apart from SetBankBalanceLoaded, since a refused bank answer marks the
    // bank as loaded without storing anything.
    void StoreBank(const CBankBalance& balance, const std::string& password) override {
        bankPassword = password;
        bankItems = balance.m_vecItem.size();
        ++bankStores;
    }
    void ResetPerAvatarWindows() override { resets.push_back("per avatar"); }
    void ResetAfterEntry() override { resets.push_back("after entry"); }
    void SetBankBalanceLoaded(int32_t hidden) override {
        bankLoaded = true;
        hiddenBankItems = hidden;
        ++bankReplies;
    }
    // Matches lower case only, so a capitalised forbidden word is caught only if the screen lowers
    // the name first.
    bool IsForbiddenName(const std::string& name) override { return name.find("curse") != std::string::npos; }
    int32_t GetLightSetting() override { return light; }
    void RestartTraceLog() override {}
    SelectProjection GetProjection() override { return {}; }

    SelectInput input;
    std::map<CAvatarEntity*, TPrivData> privData;
    // Keyed by the avatar token; absent means idle.
    std::map<CAvatarEntity*, int32_t> states;
    std::vector<CAvatarEntity*> advanced;
    // One answer for all avatars: true reports the current animation as finished.
    bool ended = false;
    CAvatarEntity* entered = nullptr;
    std::vector<std::string> created;
    // Starts at 3, so both results the tests look for stand out: 4 when the world loads and 0 when
    // the player goes back to server selection.
    int32_t appState = 3;
    bool exit = false;
    bool refusedEnd = false;
    // The order of the entries matters: tests compare the whole list to see what is reset before
    // and after the entry request.
    std::vector<std::string> resets;
    bool bankLoaded = false;
    int bankReplies = 0;
    int bankStores = 0;
    size_t bankItems = 0;
    // -1 means never told, which keeps it apart from an answer that hid 0 items.
    int32_t hiddenBankItems = -1;
    std::string bankPassword;
    int32_t light = 0;
};

/// Connected to the test server's world script, logged on to the demo account's two avatars (slots 1 and
/// 2), with a GL window for the screen to draw into and the game data installed.
class AvatarSelectTest : public sessiontest::ConnectedTest {
protected:
    void SetUp() override {
        // The slot borders, board positions and sample points in the tests are worked out for this
        // size.
        m_Window = texturetest::MakeGLWindow(1360, 768);
        if (!m_Window) GTEST_SKIP() << "no display";
        m_OldRoot = platform::paths::DataRoot();
        // File lookups now go to the temporary directory, so only files a test writes are found.
        platform::paths::SetDataRoot(m_Dir.path());
        // The handler is set before the base SetUp connects, so the script sees the connection's
        // first message too.
        server.SetOnMessage([this](const testserver::ClientMessage& m) { m_Script.OnRequest(m); });
        ConnectedTest::SetUp();
        uint16_t machineID = 0;
        std::vector<TAvatar> avatars;
        std::vector<TPrivData> privData;
        // Starts nonzero, so the 0 checked below must come from the server's answer.
        uint32_t status = 3;
        Client().CS_Logon(CString("demo"), CString("demo"), machineID, 1307, avatars, privData, status);
        ASSERT_EQ(status, 0u);
        const size_t count = LogonAvatarCount(avatars, privData);
        ASSERT_EQ(count, 2u);
        for (size_t i = 0; i < count; ++i) {
            // NewAvatar appends an empty record for the token, so records.back() is the one to
            // fill. The private data is keyed by the same token, and AddMyAvatar makes it findable
            // by slot.
            CAvatarEntity* token = host.NewAvatar();
            host.records.back() = avatars[i];
            select.privData[token] = privData[i];
            ASSERT_TRUE(Client().AddMyAvatar(avatars[i].GetAvatarIndex(), token));
        }
    }
    void TearDown() override {
        Client().ClearAvatarList();
        platform::paths::SetDataRoot(m_OldRoot);
    }
    // Null when the slot has no avatar.
    CAvatarEntity* Avatar(int16_t slot) { return Client().FindMyAvatar(slot); }
    /// Answers the error window's open question with OK (button 0) or Cancel (button 1).
    void Answer(int button) {
        ASSERT_TRUE(box.IsShow());
        ASSERT_EQ(box.GetType(), CErrorMsgWnd::kTypeQuestion);
        // Answers by a click at the button's centre, through the window's own hit test. An ASSERT
        // that fails here ends only this helper, not the calling test.
        const auto [x, y] = Centre(box.GetBody().m_Button[static_cast<size_t>(button)]);
        ASSERT_TRUE(box.OnLButtonUp(x, y));
    }
    // Returns the decoded texts in order of arrival. It rebuilds the list on each call, so take
    // the count before an action to see what the action added.
    std::vector<std::string> Requests(uint16_t type) {
        std::vector<std::string> texts;
        for (const auto& m : server.GetReceived())
            if (m.type == type) texts.push_back(testserver::DecodeClientRequest(m).text);
        return texts;
    }

    // Declared before the effects, data and screen and so destroyed after them: their GL objects
    // are released while the context exists.
    texturetest::GLWindow m_Window;
    // The avatars' effects draw through the batched GL, as in the program.
    fx::CFxGLBatch m_FxGL;
    fx::CScopedFxGL m_InstallFxGL{m_FxGL};
    testsupport::TempDir m_Dir;
    std::filesystem::path m_OldRoot;
    // No delay on the replies, so tests do not wait.
    testserver::WorldScript m_Script{server, testserver::WorldSettings{"demo", "demo", 0ms}};
    testsupport::NeutralSoundHost m_SoundHost;
    CGameData m_Data{m_SoundHost};
    CScopedInstall<CGameData> m_DataScope{m_Data};
    CConfigSettings m_Settings;
    CScopedInstall<CConfigSettings> m_SettingsScope{m_Settings};
    FakeSelectHost select;
    // Declared after select, which it refers to, and so destroyed first.
    CAvatarSelect screen{select};
};

TEST_F(AvatarSelectTest, TheLogonsAvatarsOpenTheSelectionModeOnTheirSlots) {
    screen.Process();
    EXPECT_EQ(screen.m_nMode, CAvatarSelect::kModeSelect);
    // Index 0 is slot 1: slots count from 1, and slot 3 is the free one here.
    EXPECT_EQ(screen.m_bSlotUsed, (std::array<uint8_t, 3>{1, 1, 0}));
    EXPECT_EQ(screen.m_nSlot, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Only the chosen avatar moves.
    select.advanced.clear();
    screen.AnimateAvatars();
    EXPECT_EQ(select.advanced, (std::vector<CAvatarEntity*>{Avatar(1)}));
}

TEST_F(AvatarSelectTest, SlotThirdsFollowTheViewportWidth) {
    // The cases stand on both sides of each border: the middle starts at 453 + 86 = 539 and ends
    // before 906 - 86 = 820.
    struct Case {
        int32_t x;
        int32_t slot;
    };
    // 1360 wide: thirds of 453 and a middle narrowed by 2 x 43 on each side.
    for (const Case& c : {Case{0, 1}, Case{538, 1}, Case{539, 2}, Case{819, 2}, Case{820, 3}, Case{1359, 3}})
        EXPECT_EQ(screen.GetSlotFromMouseX(c.x, 0), c.slot) << c.x;
}

// A release anywhere outside the menu buttons picks the slot of that third and opens the board.
TEST_F(AvatarSelectTest, AReleaseOpensTheBoardOverTheSlotUnderTheMouse) {
    screen.Process();
    // x = 1000 lies right of 820, so this is slot 3, which has no avatar and therefore offers
    // creation.
    select.input = {1000, 300, true};
    screen.Process();
    // The press alone does nothing; it takes a frame with the button down followed by one with it
    // up.
    EXPECT_FALSE(screen.m_bBoardOpen);
    select.input.leftDown = false;
    screen.Process();
    EXPECT_TRUE(screen.m_bBoardOpen);
    EXPECT_EQ(screen.m_nSlot, 3);
    using A = CAvatarSelect::BoardAction;
    EXPECT_EQ(screen.BoardButtons(),
              (std::vector<std::pair<A, int32_t>>{{A::kCreate, 22}, {A::kCancel, 61}}));

    // Esc closes the board (the slot becomes 0), then leaves for server selection.
    select.input.escape = true;
    screen.Process();
    EXPECT_FALSE(screen.m_bBoardOpen);
    EXPECT_EQ(screen.m_nSlot, 0);
    // The first Esc was consumed by the board, so the flag has to be raised again.
    select.input.escape = true;
    screen.Process();
    EXPECT_EQ(select.appState, 0);
    // Leaving drops the logon as well: the avatar list is emptied and the connection is closed.
    EXPECT_EQ(Client().GetMyAvatarCount(), 0);
    EXPECT_TRUE(Client().IsClientDisconnect());
}

TEST_F(AvatarSelectTest, TheBoardFollowsADragInsideTheViewportAndGoesBackOnRelease) {
    // 1360 x 768: the board of slot 2 stands centred at (609, 324), 142 x 120.
    constexpr int32_t kX = 609, kY = 324;
    struct Case {
        const char* what;
        int32_t pressX, pressY;
        bool pressMessage;
        int32_t toX, toY;
        int32_t wantX, wantY;
    };
    // The grab point is 10 pixels in from the board's corner and stays under the mouse: moving to
    // (719, 284) puts the board at (709, 274). On the right, 1355 - 10 = 1345 would overhang, so
    // the board stops at 1360 - 142 = 1218; at the bottom 750 stops at 648.
    const Case cases[] = {
        {"moved with the mouse", kX + 10, kY + 10, true, kX + 110, kY - 40, kX + 100, kY - 50},
        {"held on the left edge", kX + 10, kY + 10, true, 15, kY + 10, 0, kY},
        {"held on the right edge", kX + 10, kY + 10, true, 1355, kY + 10, 1360 - 142, kY},
        {"held on the top edge", kX + 10, kY + 10, true, kX + 10, 12, kX, 0},
        {"held on the bottom edge", kX + 10, kY + 10, true, kX + 10, 760, kX, 768 - 120},
        {"a press outside the board", kX - 20, kY + 10, true, kX + 110, kY + 10, kX, kY},
        {"a button held without a press", kX + 10, kY + 10, false, kX + 110, kY + 10, kX, kY},
    };
    screen.Process();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 680 is the middle of the screen, so the press and release open the board on slot 2.
        select.input = {680, 300, true};
        screen.Process();
        select.input.leftDown = false;
        screen.Process();
        ASSERT_TRUE(screen.m_bBoardOpen);
        ASSERT_EQ(screen.m_nSlot, 2);
        ASSERT_EQ(AvatarScreenPos(screen.m_wndBoard), AvatarScreenAt(kX, kY));

        select.input = {c.pressX, c.pressY, true};
        // The press message is separate from the held state: a drag starts only with a press on
        // the board, not with a button that is merely down.
        select.input.leftPress = c.pressMessage;
        screen.Process();
        select.input = {c.toX, c.toY, true};
        screen.Process();
        EXPECT_EQ(AvatarScreenPos(screen.m_wndBoard), AvatarScreenAt(c.wantX, c.wantY));
        // A drag counts as active just in the cases that expect the board away from its own place;
        // the last two never start one.
        EXPECT_EQ(screen.m_BoardDrag.active, c.wantX != kX || c.wantY != kY);

        // The release in the middle third keeps slot 2, and the board stands at its own place again.
        select.input = {680, 300, false};
        screen.Process();
        EXPECT_FALSE(screen.m_BoardDrag.active);
        ASSERT_TRUE(screen.m_bBoardOpen);
        EXPECT_EQ(AvatarScreenPos(screen.m_wndBoard), AvatarScreenAt(kX, kY));
        // Closing the board gives the next case the same closed start.
        select.input.escape = true;
        screen.Process();
        ASSERT_FALSE(screen.m_bBoardOpen);
    }
}

TEST_F(AvatarSelectTest, DeletionIsSentOnlyAfterTheQuestionIsAnsweredOK) {
    screen.Process();
    // The slot is set directly; the mouse path has its own test.
    screen.m_nSlot = 2;
    using A = CAvatarSelect::BoardAction;
    EXPECT_EQ(screen.BoardButtons(),
              (std::vector<std::pair<A, int32_t>>{{A::kEnter, 22}, {A::kAskDelete, 48}, {A::kCancel, 74}}));

    // Cancel, and a question dropped by Esc, send nothing.
    screen.RunBoardAction(A::kAskDelete);
    EXPECT_TRUE(screen.m_bAskDelete);
    EXPECT_EQ(box.GetMsgID(), 157);
    // A frame with the question still open must neither send nor drop it; the answer is picked up
    // by the Process after it.
    screen.Process();
    Answer(1);
    screen.Process();
    EXPECT_FALSE(screen.m_bAskDelete);
    screen.RunBoardAction(A::kAskDelete);
    select.input.escape = true;
    screen.Process();
    EXPECT_FALSE(box.IsShow());
    // The Esc frame removed the window; one more frame shows that nothing is sent late.
    screen.Process();
    // A later message replaces the question: that is no consent either.
    screen.RunBoardAction(A::kAskDelete);
    // The window is visible but holds another message, so the screen has to check for its own
    // question and not just for an open window.
    box.Show(99, CErrorMsgWnd::kTypeOK);
    screen.Process();
    EXPECT_FALSE(screen.m_bAskDelete);
    box.Close();
    EXPECT_TRUE(Requests(kDelete).empty());

    screen.RunBoardAction(A::kAskDelete);
    Answer(0);
    screen.Process();
    // The answer was given through the window; the request goes out in the following Process.
    ASSERT_EQ(Requests(kDelete).size(), 1u);
    EXPECT_NE(Requests(kDelete)[0].find("avatarSlot=2"), std::string::npos) << Requests(kDelete)[0];
    EXPECT_EQ(select.states[Avatar(2)], CAvatarSelect::kStateDeleting);
    // No entry at all for the other avatar: its state was never set.
    EXPECT_EQ(select.states.count(Avatar(1)), 0u);

    // The deletion animation ends in the waiting pose; the board then offers only Undelete and Cancel.
    select.ended = true;
    screen.AnimateAvatars();
    // The step from deleting to waiting is made by AnimateAvatars when the host reports the end of
    // the animation.
    EXPECT_EQ(select.states[Avatar(2)], CAvatarSelect::kStateWaiting);
    EXPECT_EQ(screen.BoardButtons(),
              (std::vector<std::pair<A, int32_t>>{{A::kUndelete, 35}, {A::kCancel, 61}}));
}

TEST_F(AvatarSelectTest, UndeleteRestoresTheAvatarOrRemovesOneAlreadyGone) {
    screen.Process();
    struct Case {
        uint32_t status;
        bool removed;
        int32_t state;
    };
    // Status 0 restores the avatar; 7 is a refusal that leaves it waiting and shows a message; 13
    // removes it from the list. The removing case comes last because the rounds before it need
    // avatar 2.
    for (const Case& c : {Case{0, false, CAvatarSelect::kStateUndeleting},
                          Case{7, false, CAvatarSelect::kStateWaiting}, Case{13, true, 0}}) {
        SCOPED_TRACE(c.status);
        CSRequest<kUndelete> reply;
        reply.status = c.status;
        testserver::ScriptRequestReply<kUndelete>(server, reply);
        screen.m_nSlot = 2;
        // Puts back what the previous round may have changed, so each status meets an avatar
        // waiting for deletion.
        select.states[Avatar(2)] = CAvatarSelect::kStateWaiting;
        select.privData[Avatar(2)].SetDeleteAvatarDate(COLEDateTime(2030, 5, 6, 7, 0, 0));
        const size_t before = Requests(kUndelete).size();
        screen.RunBoardAction(CAvatarSelect::BoardAction::kUndelete);
        EXPECT_EQ(Requests(kUndelete).size(), before + 1);
        if (c.removed) {
            EXPECT_EQ(Avatar(2), nullptr);
            // The slot is freed with the avatar, not only the list entry.
            EXPECT_EQ(screen.m_bSlotUsed, (std::array<uint8_t, 3>{1, 0, 0}));
            continue;
        }
        EXPECT_EQ(select.states[Avatar(2)], c.state);
        // A granted undelete clears the deletion date, which then reads as the year 1900; after a
        // refusal the year 2030 set above must survive.
        EXPECT_EQ(select.privData[Avatar(2)].GetDeleteAvatarDate().GetYear(), c.status == 0 ? 1900 : 2030);
        if (c.status != 0) {
            EXPECT_TRUE(box.IsShow());
        }
        // Clears the message so the next round cannot pass on an old one.
        box.Reset();
    }
}

TEST_F(AvatarSelectTest, NamesAreCheckedBeforeCreationIsAsked) {
    screen.Process();
    // Every name the client lets through is made: the world's own answer would fill the account.
    CSRequest<kCreate> made;
    made.status = 0;
    testserver::ScriptRequestReply<kCreate>(server, made);
    struct Case {
        const char* name;
        // 0 stands for no message shown.
        int32_t message;
        bool sent;
    };
    // Three bytes are too few and four are enough. Message 99 covers length; 158 covers a space, a
    // byte outside ASCII and a forbidden word.
    const Case cases[] = {
        {"", 99, false},
        {"abc", 99, false},
        {"two words", 158, false},
        {"n\xc3\xa4me1", 158, false},
        {"mycurse1", 158, false},
        {"Brannoc", 0, true},
        // The word lists are asked about the name in lower case: capitals do not pass a forbidden word.
        {"MyCurse1", 158, false},
        {"MYCURSE", 158, false},
        {"abcd", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.Reset();
        select.created.clear();
        // Slot 3 is made free again in each round, because an occupied slot would send nothing and
        // hide the result of the name check.
        screen.m_nSlot = 3;
        screen.m_bSlotUsed = {1, 1, 0};
        screen.m_nNation = 2;
        const size_t before = Requests(kCreate).size();
        screen.CreateAvatar(c.name);
        // A rejected name must not reach the server at all, so the request count is compared and
        // not just the message.
        EXPECT_EQ(Requests(kCreate).size(), before + (c.sent ? 1 : 0));
        EXPECT_EQ(box.IsShow() ? box.GetMsgID() : 0, c.message);
        EXPECT_EQ(select.created.size(), c.sent ? 1u : 0u);
    }
    EXPECT_NE(testsupport::Last(Requests(kCreate)).find("avatarSlot=3"), std::string::npos)
        << testsupport::Last(Requests(kCreate));
    EXPECT_EQ(testsupport::Last(select.created), "abcd nation 2 slot 3 gold 0");

    // Result 1000 brings the starting gold; an occupied slot sends nothing and only rebuilds the scene.
    CSRequest<kCreate> gold;
    // 1000 is a second success code: the avatar is made as with 0, but with 10000 gold instead of
    // none.
    gold.status = 1000;
    testserver::ScriptRequestReply<kCreate>(server, gold);
    select.created.clear();
    screen.m_nSlot = 3;
    screen.m_bSlotUsed = {1, 1, 0};
    screen.CreateAvatar("Goldie");
    EXPECT_EQ(select.created, (std::vector<std::string>{"Goldie nation 2 slot 3 gold 10000"}));
    const size_t before = Requests(kCreate).size();
    // Slot 1 is marked as used above, so the check happens before a request is built.
    screen.m_nSlot = 1;
    screen.CreateAvatar("Another");
    EXPECT_EQ(Requests(kCreate).size(), before);
    EXPECT_EQ(screen.m_nMode, CAvatarSelect::kModeSelect);
}

// The name box takes the typed line while it is at most 12 bytes; typed on, it keeps the last name that
// fitted, and that is the name the creation asks for.
TEST_F(AvatarSelectTest, TheNameBoxTakesATypedNameOfUpToTwelveBytes) {
    screen.Process();
    CConsoleInput console;
    // The name box reads the typed line through the GUI host's input pointer. The console is local
    // to the test, so the pointer is cleared at the end.
    gui.input = &console;
    CSRequest<kCreate> made;
    made.status = 0;
    testserver::ScriptRequestReply<kCreate>(server, made);
    struct Case {
        // Lengths in bytes: what was typed, and what the box still holds.
        size_t typed, kept;
    };
    for (const Case& c : {Case{11, 11}, Case{12, 12}, Case{13, 12}}) {
        SCOPED_TRACE(c.typed);
        // Resets the scene for each length; the three fields after it put the screen where a
        // picked nation shows the name window.
        screen.SetupScene();
        screen.m_nMode = CAvatarSelect::kModeCreate;
        screen.m_nNation = 2;
        screen.m_bNationPicked = 1;
        std::string line;
        // Grows the line one letter a frame, as typing does. With 13 letters the box follows up to
        // "abcdefghijkl" and ignores the line that ends in m.
        for (size_t n = 0; n < c.typed; ++n) {
            line += static_cast<char>('a' + n);
            console.SetString(line);
            screen.ProcessCreateWindow();
        }
        EXPECT_EQ(screen.m_editName.GetText(), line.substr(0, c.kept));
        screen.m_nSlot = 3;
        screen.m_bSlotUsed = {1, 1, 0};
        select.created.clear();
        screen.CreateAvatar(screen.m_editName.GetText());
        EXPECT_EQ(testsupport::Last(select.created), line.substr(0, c.kept) + " nation 2 slot 3 gold 0");
    }
    gui.input = nullptr;
}

TEST_F(AvatarSelectTest, EnteringTheWorldAsksTheBankOncePerLogonAndMovesToLoading) {
    screen.Process();
    // Slot 2 is not the default slot 1, so the request text proves that the chosen slot is sent.
    screen.m_nSlot = 2;
    screen.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
    ASSERT_EQ(Requests(kTryOn).size(), 1u);
    EXPECT_NE(Requests(kTryOn)[0].find("avatarSlot=2"), std::string::npos) << Requests(kTryOn)[0];
    EXPECT_EQ(Requests(kBank).size(), 1u);
    EXPECT_EQ(select.appState, 4);
    EXPECT_EQ(select.entered, Avatar(2));
    EXPECT_EQ(Client().GetMyAvatarEntity(), Avatar(2));
    ASSERT_NE(Client().GetClientSession(), nullptr);
    // The session is the one the avatar belongs to, taken from its record and not from the screen.
    EXPECT_EQ(Client().GetWorldID(), host.GetAvatarRecord(Avatar(2))->GetJoinedSessionID());
    EXPECT_EQ(select.bankReplies, 1);
    // The avatar played before leaves nothing behind: reset before the entry is asked, the rest after.
    EXPECT_EQ(select.resets, (std::vector<std::string>{"per avatar", "bank cleared", "after entry"}));
    // The creation models are released on entry; the world does not use them.
    for (const auto& model : screen.m_pNationModel) EXPECT_EQ(model, nullptr);

    // Back on the screen after the same logon: in again without the bank.
    Client().DeleteClientSession();
    // A new screen over the same host: the loaded mark lives in the host, so it outlasts the
    // screen object.
    CAvatarSelect again(select);
    again.Process();
    again.m_nSlot = 1;
    select.resets.clear();
    again.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
    EXPECT_EQ(Requests(kTryOn).size(), 2u);
    EXPECT_EQ(Requests(kBank).size(), 1u);
    // Without a bank request the bank is not cleared either, so the balance fetched earlier stays.
    EXPECT_EQ(select.resets, (std::vector<std::string>{"per avatar", "after entry"}));
    Client().DeleteClientSession();
}

// The bank at the first entry after a logon: only a granted answer fills the bank and keeps the password;
// a refused one and one that never comes leave the bank empty. Either way the bank counts as fetched, so
// the next entry of the same logon does not ask again, and the hidden items are those the answer named.
// A request that is never answered closes the connection, so that case comes last.
TEST_F(AvatarSelectTest, OnlyAGrantedBankAnswerFillsTheBankAndNoneIsAskedAgainBeforeTheNextLogon) {
    struct Case {
        const char* name;
        std::optional<uint32_t> status;  // none: the server never answers
        bool stored;
        int32_t hidden;
    };
    const Case cases[] = {
        {"granted", 0u, true, 2},
        {"refused", 5u, false, 2},
        {"never answered", std::nullopt, false, 0},
    };
    // Counts the bank requests expected so far, since the server's record keeps growing over the
    // rounds.
    size_t asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new logon: the bank is not fetched yet.
        select.bankLoaded = false;
        select.bankStores = 0;
        select.bankPassword.clear();
        // Back to never told, so the 0 expected for the unanswered case must have been reported.
        select.hiddenBankItems = -1;
        if (c.status) {
            CSRequest<kBank> answer;
            // One placed item and two unplaced ones: the first number becomes the stored item
            // count, the second the hidden count.
            answer.balance.m_vecItem.resize(1);
            answer.balance.m_vecUnplacedItem.resize(2);
            answer.balance.m_nBankGold = 300;
            answer.bankPassword = "k7Q2";
            answer.status = *c.status;
            ScriptReply(answer);
        } else {
            ScriptNoReply(kBank);
        }
        // A fresh screen for each logon, built after the reply is scripted.
        CAvatarSelect first(select);
        first.Process();
        first.m_nSlot = 2;
        first.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
        // Requests travel over the connection, so counting them is reliable only when everything
        // sent has arrived.
        ASSERT_TRUE(AllSentArrived());
        EXPECT_EQ(Requests(kBank).size(), ++asked);
        EXPECT_EQ(select.appState, 4) << "the world loads whatever the bank answered";
        EXPECT_TRUE(select.bankLoaded);
        EXPECT_EQ(select.bankStores, c.stored ? 1 : 0);
        EXPECT_EQ(select.bankPassword, c.stored ? "k7Q2" : "");
        if (c.stored) {
            EXPECT_EQ(select.bankItems, 1u);
        }
        // The refused answer also carries two unplaced items, so its hidden count is 2 although
        // nothing is stored.
        EXPECT_EQ(select.hiddenBankItems, c.hidden);
        Client().DeleteClientSession();
        if (!c.status) {
            EXPECT_FALSE(Client().IsConnected()) << "a request without its answer ends the connection";
            break;
        }

        // In again after the same logon: the bank is not asked.
        CAvatarSelect again(select);
        again.Process();
        again.m_nSlot = 1;
        again.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
        ASSERT_TRUE(AllSentArrived());
        // The count is not raised this time: the second entry must leave it where the first one
        // put it.
        EXPECT_EQ(Requests(kBank).size(), asked);
        EXPECT_EQ(select.bankStores, c.stored ? 1 : 0);
        Client().DeleteClientSession();
    }
}

TEST_F(AvatarSelectTest, ARefusedEntryShowsItsTextAndEndsTheProgram) {
    screen.Process();
    CSRequest<kTryOn> refused;
    // A nonzero status refuses the entry before the bank is asked.
    refused.status = 7;
    testserver::ScriptRequestReply<kTryOn>(server, refused);
    screen.m_nSlot = 1;
    screen.RunBoardAction(CAvatarSelect::BoardAction::kEnter);
    EXPECT_EQ(Requests(kTryOn).size(), 1u);
    EXPECT_TRUE(Requests(kBank).empty());
    EXPECT_EQ(select.appState, 3) << "no loading starts";
    EXPECT_TRUE(select.refusedEnd);
    // The per-avatar reset comes before the request and so has already happened; clearing the bank
    // and the reset after entry belong to a granted one.
    EXPECT_EQ(select.resets, std::vector<std::string>{"per avatar"});
    ASSERT_TRUE(box.IsShow()) << "the text shows for the frame that ends";
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(85));
    // No avatar was given the states for entering.
    EXPECT_EQ(select.entered, nullptr);
}

TEST_F(AvatarSelectTest, MenuButtonsSwitchModesAskBeforeExitAndRefuseAFourthAvatar) {
    screen.Process();
    screen.Process();  // the first selection frame lays the buttons out
    // Presses two pixels inside the button in one frame and releases in the next. The rectangle is
    // read at each click, so the buttons must have been laid out before the first.
    const auto click = [this](int button) {
        const CLogInButton& b = screen.m_btnMenu[static_cast<size_t>(button)];
        select.input = {static_cast<int32_t>(b.m_Rect.left + 2), static_cast<int32_t>(b.m_Rect.top + 2),
                        true};
        screen.Process();
        select.input.leftDown = false;
        screen.Process();
    };
    // "Create Avatar" takes the first free slot.
    click(1);
    EXPECT_EQ(screen.m_nMode, CAvatarSelect::kModeCreate);
    // Slots 1 and 2 are taken, so the search ends at 3.
    EXPECT_EQ(screen.m_nSlot, 3);
    EXPECT_FALSE(screen.m_bBoardOpen);
    click(1);  // "Select Avatar" back
    EXPECT_EQ(screen.m_nMode, CAvatarSelect::kModeSelect);

    // Marks all three slots as used without making a third avatar; the button goes by this array.
    screen.m_bSlotUsed = {1, 1, 1};
    click(1);
    EXPECT_EQ(screen.m_nMode, CAvatarSelect::kModeSelect);
    EXPECT_TRUE(box.IsShow());
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(53));
    box.Reset();

    click(2);
    EXPECT_TRUE(screen.m_bAskExit);
    // Asking is not leaving: the exit flag waits for the OK and the Process that reads it.
    EXPECT_FALSE(select.exit);
    Answer(0);
    screen.Process();
    EXPECT_TRUE(select.exit);
}

TEST_F(AvatarSelectTest, AnAccountWithoutAvatarsStartsInCreationAndCannotSelect) {
    // Must come before the first Process, which picks the starting mode from the avatar list.
    Client().ClearAvatarList();
    screen.Process();
    EXPECT_EQ(screen.m_nMode, CAvatarSelect::kModeCreate);
    // Called directly to give the buttons their rectangles, which the click below is aimed at.
    screen.ProcessMenuButtons();
    const CLogInButton& b = screen.m_btnMenu[1];
    select.input = {static_cast<int32_t>(b.m_Rect.left + 2), static_cast<int32_t>(b.m_Rect.top + 2), true};
    screen.Process();
    select.input.leftDown = false;
    screen.Process();
    // With no avatar to select, the button that leads back shows a message and the mode stays.
    EXPECT_EQ(screen.m_nMode, CAvatarSelect::kModeCreate);
    EXPECT_EQ(box.GetMsgID(), 156);
}

/// The screen's own pictures reach its windows through the toolkit's front-end bank.
class ScreenBankHost : public guitest::FakeHost {
public:
    // Overrides just the front-end bank; the other answers stay those of the base fake.
    CTextureBank* FrontEndTextureBank() override { return bank; }
    // Borrowed from the screen under test and set in SetUp; null until then.
    CTextureBank* bank = nullptr;
};

/// The screen drawn into the window and read back: picture files for its windows, and the three nation
/// models as upright grey squares.
class AvatarSelectDrawTest : public AvatarSelectTest {
protected:
    static constexpr int kW = 1360;
    static constexpr int kH = 768;

    void SetUp() override {
        AvatarSelectTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the code
        // below would run with no window.
        if (IsSkipped()) return;
        // Builds a picture file in memory: one opaque 4 x 4 image in a single colour, so a sampled
        // pixel names the picture it came from.
        const auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
            const uint8_t px[4] = {r, g, b, 255};
            return fixtures::WriteShd("SHD01", {fixtures::EncodeTga(fixtures::RawImage::Solid(4, 4, 4, px))});
        };
        // Blue tiles form the selection background and green ones the creation background, which
        // makes the mode visible in a pixel.
        for (int i = 1; i <= 4; ++i) {
            m_Dir.Write("AVATARSELECT/Texture/bg_select_0" + std::to_string(i) + ".shd", solid(0, 0, 200));
            m_Dir.Write("AVATARSELECT/Texture/bg_xn_0" + std::to_string(i) + ".shd", solid(0, 160, 0));
        }
        m_Dir.Write("AVATARSELECT/Texture/charac_select_titlebar.shd", solid(200, 0, 0));
        m_Dir.Write("AVATARSELECT/Texture/blue_btn.shd", solid(0, 200, 200));
        using fixtures::MshCorner;
        // A corner in the plane z = 0 with its normal along +z, towards the camera.
        const auto corner = [](float x, float y) {
            MshCorner c;
            c.pos = {x, y, 0};
            c.normal = {0, 0, 1};
            return c;
        };
        // Two triangles make a square 40 wide and 40 high that stands on y = 0, centred on x = 0.
        const auto square = fixtures::WriteMsh(true, 0, {fixtures::MshMaterial::Named("none")},
                                               {{0, {corner(-20, 0), corner(20, 0), corner(20, 40)}},
                                                {0, {corner(-20, 0), corner(20, 40), corner(-20, 40)}}});
        const auto bone = fixtures::WriteBon({{"root", -1, {}, {}}});
        // Two default keys, so that playing the animation leaves the square in place and its
        // pixels can be predicted.
        const auto ani = fixtures::WriteAni({{fixtures::ModelKey{}, fixtures::ModelKey{}}});
        for (const char* mesh : {"xn_choice0724.msh", "ar_create_mesh.msh", "ririsha_select.msh"})
            m_Dir.Write(std::string("AvatarSelect/") + mesh, square.Str());
        for (const char* b : {"xn_choice0724.bon", "aerican_avatarcreat.bon", "ririsha_select.bon"})
            m_Dir.Write(std::string("AvatarSelect/") + b, bone.Str());
        for (const char* a :
             {"choice_stand0724.ani", "choice_act0724.ani", "XN_choice_after0731.ani", "ar_create_stay.ani",
              "ar_create_ing.ani", "ar_create_after.ani", "ri_select_stay_001.ani", "ri_select_act_001.ani"})
            m_Dir.Write(std::string("AvatarSelect/") + a, ani.Str());
        // Directory listings are cached; files written after a listing was taken would not be
        // found without this.
        platform::paths::InvalidateListings();
        // The windows look pictures up through the installed host, so it has to point at the
        // screen's own bank, the one LoadTextures fills.
        m_Bank.bank = &screen.GetTextureBank();
        screen.LoadTextures("");
        // Stops here if the files were not found, before the pixel checks fail for a less obvious
        // reason.
        ASSERT_NE(screen.GetTextureBank().Find("bg_select_01.shd"), nullptr);
        select.light = 3;
        frame.m_fFrameStep = 0.016f;

        glViewport(0, 0, kW, kH);
        // The screen draws with the projection that is already set, so the fixture loads the one
        // its host reports and leaves the modelview matrix selected.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const SelectProjection p = select.GetProjection();
        gluPerspective(p.m_fFovY, p.m_fAspect, p.m_fNear, p.m_fFar);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_DEPTH_TEST);
    }
    // Draws one frame from a clean buffer and returns it as GL delivers it, bottom row first; read
    // it through At, which turns the rows round.
    std::vector<uint8_t> Frame() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        screen.Process();
        std::vector<uint8_t> px(static_cast<size_t>(kW * kH * 4));
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    // Takes y from the top: y = 0 reads row 767 of the buffer. Alpha is dropped.
    static std::array<int, 3> At(const std::vector<uint8_t>& px, int x, int y) {
        const size_t i = static_cast<size_t>(((kH - 1 - y) * kW + x) * 4);
        return {px[i], px[i + 1], px[i + 2]};
    }

    ScreenBankHost m_Bank;
    // Installs the host for the life of the fixture. Declared after m_Bank, so it is removed
    // before the host is destroyed.
    ScopedGUIHost m_BankScope{m_Bank};
};

TEST_F(AvatarSelectDrawTest, TheSelectionScreenDrawsItsPictures) {
    screen.Process();  // builds the scene
    const auto px = Frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(At(px, 5, kH - 5), (std::array<int, 3>{0, 0, 200}));  // a background tile (no rays there)
    // The title bar centred at the top, the menu buttons at the bottom right.
    EXPECT_EQ(At(px, kW / 2, 33), (std::array<int, 3>{200, 0, 0}));  // (768 - 23) x 0.03 down, 23 high
    // The button picture is (0, 200, 200) and the tile behind it (0, 0, 200), so the green channel
    // alone tells them apart.
    const CLogInButton& b = screen.m_btnMenu[0];
    EXPECT_EQ(At(px, static_cast<int>(b.m_Rect.left) + 3, static_cast<int>(b.m_Rect.bottom) - 3)[1], 200);
}

TEST_F(AvatarSelectDrawTest, TheShineUsesTheGameDataTextureAndOutlivesTheMissingWorldSession) {
    const uint8_t px[4] = {255, 255, 255, 255};
    m_Dir.Write("Texture/effect_shine.shd",
                fixtures::WriteShd("SHD01", {fixtures::EncodeTga(fixtures::RawImage::Solid(4, 4, 4, px))}));
    platform::paths::InvalidateListings();
    // Loaded into the game data's bank, not the screen's, because that is where the emitter takes
    // its texture from.
    ASSERT_TRUE(m_Data.GetTextureBank().LoadShdFile({"Texture/", "effect_shine.shd"}));
    CTexture* shine = m_Data.GetTextureBank().Find("effect_shine.shd");
    ASSERT_NE(shine, nullptr);

    screen.Process();  // builds the scene: selection mode
    ASSERT_EQ(screen.m_nMode, CAvatarSelect::kModeSelect);
    const ParticleAIParams& params = screen.m_Emitter.GetParams();
    // Pointer equality: the emitter uses the bank's own texture object, not another one loaded
    // from the same file.
    EXPECT_EQ(params.m_pEmitterTexture, shine);
    EXPECT_EQ(params.m_pParticleTexture, shine);
    EXPECT_EQ(params.m_pEmitterMesh, nullptr);
    EXPECT_EQ(params.m_pParticleMesh, nullptr);
    ASSERT_EQ(screen.m_Emitter.GetParticles().size(), 15u);
    // All 15 particles are alive from the start, so a later drop in the count means that some were
    // lost.
    EXPECT_EQ(screen.m_Emitter.GetAliveCount(), 15u);

    // No client session exists on this screen: an emitter asking the world for one would lose every
    // particle at its first step.
    const OPENGLVECTOR3 start = screen.m_Emitter.GetTrail(0)[0];
    // At 0.016 seconds a frame this runs 0.64 seconds of animation.
    for (int i = 0; i < 40; ++i) Frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(screen.m_Emitter.GetAliveCount(), 15u);
    EXPECT_GT(screen.m_Emitter.GetEmitterClock(), 0.0f);
    const OPENGLVECTOR3 now = screen.m_Emitter.GetTrail(0)[0];
    // The count alone would also hold for frozen particles; a changed trail point shows that they
    // move.
    EXPECT_TRUE(now.x != start.x || now.y != start.y || now.z != start.z);

    // A rebuilt scene (after a creation) wakes a fresh set, not a second one on top.
    screen.SetupScene();
    EXPECT_EQ(screen.m_Emitter.GetParticles().size(), 15u);
    EXPECT_EQ(screen.m_Emitter.GetAliveCount(), 15u);
}

TEST_F(AvatarSelectDrawTest, TheNameWindowIsDraggedByItsTitleOnlyAndGoesBackOnRelease) {
    // With no avatars the screen opens in creation mode, where the name window lives.
    Client().ClearAvatarList();
    screen.Process();
    ASSERT_EQ(screen.m_nMode, CAvatarSelect::kModeCreate);
    // Nation 1 picked: the window stands at (280, 425), 180 x 201, its title zone 160 x 20.
    const auto pick = [this] {
        screen.m_bNationPicked = 1;
        screen.m_nNation = 1;
        screen.m_pNationModel[0]->SetCurAni(2);
    };
    struct Case {
        const char* what;
        int32_t pressX, pressY;
        int32_t toX, toY;
        int32_t wantX, wantY;
    };
    // The first press is at offset (10, 5) in the window, so moving to (340, 450) puts it at (330,
    // 445). Downwards, 760 - 5 = 755 would overhang and stops at 768 - 201 = 567. The title zone
    // spans x 280 to 440 and y 425 to 445, which leaves both last presses outside it.
    const Case cases[] = {
        {"moved by the title", 290, 430, 340, 450, 330, 445},
        {"held on the bottom edge", 290, 430, 290, 760, 280, 768 - 201},
        {"a press on the body", 290, 500, 340, 520, 280, 425},
        {"a press right of the title zone", 445, 430, 495, 450, 280, 425},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pick();
        select.input = {c.pressX, c.pressY, true};
        select.input.leftPress = true;
        screen.Process();
        select.input = {c.toX, c.toY, true};
        screen.Process();
        // The window must still be open, or its position would say nothing about the drag.
        ASSERT_TRUE(screen.m_bNationPicked);
        EXPECT_EQ(AvatarScreenPos(screen.m_wndCreate), AvatarScreenAt(c.wantX, c.wantY));
        // The release happens away from the window's own place, so the return does not depend on
        // where the mouse is.
        select.input = {c.toX, c.toY, false};
        screen.Process();
        EXPECT_FALSE(screen.m_CreateDrag.active);
        EXPECT_EQ(AvatarScreenPos(screen.m_wndCreate), AvatarScreenAt(280, 425));
    }
    // A window closed by Esc while the button is still held loses its drag: reopened, it stands at its
    // own place instead of jumping to the old grab point.
    pick();
    select.input = {290, 430, true};
    select.input.leftPress = true;
    screen.Process();
    ASSERT_TRUE(screen.m_CreateDrag.active);
    // The fourth value is Esc, given while the button stays down.
    select.input = {600, 100, true, true};
    screen.Process();
    EXPECT_FALSE(screen.m_bNationPicked);
    // Still held, but without a new press: the old drag must not come back.
    select.input = {600, 100, true};
    screen.Process();
    EXPECT_FALSE(screen.m_CreateDrag.active);
}

TEST_F(AvatarSelectDrawTest, TheNationModelsStandWhereTheirTableRowsPutThem) {
    Client().ClearAvatarList();
    screen.Process();  // no avatars: the creation mode
    ASSERT_EQ(screen.m_nMode, CAvatarSelect::kModeCreate);
    const auto px = Frame();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Project each model's centre with the camera the frame used.
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Rebuilds the camera by hand, because the test projects its points outside the screen's
    // drawing; eye and target have to match those the screen uses.
    gluLookAt(0.0, 200.0, 700.0, 0.0, 100.0, 0.0, 0.0, 1.0, 0.0);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // One x for each nation model, left to right.
    for (const float x : {-150.0f, 0.0f, 150.0f}) {
        GLdouble wx = 0, wy = 0, wz = 0;
        // y = 20 is half the square's height of 40, so the point falls inside the model.
        ASSERT_TRUE(gluProject(x, 20.0, -50.0, model, projection, viewport, &wx, &wy, &wz));
        const int sx = static_cast<int>(wx);
        // gluProject counts y from the bottom, At and the mouse from the top.
        const int sy = kH - 1 - static_cast<int>(wy);
        // The grey of a model at rest over the green background.
        const auto c = At(px, sx, sy);
        // The tolerance of 3 allows for rounding in the lighting. Equal red and green mean grey,
        // which the background (0, 160, 0) cannot give.
        EXPECT_NEAR(c[0], 77, 3) << x;
        EXPECT_NEAR(c[1], 77, 3) << x;
        // Beside the model the background shows.
        EXPECT_EQ(At(px, sx + 60, sy)[0], 0) << x;
    }
    // A press on the middle model picks it: it plays its act animation to the nation's music.
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(0.0, 20.0, -50.0, model, projection, viewport, &wx, &wy, &wz);
    // The same flip of y turns the projected point into a mouse position on the middle model.
    select.input = {static_cast<int32_t>(wx), kH - 1 - static_cast<int32_t>(wy), true};
    Frame();
    EXPECT_TRUE(screen.m_bNationPicked);
    // Nations count from 1 and the models from 0, so nation 2 is model 1.
    EXPECT_EQ(screen.m_nNation, 2);
    EXPECT_EQ(screen.m_pNationModel[1]->GetCurAni(), 1);
    // The model not picked stays in its first animation.
    EXPECT_EQ(screen.m_pNationModel[0]->GetCurAni(), 0);
}

// The count is the smaller of the two lists, so no avatar is built without its private data, and
// it is capped at the three slots: 3 avatars with 1 private record give 1, while 5 with 5 give 3.
TEST(LogonAvatarCount, EveryAvatarNeedsItsPrivateData) {
    struct Case {
        size_t avatars;
        size_t privData;
        size_t built;
    };
    for (const Case& c : {Case{2, 2, 2}, Case{3, 1, 1}, Case{2, 0, 0}, Case{1, 3, 1}, Case{5, 5, 3}}) {
        const std::vector<TAvatar> avatars(c.avatars);
        const std::vector<TPrivData> privData(c.privData);
        EXPECT_EQ(LogonAvatarCount(avatars, privData), c.built) << c.avatars << " " << c.privData;
    }
}

}  // namespace
