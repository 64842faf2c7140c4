#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/engine/collision.h"
#include "client/fx/particle.h"
#include "client/session/client_session.h"
#include "client/session/combat_host.h"
#include "client/session/result_table.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/creature_host.h"
#include "client/world/monster_entity.h"
#include "client/world/monster_template.h"
#include "netlib/priv_data.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/client/session/session_windows.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/neutral_session_hosts.h"
#include "tests/support/recording_engine_host.h"

namespace combattest {

inline constexpr uint16_t kOwnID = 42;
inline constexpr uint32_t kOtherID = 7;
inline constexpr int16_t kTribe = 1;
inline constexpr float kTribeHeight = 180.0f;
inline constexpr int16_t kWolf = 5;
inline constexpr int32_t kPresetHit = 14;
inline constexpr int32_t kPresetMiss = 29;
inline constexpr int16_t kBarrierChannel = 1;

/// Every message field in wire order.
template <class... Fields>
CNTPacket Msg(uint16_t type, const Fields&... fields) {
    return testserver::BuildFieldsMessage(type, fields...);
}

inline TAvatar MakeAvatarRecord(uint32_t id, float x = 0.0f, float z = 0.0f) {
    TAvatar a;
    a.SetID(id);
    a.SetAvatarTemplateID(kTribe);
    a.SetAniID(1001);
    a.SetCurZoneID(1);
    a.GetDRVector()->SetPos(CNTVector(x, 0.0f, z));
    return a;
}

inline TMonster MakeMonsterRecord(uint32_t id, int16_t templateID, float hp, float x = 0.0f, float z = 0.0f) {
    TMonster m;
    m.SetID(id);
    m.SetMonsterTemplateID(templateID);
    m.SetAniID(11);
    m.SetCurZoneID(1);
    m.SetMonHP(hp);
    m.GetDRVector()->SetPos(CNTVector(x, 0.0f, z));
    return m;
}

/// The session host of these tests: the recording one.
class CombatSessionHost : public sessiontest::RecordingHost {};

/// A world whose shared particle pool the hit effects of other avatars land in.
class WorldPoolHost : public testsupport::NeutralCreatureHost {
public:
    WorldPoolHost() { pool.Init(64); }
    fx::CParticle* GetWorldParticles() override { return &pool; }
    fx::CParticle pool;
};

/// Where the living particles of a pool stand.
inline std::vector<OPENGLVECTOR3> AlivePositions(const fx::CParticle& pool) {
    std::vector<OPENGLVECTOR3> out;
    for (int32_t i = 0; i < pool.GetCount(); ++i)
        if (pool.GetParticle(i).m_bAlive) out.push_back(pool.GetParticle(i).m_vPos);
    return out;
}

/// A client session on loopback with the own avatar (id 42, private data) on the map, game data holding
/// the templates the handlers read, the hit and miss particle presets, a world particle pool and a
/// recording combat host. Messages pushed by the test server are applied by the frame's dispatch.
class SessionOnLoopback : public sessiontest::ConnectedTest {
protected:
    void SetUp() override {
        ConnectedTest::SetUp();
        combatHost.realAvatars = true;
        combatHost.channels[kBarrierChannel] = 0;
        Client().SetMachineID(kOwnID);
        combatHost.m_pWindows = &mainGame;
        CGameData& gd = data.data;
        auto tribe = std::make_unique<CAvtClientTemplate>();
        tribe->m_fHeight = kTribeHeight;
        gd.m_AvatarTemplates.AddAvatarClientTemplate(kTribe, std::move(tribe));
        AddMonsterTemplate(kWolf);
        for (int32_t id : {kPresetHit, kPresetMiss}) {
            auto preset = std::make_unique<CEffectTemplate>();
            preset->m_nID = id;
            gd.m_EffectProp.Add(std::move(preset));
        }
        me.SetTAvatar(new TAvatar(MakeAvatarRecord(kOwnID)));
        me.SetTPrivData(new TPrivData());
        Client().SetMyAvatarEntity(&me);
        Client().CreateClientSession(1);
        ASSERT_NE(Session(), nullptr);
    }
    void TearDown() override {
        Client().DeleteClientSession();
        Client().SetMyAvatarEntity(nullptr);
        combatHost.m_pWindows = nullptr;
    }
    /// The calls the window families' stand-ins recorded whose line starts with the prefix.
    std::vector<std::string> WindowCalls(const std::string& prefix) {
        std::vector<std::string> calls;
        for (const std::string& line : mainGame.Log())
            if (line.rfind(prefix, 0) == 0) calls.push_back(line);
        return calls;
    }
    /// Forgets what the windows were told and shown.
    void ResetWindows() {
        mainGame.Log().clear();
        mainGame.StandIns().m_DPSMeter.m_bShow = false;
    }

    CClientSession* Session() { return Client().GetClientSession(); }
    void AddMonsterTemplate(int16_t id) {
        auto t = std::make_unique<CMonsterTemplate>();
        t->m_nTemplateID = id;
        data.data.m_MonsterTemplates.AddMonsterTemplate(std::move(t));
    }
    /// Pushes the messages and then a channel list; the channel going unavailable shows that every message
    /// before it has been dispatched.
    void Apply(const std::vector<CNTPacket>& messages) {
        combatHost.channels[kBarrierChannel] = 0;
        for (const CNTPacket& m : messages) ASSERT_TRUE(server.Push(m));
        ASSERT_TRUE(server.Push(Msg(508, std::vector<sGS>{})));
        ASSERT_TRUE(PumpUntil([&] { return combatHost.channels[kBarrierChannel] == -1; }));
    }
    CAvatarEntity* AddOther(uint32_t id, float x = 0.0f, float z = 0.0f) {
        TAvatar record = MakeAvatarRecord(id, x, z);
        EXPECT_EQ(Client().SC_AddScope_Avatar(record), 0u);
        return Session()->FindAvatarEntity(id);
    }
    CMonsterEntity* AddMonster(uint32_t id, int16_t templateID, float hp, float x = 0.0f, float z = 0.0f) {
        TMonster record = MakeMonsterRecord(id, templateID, hp, x, z);
        EXPECT_EQ(Client().SC_AddScope_Monster(record), 0u);
        return Session()->FindMonEntity(id);
    }
    TPrivData& Own() { return *me.GetTPrivData(); }

    sessiontest::GameDataScope data;
    CombatSessionHost combatHost;
    CScopedInstall<CSessionHost> combatHostScope{combatHost};
    /// The damage meter, duel clock and party bars: the families' recording stand-ins.
    SessionWindows mainGame;
    testsupport::NeutralCombatHost combatMaxima;
    CScopedInstall<CCombatHost> combatMaximaScope{combatMaxima};
    WorldPoolHost world;
    CScopedCreatureHost worldScope{world};
    testsupport::ScopedRecordingEngineHost engineHost;
    engine::CCollision collision;
    CScopedInstall<engine::CCollision> collisionScope{collision};
    CAvatarEntity me;
};

}  // namespace combattest
