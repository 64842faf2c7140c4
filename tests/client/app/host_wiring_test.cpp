// The hooks the lower layers call through their hosts, answered by the application's own hosts as the running
// program answers them: the layer tests prove the layers with fakes, these prove what the program installs.
#include <AL/al.h>
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/app/app_picking_host.h"
#include "client/app/gl_base.h"
#include "client/app/simple_engine.h"
#include "client/base/chat_type.h"
#include "client/base/key_state.h"
#include "client/base/monotonic_clock.h"
#include "client/engine/fix_obj.h"
#include "client/engine/frame.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/terrain.h"
#include "client/engine/texture.h"
#include "client/fx/audio_device.h"
#include "client/fx/cal_sound.h"
#include "client/fx/effect_host.h"
#include "client/fx/effect_template.h"
#include "client/fx/particle.h"
#include "client/fx/particle_manager.h"
#include "client/fx/sound_admin.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/session/client_session.h"
#include "client/session/combat_host.h"
#include "client/session/game_client.h"
#include "client/session/priv_host.h"
#include "client/session/session_host.h"
#include "client/session/window_families.h"
#include "client/windows/character/avatar_info_wnd.h"
#include "client/windows/character/main_tool_bar.h"
#include "client/windows/character/map_info_wnd.h"
#include "client/windows/character/pk_interface.h"
#include "client/windows/character/player_kill.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/character/skill_pop_list.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/guild.h"
#include "client/windows/community/npc_interface.h"
#include "client/windows/community/party.h"
#include "client/windows/community/quest_wnd.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/private_store.h"
#include "client/windows/items/store.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_host.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/map_object_draw.h"
#include "client/world/map_services.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/picking.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/paths.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/gl_readback.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/fake_clock.h"
#include "tools/fixtures/map_writer.h"
#include "tools/fixtures/shd_writer.h"
#include "tools/fixtures/sound_writer.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace hostwiring {

using namespace clienttest;
using namespace std::chrono_literals;

// Enters a playing world with the own avatar, a second avatar and a monster, calls the hosts as a
// lower layer would, and checks that the right window, engine or game data object answered. Many
// tests keep their checks in tables of lambdas that run in order in one shared world, so what one
// row changes is still there for the next. One derived fixture adds loopback audio to follow a
// looping sound through many frames. A separate scene fixture builds a small green map, draws it
// and examines the pixels or an object's fading.
constexpr uint32_t kOther = 31, kWolf = 5001;

/// A minimap whose grid swaps the two block numbers of any pair inside ten blocks.
class SwappingMap : public IMapInfoWnd {
public:
    void SetMap(int16_t) override {}
    void LookupTileGrid(int& x, int& z) const override {
        // For example (3, 4) becomes (4, 3), while a pair with either number outside 0 to 9 stays
        // as it is. A changed pair therefore shows that the host asked this map.
        if (x >= 0 && x < 10 && z >= 0 && z < 10) std::swap(x, z);
    }
    std::string CurrentMapName() override { return {}; }
};

class HostWiringTest : public AppTest {
protected:
    HostWiringTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        AppTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so this one
        // has to look for itself before it touches a world that may not exist.
        if (IsSkipped() || HasFatalFailure()) return;
        m_me = EnterPlayingWorld(1);
        ASSERT_NE(m_me, nullptr);
        // Later checks are worked out from this spot: the camera looks at the point 50 above it,
        // and the wolf at (1100, -1100) stands about 141 units away, near enough to be heard.
        m_me->SetAvtPos(1000.0f, 0.0f, -1000.0f);
        CClientSession& session = *GetGameClient().GetClientSession();

        // The entity and its record are handed on as plain pointers and the fixture never deletes
        // them. The members are only for comparing and for reaching the entities while the session
        // lasts. The id is set before the entity joins the session.
        m_other = new CAvatarEntity();
        auto* otherRecord = new TAvatar();
        otherRecord->SetID(kOther);
        m_other->SetTAvatar(otherRecord);
        m_other->SetAvtPos(300.0f, 7.0f, -300.0f);
        session.AddAvatarEntity(m_other);

        m_wolf = new CMonsterEntity();
        auto* wolfRecord = new TMonster();
        wolfRecord->SetID(kWolf);
        m_wolf->SetTMonster(wolfRecord);
        m_wolf->SetMonPos(1100.0f, 0.0f, -1100.0f);
        session.AddMonEntity(m_wolf);
    }

    /// Every owner the sound host visits for a kind, with the position it gave.
    std::vector<std::pair<fx::CSoundOwner*, std::pair<float, float>>> Owners(int kind) {
        // Only x and z are recorded, as that is what the visitor receives. The other avatar's
        // height of 7 therefore does not appear in the expected pairs.
        std::vector<std::pair<fx::CSoundOwner*, std::pair<float, float>>> seen;
        m_globals->m_SoundHost.ForEachSoundOwner(kind, [&](fx::CSoundOwner& owner, float x, float z) {
            seen.push_back({&owner, {x, z}});
        });
        return seen;
    }

    CAvatarEntity* m_me = nullptr;
    CAvatarEntity* m_other = nullptr;
    CMonsterEntity* m_wolf = nullptr;
};

// The rows share one world and run in the order listed. A failed ASSERT inside a row leaves only
// that row's lambda, so the following rows still run, and the trace names the row that failed.
TEST_F(HostWiringTest, EachHookAnswersAsTheRunningProgramDoes) {
    struct Row {
        const char* method;
        const char* does;
        std::function<void()> check;
    };
    const std::vector<Row> rows = {
        {"CSoundHost::GetMyAvatarOwner", "the own avatar entity owns the loops kept for it",
         [&] { EXPECT_EQ(m_globals->m_SoundHost.GetMyAvatarOwner(), static_cast<fx::CSoundOwner*>(m_me)); }},
        {"CSoundHost::ForEachSoundOwner",
         "visits the session's other avatars and its monsters where they stand",
         [&] {
             using Seen = std::vector<std::pair<fx::CSoundOwner*, std::pair<float, float>>>;
             // The comparison is with the whole list, so it also proves that the own avatar is not
             // visited as one of the other avatars; the host answers for it through
             // GetMyAvatarOwner instead.
             EXPECT_EQ(Owners(fx::kOwnerAvatar), (Seen{{m_other, {300.0f, -300.0f}}}));
             EXPECT_EQ(Owners(fx::kOwnerMonster), (Seen{{m_wolf, {1100.0f, -1100.0f}}}));
         }},
        {"CSoundHost::LookupTileGrid", "asks the grid the minimap built when the world's map loaded",
         [&] {
             // The empty world's map has no size, so no grid.
             CMapInfoWnd& minimap = *m_app->GameScreen().GetMainGame().WindowOf<CMapInfoWnd>();
             EXPECT_EQ(minimap.WorldID(), 1) << "the map load reached the minimap";
             int x = 3, z = 4;
             // Without a grid the lookup must leave both numbers as they were, so (3, 4) stays (3,
             // 4).
             m_globals->m_SoundHost.LookupTileGrid(x, z);
             EXPECT_EQ(std::make_pair(x, z), std::make_pair(3, 4));
             // With a grid of 10 by 10 the lookup turns (6, 6) into (7, 5), a result that a host
             // leaving its arguments alone could not give.
             minimap.SetMapSize(1, 10, 10);
             x = 6, z = 6;
             m_globals->m_SoundHost.LookupTileGrid(x, z);
             EXPECT_EQ(std::make_pair(x, z), std::make_pair(7, 5));
             minimap.SetMapSize(1, 0, 0);
             x = 3, z = 4;
             SwappingMap map;
             CWindowFamilies& families = GetWindowFamilies();
             // With another map in the family slot the same call must swap the pair, which shows
             // that the host asks whatever the slot holds at the moment of the call.
             families.Install<WindowFamily::MapInfo>(&map);
             m_globals->m_SoundHost.LookupTileGrid(x, z);
             // The swapping map is a local of this lambda, so the slot must let go of it before
             // the lambda returns; otherwise a later lookup would reach a destroyed object.
             families.Install<WindowFamily::MapInfo>(nullptr);
             EXPECT_EQ(std::make_pair(x, z), std::make_pair(4, 3));
         }},
        {"CMapServices::GetEffectTexture", "the game data's effect texture manager",
         [&] {
             CTexture* texture = GetMapServices().GetEffectTexture("spark.shd");
             EXPECT_NE(texture, nullptr);
             // Equal pointers mean that the host went to the same manager and did not load a
             // second copy of the texture.
             EXPECT_EQ(texture, GetGameData().m_EffectTextures.GetTexture("spark.shd"));
         }},
        {"CMapServices::GetCamera", "the scene engine's eye and look-at points of the last frame",
         [&] {
             CSimpleEngine& engine = *m_services.engine;
             // The eye and look-at points are worked out here, so this must come before they are
             // read. With the own avatar at (1000, 0, -1000) the look-at point is (1000, 50,
             // -1000).
             engine.PlaceCamera();
             float eye[3], at[3];
             GetMapServices().GetCamera(eye, at);
             EXPECT_EQ((std::vector<float>{eye[0], eye[1], eye[2]}),
                       (std::vector<float>{engine.m_vEye.x, engine.m_vEye.y, engine.m_vEye.z}));
             EXPECT_EQ((std::vector<float>{at[0], at[1], at[2]}),
                       (std::vector<float>{1000.0f, 50.0f, -1000.0f}));
         }},
        {"CAvatarHost::StartEmitterAt", "the particle manager's emitter of the id starts at the point",
         [&] {
             CParticleManager& emitters = GetGameData().m_ParticleManager;
             // Two emitters are made but only the second gets the id 1008. The first must still
             // have no living particles afterwards, which shows that the emitter is found by its
             // id and not simply taken from the front.
             emitters.CreateEmitters(2);
             emitters.GetEmitter(1)->SetId(1008);
             emitters.GetEmitter(1)->CreateParticles(0, 1.0f, 0.0f, 0, 1.0f, 4, 2, 0.05f, false, 0.0f, false,
                                                     0, 0, 0, 0, false, 10, 10, false, 0, 0, 0, -1, -1);
             GetAvatarSceneHost().StartEmitterAt(1008, 10.0f, 20.0f, 30.0f);
             const CParticleAI& splash = *emitters.GetEmitter(1);
             EXPECT_EQ(splash.GetAliveCount(), 2u);
             EXPECT_EQ(splash.GetSource().m_nKind, 0) << "a point, following no entity";
             EXPECT_EQ((std::vector<float>{splash.GetSource().x, splash.GetSource().y, splash.GetSource().z}),
                       (std::vector<float>{10.0f, 20.0f, 30.0f}));
             EXPECT_EQ(emitters.GetEmitter(0)->GetAliveCount(), 0u);
             GetAvatarSceneHost().StartEmitterAt(4321, 0, 0, 0);  // no emitter has the id: nothing starts
         }},
        {"CAvatarHost::ResetKeyboard", "the hot-key handler starts over, running, with the run button shown",
         [&] {
             auto* bar = dynamic_cast<CMainToolBar*>(&m_services.engine->GetMainGame().ToolBar());
             ASSERT_NE(bar, nullptr);
             // The walk picture is set first so that the change to the run picture can be seen.
             // The reset is not called directly: initialising the own avatar's state has to bring
             // it about through the host.
             bar->SetRunButton("walk_bt.shd");
             m_me->InitEntityState();
             EXPECT_EQ(bar->RunButtonImage(), "run_bt.shd");
             EXPECT_TRUE(m_services.engine->GetMainGame().Keyboard().IsRunMode());
             EXPECT_EQ(m_services.engine->GetMainGame().Keyboard().PendingWeapon(), -1);
         }},
        {"CSessionHost::KillSceneParticles",
         "the scene's shared particle pool ends when the scope is cleared",
         [&] {
             fx::CParticle& pool = GetGameData().m_WorldParticle;
             pool.Init(8);
             fx::ParticleSpawn spawn;
             // The long lifetime rules out a particle that simply ran out, so a count of 0 after
             // the scope is cleared comes from the pool being ended.
             spawn.lifeTime = 10.0f;
             pool.Spawn(spawn);
             ASSERT_GT(pool.CountAlive(), 0);
             GetGameClient().GetClientSession()->ClearScopeEntities();
             EXPECT_EQ(pool.CountAlive(), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.method) + ": " + row.does);
        row.check();
    }
}

// The rows run in order in one world, and the row that leaves the world has to stay last: it drops
// the session and clears m_me, which the notice row dereferences.
TEST_F(HostWiringTest, TheQuestionBoxAndTheOptionsWindowReachTheWindowsThroughTheApplicationsHosts) {
    GUI_MainGame& windows = m_services.engine->GetMainGame();
    CGUIHost& gui = GetGUIHost();
    CGUI_Option& option = m_app->m_Option;
    struct Row {
        const char* method;
        const char* does;
        std::function<void()> check;
    };
    const std::vector<Row> rows = {
        {"CGUIHost::ResponseBarter / CancelBarter", "the barter window answers or withdraws the request",
         [&] {
             Cbater& barter = *windows.WindowOf<Cbater>();
             // The request puts a question into the shared question box. The row checks its
             // purpose and then answers through the GUI host, the way an answer reaches the barter
             // window. Accepting shows the window and makes the barter active; cancelling ends the
             // barter.
             barter.OnRequestBarter(kOther);
             ASSERT_EQ(windows.QuestDlgBox().GetPurpose(), Cbater::kQuestionAnswer);
             gui.ResponseBarter(true);
             EXPECT_TRUE(barter.IsShow());
             EXPECT_TRUE(barter.IsBarterActive());
             gui.CancelBarter();
             EXPECT_FALSE(barter.IsBarterActive());
             EXPECT_TRUE(barter.CloseWindow());
             // A refused question leaves no partner behind.
             barter.OnRequestBarter(kOther);
             gui.ResponseBarter(false);
             EXPECT_EQ(barter.GetPartnerID(), 0u);
             // The question box is one object shared by the rows, so the rows that use it close it
             // behind them. The next row begins by expecting that no question of its own purpose
             // is open.
             windows.QuestDlgBox().Close();
         }},
        {"CSessionHost::OpenQuestion / IsQuestionOpen", "the game screen's question box, by its purpose",
         [&] {
             CSessionHost& session = GetSessionHost();
             EXPECT_FALSE(session.IsQuestionOpen(77));
             // The third argument is the purpose. The host reports a question as open only while
             // the box is shown and its purpose matches, so 78 is refused while 77 is up, and 77
             // is refused once the box closes.
             session.OpenQuestion(146, 0, 77);
             EXPECT_TRUE(windows.QuestDlgBox().IsShow());
             EXPECT_EQ(windows.QuestDlgBox().GetPurpose(), 77);
             EXPECT_TRUE(session.IsQuestionOpen(77));
             // Another purpose's question is not this one.
             EXPECT_FALSE(session.IsQuestionOpen(78));
             windows.QuestDlgBox().Close();
             EXPECT_FALSE(session.IsQuestionOpen(77));
         }},
        {"CGUIHost::AnswerGuildQuestion", "purposes 2000 to 2003 the guild window, 2004 the friend list",
         [&] {
             CGuild& guild = *windows.WindowOf<CGuild>();
             CChatBox& chat = *windows.WindowOf<CChatBox>();
             // The guild window's answers show up as chat lines, so the newest line serves as the
             // evidence of which window handled a purpose. An empty chat gives an empty text
             // instead of reading the last element of an empty list.
             const auto lastLine = [&] {
                 return chat.Messages().empty() ? "" : chat.Messages().back().fullText;
             };
             guild.OnInvite("Bram", "Oakhall", 42);
             // Not the master: the removal is refused by the guild window itself.
             gui.AnswerGuildQuestion(2003, true);
             EXPECT_EQ(lastLine(), "You are not a guildmaster.");
             // Purpose 2002 answers the invitation that OnInvite left waiting, and false turns it
             // down.
             gui.AnswerGuildQuestion(2002, false);
             EXPECT_EQ(lastLine(), "You have rejected the guild invitation.");
             // Nothing is selected for deletion: the friend list sends nothing, and 2005 is no purpose.
             gui.AnswerGuildQuestion(2004, true);
             // Neither 2004 without a selected friend nor the unknown 2005 may say anything, so
             // the rejection line must still be the newest one.
             gui.AnswerGuildQuestion(2005, true);
             EXPECT_EQ(lastLine(), "You have rejected the guild invitation.");
             windows.QuestDlgBox().Close();
         }},
        {"CGUIHost::RouteEnteredLine", "Enter posts the notice the guild master typed, not a chat line",
         [&] {
             CGuild& guild = *windows.WindowOf<CGuild>();
             CChatBox& chat = *windows.WindowOf<CChatBox>();
             CConsoleInput& line = *gui.GetConsoleInput();
             // The nickname has to equal the guild's master name set below, since being the master
             // is what allows the player to edit the notice.
             m_me->GetTAvatar()->SetNickname("Orla");
             std::vector<struct_Guild_Member> members(1);
             members[0].m_strName = "Orla";
             members[0].m_nOnline = 1;
             struct_Guild_Info info;
             info.m_strGuildName = "Oakhall";
             info.m_strMasterName = "Orla";
             guild.SetGuildInfo(members, info);
             guild.Open();
             // Chat input is switched on first so that the notice box visibly takes it away when
             // it gets the focus. The chat box and the notice use the same console input line.
             chat.SetChatInput(true);
             guild.InfoPage().StartNotice();
             guild.InfoPage().FocusNoticeBox();
             EXPECT_FALSE(chat.IsChatInput());
             EXPECT_EQ(line.GetMaxLength(), CGuild::kNoticeLineBytes);
             // The letters typed are the notice's, not the window keys'.
             EXPECT_TRUE(windows.HotKeyActions().IsTextInputActive());
             line.SetString("Meet at dawn");
             // The window is drawn once with the typed text in the input line and again after the
             // line is entered. The question with purpose 2001 is expected only after that second
             // draw.
             guild.OnDraw();
             const size_t chatLines = chat.Messages().size();
             // True means that the guild window took the line, so the chat box must not gain one.
             // Once the window is closed the same call returns false and the line is left for
             // someone else.
             EXPECT_TRUE(gui.RouteEnteredLine("Meet at dawn"));
             guild.OnDraw();
             EXPECT_EQ(windows.QuestDlgBox().GetPurpose(), 2001);
             EXPECT_EQ(chat.Messages().size(), chatLines);
             windows.QuestDlgBox().Close();
             guild.Close(false);
             EXPECT_FALSE(gui.RouteEnteredLine("after close"));
             EXPECT_FALSE(windows.HotKeyActions().IsTextInputActive());
         }},
        {"CGUIHost::MeasureText / TextWidth / LineHeight", "the text renderer's memory-bitmap font",
         [&] {
             TextSize padded, plain;
             GetDrawText().GetPaddedTextExtent("Orvik", padded);
             GetDrawText().GetTextExtent("Orvik", plain);
             // The two measuring calls differ on purpose: MeasureText answers with the padded
             // extent, while TextWidth answers with the plain width. Exchanging them would shift
             // whatever is laid out with them.
             const TextSize measured = gui.MeasureText("Orvik");
             EXPECT_EQ(std::make_pair(measured.cx, measured.cy), std::make_pair(padded.cx, padded.cy));
             EXPECT_EQ(gui.TextWidth("Orvik"), plain.cx);
             EXPECT_EQ(gui.LineHeight(), static_cast<int32_t>(GetDrawText().GetLineHeight()));
         }},
        {"COptionHost::SetOptionButtonPressed", "the tool bar's options button follows the window",
         [&] {
             auto* bar = dynamic_cast<CMainToolBar*>(&m_services.engine->GetMainGame().ToolBar());
             ASSERT_NE(bar, nullptr);
             // The button is never pressed here. Its state goes to 2 when the window opens and
             // back to 0 when it closes, so it has to be told by the window through the option
             // host.
             option.Show();
             EXPECT_EQ(bar->WindowButton(CMainToolBar::kOptionButton).m_nState, 2);
             option.Close();
             EXPECT_EQ(bar->WindowButton(CMainToolBar::kOptionButton).m_nState, 0);
         }},
        {"COptionHost::GetPvPFlag / ChangePPK", "the player-versus-player window holds and sends the flag",
         [&] {
             option.Show();
             // The change goes into the edited copy and reaches the other window only through
             // Apply. Afterwards the live block must agree with the flag that the
             // player-versus-player window holds.
             option.Edited().m_bPvP = 1;
             option.Apply();
             EXPECT_TRUE(m_services.engine->GetMainGame().WindowOf<CPlayerKill>()->GetPPK());
             EXPECT_EQ(option.LiveBlock().m_bPvP, 1);
         }},
        {"COptionHost::DisplayModes", "the display modes the client gathered at start-up",
         [&] {
             // The global list is replaced with two known modes, so the result does not depend on
             // the screen of the machine that runs the test.
             GetDisplayModeList() = {{800, 600, 32, 60}, {1360, 768, 32, 60}};
             const std::vector<platform::DisplayMode> modes = m_app->m_OptionHost.DisplayModes();
             ASSERT_EQ(modes.size(), 2u);
             EXPECT_EQ(modes[1].width, 1360);
         }},
        {"CGUIHost::LeaveWorldAfterDisconnect", "the party cleared, the world dropped, back to server select",
         [&] {
             CParty& party = *windows.WindowOf<CParty>();
             CPartyMember ara;
             ara.m_nID = 77;
             ara.m_strName = "Ara";
             // A member is added first because clearing an empty party would prove nothing.
             party.AddMember(ara);
             ASSERT_TRUE(party.IsInParty());
             gui.LeaveWorldAfterDisconnect();
             EXPECT_FALSE(party.IsInParty());
             EXPECT_EQ(GetGameClient().GetClientSession(), nullptr);
             EXPECT_EQ(GetApp().m_nWorldSwitch, 1);
             // The session that held the own avatar is gone, so the pointer is cleared rather than
             // left pointing at an entity that may no longer exist.
             m_me = nullptr;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.method) + ": " + row.does);
        row.check();
    }
}

// Each part the client globals wire into the application's window manager, as the window manager holds it:
// a part left out answers from a stand-in, or not at all.
TEST_F(HostWiringTest, TheCompositionRootWiresTheApplicationsPartsIntoItsWindowManager) {
    CSimpleEngine& engine = m_app->GameScreen();
    GUI_MainGame& windows = engine.GetMainGame();
    // The rows below are plain truth values worked out while the list is built, so the template
    // that the tribe row depends on has to be set before it.
    m_me->GetTAvatar()->SetAvatarTemplateID(1);
    struct Row {
        const char* part;
        bool wired;
    };
    // The rows compare addresses, so an equal but separate object would not pass. Where the
    // application or engine object is held through a base class, the cast makes both sides
    // pointers to the same base part.
    const std::vector<Row> rows = {
        {"the 2D overlay (the application's)", &GetOverlay2D() == static_cast<COverlay2D*>(m_app.get())},
        {"the options window", &windows.Window(WINDOW_OPTION) == &m_app->m_Option},
        {"the exit window", &windows.Window(WINDOW_EXIT) == &m_app->m_ExitWnd},
        {"the system message list", &windows.Window(WINDOW_INFOBOX) == &engine.m_InfoBox},
        {"the key state", windows.Keyboard().KeyState() == &m_app->m_KeyState},
        {"the cursor", windows.Cursor() == m_app->m_pMouse.get()},
        {"the question box", &windows.QuestDlgBox() == &engine.m_QuestDlgBox},
        {"the marquee hook", &windows.Hook(FrameHook::MarqueeNotice) == &engine.m_NoticeWnd},
        {"the hot-key actions", &windows.HotKeyActions() == &engine.m_HotKeys},
        {"the held item's data (the own tribe)", windows.Item().IsRianTribe()},
        {"the error box", &windows.ErrorBox() == &m_app->m_ErrorBox},
        {"the main tool bar", &windows.ToolBar() == static_cast<IToolBar*>(&engine.m_ToolBar)},
    };
    for (const Row& row : rows) EXPECT_TRUE(row.wired) << row.part;
}

// Each host slot holds the client globals' own host: an install left out would have a lower layer abort on
// first use, or ask a test's host the program never had.
TEST_F(HostWiringTest, TheApplicationLeavesTheSessionBeforeItGoesSoNoHostIsAskedWithoutIt) {
    // The hosts answer from the application; the globals outlive it, so the session's entities and the
    // account's avatars must be gone with it rather than with the globals.
    CGameClient& client = GetGameClient();
    // These fatal checks make sure there is something to lose; without them the null checks at the
    // end could pass in a world that was never entered.
    ASSERT_NE(client.GetClientSession(), nullptr);
    ASSERT_NE(client.GetMyAvatarEntity(), nullptr);
    ASSERT_TRUE(GetSessionHost().HasApp());
    // The composition goes first, as in the program.
    m_composition.reset();
    // The session host itself belongs to the globals and can still be asked. It must answer that
    // it has no application instead of reaching for one that is about to go.
    EXPECT_FALSE(GetSessionHost().HasApp());
    // Destroying the application has to take the session and the own avatar with it, while the
    // game client is still there to be asked. The fixture's entity pointers must not be used after
    // this.
    m_app.reset();
    EXPECT_EQ(client.GetClientSession(), nullptr);
    EXPECT_EQ(client.GetMyAvatarEntity(), nullptr);
}

// Installed() is compared with the address of the member inside the client globals, so a host of
// the right type that belongs to something else fails. One avatar host object fills six slots, one
// for each of its interfaces, and the comparison converts its address to the interface in
// question.
TEST_F(HostWiringTest, EveryHostSlotHoldsTheClientGlobalsOwnHost) {
    CClientGlobals& g = *m_globals;
    struct Row {
        const char* slot;
        bool installed;
    };
    const std::vector<Row> rows = {
        {"CSessionHost", CSingleObject<CSessionHost>::Installed() == &g.m_SessionHost},
        {"CCombatHost", CSingleObject<CCombatHost>::Installed() == &g.m_CombatHost},
        {"CGUIHost", CSingleObject<CGUIHost>::Installed() == &g.m_GuiHost},
        {"CMySMHost", CSingleObject<CMySMHost>::Installed() == &g.m_MySMHost},
        {"CPickingHost", CSingleObject<CPickingHost>::Installed() == &g.m_PickingHost},
        {"CPrivHost", CSingleObject<CPrivHost>::Installed() == &g.m_PrivHost},
        {"CChatHost", CSingleObject<CChatHost>::Installed() == &g.m_ChatHost},
        {"CEngineHost", CSingleObject<CEngineHost>::Installed() == &g.m_EngineHost},
        {"CLoadProgress", CSingleObject<CLoadProgress>::Installed() == &g.m_LoadProgress},
        {"CMapServices", CSingleObject<CMapServices>::Installed() == &g.m_MapServices},
        {"CCreatureHost", CSingleObject<CCreatureHost>::Installed() == &g.m_CreatureHost},
        {"CAvatarSessionHost", CSingleObject<CAvatarSessionHost>::Installed() == &g.m_AvatarHost},
        {"CAvatarCombatHost", CSingleObject<CAvatarCombatHost>::Installed() == &g.m_AvatarHost},
        {"CAvatarSceneHost", CSingleObject<CAvatarSceneHost>::Installed() == &g.m_AvatarHost},
        {"CAvatarPlateHost", CSingleObject<CAvatarPlateHost>::Installed() == &g.m_AvatarHost},
        {"CAvatarEquipmentHost", CSingleObject<CAvatarEquipmentHost>::Installed() == &g.m_AvatarHost},
        {"CAvatarSoundHost", CSingleObject<CAvatarSoundHost>::Installed() == &g.m_AvatarHost},
        {"CEffectHost", CSingleObject<fx::CEffectHost>::Installed() == &g.m_EffectHost},
        {"the effect system's host", &g.m_EffectSystem.GetHost() == &g.m_EffectHost},
        {"the effects' GL", CSingleObject<fx::CFxGL>::Installed() == &g.m_FxGL},
        {"the mouse record", CSingleObject<CMessage>::Installed() == &g.m_Message},
        {"CLoadHost", CSingleObject<CLoadHost>::Installed() == g.m_pLoadHost.get()},
        {"CAvatarSelectHost", CSingleObject<CAvatarSelectHost>::Installed() == g.m_pAvatarSelectHost.get()},
    };
    // EXPECT rather than ASSERT lets one run name every slot that is wrong.
    for (const Row& row : rows) EXPECT_TRUE(row.installed) << row.slot;
}

// The particle presets are the game data's store (EffectTemplate.ETF): a preset it holds spawns in any pool,
// which the picking's ground marks, the world items' markers and the hit and ki effects ask by id.
TEST_F(HostWiringTest, PoolsSpawnThePresetsOfTheGameDatasStore) {
    // This pool belongs to no part of the program and is never told about the store. The same call
    // fails before the preset is added and succeeds after it, so the store is consulted at the
    // time of spawning.
    fx::CParticle pool;
    pool.Init(2);
    EXPECT_FALSE(pool.SpawnPreset({}, 14, false)) << "the store holds no preset 14 yet";
    auto preset = std::make_unique<CEffectTemplate>();
    preset->m_nID = 14;
    GetGameData().m_EffectProp.Add(std::move(preset));
    EXPECT_TRUE(pool.SpawnPreset({}, 14, false));
}

// The three references are separate interfaces of the avatar host. The rows put a state into a
// real window, ask through the interface an avatar uses, and expect that state back; where an id
// matters, the wolf's id serves as the one that must be refused.
TEST_F(HostWiringTest, AvatarsAskTheWindowFamiliesForWhatTheirWindowsAnswer) {
    GUI_MainGame& windows = m_services.engine->GetMainGame();
    CAvatarCombatHost& combatHost = GetAvatarCombatHost();
    CAvatarPlateHost& plateHost = GetAvatarPlateHost();
    CAvatarEquipmentHost& equipmentHost = GetAvatarEquipmentHost();
    struct Row {
        const char* method;
        const char* does;
        std::function<void()> check;
    };
    const std::vector<Row> rows = {
        {"IsPartyMember", "the party window's member slots",
         [&] {
             CPartyMember other;
             other.m_nID = kOther;
             other.m_strName = "Other";
             windows.WindowOf<CParty>()->AddMember(other);
             EXPECT_TRUE(plateHost.IsPartyMember(kOther));
             EXPECT_FALSE(plateHost.IsPartyMember(kWolf));
         }},
        {"IsDuelOpponent", "the duel window's opponents",
         [&] {
             CPkInterface& duel = *windows.WindowOf<CPkInterface>();
             struct_PK_Member members;
             CPKMember other;
             other.m_nID = kOther;
             members.m_vecTeamB.push_back(other);
             // Being listed in the opposing team is not enough. The same id is refused after
             // OnPkMembers and accepted only after OnDuelStart, for which an empty list of
             // fighters will do.
             duel.OnPkMembers(members);
             EXPECT_FALSE(plateHost.IsDuelOpponent(kOther)) << "no duel runs yet";
             std::vector<CPKMemberData> fighters;
             duel.OnDuelStart(fighters);
             EXPECT_TRUE(plateHost.IsDuelOpponent(kOther));
             EXPECT_FALSE(plateHost.IsDuelOpponent(kWolf));
             duel.OnResult(3);
         }},
        {"SetLastPvpTime", "the player-versus-player flag's window keeps the time",
         [&] {
             // The hand-driven clock stands still between calls, so the time stored by the host
             // and the time read in the check are equal. With a running clock the two readings
             // would differ slightly. The scope object ends the replacement when the lambda
             // returns.
             testsupport::ManualClock clock;
             testsupport::ScopedClock clockScope(clock);
             clock.Advance(std::chrono::seconds(5));
             combatHost.SetLastPvpTime();
             EXPECT_DOUBLE_EQ(windows.WindowOf<CPlayerKill>()->GetLastPvpTime(), MonotonicSeconds());
         }},
        {"GetActiveWeaponItem / GetActiveWeaponKind", "the inventory window's active weapon",
         [&] {
             auto sword = std::make_unique<CItemTemplate>();
             sword->m_nItemID = 110001;
             // The kind in the template, the active weapon kind and the equip cell must all be 12.
             // The host reads the cell of the active kind, so a sword placed under another kind
             // would not be found.
             sword->m_nKind = 12;
             GetGameData().m_ItemProp.AddItemTemplate(110001, std::move(sword));
             CInventoryWindow& inventory = *windows.WindowOf<CInventoryWindow>();
             TItem worn;
             worn.SetItemID(110001);
             inventory.SetWeaponKind(12);
             ASSERT_TRUE(inventory.SetEquipCell(12, 110001, &worn));
             EXPECT_EQ(equipmentHost.GetActiveWeaponItem(), 110001);
             EXPECT_EQ(equipmentHost.GetActiveWeaponKind(), 12);
             // The cell was given the address of the local record worn, so it is emptied before
             // that record goes out of scope.
             inventory.ClearEquipCell(12);
             inventory.SetWeaponKind(11);
         }},
        {"GetChatName / IsGMNickname / GetHelperLevel", "names outside the privileged set stand as they are",
         [&] {
             EXPECT_FALSE(plateHost.IsGMNickname("Bram"));
             EXPECT_EQ(plateHost.GetChatName("Bram"), "Bram");
             EXPECT_EQ(plateHost.GetHelperLevel("Bram"), 0);
         }},
        {"GetBalloonTime", "the chat box's display times",
         [&] {
             EXPECT_EQ((std::vector<float>{plateHost.GetBalloonTime(ChatType::kNormal),
                                           plateHost.GetBalloonTime(ChatType::kShout),
                                           plateHost.GetBalloonTime(ChatType::kBigShout)}),
                       (std::vector<float>{10.0f, 15.0f, 20.0f}));
         }},
        {"ClearAttackStarted", "picking forgets the attack the own avatar was starting",
         [&] {
             // The flag is set by hand on the picking object and must be cleared through the
             // combat host, which shows that both reach the same object.
             GetPicking().m_bAttackStarted = 1;
             combatHost.ClearAttackStarted();
             EXPECT_EQ(GetPicking().m_bAttackStarted, 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("CAvatarHost::") + row.method + ": " + row.does);
        row.check();
    }
}

TEST_F(HostWiringTest, PickingAsksTheWindowFamiliesForRoomAndTheSkillInUse) {
    GUI_MainGame& windows = m_services.engine->GetMainGame();
    StandInLog log;
    CStandInFamilies standIns(log);
    CPickingHost& host = GetPickingHost();
    // The bag's own answers are its own tests'; here its family slot holds a stand-in.
    ICarryBox& bag = windows.Families().CarryBox();
    windows.Families().Install<WindowFamily::CarryBox>(&standIns.m_CarryBox);
    struct Row {
        const char* what;
        int32_t emptySpace, canStack, templateID;
        bool room;
        std::vector<std::string> logged;
    };
    // In both carry box columns -1 means none. The held item is returned first, then a free place
    // is sought, and stacking is asked about only if there is none: with a free place of 3 the log
    // ends after FindEmptySpace, and with -1 a third call follows, whose 1 or -1 decides the
    // result.
    const std::vector<Row> rows = {
        {"an item with a free place",
         3,
         -1,
         120034,
         true,
         {"CCarryBox::ReturnHeldItem", "CCarryBox::FindEmptySpace 120034"}},
        {"an item a stack takes",
         -1,
         1,
         120034,
         true,
         {"CCarryBox::ReturnHeldItem", "CCarryBox::FindEmptySpace 120034", "CCarryBox::CanStackItem 120034"}},
        {"an item the carry box has no room for",
         -1,
         -1,
         120034,
         false,
         {"CCarryBox::ReturnHeldItem", "CCarryBox::FindEmptySpace 120034", "CCarryBox::CanStackItem 120034"}},
        {"a skill with a page in the skill book", -1, -1, 1100001, true, {}},
        {"another class's skill: the shared page", -1, -1, 2100001, true, {}},
        {"a skill of weapon digit 0: no page", -1, -1, 1000001, false, {}},
    };
    // The skill book answers the pages for the own class.
    m_me->GetTAvatar()->SetAvatarTemplateID(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        standIns.m_CarryBox.m_nEmptySpace = row.emptySpace;
        standIns.m_CarryBox.m_nCanStack = row.canStack;
        // The log is emptied for each row, so the comparison covers only the calls that this one
        // question caused.
        log.clear();
        EXPECT_EQ(host.HasRoomFor(row.templateID), row.room);
        EXPECT_EQ(log, row.logged);
    }
    EXPECT_TRUE(host.IsBasicAttack()) << "no skill chosen counts as the basic attack";
    EXPECT_FALSE(host.HasUseSkillEntity());
    windows.Families().Install<WindowFamily::CarryBox>(&bag);
}

// Follows one purchase path through its windows, from the picking host to the NPC window, then to
// the store, and finally the clearing of a pending sale through another host.
TEST_F(HostWiringTest, TheStoreAnswersTheShopFamilyOpensFromTheNpcWindowAndItsFlagsClearThroughThePrivHost) {
    GUI_MainGame& windows = m_services.engine->GetMainGame();
    CStore* store = windows.WindowOf<CStore>();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(&windows.Families().Trade(), static_cast<ITrade*>(store));

    // A click on an NPC goes to the NPC service window, for an NPC that only sells too; ids outside the
    // window's range open nothing. The window's store service opens the store for the NPC served.
    for (auto [id, flags] : {std::pair<int16_t, int>{1201, 0x01}, {1, 0x01}}) {
        auto npc = std::make_unique<CNpcTemplate>();
        npc->m_nNpcID = id;
        npc->m_strName = "npc " + std::to_string(id);
        // Each bit of the flags becomes one service entry: 0x01 sets entry 0 and clears the
        // others.
        for (int bit = 0; bit < CNpcTemplate::kServiceFlags; ++bit)
            npc->m_bServices[bit] = (flags >> bit) & 1;
        ASSERT_TRUE(GetGameData().m_NPCProp.AddNpcTemplate(std::move(npc)));
    }
    CNpcInterface* npcWindow = windows.WindowOf<CNpcInterface>();
    ASSERT_NE(npcWindow, nullptr);
    GetPickingHost().OpenNpcService(1);
    EXPECT_FALSE(npcWindow->IsShow());
    EXPECT_FALSE(store->IsShow());
    GetPickingHost().OpenNpcService(1201);
    EXPECT_TRUE(npcWindow->IsShow());
    EXPECT_FALSE(store->IsShow());
    // Service 0 is the one that the flag 0x01 switched on. Running it closes the NPC window and
    // opens the store, which must have taken over the id of the NPC being served.
    npcWindow->RunService(0);
    EXPECT_FALSE(npcWindow->IsShow());
    EXPECT_TRUE(store->IsShow());
    EXPECT_EQ(store->GetActiveNpcID(), 1201);
    EXPECT_EQ(store->Trade().GetActiveNpcID(), 1201);

    // A sale in flight; the private-data reload clears it with the purchase flag.
    TSkill skill;
    skill.SetTempUUID(41);
    skill.SetSkillID(1100001);
    skill.SetSkillIndex(101);
    // The client receives a heap copy that this test never deletes, while the local skill is only
    // a pattern for it.
    ASSERT_TRUE(GetGameClient().AddSkillEntity(new TSkill(skill)));
    // The sale is made by the skill's index 101, not by its id or temporary id. It leaves a
    // request pending until something clears it, which is the state the next calls need.
    ASSERT_TRUE(store->Trade().SellSkill(101));
    EXPECT_TRUE(store->IsRequestPending());
    GetPrivHost().ClearStoreRequests();
    EXPECT_FALSE(store->IsRequestPending());
    store->CloseStore();
}

// Follows a private stand from the goods list, through opening and a sale, to the error that
// closes it. The session must count the player as vending only while the window is shown.
TEST_F(HostWiringTest, TheOwnStandKeepsTheEntrysGoodsAndAnswersTheSessionWhileShown) {
    GUI_MainGame& windows = m_services.engine->GetMainGame();
    CPrivateStore* stand = windows.WindowOf<CPrivateStore>();
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(&windows.Families().PrivateStore(), static_cast<IPrivateStore*>(stand));
    EXPECT_EQ(&windows.Families().PrivateStoreData(), static_cast<IPrivateStoreData*>(stand));
    stand->Create();  // the scene's set-up
    auto ring = std::make_unique<CItemTemplate>();
    ring->m_nItemID = 210001;
    ring->m_nSize = 1;
    ring->m_strName = "Ring";
    GetGameData().m_ItemProp.AddItemTemplate(210001, std::move(ring));

    // The entry's goods list lands in the stand's data and shows when it opens.
    TGoods goods;
    goods.SetTempUUID(71);
    goods.SetGoodsID(210001);
    // The index decides the place on the stand: 5002 shows up in cell 2.
    goods.SetGoodsIndex(5002);
    goods.SetPrice(90);
    std::vector<TGoods> list{goods};
    GetGameClient().SC_Load_Goods(list, 0);
    // The goods are in the data before the window has ever been opened, and that alone does not
    // yet count as vending.
    EXPECT_EQ(stand->Data().GetCount(), 1);
    EXPECT_FALSE(GetSessionHost().IsVending());
    windows.OpenWindow(WINDOW_PRIVATESTORE);
    ASSERT_TRUE(stand->IsShow());
    EXPECT_EQ(stand->StandBox().GetCellID(2), 210001);
    // While it is shown the session's equip path and picking hear that the player vends.
    EXPECT_TRUE(GetSessionHost().IsVending());

    // A sale answered through the session's handler reaches it and its shop state follows.
    struct_SC_SellOut_Goods sold{71, 4000, 0};
    // The record's first value, 71, is the temporary id given to the goods above. It is how the
    // sold entry is found, and its cell then reads 0.
    GetGameClient().SC_SellOut_Goods(sold);
    EXPECT_EQ(stand->StandBox().GetCellID(2), 0);
    EXPECT_FALSE(m_me->GetTAvatar()->GetShopState());
    // A stand error of the result report closes it.
    GetGameClient().ReportResult(82);
    EXPECT_FALSE(stand->IsShow());
    // Vending has now been false, true and false again, in step with the window, so the session
    // host must read the live window rather than remember an earlier answer.
    EXPECT_FALSE(GetSessionHost().IsVending());
}

TEST_F(HostWiringTest, TheSkillBookAndBarAnswerTheSessionTheToolkitAndTheHotKeys) {
    GUI_MainGame& windows = m_services.engine->GetMainGame();
    SkillInventory* book = windows.WindowOf<SkillInventory>();
    SkillPopList* bar = windows.WindowOf<SkillPopList>();
    ASSERT_NE(book, nullptr);
    ASSERT_NE(bar, nullptr);
    m_me->GetTAvatar()->SetAvatarTemplateID(1);
    // All entries start at zero, so the skill id found in element 12 further down must have been
    // written there by the calls in between.
    m_me->GetTAvatar()->SetAppearance(std::vector<int32_t>(12, 0));
    m_me->GetTPrivData()->SetUseWeaponIndex(11);
    TSkill skill;
    skill.SetTempUUID(31);
    skill.SetSkillID(1100001);
    skill.SetSkillIndex(101);
    ASSERT_TRUE(GetGameClient().AddSkillEntity(new TSkill(skill)));
    CSessionHost& session = GetSessionHost();

    // The game client's skill choice asks the book, not the old stand-in's page 5 for every skill.
    EXPECT_EQ(session.GetSkillPage(1200001), 1);
    // For the own class, 1, the page is the digit after the class less one: 1200001 gives 2 - 1 =
    // 1 and 1600001 gives 6 - 1 = 5. The id 2300001 belongs to another class and gets page 4
    // whatever its second digit is.
    EXPECT_EQ(session.GetSkillPage(1600001), 5);
    EXPECT_EQ(session.GetSkillPage(2300001), 4);
    EXPECT_EQ(session.PageToSelectIndex(2), 3);
    book->ResetItemList();
    // The argument is the skill's index, not its id. The book must then answer with both, and the
    // own avatar's appearance takes on the id.
    session.SetUseSkill(101);
    EXPECT_EQ(book->GetUseSkillIndex(), 101);
    EXPECT_EQ(book->GetUseSkillID(), 1100001);
    EXPECT_EQ(m_me->GetTAvatar()->GetAppearanceElement(12), 1100001);
    session.RebuildSkillPopList();
    // The client holds one skill, so the rebuilt list has one entry.
    EXPECT_EQ(bar->EntryCount(), 1);

    GetPrivHost().SetHiddenSkills(3);
    EXPECT_EQ(windows.HiddenItems(HiddenItemBox::SkillBook).HiddenItemCount(), 3);
    GetPrivHost().ClearSkillDropPending();
    EXPECT_FALSE(book->IsDropPending());

    // Q of the frame reaches the bar through the application's hot-key actions and is taken there.
    CKeyState* keys = windows.Keyboard().KeyState();
    ASSERT_NE(keys, nullptr);
    // A key press becomes visible as a message of the frame that NextFrame begins, so both calls
    // are needed before the hot key is handled.
    keys->OnKeyDown('Q');
    keys->NextFrame();
    // The first call uses up the key message, so a second call within the same frame finds nothing
    // and returns false. Without that, one press could act twice.
    EXPECT_TRUE(windows.HotKeyActions().ProcessSkillPopListKey());
    EXPECT_FALSE(keys->IsKeyMessage('Q'));
    EXPECT_FALSE(windows.HotKeyActions().ProcessSkillPopListKey());
    // The held-item holder's skill tooltip is the book's.
    EXPECT_EQ(windows.Item().SkillReport(), &book->Report());
}

TEST_F(HostWiringTest, TheCharacterPageAnswersTheMaximaAndRecoversOnTheFramesStep) {
    GUI_MainGame& windows = m_services.engine->GetMainGame();
    CAvatarInfoWnd* info = windows.WindowOf<CAvatarInfoWnd>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(&windows.Families().AvatarInfo(), static_cast<IAvatarInfoWnd*>(info));
    TPrivData& own = *m_me->GetTPrivData();
    // The parameters and the level come before the three maxima, which are worked out from what is
    // set at that moment. The fatal check afterwards matters because a maximum of zero would let
    // the recovery check pass with nothing recovered.
    own.UpdateParamByRing(0, 0, 0, 1, 1);
    own.SetLevel(10);
    own.UpdateMaxHP(1);
    own.UpdateMaxMP(1);
    own.UpdateMaxSP(1);
    ASSERT_GT(own.GetMaxSP(), 0);
    // The duel penalty's maxima come from the page, which reads the own avatar of the moment.
    EXPECT_FLOAT_EQ(GetCombatHost().GetMaxHP(own), info->GetMaxHP());
    EXPECT_FLOAT_EQ(GetCombatHost().GetMaxSP(own), static_cast<float>(own.GetMaxSP()));
    // The record passed in is an empty stranger's, yet the answer must be the own maximum. This
    // shows that the page ignores the argument and reads the own avatar.
    TPrivData stranger;
    EXPECT_FLOAT_EQ(GetCombatHost().GetMaxMP(stranger), static_cast<float>(own.GetMaxMP()));

    // The recovery hook of the interface frame is the page's, on the frame clock's step.
    m_me->GetActionState().Start(101001);
    // Health and mana points start full and only SP starts at zero, so the SP value alone shows
    // the recovery.
    own.SetHP(static_cast<float>(own.GetMaxHP()));
    own.SetMP(static_cast<float>(own.GetMaxMP()));
    own.SetSP(0);
    // A thirtieth of the maximum returns for each unit of frame time, so a step of 3 gives 3 / 30,
    // a tenth of the maximum.
    GetFrame().m_fFrameStep = 3.0f;
    windows.Hook(FrameHook::Recovery).RunFrameHook();
    EXPECT_FLOAT_EQ(own.GetSP(), static_cast<float>(own.GetMaxSP()) / 30.0f * 3.0f);
}

// The windows are opened and closed through the window manager or directly, never through their
// buttons. A button that follows must therefore have been informed by the window or look at it.
TEST_F(HostWiringTest, TheToolBarIsTheManagersAndItsWindowButtonsFollowTheirWindows) {
    GUI_MainGame& windows = m_services.engine->GetMainGame();
    auto* bar = dynamic_cast<CMainToolBar*>(&windows.ToolBar());
    ASSERT_NE(bar, nullptr);
    windows.OpenWindow(WINDOW_EXIT);
    ASSERT_TRUE(windows.IsShown(WINDOW_EXIT));
    EXPECT_EQ(bar->WindowButton(CMainToolBar::kMenuButton).m_nState, 2);
    windows.Window(WINDOW_EXIT).Close(false);
    EXPECT_EQ(bar->WindowButton(CMainToolBar::kMenuButton).m_nState, 0);
    // The chat button follows the chat box.
    CChatBox& chat = m_services.engine->GetChatBox();
    // The chat box is closed first so that both looks are seen as results of a change, whichever
    // state it began in.
    chat.Close(false);
    EXPECT_EQ(bar->WindowButtonLook(CMainToolBar::kChatButton, -1, -1), CLogInButton::kNormal);
    chat.Open();
    EXPECT_EQ(bar->WindowButtonLook(CMainToolBar::kChatButton, -1, -1), CLogInButton::kPressed);
    // So does the minimap's.
    windows.OpenWindow(WINDOW_MAPINFO);
    ASSERT_TRUE(windows.IsShown(WINDOW_MAPINFO));
    EXPECT_EQ(bar->WindowButtonLook(CMainToolBar::kMapButton, -1, -1), CLogInButton::kPressed);
    windows.Window(WINDOW_MAPINFO).Close(false);
    EXPECT_EQ(bar->WindowButtonLook(CMainToolBar::kMapButton, -1, -1), CLogInButton::kNormal);
    // The character button follows the character window, opened as its hot key opens it.
    windows.OpenWindow(WINDOW_AVATARINFO);
    ASSERT_TRUE(windows.IsShown(WINDOW_AVATARINFO));
    EXPECT_EQ(bar->WindowButtonLook(CMainToolBar::kAvatarButton, -1, -1), CLogInButton::kPressed);
    windows.Window(WINDOW_AVATARINFO).Close(false);
    EXPECT_EQ(bar->WindowButtonLook(CMainToolBar::kAvatarButton, -1, -1), CLogInButton::kNormal);
    // The quest button follows the quest window, and blinks while the quests handed to it hold a reward.
    const auto quest = [&] { return bar->WindowButtonLook(CMainToolBar::kQuestButton, -1, -1); };
    windows.OpenWindow(WINDOW_QUEST);
    ASSERT_TRUE(windows.IsShown(WINDOW_QUEST));
    EXPECT_EQ(quest(), CLogInButton::kPressed);
    windows.Window(WINDOW_QUEST).Close(false);
    EXPECT_EQ(quest(), CLogInButton::kNormal);
    CQuestWnd* quests = windows.WindowOf<CQuestWnd>();
    ASSERT_NE(quests, nullptr);
    QuestTextEntry done;
    done.name = "Q01";
    done.done = true;
    // A finished quest is what makes the button blink. The window stays closed from here on, so a
    // pressed look can come only from the blink and not from an open window.
    quests->SetQuests(0, {done});
    // The first step of 0.6 switches the button to pressed, and the second, 1.2 in all, switches
    // it back.
    bar->AdvanceQuestBlink(0.6f);
    EXPECT_EQ(quest(), CLogInButton::kPressed);
    bar->AdvanceQuestBlink(0.6f);
    EXPECT_EQ(quest(), CLogInButton::kNormal);
}

/// A monster's looping sound through the whole program: started through the creature host as a monster starts
/// it, kept by the in-game frames' periodic check while the monster holds it.
class MonsterLoopTest : public HostWiringTest {
protected:
    void SetUp() override {
        HostWiringTest::SetUp();
        // The checks are repeated at this level because a return from the base SetUp does not end
        // this function.
        if (IsSkipped() || HasFatalFailure()) return;
        auto device = fx::AudioDevice::OpenLoopback(44100);
        ASSERT_NE(device, nullptr) << "OpenAL Soft loopback rendering is required";
        // The plain pointer is taken before ownership moves to the sound admin, since the unique
        // pointer is empty afterwards. It stays usable for as long as the sound admin keeps the
        // device.
        m_device = device.get();
        GetGameData().GetSoundAdmin().UseDevice(std::move(device));
        const auto tone = m_folders->WorkDir() / "growl.wav";
        // At 44100 samples a second 4410 samples last a tenth of a second, so the sound can still
        // be playing much later only if it loops.
        const std::string wav = fixtures::EncodeWav(fixtures::TonePcm(4410, 1, 44100));
        FILE* f = std::fopen(tone.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(wav.data(), 1, wav.size(), f);
        // Closing writes out what is still buffered, so this has to happen before LoadWave reads
        // the file.
        std::fclose(f);
        ASSERT_TRUE(Sound().LoadWave(0, tone.string()));
        m_app->m_bWave = 1;
    }
    fx::cal_sound& Sound() { return GetGameData().GetSoundAdmin().GetEffectSound(); }

    fx::AudioDevice* m_device = nullptr;
};

TEST_F(MonsterLoopTest, AMonstersLoopPlaysOnThroughTenSecondsOfFrames) {
    // Frames place the listener at the own avatar first, as they do in game.
    Step();
    CCreatureHost& creatures = GetCreatureHost();
    ASSERT_TRUE(creatures.IsAudible(1100, 0, -1100)) << "the monster stands within hearing";
    // The slot is stored in the monster because the periodic check decides by it whether the loop
    // is still wanted. A slot kept only in a local variable would look abandoned and be freed.
    m_wolf->m_nSoundSlot = creatures.AddMonsterSound(m_wolf, 0, 1100, 0, -1100);
    const int slot = m_wolf->m_nSoundSlot;
    ASSERT_GE(slot, 0);
    // Room for 441 stereo samples, two floats each, which is a hundredth of a second of sound.
    std::vector<float> mix(2 * 441);
    for (int frame = 0; frame < 100; ++frame) {
        // One hundred steps of 0.1 make ten seconds of game time. The device renders 441 samples
        // in each, 44100 in all, which is one second of sound and ten times the length of the
        // tone.
        Step(0.1);
        m_device->Render(mix.data(), 441);
    }
    EXPECT_EQ(m_wolf->m_nSoundSlot, slot) << "the monster keeps its slot";
    ASSERT_FALSE(Sound().IsSlotFree(slot)) << "the periodic check keeps a loop its monster holds";
    ALint state = 0;
    // The slot being in use is not enough: the source itself must report that it is playing, which
    // a tone that ran out after one pass would not.
    alGetSourcei(Sound().GetSource(slot), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);

    // A loop no monster holds any more goes at the next check.
    m_wolf->m_nSoundSlot = -1;
    // The monster has given up its slot, so the first check that falls within these two seconds
    // must free it.
    Step(2.0);
    EXPECT_TRUE(Sound().IsSlotFree(slot));
}

}  // namespace hostwiring

namespace hostwiring {

/// The scene drawn in a window over a flat green map with the own avatar in its middle.
class HostWiringSceneTest : public AppTest {
protected:
    // Returns null if any part of the set-up fails, so callers must check the result before
    // drawing. On success the map belongs to the world, not to the caller.
    CMapTileProp* EnterGreenWorld(const std::vector<fixtures::MapEffectSpec>& effects) {
        CAvatarEntity* me = EnterPlayingWorld(1);
        if (!me || !HasCurrentMap()) return nullptr;
        CMapTileProp& map = GetCurrentMap();
        fixtures::MapSpec spec;
        // The tile list must hold n x m entries, here 20 x 20 = 400. With cells of 100 the map is
        // 2000 units on a side, which puts (1000, -1000) in its middle.
        spec.n = spec.m = 20;
        spec.cell = 100;
        spec.tiles.resize(400, fixtures::MapTileSpec{.colour = {0.2f, 0.8f, 0.2f}});
        spec.effects = effects;
        if (!map.LoadMapBytes(fixtures::WriteMap(spec).Data())) return nullptr;
        // The terrain is built from the loaded tiles, so this follows LoadMapBytes. An empty
        // texture is then registered as texture 0, which leaves the ground to show its tile
        // colour.
        map.BuildTerrain();
        map.RegisterMapTexture("plain", 0, std::make_unique<CTexture>());
        me->SetAvtPos(1000.0f, 0.0f, -1000.0f);
        return &map;
    }
};

TEST_F(HostWiringSceneTest, AMapTileEffectDrawsTheEffectTextureItNames) {
    // A red picture in the effect texture folder, named by the map's effect record without its extension.
    const uint8_t red[4] = {255, 0, 0, 255};
    const std::string shd =
        fixtures::WriteShd("SHD01", {fixtures::EncodePng(fixtures::RawImage::Solid(8, 8, 4, red))});
    std::filesystem::create_directories(m_folders->WorkDir() / "EffectTex");
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before anything tries to read it.
    std::ofstream(m_folders->WorkDir() / "EffectTex" / "spark.shd", std::ios::binary) << shd;
    // The folder and the picture were created while the program was already running, so listings
    // gathered earlier would not contain them and the texture would not be found.
    platform::paths::InvalidateListings();

    fixtures::MapEffectSpec spark;
    spark.x = 1000.0f, spark.y = 60.0f, spark.z = -1000.0f;
    spark.size1 = spark.size2 = 200.0f;
    spark.texture = "spark";
    CMapTileProp* map = EnterGreenWorld({spark});
    ASSERT_NE(map, nullptr);
    // The count is checked fatally because the next line takes the first element. The effect must
    // be filed under the tile it stands on.
    ASSERT_EQ(map->EffectsOn(engine::GetTileIndexAt(1000.0f, -1000.0f)).size(), 1u);
    const fx::CEffectObj& effect = *map->EffectsOn(engine::GetTileIndexAt(1000.0f, -1000.0f))[0];
    ASSERT_NE(effect.m_pTexture, nullptr);
    EXPECT_GT(effect.m_pTexture->GetFrameCount(), 0) << "the picture was loaded";

    // Background, ground and effect are blue, green and red, so the colour of one pixel tells
    // which of them is on top.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Naming the class calls its own DrawWorld even if the engine object is of a derived type that
    // overrides it.
    m_services.engine->CSimpleEngine::DrawWorld();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int x = 0, y = 0;
    // The projection uses the matrices that the frame left behind, so it has to come after the
    // drawing.
    ASSERT_TRUE(glreadback::Project(1000.0f, 60.0f, -1000.0f, x, y));
    const auto px = glreadback::Pixel(x, y);
    // The plain ground would read about 51 red and 204 green, from 0.2 and 0.8 of 255, and the
    // background has no red at all. Both fail these limits, so only the red picture passes.
    EXPECT_GT(px[0], 150) << "the red picture covers the ground";
    EXPECT_LT(px[1], 100);
}

TEST_F(HostWiringSceneTest, AnOccludingObjectFadesAlongTheSceneEnginesCameraLine) {
    ASSERT_NE(EnterGreenWorld({}), nullptr);
    CSimpleEngine& engine = *m_services.engine;
    engine.PlaceCamera();
    // A tall thin block halfway along the camera line.
    const OPENGLVECTOR3 mid{(engine.m_vEye.x + engine.m_vLookAt.x) / 2, 0.0f,
                            (engine.m_vEye.z + engine.m_vLookAt.z) / 2};
    engine::CFixObj block;
    // The block is 80 wide and 10000 high. Being so tall it cuts the camera line whatever the
    // line's height at the midpoint, so only its ground position matters.
    block.m_vBoxMin = {-40.0f, -5000.0f, -40.0f};
    block.m_vBoxMax = {40.0f, 5000.0f, 40.0f};
    CObject object;
    object.m_fX = mid.x, object.m_fY = mid.y, object.m_fZ = mid.z;
    // The object fades by the frame step: from 1 it falls to 1 - 0.125 = 0.875, and once the view
    // is free one more step brings it back to 1. The value 0.125 has an exact binary form, so no
    // rounding enters.
    GetFrame().m_fFrameStep = 0.125f;

    RenderBlended(block, object);
    EXPECT_FLOAT_EQ(object.m_fAlpha, 0.875f) << "the block stands between the eye and the avatar";
    // The player turns the camera a quarter round: the eye now looks past the block.
    engine.m_fCameraYaw += 90.0f;
    // The new yaw has no effect on the eye point until the camera is placed again. The block stays
    // at the old midpoint and so no longer stands between the eye and the avatar.
    engine.PlaceCamera();
    RenderBlended(block, object);
    EXPECT_FLOAT_EQ(object.m_fAlpha, 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace hostwiring
