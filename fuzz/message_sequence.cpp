// Sequences of server messages through the game client with the application's own windows: the client
// globals composed with an application object opened without a window (no display, no GL context), the
// demo data set's templates and world, and the own avatar in the world with a known bag, equipment, skills
// and gold (tools/testserver/message_sequence.h). The messages of an input are dispatched one after another
// into the game client, whose handlers reach the application's window manager and its real windows (the
// bag, the equipment, the warehouse, the quick slots, trade and barter, the stands, the item-buff strip and
// every other one); then one frame of the application runs, drawing the world and every window from what
// the handlers left. After each input the application goes back to the start state as the client does
// between two entries into the world (a new game client, the windows made again, the clock and the random
// generator at their start), so every input runs the same way whatever ran before it.
//
// Input: steps of a code, a body length and the body (tools/testserver/message_sequence.h): a server message,
// every row of netlib/sc_messages.def reached by its index (a new row with no edit here), or a step of the
// player (fuzz/sequence_player.h): a click on a cell of a window's grid (lift, place, lend to the barter or
// the stake, put on the own stand, move to a quick slot), the pointer over a cell, Ready, Agree or close, a
// price entered, a question answered, Escape, a window opened. The seeds (fuzz/corpus/message_sequence,
// written by orvik-sequence-corpus) are the test server's sample of every message as a sequence of one step,
// and scenarios on the start state: items given, given twice under one TempUUID and lost, the avatar
// reloaded, worn items lost, others in scope, a barter, a stand, the warehouse, and the player's own steps
// with the own items and skills in the barter, the duel, the stand, the quick slots and the tooltips.
// Half of the changes the fuzzer makes are libFuzzer's own on the bytes, the other half keep the steps whole:
// one repeated, dropped or moved, or one body changed alone; two inputs are crossed at step bounds. Before
// either, one change in four puts one number of one step's message at an edge of its type (0, -1, the
// largest, ...), as a hostile server sends them into counts, gold, prices and experience.
//
// A run of ten minutes from the seeds, in the fuzz build of scripts/test.sh (build/fuzz):
//   mkdir -p /tmp/sequence && cp fuzz/corpus/message_sequence/* /tmp/sequence/
//   build/fuzz/fuzz/fuzz_message_sequence -max_total_time=600 -print_final_stats=1 /tmp/sequence
// A finding is written as crash-<hash> into the working folder; the binary with that file in place of the
// folder runs it again alone.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "client/app/app_world_host.h"
#include "client/app/corvane.h"
#include "client/app/globals.h"
#include "client/app/simple_engine.h"
#include "client/fx/effect_system.h"
#include "client/gui/gui_window_id.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/window_families.h"
#include "client/windows/character/skill_pop_list.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/picking.h"
#include "fuzz/sequence_player.h"
#include "netlib/debug.h"
#include "netlib/nt_packet.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/builtins.h"
#include "platform/game_random.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "tests/support/fake_clock.h"
#include "tests/support/recording_engine_host.h"
#include "tools/datagen/demo_data_set.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/message_sequence.h"
#include "tools/testserver/server_message_edges.h"

namespace {

namespace start = testserver::sequence_start;

// Far more than any scenario of the seeds needs; a longer input is cut here, so that one run stays short.
constexpr std::size_t kMaxSteps = 64;

/// The folder of the run, removed at its end: the demo data set's templates, world and effects as the
/// game folder, the configuration, the state and the network log beside it. The working folder stays
/// the fuzzer's, where it writes what it finds.
class RunFolder {
public:
    RunFolder() {
        char dir[] = "/tmp/orvik-fuzz-sequence-XXXXXX";
        if (!mkdtemp(dir)) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_Root = dir;
        datagen::DataSet set;
        datagen::AddTemplates(set);
        datagen::AddWorld(set);
        datagen::AddEffects(set);
        for (const auto& [name, bytes] : set) {
            const std::filesystem::path path = m_Root / "game" / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out.flush()) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                std::abort();
            }
        }
        setenv("ORVIK_CONFIG_DIR", (m_Root / "config").c_str(), 1);
        setenv("ORVIK_STATE_DIR", (m_Root / "state").c_str(), 1);
        platform::paths::SetDataRoot(m_Root / "game");
        platform::paths::InvalidateListings();
        CDebug::SetLogBase(m_Root / "network");
    }
    ~RunFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

private:
    std::filesystem::path m_Root;
};

/// The application's loader of the data files, without the freshness check against the operator's file
/// server: the data set is the one just written.
class OfflineDataFiles : public CAppGameDataLoader {
public:
    using CAppGameDataLoader::CAppGameDataLoader;

protected:
    bool CheckDataFile(std::string_view) override { return true; }
};

/// The composed application with its windows in the demo world, built once for the run and put back into
/// the same state after every input (Restart), so that each input starts from it.
class World {
public:
    World() {
        CGameData& data = m_Globals.m_GameData;
        data.SetLoader(&m_Files);
        for (CGameData::Step step :
             {&CGameData::LoadAvatarData, &CGameData::LoadItemSkillData, &CGameData::LoadEtcData,
              &CGameData::LoadNpcProp, &CGameData::LoadWorldData})
            (data.*step)();
        if (!m_App.OpenWithoutWindow(m_Uploads, m_Uploads.Context())) std::abort();
        m_App.CCorvane::InitGL();
        InstallClient(std::make_unique<CGameClient>());
        EnterWorld();
        if (!data.LoadMap(demo::kWorldID)) std::abort();
        m_App.m_nAppState = GAME_PLAY_STATE;
        m_App.m_nLoadState = LOAD_COMPLETE;
        m_App.GameScreen().StartScene();
        Restart();
    }
    ~World() {
        m_pClient->DeleteClientSession();
        CSingleObject<CGameClient>::Install(&m_Globals.m_GameClient);
        m_pClient.reset();
        m_Globals.m_GameData.SetLoader(nullptr);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The input's messages as one frame's dispatch takes them, the application's next frame (the world
    /// and every window drawn from what the handlers left), then the start state again. What an input
    /// made is gone before the next runs, so the fuzzer's count of what a run allocated and freed sees no
    /// growth of its own.
    void Run(std::span<const uint8_t> input) {
        testserver::ForEachSequenceStep(input, kMaxSteps,
                                        [this](const testserver::SequenceStep& step) { Dispatch(step); });
        m_Clock.Advance(kFrame);
        m_App.Frame();
        Restart();
    }

private:
    /// The start state, reached as the client leaves for avatar selection and enters the world again:
    /// the clock and the random generator at their start, every window closed and its held item given
    /// back, nothing in flight, the lists of the last avatar cleared, and a new game client whose own
    /// avatar has just entered the world, shown by every window that shows the own items and skills. The
    /// previous client's items and skills go only once no window shows them.
    void Restart() {
        m_Clock.SetTickCount(kStartTick);
        m_Clock.SetSteadyNanoseconds(kStartSteady);
        m_Clock.SetUnixTimeMs(kStartUnixMs);
        m_Random.Seed(1);
        m_App.m_nMouseX = m_App.m_nMouseY = 0;
        CSimpleEngine& screen = m_App.GameScreen();
        GUI_MainGame& windows = screen.GetMainGame();
        windows.Item().RestoreItem();
        windows.Item().Init();
        // The skill bar stays open for its first frames; it is drawn until it may close.
        SkillPopList& bar = *windows.WindowOf<SkillPopList>();
        while (bar.IsShow() && bar.FrameCount() < SkillPopList::kOpenFrames) bar.OnDraw();
        CloseWindows();
        m_Globals.m_EffectSystem.Clear();
        m_Globals.m_GameData.m_WorldParticle.ClearAll();
        m_Globals.m_Picking.Reset();
        screen.m_QuestEngine.ClearObjects();

        std::unique_ptr<CGameClient> previous = std::move(m_pClient);
        previous->DeleteClientSession();
        InstallClient(std::make_unique<CGameClient>());
        EnterWorld();
        // What avatar selection clears of the last avatar; then the windows as the scene's start makes them
        // and fills them from the records of the new one.
        CWindowFamilies& families = windows.Families();
        families.BankData().Clear();
        families.BankData().SetGold(0);
        families.BankData().SetLune(0);
        families.Guild().ClearGuild();
        families.PrivateStoreData().Clear();
        families.FriendList().ClearList();
        families.Party().ClearParty();
        families.PlayerKill().ResetPPK();
        families.CashPortal().ResetReturnPoint();
        families.ItemBuff().Clear();
        for (int32_t id = 1; id <= kMaxWindowID; ++id)
            if (windows.HoldsWindow(id) && !RebuiltByItsLists(id)) windows.Window(id).Create();
        // A window made again no longer waits on a question of its own, and closes now.
        CloseWindows();
        windows.MenuProc().Clear();
        m_Globals.m_Message.Reset();
        m_App.m_KeyState.Reset();
        windows.RefreshInventory();
        families.Inventory().ReloadEquipList();
        families.Trade().ReloadList();
        families.SkillInventory().ResetItemList();
        families.SkillInventory().RefreshSelectSkills();
        families.WeponPopList().SetViewList();
        families.WareHouse().ReloadList();
        families.PrivateStore().ReloadList();
        windows.ClearPendingRequests();
        if (screen.m_QuestDlgBox.IsShow()) screen.m_QuestDlgBox.Close();
        m_Globals.m_ErrorMsgWnd.Reset();
        for (int32_t id : {WINDOW_MAPINFO, WINDOW_CHATBOX, WINDOW_KISYSTEM}) windows.OpenWindow(id);
        previous.reset();
    }

    /// Asks every open window to close, which gives back what it holds.
    void CloseWindows() {
        GUI_MainGame& windows = m_App.GameScreen().GetMainGame();
        for (int32_t id = 1; id <= kMaxWindowID; ++id) windows.CloseShown(id, false);
    }

    /// The windows whose layout costs many times the others' and whose contents come from the lists Restart
    /// fills again (the bag, the equipment, the skill book and bar, the warehouse) or go when they close
    /// (the NPC store, the refine, treasure, gamble and skill-upgrade windows); the options are the
    /// player's. The others are made again as the scene's start makes them.
    static bool RebuiltByItsLists(int32_t id) {
        switch (id) {
            case WINDOW_OPTION:
            case WINDOW_INVENTORY:
            case WINDOW_SKILLINVENTORY:
            case WINDOW_SKILLPOPLIST:
            case WINDOW_ITEMUPGRADE:
            case WINDOW_STORE:
            case WINDOW_WAREHOUSE:
            case WINDOW_TREASURE:
            case WINDOW_GAMBLE:
            case WINDOW_SKILLUPGRADE:
                return true;
            default:
                return false;
        }
    }

    void InstallClient(std::unique_ptr<CGameClient> client) {
        m_pClient = std::move(client);
        CSingleObject<CGameClient>::Install(m_pClient.get());
        m_pClient->SetQuestEngine(&m_App.GameScreen().m_QuestEngine);
    }

    /// The own avatar as avatar selection enters it, in the world's session, with what the server sends
    /// at the entry: its items, worn and carried, and its skills.
    void EnterWorld() {
        CGameClient& client = *m_pClient;
        client.SetMachineID(start::kOwnID);
        auto* record = new TAvatar();
        record->SetID(start::kOwnID);
        record->SetAvatarTemplateID(demo::kXenaTemplate);
        record->SetNickname("Aldric");
        record->SetAniID(1001);
        record->SetCurZoneID(demo::kWorldID);
        record->SetAppearance(std::vector<int32_t>(13, 0));
        record->GetDRVector()->SetPos(CNTVector(demo::kStartX, 0.0f, demo::kStartZ));
        auto* own = new TPrivData();
        own->SetLevel(start::kLevel);
        own->SetHP(100.0f);
        own->SetMP(100.0f);
        own->SetSP(100.0f);
        own->SetGold(start::kGold);
        own->SetMaxInventorySlot(start::kBagPages);
        own->SetUseWeaponIndex(demo::kSwordKind);
        auto* me = new CAvatarEntity();
        me->SetTPrivData(own);
        me->SetTAvatar(record);
        client.AddMyAvatar(0, me);
        client.SetMyAvatarEntity(me);
        client.CreateClientSession(demo::kWorldID);
        std::vector<TItem> items = start::Items();
        client.SC_Load_Items(items, 0);
        std::vector<TSkill> skills = start::Skills();
        client.SC_Load_Skills(skills, 0);
    }

    /// One step as the connection hands a whole message to the dispatcher, or as the player takes it.
    void Dispatch(const testserver::SequenceStep& step) {
        if (step.IsPlayerStep()) return m_Player.Run(step);
        CNTPacket message;
        message << step.type << static_cast<uint16_t>(0);
        const std::size_t n = std::min<std::size_t>(step.body.size(), kNTPacketBufSize - kNTPacketHeaderSize);
        if (n != 0) std::memcpy(message.GetBuf() + kNTPacketHeaderSize, step.body.data(), n);
        message.SetBufSize(static_cast<uint16_t>(kNTPacketHeaderSize + n));
        message.SetBufPoint(0);
        m_pClient->ProcessPacketFromServer(message);
    }

    static constexpr std::chrono::nanoseconds kFrame{16'666'667};
    static constexpr uint32_t kStartTick = 1'000'000;
    static constexpr uint64_t kStartSteady = 1'000'000'000'000ull;
    static constexpr int64_t kStartUnixMs = 1'704'067'200'000ll;

    testsupport::ManualClock m_Clock;
    CScopedInstall<platform::Clock> m_ClockScope{m_Clock};
    platform::GameRandom m_Random;
    CScopedInstall<platform::GameRandom> m_RandomScope{m_Random};
    CClientGlobals m_Globals;
    OfflineDataFiles m_Files{m_Globals.m_GameData};
    // Before the application object: it releases its textures here when it goes.
    testsupport::RecordingUploader m_Uploads;
    CAppServices m_Services;
    CCorvane m_App{m_Services};
    CClientGlobals::CComposition m_Composition = m_Globals.Compose(m_App);
    std::unique_ptr<CGameClient> m_pClient;
    fuzzsupport::SequencePlayer m_Player{m_App};
};

}  // namespace

// The platform layer is linked into the network library and into the client's layers both, as in the
// client itself: its globals are there twice by design.
extern "C" const char* __asan_default_options() {
    return "detect_odr_violation=0";
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Changes whole steps as often as bytes: a message repeated, dropped or moved, or one message's body changed
// alone, reaches orders of messages that byte changes across step bounds seldom make.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    std::minstd_rand random(seed);
    std::vector<std::vector<uint8_t>> steps = testserver::SplitSequenceSteps({data, size});
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    if (!steps.empty() && pick(4) == 0) {
        std::vector<uint8_t>& step = steps[pick(steps.size())];
        std::vector<uint8_t> body;
        if (testserver::EdgeServerMessageNumber(step[0] % kSCMessageTypeCount,
                                                std::span<const uint8_t>(step).subspan(3), random(), body) &&
            body.size() <= 0xffff) {
            step.resize(3);
            step[1] = static_cast<uint8_t>(body.size() & 0xff);
            step[2] = static_cast<uint8_t>(body.size() >> 8);
            step.insert(step.end(), body.begin(), body.end());
            return testserver::JoinSequenceSteps(steps, data, maxSize);
        }
    }
    switch (steps.empty() ? 4 : pick(8)) {
        case 0: {
            const std::vector<uint8_t> copy = steps[pick(steps.size())];
            steps.insert(steps.begin() + static_cast<std::ptrdiff_t>(pick(steps.size() + 1)), copy);
            break;
        }
        case 1:
            steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(pick(steps.size())));
            break;
        case 2:
            std::swap(steps[pick(steps.size())], steps[pick(steps.size())]);
            break;
        case 3: {
            std::vector<uint8_t>& step = steps[pick(steps.size())];
            const std::size_t room = std::min<std::size_t>(
                0xffff, maxSize > size ? maxSize - size + step.size() - 3 : step.size() - 3);
            std::vector<uint8_t> body(step.begin() + 3, step.end());
            body.resize(std::max<std::size_t>(room, 1));
            body.resize(LLVMFuzzerMutate(body.data(), step.size() - 3, body.size()));
            step.resize(3);
            step[1] = static_cast<uint8_t>(body.size() & 0xff);
            step[2] = static_cast<uint8_t>(body.size() >> 8);
            step.insert(step.end(), body.begin(), body.end());
            break;
        }
        default:
            return LLVMFuzzerMutate(data, size, maxSize);
    }
    return testserver::JoinSequenceSteps(steps, data, maxSize);
}

/// A splice of two inputs at step bounds: the first one's steps up to a point, then the second one's from
/// a point.
extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2,
                                            size_t size2, uint8_t* out, size_t maxOutSize,
                                            unsigned int seed) {
    std::minstd_rand random(seed);
    const std::vector<std::vector<uint8_t>> first = testserver::SplitSequenceSteps({data1, size1});
    const std::vector<std::vector<uint8_t>> second = testserver::SplitSequenceSteps({data2, size2});
    std::vector<std::vector<uint8_t>> steps(
        first.begin(), first.begin() + static_cast<std::ptrdiff_t>(random() % (first.size() + 1)));
    steps.insert(steps.end(), second.begin() + static_cast<std::ptrdiff_t>(random() % (second.size() + 1)),
                 second.end());
    return testserver::JoinSequenceSteps(steps, out, maxOutSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const platform::HeadlessBuiltins builtins;
    static const bool table = platform::InstallEmbeddedStringTable();
    static const RunFolder folder;
    static World world;
    (void)table;
    world.Run(std::span<const uint8_t>(data, size));
    return 0;
}
