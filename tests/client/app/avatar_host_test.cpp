/*
 * Drives the application's host objects, through which avatars, creatures and the avatar screen
 * reach the game client, and checks what arrives at the far end. One group of tests connects the
 * client to a test server, so an attack is followed from the host call to the decoded text of its
 * request, and monster queries are answered from the client session. A second group needs no
 * server: it builds account avatars from records or templates and runs them through the selection
 * screen's rules for names and motions. The last test needs a window, because it reads OpenGL's
 * matrix state back. Test data goes into the global game data, which the base fixture makes anew
 * for each test.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "client/app/app_screen_hosts.h"
#include "client/app/simple_engine.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/collision.h"
#include "client/engine/frame.h"
#include "client/engine/frustum.h"
#include "client/fx/effect_system.h"
#include "client/fx/event_system.h"
#include "client/fx/sound_admin.h"
#include "client/session/avatar_select.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/exit_wnd.h"
#include "client/session/game_client.h"
#include "client/session/load_manager.h"
#include "client/session/login.h"
#include "client/session/sel_server.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/chat_filtering.h"
#include "client/windows/community/name_change_wnd.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/avatar_template.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"
#include "client/world/picking.h"
#include "netlib/cstring.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/patience.h"
#include "tools/fixtures/word_file_writer.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"

using namespace std::chrono_literals;

namespace {

// The application without a window, its game client connected to a test server that records what
// it receives. No world is entered here: a test that needs the session or the own avatar calls
// EnterPlayingWorld itself, which lets others check the answers given before that.
class AvatarHostTest : public clienttest::AppTest {
protected:
    AvatarHostTest() : AppTest(Display::kNone) {}

    // The base set-up comes first, since it creates the globals and the application the connection
    // relies on.
    void SetUp() override {
        clienttest::AppTest::SetUp();
        // A skip or a failed ASSERT inside the base set-up returns only from that function, so its
        // outcome has to be asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        m_Server = ConnectToTestServer();
        // ConnectToTestServer returns null on failure. The fatal check keeps the test body from
        // running, as Last dereferences the server unconditionally.
        ASSERT_TRUE(m_Server);
    }
    // Runs after a failed set-up too, hence the test of m_globals. The client disconnects while
    // both it and the server still exist; the base tear-down then destroys the globals.
    void TearDown() override {
        if (m_globals) GetGameClient().Disconnect();
        m_Server.reset();
        clienttest::AppTest::TearDown();
    }

    /// The text of the last request of a type the server received, once everything the client sent has
    /// arrived; "(none)" unless `count` of them came.
    std::string Last(uint16_t type, size_t count) {
        // The wait covers everything the client has sent, so a request that never went out gives
        // "(none)" without a long timeout. `count` is a minimum: more requests of the type pass as
        // well.
        if (!ReceivedOnceAllSent(*m_Server, type, count)) return "(none)";
        std::string text;
        // Each match overwrites the text, so the latest request of the type remains.
        for (const auto& m : m_Server->GetReceived())
            if (m.type == type) text = testserver::DecodeClientRequest(m).text;
        return text;
    }

    std::unique_ptr<testserver::TestServer> m_Server;
};

// Sends each kind of attack with the same three IDs and reads the request back as text. The table
// says which of the weapon and skill IDs that request carries; the buff request carries neither,
// although the host is given both.
TEST_F(AvatarHostTest, EachAttackRequestGoesOutAsItsMessage) {
    struct Case {
        EAvatarAttackRequest kind;
        uint16_t type;
        const char* name;
        bool hasWeapon, hasSkill;
    };
    const std::vector<Case> cases = {
        {EAvatarAttackRequest::AttackMonster, 2012, "CS_Avatar_AttackMonster", true, false},
        {EAvatarAttackRequest::SkillAttackMonster, 2018, "CS_Avatar_SkillAttackMonster", true, true},
        {EAvatarAttackRequest::SkillMagicMonster, 2041, "CS_Avatar_SkillMagicMonster", true, true},
        {EAvatarAttackRequest::AttackAvatar, 2036, "CS_Avatar_AttackAvatar", true, false},
        {EAvatarAttackRequest::SkillAttackAvatar, 2037, "CS_Avatar_SkillAttackAvatar", true, true},
        {EAvatarAttackRequest::SkillMagicAvatar, 2040, "CS_Avatar_SkillMagicAvatar", true, true},
        {EAvatarAttackRequest::SkillBuffAvatar, 2042, "CS_Avatar_SkillBuffAvatar", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetAvatarCombatHost().SendAttack(c.kind, 5000, 110001, 1100001);
        // A count of one is enough because no two rows share a message type: an earlier row's
        // request cannot stand in for this one.
        const std::string text = Last(c.type, 1);
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(text.rfind(c.name, 0), 0u) << text;
        EXPECT_NE(text.find("targetID=5000"), std::string::npos) << text;
        // Comparing two booleans checks both directions: an ID must be present where the table
        // says so and absent where it does not.
        EXPECT_EQ(text.find("weaponID=110001") != std::string::npos, c.hasWeapon) << text;
        EXPECT_EQ(text.find("skillID=1100001") != std::string::npos, c.hasSkill) << text;
    }
}

// Follows a whole swing: the avatar's motion, not the test, has to send the attack when the
// animation reaches its hit point, and it may do so only once.
TEST_F(AvatarHostTest, TheOwnAvatarsSwingAtAnotherAvatarSendsItsRequestAtTheHitPoint) {
    CAvatarEntity* me = EnterPlayingWorld(1);
    CGameClient& client = GetGameClient();
    me->GetTAvatar()->SetID(client.GetMachineID());
    me->GetTAvatar()->SetAvatarTemplateID(1);
    me->GetTAvatar()->SetAppearance(std::vector<int32_t>(12, 0));
    // Element 11 is the last of the twelve, and the use-weapon index set next points at it. That
    // is how 110001 becomes the weapon ID expected in the request.
    me->GetTAvatar()->SetAppearanceElement(11, 110001);
    me->GetTPrivData()->SetUseWeaponIndex(11);

    auto other = std::make_unique<CAvatarEntity>();
    auto* record = new TAvatar();
    record->SetID(300);
    other->SetTAvatar(record);
    // The session takes the raw pointer from here on. The target ID 300 set below is this avatar's
    // record ID.
    client.GetClientSession()->AddAvatarEntity(other.release());

    auto swing = std::make_unique<CAni>();
    swing->m_nTrackCount = 1;
    swing->m_nFrameCount = 10;
    swing->m_Tracks.resize(1);
    // The animation and its template are stored under the same key, built with the state 3001 that
    // the avatar is put into below. Change one and the other two must follow.
    GetGameData().m_AvatarResource.m_Animations[MakeAniKey(11, 1, 3001)] = std::move(swing);
    auto hit = std::make_unique<CAniTemplate>();
    hit->m_nID = MakeAniKey(11, 1, 3001);
    hit->m_strName = "swing.ani";
    hit->m_fHitPoint = 0.5f;
    GetGameData().m_AniTemplates.Add(std::move(hit));

    me->SetTargetID(300);
    me->SetAniState(3001);
    me->UpdateMotion();
    // With the update before the loop, the motion is updated ten times in all, so a swing that
    // sent its attack on more than one update would show in the final count.
    for (int f = 0; f < 9; ++f) {
        me->AddAniTime(1.0f);
        me->UpdateMotion();
    }
    const std::string text = Last(2036, 1);
    EXPECT_NE(text.find("targetID=300"), std::string::npos) << text;
    EXPECT_NE(text.find("weaponID=110001"), std::string::npos) << text;
    // Last has already waited for everything sent to arrive, so this count is final and a
    // duplicate could not slip in afterwards.
    EXPECT_EQ(m_Server->CountReceived(2036), 1u);
}

// Covers the three answers about a monster: 1 alive, 0 dead, -1 unknown. Unknown also covers the
// time before there is a session and a monster that has been removed.
TEST_F(AvatarHostTest, MonstersAreAnsweredFromTheClientSessionByID) {
    uint32_t noSessionID = 5001;
    float pos[3] = {};
    EXPECT_EQ(GetAvatarSessionHost().GetMonsterAlive(noSessionID), -1);
    EXPECT_FALSE(GetAvatarSessionHost().GetMonsterPos(noSessionID, pos));

    EnterPlayingWorld(1);
    CClientSession& session = *GetGameClient().GetClientSession();
    std::vector<CMonsterEntity*> added;
    for (const auto& [id, dead] : {std::pair<uint32_t, bool>{5001, false}, {5002, true}}) {
        auto* record = new TMonster();
        record->SetID(id);
        // The last digit of the ID sets x, so 5001 stands at 101 and 5002 at 102. An answer taken
        // from the wrong monster would show.
        record->GetDRVector()->SetPos(CNTVector(100.0f + static_cast<float>(id % 10), 2.0f, 300.0f));
        auto* monster = new CMonsterEntity();
        monster->SetTMonster(record);
        monster->m_bDead = dead ? 1 : 0;
        session.AddMonEntity(monster);
        added.push_back(monster);
    }
    struct Case {
        uint32_t id;
        int alive;
        float x;
        CMonsterEntity* entity;
    };
    // The dead monster 5002 still has a position and particles; only the ID that was never added,
    // 5003, has none.
    const std::vector<Case> cases = {
        {5001, 1, 101.0f, added[0]}, {5002, 0, 102.0f, added[1]}, {5003, -1, 0.0f, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetAvatarSessionHost().GetMonsterAlive(c.id), c.alive);
        // Starts from values no monster here has, so coordinates the host failed to write cannot
        // pass for an answer.
        float at[3] = {-1.0f, -1.0f, -1.0f};
        EXPECT_EQ(GetAvatarSessionHost().GetMonsterPos(c.id, at), c.entity != nullptr);
        if (c.entity) {
            EXPECT_FLOAT_EQ(at[0], c.x);
            EXPECT_FLOAT_EQ(at[2], 300.0f);
        }
        // Compares addresses: the host must hand out the entity's own particle member, not a copy.
        EXPECT_EQ(GetAvatarSessionHost().GetMonsterParticle(c.id),
                  c.entity ? &c.entity->m_Particle : nullptr);
    }
    // Left the scope: gone from every answer at once.
    session.DelMonEntity(5001);
    EXPECT_EQ(GetAvatarSessionHost().GetMonsterAlive(5001), -1);
    EXPECT_FALSE(GetAvatarSessionHost().GetMonsterPos(5001, pos));
}

/// The application with no server: the account avatars and the avatar screen over the application's hosts.
class AccountAvatarTest : public clienttest::AppTest {
protected:
    AccountAvatarTest() : AppTest(Display::kNone) {}

    // Gives the template values that can be recognised in an avatar made from it: the looks become
    // its appearance, the home point its position, world 4 its joined session ID and the last base
    // value, 20, its KI.
    static void AddTemplate(int16_t id) {
        auto t = std::make_unique<CAvtTemplate>();
        t->m_nTemplateID = id;
        const int32_t base[6] = {10, 11, 12, 13, 14, 20};
        std::copy(std::begin(base), std::end(base), t->m_nValues);
        t->m_Looks = {0, 101, 102, 103, 104, 0, 0, 0, 0, 0, 0, 0};
        t->m_nHomeWorld = 4;
        t->m_fHomeX = 1500.0f;
        t->m_fHomeZ = 2500.0f;
        GetGameData().m_AvatarTemplates.AddAvatarTemplate(id, std::move(t));
    }
    // Registers one motion in both stores under a shared key: the frames in the avatar resource,
    // the rate and the play-once flag in the template.
    static void AddMotion(int32_t code, int16_t playOnce) {
        const int32_t key = MakeAniKey(11, 1, code);
        auto set = std::make_unique<CAni>();
        set->m_nFrameCount = 10;
        GetGameData().m_AvatarResource.m_Animations[key] = std::move(set);
        auto t = std::make_unique<CAniTemplate>();
        t->m_nID = key;
        const std::string name = "select" + std::to_string(code) + ".ani";
        t->m_strName = name;  // the store keeps its own copy
        t->m_fAniRate = 600.0f;
        t->m_nPlayOnce = playOnce;
        GetGameData().m_AniTemplates.Add(std::move(t));
    }
    /// One frame of the screen's animation and drawing pass over the entity.
    void AnimateFrame(CAvatarSelect& screen, CAvatarEntity& avatar) {
        // The clock moves before the frame is updated, so the 16 ms belong to the frame the
        // animation then runs on.
        m_clock->Advance(std::chrono::milliseconds(16));
        GetFrame().Update();
        screen.AnimateAvatars();
        avatar.UpdateMotion();
    }
};

// The records passed in are locals of the test, so the entity has to hold copies that outlive
// them. The hosts must then return the entity's own records.
TEST_F(AccountAvatarTest, ALogonAvatarOwnsCopiesOfItsRecords) {
    TAvatar record;
    record.SetID(9);
    record.SetAvatarIndex(2);
    record.SetAvatarTemplateID(1);
    record.SetNickname(CString("Rowan"));
    TPrivData data;
    data.SetLevel(7);
    CAvatarEntity* avatar = GetSessionHost().NewAccountAvatar(record, data);
    ASSERT_NE(avatar, nullptr);
    ASSERT_TRUE(GetGameClient().AddMyAvatar(2, avatar));
    ASSERT_NE(avatar->GetTAvatar(), nullptr);
    ASSERT_NE(avatar->GetTPrivData(), nullptr);
    // Equal values alone would not show a copy; the differing address does.
    EXPECT_NE(avatar->GetTAvatar(), &record);
    EXPECT_EQ(avatar->GetAvatarID(), 9);
    EXPECT_EQ(avatar->GetTAvatar()->GetAvatarIndex(), 2);
    EXPECT_EQ(avatar->GetTPrivData()->GetLevel(), 7);
    EXPECT_EQ(AppAvatarSelectHost().GetPrivData(avatar), avatar->GetTPrivData());
    EXPECT_EQ(GetSessionHost().GetAvatarRecord(avatar), avatar->GetTAvatar());
}

// The host is given template, name, slot and starting gold. Slots 1 and 3 are filled, and the
// request with the unknown template 9 must leave slot 2 empty.
TEST_F(AccountAvatarTest, ACreatedAvatarIsBuiltFromItsTemplateWithOrWithoutGold) {
    AddTemplate(2);
    CGameClient& client = GetGameClient();
    CAvatarSelectHost& host = AppAvatarSelectHost();
    host.AddCreatedAvatar(2, "Maren", 1, 0);
    host.AddCreatedAvatar(2, "Oskar", 3, 10000);
    host.AddCreatedAvatar(9, "Nobody", 2, 0);  // no such template: nothing is added
    ASSERT_EQ(client.GetMyAvatarCount(), 2);
    EXPECT_EQ(client.FindMyAvatar(2), nullptr);

    CAvatarEntity* maren = client.FindMyAvatar(1);
    ASSERT_NE(maren, nullptr);
    const TAvatar& record = *maren->GetTAvatar();
    EXPECT_EQ(record.GetID(), client.GetMachineID());
    EXPECT_EQ(record.GetAvatarIndex(), 1);
    EXPECT_EQ(record.GetAvatarTemplateID(), 2);
    EXPECT_STREQ(static_cast<const char*>(record.GetNickname()), "Maren");
    EXPECT_EQ(record.GetAppearance(), (std::vector<int32_t>{0, 101, 102, 103, 104, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(maren->GetAvtPos().x, 1500.0f);
    EXPECT_FLOAT_EQ(maren->GetAvtPos().z, 2500.0f);
    EXPECT_EQ(record.GetJoinedSessionID(), 4);
    const TPrivData& data = *maren->GetTPrivData();
    EXPECT_EQ(data.GetUseWeaponIndex(), 11);
    EXPECT_FLOAT_EQ(data.GetKI(), 20.0f);
    EXPECT_EQ(data.GetDefReDivision(), 8);
    EXPECT_EQ(data.GetLevel(), 1);
    EXPECT_GT(data.GetMaxHP(), 0);
    EXPECT_FLOAT_EQ(data.GetHP(), static_cast<float>(data.GetMaxHP()));
    EXPECT_FLOAT_EQ(data.GetMP(), static_cast<float>(data.GetMaxMP()));
    EXPECT_EQ(data.GetGold(), 0u);
    ASSERT_NE(client.FindMyAvatar(3), nullptr);
    EXPECT_EQ(client.FindMyAvatar(3)->GetTPrivData()->GetGold(), 10000u);

    // A full account takes no fourth avatar, whatever slot it names.
    host.AddCreatedAvatar(2, "Fourth", 2, 0);
    // Slot 2 was still free after the failed request, so this third avatar is accepted there and
    // fills the account.
    ASSERT_NE(client.FindMyAvatar(2), nullptr);
    host.AddCreatedAvatar(2, "Fifth", 4, 0);
    EXPECT_EQ(client.GetMyAvatarCount(), 3);
    EXPECT_EQ(client.FindMyAvatar(4), nullptr);
}

// Asks the same names of both places a name can be entered, creation and renaming, and expects the
// same message from each.
TEST_F(AccountAvatarTest, TheChatBoxsWordFilterRefusesAForbiddenNameForANewAvatarAndARename) {
    // The data folder's forbidden words, read the first time a name is asked about.
    std::ofstream(CChatFiltering::kForbiddenFile, std::ios::binary) << fixtures::WriteWordFile({"ogre"});
    platform::InstallEmbeddedStringTable();
    CErrorMsgWnd& box = GetErrorMsgWnd();
    struct Row {
        const char* name;
        int32_t refusal;
    };
    // 158 a forbidden name (letters and digits only, so the filter alone refuses it), 99 a name too
    // short: the filter let that one pass.
    const Row rows[] = {{"bigogre7", 158}, {"ogre", 158}, {"Ash", 99}};
    CAvatarSelect screen(AppAvatarSelectHost());
    CNameChangeWnd* rename = m_app->GameScreen().GetMainGame().WindowOf<CNameChangeWnd>();
    ASSERT_NE(rename, nullptr);
    // In "bigogre7" the forbidden word stands between other characters, so the filter has to find
    // it inside a name, not just as the whole name.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Closed before each attempt, so a box that shows afterwards was opened by that attempt
        // and not left over from the last one.
        box.Close();
        screen.CreateAvatar(row.name);
        EXPECT_TRUE(box.IsShow());
        EXPECT_EQ(box.GetMsgID(), row.refusal) << "creation";
        box.Close();
        rename->TakeLine(row.name);
        EXPECT_TRUE(box.IsShow());
        EXPECT_EQ(box.GetMsgID(), row.refusal) << "rename";
    }
    EXPECT_EQ(GetGameClient().GetMyAvatarCount(), 0) << "no avatar was made";
}

// Puts the avatar into each of the two motions and lets the screen move it on to the pose that
// follows. Of the motions registered, 1001 alone is not marked to play once.
TEST_F(AccountAvatarTest, DeletionAndUndeletionMotionsEndInTheirFollowingPose) {
    AddMotion(1001, 0);
    AddMotion(12001, 1);
    AddMotion(13001, 1);
    AddMotion(14001, 1);
    CGameClient& client = GetGameClient();
    TAvatar record;
    record.SetID(client.GetMachineID());
    record.SetAvatarIndex(1);
    record.SetAvatarTemplateID(1);
    TPrivData data;
    data.SetUseWeaponIndex(11);
    CAvatarEntity* avatar = GetSessionHost().NewAccountAvatar(record, data);
    ASSERT_TRUE(client.AddMyAvatar(1, avatar));
    CAvatarSelect screen(AppAvatarSelectHost());

    struct Case {
        int32_t start, next;
    };
    for (const Case c : {Case{CAvatarSelect::kStateDeleting, CAvatarSelect::kStateWaiting},
                         Case{CAvatarSelect::kStateUndeleting, CAvatarSelect::kStateIdle}}) {
        SCOPED_TRACE(c.start);
        AppAvatarSelectHost().SetAniState(avatar, c.start);
        AnimateFrame(screen, *avatar);
        EXPECT_EQ(avatar->GetAniState(), c.start);  // once through first, never cut short
        // The frame just run counts as the first. The limit ends the loop if the state never
        // changes, and a change on the 20th frame still fails the check below: it has to come by
        // the 19th.
        int frames = 1;
        while (avatar->GetAniState() == c.start && frames < 20) {
            AnimateFrame(screen, *avatar);
            ++frames;
        }
        EXPECT_EQ(avatar->GetAniState(), c.next);
        EXPECT_LT(frames, 20);
    }
    // The waiting pose is held: its end changes nothing.
    AppAvatarSelectHost().SetAniState(avatar, CAvatarSelect::kStateWaiting);
    for (int f = 0; f < 10; ++f) AnimateFrame(screen, *avatar);
    EXPECT_EQ(avatar->GetAniState(), CAvatarSelect::kStateWaiting);
}

// A monster asks by its ID whether the own avatar hovers over it or targets it; hovering and
// targeting are separate fields, so two monsters can be marked at once.
TEST_F(AvatarHostTest, MonstersSeeTheOwnAvatarsHoverAndTargetAndOtherAvatarsParticles) {
    CCreatureHost& host = GetCreatureHost();
    EXPECT_FALSE(host.IsHoveredOrTarget(5001));  // no own avatar yet
    CAvatarEntity* me = EnterPlayingWorld(1);
    auto* other = new CAvatarEntity();
    auto* record = new TAvatar();
    record->SetID(300);
    other->SetTAvatar(record);
    GetGameClient().GetClientSession()->AddAvatarEntity(other);

    struct Case {
        const char* name;
        int32_t hover, target;
        bool first, second;
    };
    // The target field holds monsters and avatars alike, so the row with avatar 300 checks that it
    // marks neither monster. -1 stands for nothing hovered or targeted.
    const std::vector<Case> cases = {
        {"nothing", -1, -1, false, false},
        {"hovered", 5001, -1, true, false},
        {"targeted", -1, 5002, false, true},
        {"an avatar targeted", -1, 300, false, false},
        {"hovered and another targeted", 5001, 5002, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        me->SetHoverMonsterID(c.hover);
        // The target ID is unsigned: -1 is stored as 4294967295.
        me->SetTargetID(static_cast<uint32_t>(c.target));
        EXPECT_EQ(host.IsHoveredOrTarget(5001), c.first);
        EXPECT_EQ(host.IsHoveredOrTarget(5002), c.second);
        // Even while both fields hold "nothing", the ID -1 must not count as a match for them.
        EXPECT_FALSE(host.IsHoveredOrTarget(-1));
    }
    EXPECT_EQ(host.GetAvatarParticles(300), &other->m_Particle);
    EXPECT_EQ(host.GetAvatarParticles(301), nullptr);
}

// Uses the base fixture's default, a real window, since the test needs an OpenGL context. It is
// skipped where DISPLAY is not set.
class AccountAvatarDrawTest : public clienttest::AppTest {};

TEST_F(AccountAvatarDrawTest, DrawingAnAvatarAtItsSlotLeavesTheScreensMatrixAsItWas) {
    CGameClient& client = GetGameClient();
    TAvatar record;
    record.SetID(client.GetMachineID());
    record.SetAvatarIndex(3);
    record.SetAvatarTemplateID(1);
    record.SetNickname(CString("Rowan"));
    CAvatarEntity* avatar = GetSessionHost().NewAccountAvatar(record, TPrivData());
    ASSERT_TRUE(client.AddMyAvatar(3, avatar));
    CAvatarSelectHost& host = AppAvatarSelectHost();
    host.PoseForSelect(avatar);

    glMatrixMode(GL_MODELVIEW);
    // Starts from the identity matrix, so whatever drawing leaves behind can be read straight from
    // the matrix afterwards.
    glLoadIdentity();
    GLint depthBefore = 0, depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    // Several draws make a leak add up: one push without its pop in each call would leave the
    // stack three levels deeper.
    for (int frame = 0; frame < 3; ++frame) host.DrawForSelect(avatar, 200.0f);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    GLfloat m[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores matrices by column, so element 12 is the x translation, which is 0 in the
    // identity matrix loaded above.
    EXPECT_FLOAT_EQ(m[12], 0.0f);  // the slot's offset is not left behind
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
