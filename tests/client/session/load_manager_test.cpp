#include "client/session/load_manager.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/engine/gl_overlay.h"
#include "client/engine/texture_bank.h"
#include "client/fx/sound_host.h"
#include "client/world/game_data.h"
#include "client/world/load_progress.h"
#include "platform/paths.h"
#include "tests/client/engine/texture_test_support.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/demo_data.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/temp_dir.h"
#include "tools/fixtures/shd_writer.h"

namespace {

/// The loading stage and the byte counter as the application keeps them.
class StageHost : public CLoadHost {
public:
    int32_t GetLoadState() override { return stage; }
    void SetLoadState(int32_t s) override { stage = s; }
    void ResetLoadedBytes() override { ++byteResets; }
    int32_t stage = CLoadManager::kStartup;
    int byteResets = 0;
};

/// Records the load steps the game data hands over; the texture bank and the map reader are the real ones.
class StepRecorder : public CGameDataLoader {
public:
    void Run(const CLoadStep& step) override {
        static const char* const kOps[] = {"file",    "trace",  "check", "sound",      "textures",   "avatar",
                                           "effects", "effect", "event", "npc models", "world lists"};
        steps.push_back(std::string(kOps[static_cast<int>(step.m_eOp)]) + " " + std::string(step.m_Name));
    }
    void LoadMonsterModels(int worldID) override {
        steps.push_back("monster models " + std::to_string(worldID));
    }
    void KeepAlive() override {}
    void SetMapInfo(int) override {}
    int GetEnterWorldID() override { return 7; }
    void OnWorldLoaded() override {}
    float GetCameraDistance() override { return 960.0f; }
    std::vector<std::string> steps;
};

class LoadLog : public CLoadProgress {
public:
    void AddLoadedBytes(int32_t) override {}
    void Log(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

/// The demo data set as the game folder, the game data over a step recorder, a loading manager.
class LoadManagerTest : public sessiontest::SessionTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::WriteDemoDataSet(m_Dir.path()));
        m_OldRoot = platform::paths::DataRoot();
        platform::paths::SetDataRoot(m_Dir.path());
        platform::paths::InvalidateListings();
        m_Data.SetLoader(&m_Steps);
    }
    void TearDown() override {
        m_Data.SetLoader(nullptr);
        platform::paths::SetDataRoot(m_OldRoot);
        platform::paths::InvalidateListings();
    }
    /// One call; the stage it ran, the stage it left and the load steps it handed over.
    struct Row {
        int32_t from;
        int32_t to;
        std::vector<std::string> steps;
        bool operator==(const Row&) const = default;
    };
    template <typename Call>
    std::vector<Row> RunUntil(int32_t end, Call call) {
        std::vector<Row> rows;
        for (int i = 0; i < 200 && m_Stages.stage != end; ++i) {
            m_Steps.steps.clear();
            const int32_t from = m_Stages.stage;
            call();
            rows.push_back({from, m_Stages.stage, m_Steps.steps});
            if (from == CLoadManager::kStartupTexture || from == CLoadManager::LOAD_WORLDTEXTURE)
                progress.push_back(m_Manager.GetProgress());
            captions.push_back(m_Manager.Caption(from));
        }
        return rows;
    }
    static size_t BankFiles(const std::string& folder) {
        CTextureBank bank;
        bank.QueueFolder(folder);
        return bank.GetQueueLength();
    }

    testsupport::TempDir m_Dir;
    std::filesystem::path m_OldRoot;
    testsupport::ScopedRecordingEngineHost m_Engine;
    LoadLog m_Log;
    ScopedLoadProgress m_LogScope{m_Log};
    testsupport::NeutralSoundHost m_SoundHost;
    CGameData m_Data{m_SoundHost};
    CScopedInstall<CGameData> m_DataScope{m_Data};
    StepRecorder m_Steps;
    StageHost m_Stages;
    CLoadManager m_Manager{m_Stages};
    std::vector<int32_t> progress;
    std::vector<std::string> captions;
};

TEST_F(LoadManagerTest, StartUpRunsOneStagePerCallInItsOrder) {
    const size_t files = BankFiles("Interface/");
    ASSERT_GE(files, 3u);
    m_Engine.loadPhase = ETextureLoadPhase::Interface;
    const auto rows = RunUntil(CLoadManager::LOAD_STARTWORLDDATA, [this] { m_Manager.ProcessStartup(); });

    // The demo's interface folder is less than a frame's worth of bytes: one call reads it all, the next
    // finishes the stage.
    std::vector<Row> expected = {{100, 106, {}}, {106, 102, {"sound sound"}}, {102, 103, {}}, {103, 103, {}}};
    expected.push_back({103, 105, {}});
    expected.push_back(
        {105,
         104,
         {"file AvatarTemplateClient.ATF", "file AvatarTemplateDB.TCT", "file CharAniTemplate.CAT"}});
    expected.push_back(
        {104, 101, {"avatar AVATAR/XENA/", "avatar AVATAR/AERICAN/", "avatar AVATAR/RIRISHA/"}});
    expected.push_back({101,
                        107,
                        {"check ItemTemplateDB.ITT", "file ItemTemplateDB.ITT",
                         "file ItemOptionTemplateDB.IOT", "check SkillTemplateDB.STT",
                         "file SkillTemplateDB.STT", "check CT.CTF", "file CT.CTF", "file Effect3DScript.ESF",
                         "file RestatusTemplate.RST", "file PKResetTemplate.PRT", "file PKTemplateDB.PKT"}});
    EXPECT_EQ(rows, expected);

    // Progress stands at the last file's share, then 100, and every interface texture is in the bank.
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress.front(),
              static_cast<int32_t>(static_cast<float>(files) / static_cast<float>(files + 1) * 100.0f));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(m_Data.GetTextureBank().GetQueueLength(), 0u);
    EXPECT_GE(m_Data.GetTextureBank().GetTextureCount(), files);
    EXPECT_EQ(testsupport::Nth(captions, 0), "");
    EXPECT_EQ(testsupport::Nth(captions, 1), "Loading Sound");
    EXPECT_EQ(testsupport::Nth(captions, 2), "Loading texure list");
    EXPECT_EQ(testsupport::Last(captions), "Loading script");

    // Once there, the stage stays.
    m_Manager.ProcessStartup();
    EXPECT_EQ(m_Stages.stage, CLoadManager::LOAD_STARTWORLDDATA);
}

TEST_F(LoadManagerTest, WorldLoadingRunsOneStagePerCallAndEndsComplete) {
    m_Engine.loadPhase = ETextureLoadPhase::Game;
    m_Stages.stage = CLoadManager::LOAD_STARTWORLDDATA;
    ASSERT_GE(BankFiles("Texture/"), 2u);
    const auto rows = RunUntil(CLoadManager::LOAD_COMPLETE, [this] { m_Manager.Process(); });

    // The demo's texture folder is read in one frame, the next finishes the stage.
    std::vector<Row> expected = {{107, 108, {}}, {108, 109, {}}, {109, 109, {}}};
    expected.push_back({109, 110, {}});
    expected.push_back({110, 111, {}});
    expected.push_back({111, 114, {}});
    expected.push_back({114, 112, {}});
    expected.push_back({112, 113, {}});
    expected.push_back({113, 115, {}});
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].from, expected[i].from) << i;
        EXPECT_EQ(rows[i].to, expected[i].to) << i;
    }
    // What each stage loads: the etc templates, the NPC models, then the world lists and the map.
    const auto stepsOf = [&rows](int32_t from) {
        for (const Row& r : rows)
            if (r.from == from) return r.steps;
        return std::vector<std::string>{};
    };
    EXPECT_EQ(stepsOf(110).size(), CGameData::EtcDataSteps().size());
    EXPECT_EQ(testsupport::First(stepsOf(110)), "file LevelTemplate.NTF");
    EXPECT_EQ(stepsOf(114), (std::vector<std::string>{"npc models NPC/"}));
    EXPECT_EQ(testsupport::First(stepsOf(112)), "file ClientMapList.mmn");
    EXPECT_EQ(stepsOf(113), (std::vector<std::string>{}));  // monster models came with the map
    EXPECT_TRUE(stepsOf(107).empty());
    EXPECT_TRUE(stepsOf(111).empty());
    // The recorder's world list is empty: the map load asked for the avatar's world and refused it.
    ASSERT_FALSE(m_Log.lines.empty());
    EXPECT_EQ(m_Log.lines.back(), "LoadMap: world 7 is not in the world list");

    // The last file's share, then 100; the caption carries the percentage.
    const size_t files = BankFiles("Texture/");
    const std::vector<int32_t> climb = {
        static_cast<int32_t>(static_cast<float>(files) / static_cast<float>(files + 1) * 100.0f), 100};
    EXPECT_EQ(progress, climb);
    EXPECT_EQ(testsupport::Nth(captions, 2), "Loading World texture : " + std::to_string(climb[0]) + " %");
    EXPECT_EQ(testsupport::Nth(captions, 1), "Loading World texture lists");
    EXPECT_EQ(testsupport::Last(captions), "Loading monster lists");

    m_Manager.Process();
    EXPECT_EQ(m_Stages.stage, CLoadManager::LOAD_COMPLETE);
}

TEST_F(LoadManagerTest, ReturningToAvatarOrServerSelectionReloadsTheMapInOneStep) {
    Client().CreateClientSession(3);
    for (int32_t stage : {CLoadManager::kReturnToServerSelect, CLoadManager::LOAD_AVATAR_SELECT}) {
        SCOPED_TRACE(stage);
        m_Log.lines.clear();
        m_Steps.steps.clear();
        m_Stages.stage = stage;
        m_Manager.Process();
        EXPECT_EQ(m_Stages.stage, CLoadManager::LOAD_COMPLETE);
        ASSERT_EQ(m_Log.lines.size(), 1u);
        EXPECT_EQ(m_Log.lines[0], "LoadMap: world 3 is not in the world list");
        EXPECT_EQ(m_Steps.steps, (std::vector<std::string>{"monster models 0"}));
    }
    Client().DeleteClientSession();
}

// A frame reads queued files until it has read a frame's worth of bytes, at least one file: so the
// loading screen still moves between the frames of a large folder.
TEST_F(LoadManagerTest, ATextureFrameReadsFilesUpToItsShareOfBytes) {
    const uint64_t share = CLoadManager::kTextureBytesPerFrame;
    struct Case {
        const char* what;
        std::vector<uint64_t> sizes;
        std::vector<size_t> filesPerCall;
    };
    const Case cases[] = {
        {"small files share a frame", {1000, 1000, 1000}, {3}},
        {"a file past the share ends its frame", {share / 2, share / 2 + 1, 10, share}, {2, 2}},
        {"a file larger than the share goes alone", {share * 2, 10}, {1, 1}},
        {"exactly the share", {share / 2, share / 2, 10}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        for (size_t i = 0; i < c.sizes.size(); ++i)
            dir.Write("Texture/f" + std::to_string(i) + ".shd", std::string(c.sizes[i], 'x'));
        platform::paths::SetDataRoot(dir.path());
        platform::paths::InvalidateListings();
        CTextureBank& bank = m_Data.GetTextureBank();
        m_Engine.loadPhase = ETextureLoadPhase::Game;
        m_Stages.stage = CLoadManager::LOAD_WORLDTEXTURELIST;
        m_Manager.Process();
        std::vector<size_t> perCall;
        for (int call = 0; call < 10 && bank.HasQueuedFile(); ++call) {
            const size_t before = static_cast<size_t>(bank.m_nNextIndex);
            m_Manager.Process();
            perCall.push_back(static_cast<size_t>(bank.m_nNextIndex) - before);
        }
        EXPECT_EQ(perCall, c.filesPerCall);
        // The stage ends with the call after the last file.
        EXPECT_EQ(m_Stages.stage, CLoadManager::LOAD_WORLDTEXTURE);
        m_Manager.Process();
        EXPECT_EQ(m_Stages.stage, CLoadManager::LOAD_WORLD_SCRIPT);
    }
}

// A bank that never reports 100 (here: stepping outside the loading states, where it answers 0) still
// lets the sequence go on once a whole queue's worth of steps has passed.
TEST_F(LoadManagerTest, ATextureStageThatNeverFinishesEndsAfterItsLimit) {
    m_Engine.loadPhase = ETextureLoadPhase::None;
    m_Stages.stage = CLoadManager::LOAD_WORLDTEXTURELIST;
    m_Manager.Process();
    int calls = 0;
    while (m_Stages.stage == CLoadManager::LOAD_WORLDTEXTURE && calls < 10000) {
        m_Manager.Process();
        ++calls;
    }
    EXPECT_EQ(calls, CLoadManager::kTextureStepLimit);
    EXPECT_EQ(m_Stages.stage, CLoadManager::LOAD_WORLD_SCRIPT);
}

// The bar's frame spans 800 x 33 near the bottom; the fill covers the progress's share of its 320 pixels.
TEST_F(LoadManagerTest, TheBarFillsToTheProgressOfTheTextureStage) {
    const auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        const uint8_t px[4] = {r, g, b, 255};
        return fixtures::WriteShd("SHD01", {fixtures::EncodeTga(fixtures::RawImage::Solid(4, 4, 4, px))});
    };
    m_Dir.Write("LoadImage/LoadingBar.shd", solid(0, 0, 200));
    m_Dir.Write("LoadImage/LoadingBarSplit.shd", solid(200, 0, 0));
    platform::paths::InvalidateListings();
    // Its own manager: the bar's GL textures must go before the window does.
    auto manager = std::make_unique<CLoadManager>(m_Stages);
    m_Engine.loadPhase = ETextureLoadPhase::Game;
    m_Stages.stage = CLoadManager::LOAD_WORLDTEXTURELIST;
    manager->Process();
    manager->Process();
    const int32_t progress = manager->GetProgress();
    ASSERT_GT(progress, 0);
    ASSERT_LT(progress, 100);
    // The window's GL host stands over the recording one from here on: the bar's pictures go to GL.
    texturetest::GLWindow window = texturetest::MakeGLWindow(1360, 768);
    if (!window) GTEST_SKIP() << "no display";

    glViewport(0, 0, 1360, 768);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GetOverlay2D().BeginOrtho2D(false);
    manager->OnDraw();
    GetOverlay2D().EndOrtho2D();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(manager->m_nBarX, 280);
    EXPECT_EQ(manager->m_nBarY, static_cast<int32_t>((768 - 33) * 0.9f));
    EXPECT_EQ(manager->m_nFillW, static_cast<int32_t>(320.0f * static_cast<float>(progress) / 100.0f));
    std::vector<uint8_t> px(1360 * 768 * 4);
    glReadPixels(0, 0, 1360, 768, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const auto red = [&px](int x, int y) { return px[static_cast<size_t>(((767 - y) * 1360 + x) * 4)]; };
    const auto blue = [&px](int x, int y) { return px[static_cast<size_t>(((767 - y) * 1360 + x) * 4 + 2)]; };
    const int y = manager->m_nFillY + 8;
    EXPECT_EQ(red(manager->m_nFillX + 2, y), 200);
    EXPECT_EQ(red(manager->m_nFillX + manager->m_nFillW - 2, y), 200);
    EXPECT_EQ(red(manager->m_nFillX + manager->m_nFillW + 2, y), 0);
    EXPECT_EQ(blue(manager->m_nFillX + manager->m_nFillW + 2, y), 200);
    EXPECT_EQ(blue(manager->m_nBarX + manager->m_nBarW + 2, y), 0);

    // The stages that show nothing draw nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    m_Stages.stage = CLoadManager::LOAD_COMPLETE;
    GetOverlay2D().BeginOrtho2D(false);
    manager->OnDraw();
    GetOverlay2D().EndOrtho2D();
    glReadPixels(0, 0, 1360, 768, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    EXPECT_EQ(blue(manager->m_nFillX + manager->m_nFillW + 2, y), 0);
    manager.reset();
}

}  // namespace
