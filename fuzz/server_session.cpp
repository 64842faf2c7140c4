// Server messages after the world entry, through the connection's framing and the dispatcher into the game
// client's own handlers, on a world of fakes: game data with an avatar and a monster template, a small map
// with ground and tiles, the own avatar on it, and a client session that each input starts afresh. After
// the messages, one frame's worth of what the scene asks of every entity in view (the ground under it, its
// tile, the tiles around the own avatar, each avatar's motion). The seeds are the test server's sample of
// every server message (the dispatch corpus). Half of the changes the fuzzer makes are libFuzzer's own on
// the bytes; the other half put one number of one whole message at an edge of its type.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/engine/draw_text.h"
#include "client/engine/frame.h"
#include "client/engine/frustum.h"
#include "client/fx/sound_host.h"
#include "client/gui/gui_host.h"
#include "client/session/chat_host.h"
#include "client/session/client_session.h"
#include "client/session/combat_host.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_template.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/map_services.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/monster_template.h"
#include "client/world/picking.h"
#include "client/world/world_item_entity.h"
#include "netlib/debug.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/builtins.h"
#include "platform/string_table.h"
#include "tests/support/client/session/session_windows.h"
#include "tests/support/neutral_fx_hosts.h"
#include "tests/support/neutral_gui_host.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/neutral_session_hosts.h"
#include "tests/support/recording_engine_host.h"
#include "tools/fixtures/map_writer.h"
#include "tools/testserver/server_message_edges.h"

namespace {

constexpr uint16_t kOwnID = 42;
constexpr int16_t kTribe = 1;
constexpr int16_t kMonsterTemplate = 5;

// The session host of the client, answering as the application would with nothing on screen: avatars
// are real entities over their records.
class FuzzSessionHost : public testsupport::NeutralSessionHost {
public:
    TAvatar* GetAvatarRecord(CAvatarEntity* avatar) override {
        return avatar ? avatar->GetTAvatar() : nullptr;
    }
    TPrivData* GetAvatarPrivData(CAvatarEntity* avatar) override {
        return avatar ? avatar->GetTPrivData() : nullptr;
    }
};

class World {
public:
    World() {
        platform::InstallEmbeddedStringTable();
        SetMapServices(&m_Services);
        m_SessionHost.m_pWindows = &m_Windows;
        m_Client.SetQuestEngine(&m_Quests);
        auto tribe = std::make_unique<CAvtClientTemplate>();
        tribe->m_fHeight = 180.0f;
        m_Data.m_AvatarTemplates.AddAvatarClientTemplate(kTribe, std::move(tribe));
        auto monster = std::make_unique<CMonsterTemplate>();
        monster->m_nTemplateID = kMonsterTemplate;
        m_Data.m_MonsterTemplates.AddMonsterTemplate(std::move(monster));

        fixtures::MapSpec s;
        s.n = s.m = 8;
        s.cell = 100;
        s.heights.assign(81, 128);
        s.tiles.resize(64);
        if (m_Map.LoadMapBytes(fixtures::WriteMap(s).Data())) m_Map.BuildTerrain();
        for (auto& p : m_All.m_Planes) p = {0, 1, 0, 1e9f};
        m_Client.SetMachineID(kOwnID);
        m_Client.SetMyAvatarEntity(&m_Me);
    }
    ~World() {
        m_Client.DeleteClientSession();
        m_Client.SetMyAvatarEntity(nullptr);
        SetMapServices(nullptr);
    }

    void Run(const uint8_t* data, size_t size) {
        // Every input starts in a fresh session with the own avatar at the map's centre.
        TAvatar own;
        own.SetID(kOwnID);
        own.SetAvatarTemplateID(kTribe);
        own.SetAniID(1001);
        own.SetCurZoneID(1);
        own.SetAppearance(std::vector<int32_t>(12, 0));
        own.GetDRVector()->SetPos(CNTVector(400.0f, 0.0f, -400.0f));
        m_Me.SetTAvatar(new TAvatar(own));
        m_Me.SetTPrivData(new TPrivData());
        m_Client.CreateClientSession(1);
        m_Windows.Log().clear();

        m_Client.FeedReceived(data, static_cast<uint32_t>(size));
        m_Client.ProcessQueuedMessageFromServer();
        // The same bytes as one message, whatever their header says, so every handler meets every cut.
        m_Client.ProcessMessageBytes(std::span<const uint8_t>(data, size));
        Frame();
        m_Client.DeleteClientSession();
    }

private:
    void Visit(const CNTVector& p) {
        float y = 0.0f;
        engine::GetCollision().GetHeight(p.x, &y, p.z);
        (void)m_Map.IsTileVisibleAt(p.x, p.z);
        (void)m_Map.GetTile(m_Map.GetTileIndex(p.x, p.z));
        (void)engine::GetTileCoordsAt(1.0f, -1.0f, p.x, p.z);
    }
    void Frame() {
        const CNTVector own = m_Me.GetAvtPos();
        m_Map.CullTiles(own.x, own.z, m_All);
        Visit(own);
        m_Me.UpdateMotion();
        CClientSession* session = m_Client.GetClientSession();
        if (!session) return;
        for (const auto& m : session->GetMonsters()) {
            if (!m || !m->GetTMonster()) continue;
            m->GetTMonster()->GetDRVector()->Move(0.05f, 1.0f);
            Visit(m->GetTMonster()->GetDRVector()->GetPos());
        }
        for (const auto& a : session->GetAvatars()) {
            if (!a || !a->GetTAvatar()) continue;
            Visit(a->GetTAvatar()->GetDRVector()->GetPos());
            a->UpdateMotion();
        }
        for (const auto& w : session->GetWorldItems())
            if (w && w->GetWorldItem()) Visit(w->GetWorldItem()->GetDRVector()->GetPos());
    }

    // The handlers' window steps reach recording stand-ins of every family.
    SessionWindows m_Windows;
    FuzzSessionHost m_SessionHost;
    CScopedInstall<CSessionHost> m_SessionScope{m_SessionHost};
    testsupport::NeutralGUIHost m_Gui;
    CScopedInstall<CGUIHost> m_GuiScope{m_Gui};
    CFrame m_Frame;
    CScopedInstall<CFrame> m_FrameScope{m_Frame};
    gDrawText m_Text;
    CScopedInstall<gDrawText> m_TextScope{m_Text};
    CErrorMsgWnd m_Box;
    CScopedInstall<CErrorMsgWnd> m_BoxScope{m_Box};
    testsupport::NeutralChatHost m_Chat;
    CScopedInstall<CChatHost> m_ChatScope{m_Chat};
    testsupport::NeutralPrivHost m_Priv;
    CScopedInstall<CPrivHost> m_PrivScope{m_Priv};
    testsupport::ScopedNeutralAvatarHost m_AvatarHost;
    testsupport::ScopedNeutralMySMHost m_MySMHost;
    testsupport::ScopedNeutralPickingHost m_PickingHost;
    CPicking m_Picking;
    CScopedInstall<CPicking> m_PickingScope{m_Picking};
    testsupport::NeutralCombatHost m_Combat;
    CScopedInstall<CCombatHost> m_CombatScope{m_Combat};
    testsupport::NeutralCreatureHost m_Creatures;
    CScopedCreatureHost m_CreatureScope{m_Creatures};
    testsupport::ScopedRecordingEngineHost m_Engine;
    engine::CCollision m_Collision;
    CScopedInstall<engine::CCollision> m_CollisionScope{m_Collision};
    testsupport::ScopedEventSystem m_Events;
    testsupport::NeutralSoundHost m_SoundHost;
    CGameData m_Data{m_SoundHost};
    CScopedInstall<CGameData> m_DataScope{m_Data};
    testsupport::NeutralMapServices m_Services;
    CMapTileProp m_Map;
    CScopedCurrentMap m_MapScope{m_Map};
    CFrustum m_All;
    testsupport::NeutralQuestEngine m_Quests;
    CGameClient m_Client;
    CScopedInstall<CGameClient> m_ClientScope{m_Client};
    CAvatarEntity m_Me;
};

void KeepLogsAside() {
    char dir[] = "/tmp/orvik-fuzz-session-XXXXXX";
    if (mkdtemp(dir)) CDebug::SetLogBase(dir);
}

}  // namespace

// The platform layer is linked into the network library and into the client's layers both, as in the
// client itself: its globals are there twice by design.
extern "C" const char* __asan_default_options() {
    return "detect_odr_violation=0";
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    if (seed % 2 == 0)
        if (const size_t n = testserver::EdgeStreamNumber(data, size, maxSize, seed / 2)) return n;
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const platform::HeadlessBuiltins builtins;
    static World* const world = [] {
        KeepLogsAside();
        return new World();
    }();
    world->Run(data, size);
    return 0;
}
