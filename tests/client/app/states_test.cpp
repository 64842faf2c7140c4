#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/app/simple_engine.h"
#include "client/base/rgba.h"
#include "client/engine/avatar_resource.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/avatar_select.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/load_manager.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/map_tile_prop.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"
#include "tests/client/app/chat_lines.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/patience.h"
#include "tools/fixtures/map_writer.h"
#include "tools/fixtures/shd_writer.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"

namespace {

constexpr uint16_t kEnterSession = 1007;
constexpr uint16_t kWarpSessionIn = 1012;
constexpr uint16_t kWarpSessionInReady = 1014;
constexpr uint16_t kWarpSessionOut = 1015;
constexpr uint16_t kAvatarMove = 2003;
constexpr uint16_t kQuestData = 3019;

class StateTest : public clienttest::AppTest {
protected:
    // The game states are followed by what they send and change, never by what they draw.
    StateTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        clienttest::AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        platform::InstallEmbeddedStringTable();
        m_server = ConnectToTestServer();
        ASSERT_TRUE(m_server);
    }
    void TearDown() override {
        if (m_globals) GetGameClient().Disconnect();
        m_server.reset();
        clienttest::AppTest::TearDown();
    }

    /// Runs frames until the state has changed `changes` times or `limit` frames ran; the states seen,
    /// each once.
    std::vector<int> Run(int limit, double frameSeconds = 1.0 / 60.0) {
        std::vector<int> seen{m_app->m_nAppState};
        for (int i = 0; i < limit; ++i) {
            Step(frameSeconds);
            if (m_app->m_nAppState != seen.back()) seen.push_back(m_app->m_nAppState);
        }
        return seen;
    }

    /// The playing state on world 1 with a session, the own avatar at (x, z) and level.
    void EnterPlay(float x, float z, int16_t level) {
        // Worlds 1 to 3 exist.
        CAvatarEntity* me = EnterPlayingWorld(3);
        me->SetAvtPos(x, 0.0f, z);
        me->GetTPrivData()->SetLevel(level);
    }

    /// An in-portal over tiles 0..2 x 0..2 of 100 units to world 2, minimum level minLevel.
    CTrigger& AddPortal(int id, int minLevel, int firstCol = 0) {
        CMapTileProp* map = GetGameData().GetMapTileProp();
        // The map of a world without files has no cells; the portal's tiles are 100 units wide.
        if (map->m_nCellSize == 0) map->m_nCellSize = 100;
        auto portal = std::make_unique<CTrigger>();
        portal->m_nMinCol = firstCol;
        portal->m_nMaxCol = firstCol + 2;
        portal->m_nMaxRow = 2;
        portal->m_nKind = CTrigger::KIND_INPORTAL;
        portal->m_nParam[0] = 5;
        portal->m_nParam[1] = 2;
        portal->m_nParam[2] = 7;
        portal->m_nParam[3] = minLevel;
        CTrigger& ref = *portal;
        map->m_InPortals[id] = std::move(portal);
        map->m_nTriggerCount = std::max(map->m_nTriggerCount, id);
        return ref;
    }

    void ScriptWarpIn(uint32_t status, bool never = false) {
        testserver::ReplyScript script;
        script.replyType = 10012;
        script.body = [status](CNTPacket& p) { p << CNTVector(321.0f, 0.0f, -654.0f) << status; };
        script.never = never;
        m_server->ScriptReply(kWarpSessionIn, script);
    }

    std::vector<std::string> Requests(uint16_t type) {
        std::vector<std::string> texts;
        for (const auto& m : m_server->GetReceived())
            if (m.type == type) texts.push_back(testserver::DecodeClientRequest(m).text);
        return texts;
    }

    std::unique_ptr<testserver::TestServer> m_server;
};

TEST_F(StateTest, StartUpRunsThroughTheFrontEndIntoPlay) {
    std::vector<int> seen = Run(20);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_EQ(m_app->m_nLoadState, LOAD_STARTWORLDDATA);
    EXPECT_GT(m_services.selServer->processed, 0);
    EXPECT_NE(m_app->m_pBackGround, nullptr);

    m_services.selServer->chooseChannel = true;
    m_services.logOn = true;
    m_services.enterGame = true;
    // The world of the entry's session is one the list holds.
    auto world = std::make_unique<CWorldData>();
    world->m_nWorldID = GetGameClient().GetWorldID();
    GetGameData().m_WorldLists.AddWorldData(std::move(world));
    const std::vector<int> rest = Run(20);
    seen.insert(seen.end(), rest.begin() + 1, rest.end());
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m_app->m_nLoadState, LOAD_COMPLETE);
    EXPECT_EQ(m_services.engine->sceneStarts, 1);
    EXPECT_EQ(m_app->m_pAvtSelect, nullptr);  // deleted when the game is entered
    EXPECT_EQ(m_app->m_pBackGround, nullptr);
    EXPECT_TRUE(m_server->WaitForReceived(kEnterSession, 1, testsupport::kPatience));
    EXPECT_TRUE(m_server->WaitForReceived(kQuestData, 1, testsupport::kPatience));
    EXPECT_EQ(m_server->CountReceived(kEnterSession), 1u);
}

TEST_F(StateTest, TheFinishedWorldLoadPutsTheCamerasLookAtPointOnTheOwnAvatar) {
    EnterPlay(1234.0f, -789.0f, 10);
    GetGameClient().GetMyAvatarEntity()->SetAvtPos(1234.0f, 40.0f, -789.0f);
    CSimpleEngine& engine = m_app->GameScreen();
    engine.m_vLookAt = {};
    m_app->m_nAppState = GAME_INIT_STATE;
    // The last step of the world load; the frame after it enters the session.
    m_app->m_nLoadState = CLoadManager::LOAD_MONSTER;
    EXPECT_EQ(Run(1), (std::vector<int>{GAME_INIT_STATE, GAME_ENTER_SESSION}));
    EXPECT_EQ(engine.m_vLookAt.x, 1234.0f);
    EXPECT_EQ(engine.m_vLookAt.y, 40.0f);
    EXPECT_EQ(engine.m_vLookAt.z, -789.0f);
}

TEST_F(StateTest, APortalWarpAnsweredWithSuccessPlacesTheAvatar) {
    EnterPlay(150.0f, -150.0f, 20);
    AddPortal(1, 10);
    ScriptWarpIn(0);
    const std::vector<int> seen = Run(4);
    EXPECT_EQ(seen, (std::vector<int>{6, 7, 8, 12, 6}));
    const CNTVector pos = GetGameClient().GetMyAvatarEntity()->GetAvtPos();
    EXPECT_EQ(pos.x, 321.0f);
    EXPECT_EQ(pos.z, -654.0f);
    EXPECT_EQ(GetGameClient().GetMyAvatarEntity()->GetConceptState().m_nState, 11000);
    ASSERT_NE(GetGameClient().GetClientSession(), nullptr);
    EXPECT_EQ(GetGameClient().GetWorldID(), 2);
    EXPECT_EQ(m_app->m_nCurWorldID, 1);
    EXPECT_EQ(m_app->m_nTargetWorldID, 2);
    EXPECT_EQ(m_server->CountReceived(kWarpSessionOut), 1u);
    ASSERT_EQ(m_server->CountReceived(kWarpSessionIn), 1u);
    EXPECT_FALSE(m_app->m_bExit);
}

TEST_F(StateTest, APortalWarpThatFailsOrIsNeverAnsweredEndsWithTheDisconnectNotice) {
    struct Case {
        uint32_t status;
        bool never;
    } cases[] = {{9, false}, {0, true}};
    for (const Case& c : cases) {
        EnterPlay(150.0f, -150.0f, 20);
        AddPortal(1, 10);
        m_app->m_bExit = 0;
        GetFrameSkip(0).Reset();
        CQuestDlgBox& question = m_app->GameScreen().GetQuestDlgBox();
        question = CQuestDlgBox();
        // A reply that never comes fails a wait of any length; one that comes must find the wait.
        GetGameClient().SetReplyTimeout(c.never ? std::chrono::milliseconds(300) : testsupport::kPatience);
        if (c.never && !GetGameClient().IsReceiving()) {
            ASSERT_TRUE(GetGameClient().ConnectToServer());
        }
        ScriptWarpIn(c.status, c.never);
        const std::vector<int> seen = Run(4);
        EXPECT_EQ(seen, (std::vector<int>{6, 7, 8, 12})) << c.status;
        EXPECT_TRUE(m_app->m_bExit);
        EXPECT_EQ(question.GetPurpose(), 1000);
        EXPECT_EQ(question.GetMode(), 1);
        EXPECT_EQ(question.GetText(), LoadTextStringCopy(231));
        EXPECT_TRUE(question.IsModal());
    }
}

// A warp whose target world the list lacks shows no black map and keeps nobody on the old one: the avatar
// leaves the session for the avatar selection, where the player is told the world could not be brought up.
TEST_F(StateTest, AWarpIntoAWorldTheListLacksLeavesForTheAvatarSelection) {
    constexpr int16_t kMissingWorld = 9;
    constexpr uint16_t kLeaveSession = 1008;
    struct Case {
        const char* warp;
        std::vector<int> states;
    } cases[] = {
        {"portal", {6, 7, 8, 3}},
        {"armed", {6, 9, 10, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warp);
        EnterPlay(150.0f, -150.0f, 20);
        GetFrameSkip(0).Reset();
        m_app->m_nPendingNotice = 0;
        const size_t left = m_server->CountReceived(kLeaveSession);
        if (std::string(c.warp) == "portal")
            AddPortal(1, 10).m_nParam[1] = kMissingWorld;
        else
            GetGameClient().RequestWarp(kMissingWorld, 10.0f, 0.0f, -20.0f, 1);
        EXPECT_EQ(Run(4), c.states);
        EXPECT_EQ(GetGameClient().GetClientSession(), nullptr);
        EXPECT_EQ(m_app->m_nPendingNotice, 57);
        EXPECT_FALSE(m_app->m_bExit);
        EXPECT_TRUE(m_server->WaitForReceived(kLeaveSession, left + 1, testsupport::kPatience));
    }
    EXPECT_EQ(m_server->CountReceived(kWarpSessionIn), 0u);
    EXPECT_EQ(m_server->CountReceived(kWarpSessionInReady), 0u);
}

TEST_F(StateTest, AWarpWaitOfMoreThanTwentySecondsIsAFailedWarpNotAReturnToPlay) {
    EnterPlay(150.0f, -150.0f, 20);
    AddPortal(1, 10);
    Run(1);
    ASSERT_EQ(m_app->m_nAppState, GAME_PORTAL_WARP_OUT_STATE);
    Step(21.0);
    EXPECT_NE(m_app->m_nAppState, GAME_PLAY_STATE);
    EXPECT_TRUE(m_app->m_bExit);
    EXPECT_EQ(m_app->GameScreen().GetQuestDlgBox().GetPurpose(), 1000);
}

TEST_F(StateTest, ARefusedPortalIsReportedOncePerEntry) {
    EnterPlay(150.0f, -150.0f, 5);
    AddPortal(1, 10);
    AddPortal(2, 30, 1);  // overlaps the first
    CErrorMsgWnd& box = GetErrorMsgWnd();
    CChatBox& chatBox = m_app->GameScreen().GetChatBox();
    Run(12, 0.25);  // three seconds standing in both
    std::vector<clienttest::SeenChatLine> chat = clienttest::ChatMessages(chatBox);
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_TRUE(box.IsShow());
    EXPECT_EQ(box.GetText(), LoadTextStringCopy(640));
    EXPECT_EQ(chat[0].text, LoadTextStringCopy(640));
    EXPECT_EQ(chat[0].type, 7);
    EXPECT_EQ(chat[0].colour, (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(chat[0].speaker, "");
    EXPECT_EQ(m_app->m_nAppState, GAME_PLAY_STATE);

    // Out and back in: reported again, with the level text once the level table knows the level.
    GetGameData().GetAvatarResource().AddLevel(10, 1000, 2000);
    GetGameClient().GetMyAvatarEntity()->SetAvtPos(1000.0f, 0.0f, -1000.0f);
    Run(4, 0.25);
    GetGameClient().GetMyAvatarEntity()->SetAvtPos(50.0f, 0.0f, -50.0f);
    Run(8, 0.25);
    ASSERT_EQ(clienttest::ChatMessages(chatBox).size(), 3u);
    EXPECT_EQ(box.GetText(), "You must be at least level 10 to use this portal.");
    EXPECT_EQ(m_server->CountReceived(kWarpSessionOut), 0u);
}

// A refused portal names its minimum level only when the level table holds that level; a number past the
// table's 16-bit levels is no level, whatever its low half reads as.
TEST_F(StateTest, ARefusedPortalsMinimumLevelOutsideTheLevelTableReadsAsAClosedPlace) {
    struct Case {
        int32_t minLevel;
        std::string text;
    };
    const Case cases[] = {
        {19, LoadTextStringCopy(640)},
        {20, "You must be at least level 20 to use this portal."},
        {21, LoadTextStringCopy(640)},
        {65556, LoadTextStringCopy(640)},  // 20 in its low half
        {32767, LoadTextStringCopy(640)},
        {32768, LoadTextStringCopy(640)},  // the table's -32768 in its low half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minLevel);
        EnterPlay(150.0f, -150.0f, 5);
        CAvatarResource& levels = GetGameData().GetAvatarResource();
        levels.AddLevel(20, 1000, 2000);
        levels.AddLevel(-32768, 1, 1);
        AddPortal(1, c.minLevel);
        GetFrameSkip(0).Reset();
        CErrorMsgWnd& box = GetErrorMsgWnd();
        box.Reset();
        Run(4, 0.25);
        EXPECT_TRUE(box.IsShow());
        EXPECT_EQ(box.GetText(), c.text);
        EXPECT_EQ(m_server->CountReceived(kWarpSessionOut), 0u);
        GetGameClient().GetMyAvatarEntity()->SetAvtPos(1000.0f, 0.0f, -1000.0f);
        Run(2, 0.25);
    }
}

TEST_F(StateTest, AWorldLoadsFromItsRecordAndItsFilesGiveGroundAndPortals) {
    // World 1 as its record names it: map file, terrain texture folder; the tile templates by world id.
    fixtures::MapSpec s;
    s.cell = 100;
    s.heightScale = 2.0f;
    s.heights.assign(25, 138);  // ten steps up: y = 20
    s.triggers = {{"gate", 0, 0, 2, 2, "INPORTAL 1, 2, 7, 10"}};
    const std::filesystem::path work = m_folders->WorkDir();
    std::filesystem::create_directories(work / "World" / "Tex");
    fixtures::WriteMap(s).WriteToFile(work / "World" / "first.map");
    fixtures::WriteTileTemplates({{0, "Ground.bmp"}}).WriteToFile(work / "MapTileTemplate.MTL");
    const uint8_t green[3] = {0, 255, 0};
    const auto frame = fixtures::EncodePng(fixtures::RawImage::Solid(4, 4, 3, green));
    fixtures::ByteWriter shd;
    shd.Bytes(fixtures::WriteShd("SHD01", {frame}));
    shd.WriteToFile(work / "World" / "Tex" / "ground.shd");
    platform::paths::InvalidateListings();  // the game folder changed under the running client
    auto first = std::make_unique<CWorldData>();
    first->m_nWorldID = 1;
    first->m_strTerrainTexPath = "WORLD\\TEX\\";
    first->m_strMapFile = "WORLD\\FIRST.MAP";
    GetGameData().m_WorldLists.AddWorldData(std::move(first));

    EnterPlay(150.0f, -150.0f, 5);
    CMapTileProp* map = GetGameData().GetMapTileProp();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(IsCurrentMap(*map));
    EXPECT_EQ(map->GetTilesPerRow(), 4);
    EXPECT_NE(map->GetTextureById(0), nullptr);
    EXPECT_EQ(map->m_Vertices.size(), 25u);
    // The ground's picture is decoded when the terrain first draws it; with no window nothing draws, so a
    // bind of the map's texture stands in for that draw. The picture then reaches the uploader the
    // application was opened with, green.
    const auto groundUploaded = [&] {
        uint32_t found = 0;
        for (const auto& [name, image] : m_uploads.images)
            if (image.width == 4 && image.height == 4 && image.pixels.size() >= 3 && image.pixels[1] == 255)
                found = name;
        return found;
    };
    EXPECT_EQ(groundUploaded(), 0u);
    ASSERT_TRUE(map->GetTextureById(0)->Bind(0));
    const uint32_t groundName = groundUploaded();
    EXPECT_NE(groundName, 0u);

    // Standing in the gate below its level: the avatar is put on the ground and the portal refuses.
    Run(4, 0.25);
    EXPECT_EQ(GetGameClient().GetMyAvatarEntity()->GetAvtPos().y, 20.0f);
    EXPECT_TRUE(GetErrorMsgWnd().IsShow());
    EXPECT_EQ(clienttest::ChatMessages(m_app->GameScreen().GetChatBox()).size(), 1u);
    EXPECT_EQ(m_app->m_nAppState, GAME_PLAY_STATE);

    // At its level the gate's own numbers drive the warp: target world 2 with its portal id and third value.
    GetGameClient().GetMyAvatarEntity()->GetTPrivData()->SetLevel(10);
    ScriptWarpIn(0);
    const std::vector<int> seen = Run(12, 0.25);
    EXPECT_EQ(seen, (std::vector<int>{6, 7, 8, 12, 6}));
    EXPECT_EQ(m_app->m_nTargetWorldID, 2);
    EXPECT_EQ(m_app->m_nPortalArg1, 1);
    EXPECT_EQ(m_app->m_nPortalArg3, 7);
    // World 2's record names no files: an empty map stands in for it, and nothing crashes on it. The old map
    // is gone and the new one may sit at its address, so what tells them apart is their content.
    const CMapTileProp* next = GetGameData().GetMapTileProp();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(IsCurrentMap(*next));
    EXPECT_EQ(GetGameData().GetWorldID(), 2);
    EXPECT_EQ(next->GetTilesPerRow(), 0);
    EXPECT_TRUE(next->m_Vertices.empty());
    EXPECT_EQ(std::count(m_uploads.deleted.begin(), m_uploads.deleted.end(), groundName), 1);
    EXPECT_EQ(next->GetInPortal(1), nullptr);
}

TEST_F(StateTest, AnArmedWarpRunsThroughItsOwnStates) {
    EnterPlay(0.0f, 0.0f, 20);
    EXPECT_TRUE(GetGameClient().RequestWarp(3, 10.0f, 0.0f, -20.0f, 1));
    EXPECT_EQ(m_app->m_bWarpRequest, 1);
    const std::vector<int> seen = Run(4);
    EXPECT_EQ(seen, (std::vector<int>{6, 9, 10, 11, 6}));
    const CNTVector pos = GetGameClient().GetMyAvatarEntity()->GetAvtPos();
    EXPECT_EQ(pos.x, 10.0f);
    EXPECT_EQ(pos.z, -20.0f);
    EXPECT_EQ(m_app->m_bWarpFlag, 0);
    EXPECT_EQ(m_services.engine->inventoryRefreshes, 1);
    EXPECT_EQ(GetGameData().GetWorldID(), 3);
    EXPECT_TRUE(m_server->WaitForReceived(kWarpSessionInReady, 1, testsupport::kPatience));
    ASSERT_EQ(m_server->CountReceived(kWarpSessionOut), 1u);
    EXPECT_EQ(m_server->CountReceived(kWarpSessionInReady), 1u);
}

TEST_F(StateTest, WorldSwitchReturnsToServerOrAvatarSelectAtTheEndOfTheFrame) {
    EnterPlay(0.0f, 0.0f, 20);
    m_app->m_nWorldSwitch = 2;
    Step();
    EXPECT_EQ(m_app->m_nAppState, GAME_AVATAR_SELECT_STATE);
    EXPECT_EQ(m_app->m_nLoadState, LOAD_AVATAR_SELECT);
    EXPECT_EQ(m_services.avatarSelectsMade, 1);
    EXPECT_EQ(m_app->m_fFadeAlpha, 0.0f);
    EXPECT_EQ(m_app->m_nWorldSwitch, 0);

    m_app->m_nWorldSwitch = 7;
    Step();
    EXPECT_EQ(m_app->m_nAppState, GAME_AVATAR_SELECT_STATE);
    EXPECT_EQ(m_app->m_nWorldSwitch, 0);

    // No music is loaded here: the request for the server-selection music shows in the trace log.
    GetClientProfile().SetEnabled(true);
    GetGameClient().SetLastLogon("demo", "kept-secret");
    m_app->m_nWorldSwitch = 1;
    Step();
    GetClientProfile().SetEnabled(false);
    EXPECT_EQ(m_app->m_nAppState, GAME_SERVER_SELECT_STATE);
    EXPECT_EQ(m_app->m_nLoadState, LOAD_SERVER_SELECT);
    // No quick relog was asked for: the password of the logon is not kept.
    EXPECT_TRUE(GetGameClient().GetLastPassword().empty());
    std::ifstream profile("profile.txt");
    const std::string trace((std::istreambuf_iterator<char>(profile)), std::istreambuf_iterator<char>());
    EXPECT_NE(trace.find("CMp3Bgm::Play: not loaded: thema.mp3"), std::string::npos);
    EXPECT_TRUE(m_server->WaitForClientGone(testsupport::kPatience));
    // The disconnection was asked for: the lost-connection report ignores it.
    Step();
    EXPECT_FALSE(m_app->m_bExit);
    EXPECT_FALSE(GetErrorMsgWnd().IsShow());
}

TEST_F(StateTest, OneAvatarMoveIsSentPerMovementEpisode) {
    EnterPlay(0.0f, 0.0f, 20);
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    CDRVector& v = *me->GetTAvatar()->GetDRVector();
    v.SetDRState(DR_STATE_REPORT_DUE);
    Run(5);
    EXPECT_TRUE(m_server->WaitForReceived(kAvatarMove, 1, testsupport::kPatience));
    EXPECT_EQ(v.GetDRState(), DR_STATE_REPORTED);

    me->m_bSendMove = 1;
    Run(5);
    EXPECT_TRUE(m_server->WaitForReceived(kAvatarMove, 2, testsupport::kPatience));

    // Not while the avatar plays animation 9001, and not without a session.
    v.SetDRState(DR_STATE_REPORT_DUE);
    // The own machine plays its motion record's code each frame.
    me->GetMotionState().m_nState = 9001;
    Run(3);
    me->GetMotionState().m_nState = 1001;
    GetGameClient().DeleteClientSession();
    Run(3);
    // Everything sent so far has arrived: what is not there was never sent.
    ASSERT_TRUE(testsupport::AllSentArrived(GetGameClient(), *m_server));
    EXPECT_EQ(m_server->CountReceived(kAvatarMove), 2u);
    EXPECT_EQ(v.GetDRState(), DR_STATE_REPORT_DUE);
}

TEST_F(StateTest, LoadingProgressRedrawsOnlyDuringAWarpAndEveryTwentyThousandBytes) {
    m_app->m_nAppState = GAME_INIT_STATE;
    m_app->m_nLoadedBytes = 19999;
    m_app->UpdateLoadingScreen();
    EXPECT_EQ(m_app->m_nLastDrawnBytes, 0);
    m_app->m_nLoadedBytes = 20000;
    m_app->UpdateLoadingScreen();
    EXPECT_EQ(m_app->m_nLastDrawnBytes, 20000);
    m_app->m_nAppState = GAME_PORTAL_WARP_LOAD_STATE;
    m_app->m_nLoadedBytes = 45000;
    m_app->UpdateLoadingScreen();
    EXPECT_EQ(m_app->m_nLastDrawnBytes, 45000);
    m_app->SetWorldIDs(1, 2);
    EXPECT_EQ(m_app->m_nLoadedBytes, 0);
    EXPECT_EQ(m_app->m_nLastDrawnBytes, 0);
    EXPECT_EQ(m_app->m_WorldTex[0]->GetName(), "rain.shd");
}

TEST_F(StateTest, NoLoadingPicturesMeansNothingIsDrawnAndNoIndexIsPicked) {
    m_app->m_nLoadingImageCount = 0;
    m_app->m_nLoadingImage = 3;
    m_app->PickLoadingImage(0);
    EXPECT_EQ(m_app->m_nLoadingImage, 0);
    m_app->m_nLoadingImageCount = 1;
    m_app->PickLoadingImage(0);
    EXPECT_EQ(m_app->m_nLoadingImage, 0);
    m_app->m_nLoadingImageCount = 3;
    for (int i = 0; i < 20; ++i) {
        const int before = m_app->m_nLoadingImage;
        m_app->PickLoadingImage(before);
        EXPECT_NE(m_app->m_nLoadingImage, before);
        EXPECT_LT(m_app->m_nLoadingImage, 3);
    }
}

TEST_F(StateTest, TheFileBufferIsReplacedOnlyForANewPositiveSize) {
    uint8_t* buffer = m_app->GetFileBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(m_app->GetFileBufferSize(), 1'000'000);
    EXPECT_EQ(m_app->ResizeFileBuffer(0), buffer);
    EXPECT_EQ(m_app->ResizeFileBuffer(-5), buffer);
    EXPECT_EQ(m_app->ResizeFileBuffer(1'000'000), buffer);
    EXPECT_NE(m_app->ResizeFileBuffer(10), nullptr);
    EXPECT_EQ(m_app->GetFileBufferSize(), 10);
    m_app->CreateAvtSelect();
    CAvatarSelect* first = m_app->m_pAvtSelect.get();
    m_app->CreateAvtSelect();
    EXPECT_EQ(m_app->m_pAvtSelect.get(), first);
}

}  // namespace
