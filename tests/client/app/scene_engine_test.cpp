#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/engine/frame.h"
#include "client/fx/event_system.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/windows/character/cash_portal.h"
#include "client/windows/character/quick_slot.h"
#include "client/windows/character/ui_item_buff_wnd.h"
#include "client/windows/community/chat_box.h"
#include "client/windows/community/name_change_wnd.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/bater.h"
#include "client/windows/items/unstack_item_box.h"
#include "client/windows/window_list.h"
#include "client/world/ani_template.h"
#include "client/world/avatar_entity.h"
#include "client/world/creature_draw.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "client/world/picking.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/support/checked_access.h"
#include "tools/fixtures/state_editor_writer.h"

namespace {

using namespace clienttest;

/// A bare window that logs the presses and clicks reaching it, registered under an id no window uses, so
/// the routing tests need no window of the game to stay unbuilt.
class ProbeWindow : public CGameWindow {
public:
    static constexpr int32_t kID = 33;
    static constexpr WindowRecord kWindowRecord{.id = kID, .passes = gui_passes::All};

    explicit ProbeWindow(GUI_MainGame& main) : m_Main(main) { m_Main.Register(*this); }
    ~ProbeWindow() override {
        if (m_bShow) m_Main.MenuProc().RemoveMenu(kID);
        m_Main.Unregister(kID);
    }
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;

    void SetRect(int32_t x, int32_t y, int32_t w, int32_t h) { m_nX = x, m_nY = y, m_nW = w, m_nH = h; }
    bool IsShow() override { return m_bShow; }
    void Open() override {
        m_bShow = true;
        m_Main.MenuProc().PushMenu(kID);
    }
    bool Close(bool) override {
        m_bShow = false;
        m_Main.MenuProc().RemoveMenu(kID);
        return true;
    }
    void OnDraw() override {}
    bool HitTest(int32_t x, int32_t y) override {
        return m_bShow && x >= m_nX && x < m_nX + m_nW && y >= m_nY && y < m_nY + m_nH;
    }
    bool OnLButtonDown(int32_t x, int32_t y) override {
        Record("press", x, y);
        return m_bTakesPress && HitTest(x, y);
    }
    void OnLButtonUp(int32_t x, int32_t y) override { Record("click", x, y); }

    bool m_bTakesPress = false;
    /// "33 press x,y" and "33 click x,y", in order.
    std::vector<std::string> m_Log;

private:
    void Record(const char* op, int32_t x, int32_t y) {
        m_Log.push_back(std::to_string(kID) + " " + op + " " + std::to_string(x) + "," + std::to_string(y));
    }

    GUI_MainGame& m_Main;
    bool m_bShow = false;
    int32_t m_nX = 0, m_nY = 0, m_nW = 0, m_nH = 0;
};

class SceneEngineTest : public AppTest {
protected:
    // The window manager's routing is followed through its logs, not through the screen.
    SceneEngineTest() : AppTest(Display::kNone) {}

    /// The playing state on an empty world 1 with a session and the own avatar standing.
    CAvatarEntity* EnterPlay() { return EnterPlayingWorld(1); }

    static bool Has(const std::vector<std::string>& log, const std::string& line) {
        return std::find(log.begin(), log.end(), line) != log.end();
    }
};

TEST_F(SceneEngineTest, AClickOnAWindowReachesTheWindowAndOneBesideItTheWorld) {
    EnterPlay();
    CountingEngine& engine = *m_services.engine;
    GUI_MainGame& main = engine.GetMainGame();
    ProbeWindow window(main);
    window.SetRect(100, 100, 200, 150);
    window.m_bTakesPress = true;
    main.OpenWindow(ProbeWindow::kID);
    ASSERT_TRUE(main.IsShown(ProbeWindow::kID));
    // The application's host answers for the manager the scene engine holds.
    EXPECT_TRUE(GetGUIHost().IsWindowShown(ProbeWindow::kID));

    struct Case {
        int x, y;
        bool onWindow;
    } cases[] = {{150, 160, true}, {299, 249, true}, {600, 500, false}, {99, 160, false}};
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        window.m_Log.clear();
        engine.worldClicks.clear();
        PointAt(c.x, c.y);
        platform::SynthesizeMouseButton(1, true, c.x, c.y);
        Pump();
        EXPECT_EQ(engine.m_bWorldLPress, 1) << at << ": the record raised the world press";
        Step();
        platform::SynthesizeMouseButton(1, false, c.x, c.y);
        Pump();
        Step();
        if (c.onWindow) {
            EXPECT_TRUE(Has(window.m_Log, std::to_string(ProbeWindow::kID) + " press " + at)) << at;
            EXPECT_TRUE(engine.worldClicks.empty()) << at << ": " << engine.worldClicks.front();
            EXPECT_EQ(engine.m_bWorldLPress, 0) << at << ": the window took the press from the world";
        } else {
            EXPECT_FALSE(Has(window.m_Log, std::to_string(ProbeWindow::kID) + " press " + at)) << at;
            EXPECT_EQ(engine.worldClicks, std::vector<std::string>{"left " + at}) << at;
        }
    }
}

// A right click into the world first closes the windows whose registration says so: the barter window
// before a barter runs (keeping the click when it will not close) and the skill pop-up list.
TEST_F(SceneEngineTest, ARightClickIntoTheWorldClosesTheWindowsRegisteredToClose) {
    EnterPlay();
    CountingEngine& engine = *m_services.engine;
    GUI_MainGame& main = engine.GetMainGame();
    auto rightClick = [&] {
        engine.worldClicks.clear();
        PointAt(600, 500);
        platform::SynthesizeMouseButton(3, true, 600, 500);
        Pump();
        Step();
        platform::SynthesizeMouseButton(3, false, 600, 500);
        Pump();
        Step();
        return engine.worldClicks;
    };
    // The skill bar's own rule (closed, after its first ten drawn frames) is the window manager tests'; this
    // frame draws no windows, so only the barter window's rule is followed here.
    // A running barter keeps its window whatever the click.
    Cbater& barter = *main.WindowOf<Cbater>();
    barter.OnResponseBarter(31, 1);
    ASSERT_TRUE(main.IsShown(WINDOW_BARTER));
    EXPECT_EQ(rightClick(), std::vector<std::string>{"right 600,500"});
    EXPECT_TRUE(main.IsShown(WINDOW_BARTER));
    barter.ShowBarterResult(31, 0);
    ASSERT_FALSE(main.IsShown(WINDOW_BARTER));
    // One shown before the barter runs closes, and the world has the click.
    main.OpenWindow(WINDOW_BARTER);
    ASSERT_TRUE(main.IsShown(WINDOW_BARTER));
    EXPECT_EQ(rightClick(), std::vector<std::string>{"right 600,500"});
    EXPECT_FALSE(main.IsShown(WINDOW_BARTER));
}

// The mouse pass runs the click dispatcher every frame, pressed or not: a target picked by an earlier click
// is picked again, and one that has left the world is dropped without any new click.
TEST_F(SceneEngineTest, TheClickDispatcherRunsEveryFrameWithoutAPress) {
    CAvatarEntity* me = EnterPlay();
    ASSERT_NE(me, nullptr);
    CPicking& picking = GetPicking();
    picking.m_nClickTargetKind = 1;
    picking.m_nClickTargetID = 5999;  // no such monster in the session
    picking.m_nClickMode = 1;
    me->GetConceptState().m_nState = 2000;
    g_bLButtonDown = g_bRButtonDown = 0;
    m_services.engine->CSimpleEngine::ProcessClick();
    EXPECT_EQ(picking.m_nClickTargetID, -1);
    EXPECT_EQ(me->GetConceptState().m_nState, 1000);
}

TEST_F(SceneEngineTest, TheManagerWorksWithTheApplicationsKeysCursorQuestionBoxAndHosts) {
    EnterPlay();
    CSimpleEngine& engine = *m_services.engine;
    GUI_MainGame& main = engine.GetMainGame();
    EXPECT_EQ(main.Keyboard().KeyState(), &m_app->m_KeyState);
    EXPECT_EQ(main.Cursor(), m_app->m_pMouse.get());
    EXPECT_EQ(&main.QuestDlgBox(), &engine.GetQuestDlgBox());

    constexpr int kUnboundKey = 0x87;  // F24, which no hot key reads
    // The scene start builds the windows, and the interface pass advances the application's key tables.
    engine.CSimpleEngine::StartScene();
    EXPECT_TRUE(main.IsShown(WINDOW_CHATBOX));
    m_app->m_KeyState.OnKeyDown(kUnboundKey);
    ASSERT_EQ(m_app->m_KeyState.KeyMsgNext()[kUnboundKey], 1);
    engine.CSimpleEngine::RenderWorld();
    EXPECT_TRUE(m_app->m_KeyState.IsKeyMessage(kUnboundKey));
    EXPECT_EQ(m_app->m_KeyState.KeyMsgNext()[kUnboundKey], 0);

    CGUIHost& host = GetGUIHost();
    host.PushMenu(WINDOW_AVATARRELATION);
    EXPECT_EQ(testsupport::Last(main.MenuProc().Order()), WINDOW_AVATARRELATION);
    host.PopMenu(WINDOW_AVATARRELATION);
    const auto& order = main.MenuProc().Order();
    EXPECT_EQ(std::count(order.begin(), order.end(), WINDOW_AVATARRELATION), 0);

    CNameChangeWnd& names = *main.WindowOf<CNameChangeWnd>();
    EXPECT_FALSE(host.RouteEnteredLine("Aldric")) << "no window waits for a line";
    // The name box has the keyboard: Enter confirms its name, here one too short to be sent.
    names.Open();
    EXPECT_TRUE(host.RouteEnteredLine("Ald"));
    EXPECT_FALSE(names.WaitsForLine());
    names.Close(false);

    // A press on the chat box keeps its input; one elsewhere ends it.
    CChatBox& chat = *main.WindowOf<CChatBox>();
    chat.UpdateLayout(true);
    chat.Open();
    for (const bool onChat : {true, false}) {
        chat.SetChatInput(true);
        const int y = onChat ? chat.Bottom() - 5 : 300;
        PointAt(100, y);
        platform::SynthesizeMouseButton(1, true, 100, y);
        Pump();
        platform::SynthesizeMouseButton(1, false, 100, y);
        Pump();
        EXPECT_EQ(chat.IsChatInput(), onChat) << y;
    }
}

TEST_F(SceneEngineTest, AvatarsTheirMachineMarkedLeaveAfterTheWalkAndNothingKeepsTargetingThem) {
    CAvatarEntity* me = EnterPlay();
    CClientSession* session = GetGameClient().GetClientSession();
    ASSERT_NE(session, nullptr);
    auto addAvatar = [&](uint32_t id) {
        auto* a = new CAvatarEntity();
        auto* r = new TAvatar();
        r->SetID(id);
        a->SetTAvatar(r);
        session->AddAvatarEntity(a);
        return a;
    };
    CAvatarEntity* leaving = addAvatar(21);
    addAvatar(22);
    CAvatarEntity* staying = addAvatar(23);
    auto* monster = new CMonsterEntity();
    auto* record = new TMonster();
    record->SetID(5001);
    monster->SetTMonster(record);
    monster->SetTargetAvatarID(21);
    session->AddMonEntity(monster);
    me->SetTargetID(21);
    // The machine of the avatar in the middle marks it once it has lain dead long enough.
    for (CAvatarEntity* dead : {leaving, session->FindAvatarEntity(22)}) {
        dead->GetActionState().m_nState = 106003;
        dead->GetMotionState().m_nState = 6006;
    }

    m_services.engine->UpdateStateMachines();
    EXPECT_EQ(session->FindAvatarEntity(21), nullptr);
    EXPECT_EQ(session->FindAvatarEntity(22), nullptr);
    EXPECT_EQ(session->FindAvatarEntity(23), staying);
    EXPECT_EQ(monster->GetTargetAvatarID(), -1);
    EXPECT_EQ(me->GetTargetID(), -1);
    // The own machine ran too: its idle request became the entered idle with a played motion.
    EXPECT_EQ(me->GetActionState().m_nState, 101001);
}

TEST_F(SceneEngineTest, TheCameraStandsBehindAndAboveTheOwnAvatarTurnedByTheYaw) {
    CAvatarEntity* me = EnterPlay();
    CountingEngine& engine = *m_services.engine;
    EXPECT_NEAR(engine.m_fCameraHeight, std::pow(460.0f, 1.15f), 0.01f);
    struct Row {
        float x, y, z, yaw, dist;
        float eyeX, eyeZ;
    };
    // The base yaw of -45 degrees puts the eye to the south-west of the avatar with no player yaw.
    const float h = 960.0f * std::sqrt(0.5f);
    const Row rows[] = {
        {1000, 20, -2000, 0, 960, 1000 - h, -2000 + h},
        {1000, 20, -2000, 45, 960, 1000, -2000 + 960},
        {0, 0, 0, 135, 680, 680, 0},
        {500, 5, -500, -45, 1400, 500 - 1400, -500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "yaw " << r.yaw << " distance " << r.dist);
        me->SetAvtPos(r.x, r.y, r.z);
        engine.m_fCameraYaw = r.yaw;
        engine.m_fCameraDist = r.dist;
        engine.m_fCameraHeight = std::pow(r.dist - 500.0f, 1.15f);
        engine.PlaceCamera();
        EXPECT_NEAR(engine.m_vEye.x, r.eyeX, 0.05f);
        EXPECT_NEAR(engine.m_vEye.z, r.eyeZ, 0.05f);
        EXPECT_NEAR(engine.m_vEye.y, r.y + 50.0f + engine.m_fCameraHeight, 0.01f);
        EXPECT_FLOAT_EQ(engine.m_vLookAt.x, r.x);
        EXPECT_FLOAT_EQ(engine.m_vLookAt.y, r.y + 50.0f);
        EXPECT_FLOAT_EQ(engine.m_vLookAt.z, r.z);
    }
    me->SetAvtPos(7, 8, 9);
    engine.SnapCameraTarget();
    EXPECT_FLOAT_EQ(engine.m_vLookAt.y, 8.0f);
}

/// The animation steps of the frame: avatar clocks by their templates, monsters' HP and motion.
class SceneAnimationTest : public SceneEngineTest {
protected:
    static constexpr float kStep = 0.1f;
    static constexpr int16_t kClass = 1;
    static constexpr int32_t kWeapon = 1;
    static constexpr int32_t kSword = 10001;
    static constexpr int32_t kSkill = 1100001;

    /// The own avatar of class 1 with weapon index 1; animation templates of rate 20 for the walk and the
    /// first two attacks, attack animations of 10 frames, a class attack time of 0.5, a sword of 0.3 and a
    /// skill of 0.2.
    CAvatarEntity* EnterWithTemplates() {
        CAvatarEntity* me = EnterPlay();
        CGameData& data = GetGameData();
        GetFrame().m_fFrameStep = kStep;
        auto avatarClass = std::make_unique<CAvtTemplate>();
        avatarClass->m_fAttackSpeed = 0.5f;
        data.m_AvatarTemplates.AddAvatarTemplate(kClass, std::move(avatarClass));
        auto sword = std::make_unique<CItemTemplate>();
        sword->m_nItemID = kSword;
        sword->m_nKind = 1;
        sword->m_fAttackSpeed = 0.3f;
        data.m_ItemProp.AddItemTemplate(kSword, std::move(sword));
        auto skill = std::make_unique<CSkillTemplate>();
        skill->m_fAttackSpeed = 0.2f;
        data.m_SkillProp.AddSkillTemplate(kSkill, std::move(skill));
        for (const int32_t code : {2001, 2003, 3001, 3002}) {
            auto t = std::make_unique<CAniTemplate>();
            t->m_nID = MakeAniKey(kWeapon, kClass, code);
            t->m_fAniRate = 20.0f;
            data.m_AniTemplates.Add(std::move(t));
            if (code >= 3001) {
                auto ani = std::make_unique<CAni>();
                ani->m_nFrameCount = 10;
                data.m_AvatarResource.m_Animations[MakeAniKey(kWeapon, kClass, code)] = std::move(ani);
            }
        }
        Dress(*me);
        auto* priv = me->GetTPrivData();
        priv->SetUseWeaponIndex(kWeapon);
        return me;
    }
    static void Dress(CAvatarEntity& avatar) {
        TAvatar& record = *avatar.GetTAvatar();
        record.SetAvatarTemplateID(kClass);
        record.SetAppearance(std::vector<int32_t>(13, 0));
        record.SetAppearanceElement(11, kSword);
        record.SetAppearanceElement(12, kSkill);
    }
};

TEST_F(SceneAnimationTest, TheOwnAvatarsWalkAndRunSpeedsFollowItsDexterity) {
    CAvatarEntity* me = EnterWithTemplates();
    struct Case {
        float dexterity, walk, run;
    } const cases[] = {
        {0.0f, 200.0f, 350.0f},  {-4.0f, 200.0f, 350.0f},  {1.0f, 215.0f, 365.0f},  {10.0f, 215.0f, 365.0f},
        {10.9f, 215.0f, 365.0f}, {11.0f, 230.0f, 380.0f},  {45.0f, 275.0f, 425.0f}, {80.0f, 320.0f, 470.0f},
        {81.0f, 335.0f, 485.0f}, {250.0f, 335.0f, 485.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dexterity " << c.dexterity);
        me->m_fWalkSpeed = 200.0f;
        me->m_fRunSpeed = 350.0f;
        me->GetTPrivData()->SetDexterity(c.dexterity);
        me->SetAniState(2003);
        m_services.engine->CSimpleEngine::AdvanceAnimations();
        EXPECT_EQ(me->m_fWalkSpeed, c.walk);
        EXPECT_EQ(me->m_fRunSpeed, c.run);
    }
    // Outside the movement group the speeds stay as they are.
    me->GetTPrivData()->SetDexterity(50.0f);
    me->SetAniState(1001);
    m_services.engine->CSimpleEngine::AdvanceAnimations();
    EXPECT_EQ(me->m_fWalkSpeed, 335.0f);
}

TEST_F(SceneAnimationTest, MovementAndAttackClocksAdvanceBySpeedAndBySummedAttackTimes) {
    CAvatarEntity* me = EnterWithTemplates();
    auto* other = new CAvatarEntity();
    other->SetTAvatar(new TAvatar());
    other->GetTAvatar()->SetID(40);
    Dress(*other);
    GetGameClient().GetClientSession()->AddAvatarEntity(other);
    struct Case {
        const char* what;
        bool own;
        int32_t state;
        float speed;
        float advance;
        int32_t stateAfter;
    } const cases[] = {
        // Movement: rate x frame time x speed / 300; standing still the own avatar's clock holds,
        // another avatar's steps at the plain rate.
        {"own walking", true, 2001, 300.0f, 20.0f * kStep, 2001},
        {"own running fast", true, 2003, 600.0f, 2 * 20.0f * kStep, 2003},
        {"own without speed", true, 2001, 0.0f, 0.0f, 2001},
        {"other without speed", false, 2001, 0.0f, 20.0f * kStep, 2001},
        {"other at half speed", false, 2001, 150.0f, 10.0f * kStep, 2001},
        // Attacks: frames x frame time / (class + weapon [+ skill above 3001]).
        {"own first attack", true, 3001, 0.0f, 10 * kStep / 0.8f, 3001},
        {"own skill attack", true, 3002, 0.0f, 10 * kStep / 1.0f, 3002},
        {"other skill attack", false, 3002, 0.0f, 10 * kStep / 1.0f, 3002},
        // An attack without a template of its own falls back to the first; only the own avatar switches to
        // it, so only the other avatar's swing still counts the skill's time.
        {"own unknown attack", true, 3004, 0.0f, 10 * kStep / 0.8f, 3001},
        {"other unknown attack", false, 3004, 0.0f, 10 * kStep / 1.0f, 3004},
        // Other groups at the template's rate; none for a state without a template.
        {"own idle", true, 1001, 0.0f, 0.0f, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAvatarEntity& a = c.own ? *me : *other;
        a.SetAniState(c.state);
        a.SetAvtSpeed(c.speed);
        a.SetAniTime(1.0f);
        a.m_bAniEnd = 0;
        m_services.engine->CSimpleEngine::AdvanceAnimations();
        EXPECT_NEAR(a.m_fAniTime, 1.0f + c.advance, 1e-4f);
        EXPECT_EQ(a.GetAniState(), c.stateAfter);
    }

    // A motion held at its last frame stays there; attack times that add up to nothing hold the swing
    // instead of running it infinitely fast.
    me->SetAniState(2001);
    me->SetAvtSpeed(300.0f);
    me->SetAniTime(5.0f);
    me->m_bAniEnd = 1;
    m_services.engine->CSimpleEngine::AdvanceAnimations();
    EXPECT_EQ(me->m_fAniTime, 5.0f);
    me->m_bAniEnd = 0;
    me->GetTAvatar()->SetAppearanceElement(11, 0);
    me->GetTAvatar()->SetAppearanceElement(12, 0);
    const_cast<CAvtTemplate*>(GetGameData().GetAvatarTemplate(kClass))->m_fAttackSpeed = 0.0f;
    me->SetAniState(3002);
    m_services.engine->CSimpleEngine::AdvanceAnimations();
    EXPECT_EQ(me->m_fAniTime, 5.0f);
}

TEST_F(SceneAnimationTest, MonstersRegainHPUpToTheirMaximumAndLeaveWhenTheirMotionEnds) {
    CAvatarEntity* me = EnterWithTemplates();
    CClientSession& session = *GetGameClient().GetClientSession();
    constexpr int16_t kWolf = 7, kGhost = 8;
    for (const int16_t id : {kWolf, kGhost}) {
        auto t = std::make_unique<CMonsterTemplate>();
        t->m_nTemplateID = id;
        t->m_fMaxHP = 100.0f;
        t->m_fHPRecovery = 5.0f;
        GetGameData().m_MonsterTemplates.AddMonsterTemplate(std::move(t));
    }
    // The wolf has a standing motion; the ghost's character has none, so its motion ends at once.
    CAniX still;
    still.m_nFrameCount = 4;
    still.m_nBoneCount = 1;
    fixtures::StateEditorSpec spec;
    fixtures::SefCharacter wolf{kWolf, "wolf", {}, ""};
    fx::CEventData stand;
    stand.m_nKey = 11;
    stand.m_fSpeed = 10.0f;
    stand.m_nHold = 1;
    wolf.states = {stand};
    spec.lists = {{creature::kMonsterStyleList, "monsters", {wolf}}};
    ASSERT_TRUE(fx::GetEventSystem().LoadStateEditorBytes(fixtures::WriteStateEditor(spec).Data(), "sef"));
    fx::GetEventSystem()
        .GetStyleListData(creature::kMonsterStyleList)
        ->GetCharacter(kWolf)
        ->GetEventData(11)
        ->m_pAni = &still;

    auto add = [&](uint32_t id, int16_t templateID, float hp) {
        auto* m = new CMonsterEntity();
        auto* r = new TMonster();
        r->SetID(id);
        r->SetMonsterTemplateID(templateID);
        r->SetMonHP(hp);
        m->SetTMonster(r);
        session.AddMonEntity(m);
        return m;
    };
    struct Case {
        float hp, after;
    } const cases[] = {
        {50.0f, 50.0f + 5.0f * kStep}, {99.9f, 99.9f + 5.0f * kStep}, {100.0f, 100.0f}, {130.0f, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hp " << c.hp);
        CMonsterEntity* m = add(5001, kWolf, c.hp);
        m_services.engine->CSimpleEngine::AdvanceAnimations();
        ASSERT_EQ(session.FindMonEntity(5001), m);
        EXPECT_NEAR(m->GetMonHP(), c.after, 1e-4f);
    }

    // The ghost leaves, and neither the own target nor the hovered monster keeps pointing at it.
    add(5002, kGhost, 50.0f);
    me->SetTargetID(5002);
    me->SetHoverMonsterID(5002);
    ASSERT_EQ(me->GetTargetKind(), 1);
    m_services.engine->CSimpleEngine::AdvanceAnimations();
    EXPECT_EQ(session.FindMonEntity(5002), nullptr);
    EXPECT_NE(session.FindMonEntity(5001), nullptr);
    EXPECT_EQ(me->GetTargetID(), -1);
    EXPECT_EQ(me->GetHoverMonsterID(), -1);
    fx::GetEventSystem()
        .GetStyleListData(creature::kMonsterStyleList)
        ->GetCharacter(kWolf)
        ->GetEventData(11)
        ->m_pAni = nullptr;
}

// In play the window manager holds the client's one message box: what the server or a result tells shows
// in it and the box has the first look at each click; a message that ends the session takes every click.
TEST_F(SceneEngineTest, InPlayTheMessageBoxShowsAndTakesTheClicksItIsOwed) {
    platform::InstallEmbeddedStringTable();
    EnterPlay();
    GUI_MainGame& main = m_services.engine->GetMainGame();
    CErrorMsgWnd& box = GetErrorMsgWnd();
    box.Create();
    ProbeWindow window(main);
    window.SetRect(0, 0, m_app->m_nWidth, m_app->m_nHeight);  // under the box, wherever it stands
    window.m_bTakesPress = true;
    main.OpenWindow(ProbeWindow::kID);
    // What the window under the point heard of a press and release there.
    const auto click = [&](int x, int y) {
        window.m_Log.clear();
        PointAt(x, y);
        platform::SynthesizeMouseButton(1, true, x, y);
        Pump();
        Step();
        platform::SynthesizeMouseButton(1, false, x, y);
        Pump();
        Step();
        const std::string at = std::to_string(x) + "," + std::to_string(y);
        const std::string id = std::to_string(ProbeWindow::kID);
        return std::string(Has(window.m_Log, id + " press " + at) ? "press" : "") +
               (Has(window.m_Log, id + " click " + at) ? "click" : "");
    };
    struct Case {
        const char* what;
        void (*show)();
        std::string text;
    } cases[] = {
        {"a server message",
         [] {
             CString text("The gates close at noon.");
             GetGameClient().SC_Show_Message(text);
         },
         "The gates close at noon."},
        {"a result report", [] { GetGameClient().ReportResult(15); }, LoadTextStringCopy(52)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.show();
        ASSERT_TRUE(main.ErrorBox().IsShow());
        EXPECT_EQ(box.GetText(), c.text);
        EXPECT_EQ(box.GetType(), CErrorMsgWnd::kTypeOK);
        // The release on its OK button is the box's: it closes, and the window under it hears no click.
        const CLogInButton& ok = box.GetBody().m_Button[0];
        const int x = static_cast<int>((ok.m_Rect.left + ok.m_Rect.right) / 2);
        const int y = static_cast<int>((ok.m_Rect.top + ok.m_Rect.bottom) / 2);
        EXPECT_EQ(click(x, y), "press");
        EXPECT_FALSE(main.ErrorBox().IsShow());
        EXPECT_EQ(click(x, y), "pressclick") << "closed, the box no longer takes the click";
    }
    // The end of the connection: nothing else is clicked until the box is closed.
    GetGameClient().ReportResult(1000);
    ASSERT_TRUE(main.ErrorBox().IsCriticalMsg());
    EXPECT_EQ(click(box.m_nTextX + 2, box.m_nTextY + 2), "");
    EXPECT_EQ(click(5, 5), "");
    EXPECT_TRUE(main.ErrorBox().IsShow());
    EXPECT_TRUE(main.ErrorBox().Close());
    EXPECT_TRUE(m_app->m_bExit);
    m_app->m_bExit = 0;
}

// The hot keys read the own avatar from the game client and its private data and turn the scene engine's
// camera; the first level's guide shows from what they read.
TEST_F(SceneEngineTest, HotKeysReadTheOwnAvatarAndTurnTheEngineCamera) {
    platform::InstallEmbeddedStringTable();
    CAvatarEntity* me = EnterPlay();
    CountingEngine& engine = *m_services.engine;
    GUI_MainGame& main = engine.GetMainGame();
    IHotKeyActions& a = main.HotKeyActions();
    TPrivData& own = *me->GetTPrivData();
    own.SetSP(37.0f);
    own.SetUseWeaponIndex(13);
    me->GetTAvatar()->SetAvatarTemplateID(2);
    EXPECT_EQ(a.AvatarSP(), 37);
    EXPECT_EQ(a.ActiveWeaponKind(), 13);
    EXPECT_EQ(a.AvatarTemplate(), 2);
    EXPECT_EQ(a.WorldID(), 1);
    EXPECT_FALSE(a.IsCtrlDown());

    struct Case {
        int16_t level;
        bool guide;
    } cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        own.SetLevel(c.level);
        GetErrorMsgWnd().Reset();
        EXPECT_EQ(a.AvatarLevel(), c.level);
        main.InitWindows();
        EXPECT_EQ(GetErrorMsgWnd().IsShow(), c.guide);
        if (c.guide) {
            EXPECT_EQ(GetErrorMsgWnd().GetMsgID(), 369);
        }
    }

    // The arrow keys turn the camera the frame places, a degree a frame; up and down move it.
    const float yaw = engine.m_fCameraYaw;
    platform::SynthesizeKey(VK_RIGHT, true);
    Pump();
    m_app->m_KeyState.Poll();
    main.Keyboard().Process();
    EXPECT_EQ(engine.m_fCameraYaw, yaw + 1.0f);
    platform::SynthesizeKey(VK_RIGHT, false);
    Pump();
    m_app->m_KeyState.Poll();
    engine.SetCameraDistance(960.0f, true);
    platform::SynthesizeKey(VK_UP, true);
    Pump();
    m_app->m_KeyState.Poll();
    main.Keyboard().Process();
    EXPECT_GT(engine.m_fCameraDist, 960.0f);
    EXPECT_EQ(a.CameraDistance(), engine.m_fCameraDist);
    platform::SynthesizeKey(VK_UP, false);
    Pump();
}

}  // namespace

namespace {

// A built window the application forgot to register would stop the start.
TEST_F(SceneEngineTest, TheApplicationRegistersEveryBuiltWindowInItsManager) {
    GUI_MainGame& main = m_services.engine->GetMainGame();
    ASSERT_FALSE(BuiltWindowList().empty());
    for (const BuiltWindow& built : BuiltWindowList()) {
        const int32_t id = built.record->id;
        // The bag's two parts and the tool bar's have no window id of their own; the manager hands them out
        // by part.
        CGameWindow* window = id == WINDOW_PART_CARRYBOX     ? &main.CarryBox()
                              : id == WINDOW_PART_UNSTACKBOX ? main.WindowOf<CUnstackItemBox>()
                              : id == WINDOW_PART_QUICKSLOT  ? main.WindowOf<CQuickSlot>()
                              : id == WINDOW_PART_ITEMBUFF   ? main.WindowOf<CUIItemBuffWnd>()
                              : id == WINDOW_PART_CASHPORTAL ? main.WindowOf<CCashPortal>()
                                                             : &main.Window(id);
        ASSERT_NE(window, nullptr) << id;
    }
    EXPECT_EQ(main.Missing(), std::vector<std::string>{});
    EXPECT_EQ(&main.Window(WINDOW_OPTION), &m_app->m_Option);
    EXPECT_EQ(&main.Window(WINDOW_EXIT), &m_app->m_ExitWnd);
}

}  // namespace
