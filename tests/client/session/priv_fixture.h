#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/engine/collision.h"
#include "client/gui/mouse_message.h"
#include "client/session/client_session.h"
#include "client/session/combat_host.h"
#include "client/session/priv_host.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "client/world/world_item_entity.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/text_format.h"
#include "tests/client/session/session_fixture.h"
#include "tests/support/client/session/session_windows.h"
#include "tests/support/client/session/stand_in_families.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/neutral_session_hosts.h"
#include "tests/support/recording_engine_host.h"

namespace privtest {

/// What the private-data, item and game-master handlers reach besides the window families, recorded into
/// the window manager's log beside the families' stand-ins, so one list shows the order of both
/// ("carry delete 7 quiet" here, "CCarryBox::DeleteItem 7 1" from a stand-in).
class RecordingPrivHost : public testsupport::NeutralPrivHost {
public:
    explicit RecordingPrivHost(StandInLog& log) : calls(log) {}
    void ClearStoreRequests() override { Record("store requests cleared"); }
    void ClearSkillDropPending() override { Record("skill drop done"); }
    void SetHiddenSkills(int32_t count) override { Record("hidden skills " + std::to_string(count)); }
    bool IsRunMode() override { return runMode; }
    void CancelBarterQuestion() override { Record("barter question cancel"); }
    void RestoreHeldItem() override { Record("held item back"); }
    void PostHiddenItemErrors() override { Record("hidden items notice"); }
    void OnPickupItem(int32_t id, const TItem& item) override {
        Record("pickup item " + std::to_string(id) + " " + std::to_string(item.GetTempUUID()));
    }
    void OnPickupSkill(int32_t id, const TSkill& skill) override {
        Record("pickup skill " + std::to_string(id) + " " + std::to_string(skill.GetTempUUID()));
    }
    void OnPickupDien(int32_t amount, uint64_t gold) override {
        Record("pickup dien " + std::to_string(amount) + " " + std::to_string(gold));
    }
    void PlayRefineEvent(float x, float y, float z) override {
        Record(platform::FormatText("refine event %.0f,%.0f,%.0f", x, y, z));
    }
    void SpawnWorldMarker(int32_t preset, float x, float y, float z) override {
        Record(platform::FormatText("marker %d at %.0f,%.0f,%.0f", preset, x, y, z));
    }
    void ClearWorldParticles() override { Record("world particles cleared"); }

    StandInLog& calls;
    bool runMode = false;

private:
    void Record(const std::string& line) { calls.push_back(line); }
};

/// The session host of these tests: the own avatar is a real entity whose records the game client reads.
class OwnAvatarHost : public sessiontest::RecordingHost {
public:
    OwnAvatarHost() { realAvatars = true; }
    TPrivData* GetAvatarPrivData(CAvatarEntity* avatar) override {
        return avatar ? avatar->GetTPrivData() : nullptr;
    }
    void FreeAvatar(CAvatarEntity*) override {}
    /// Items on the ground are marked in the test's pool as the application marks them in the world's.
    void PlaceWorldItemMarker(CWorldItemEntity& item) override {
        if (!worldPool) return;
        const CNTVector pos = item.GetPos();
        item.SetEffectFlag(worldPool->SpawnPreset(OPENGLVECTOR3{pos.x, pos.y, pos.z}, 59, true));
    }

    fx::CParticle* worldPool = nullptr;
};

inline constexpr uint16_t kOwnID = 42;
inline constexpr uint32_t kBarrierID = 60000;

template <class... Fields>
CNTPacket Msg(uint16_t type, const Fields&... fields) {
    return testserver::BuildMessage(type, [&](CNTPacket& p) { (p << ... << fields); });
}

inline TItem MakeItem(int16_t tempUUID, int32_t itemID, int16_t index, int32_t count = 0) {
    TItem item;
    item.SetTempUUID(tempUUID);
    item.SetItemID(itemID);
    item.SetItemIndex(index);
    item.SetItemCount(count);
    return item;
}

inline TSkill MakeSkill(int16_t tempUUID, int32_t skillID, int16_t index) {
    TSkill skill;
    skill.SetTempUUID(tempUUID);
    skill.SetSkillID(skillID);
    skill.SetSkillIndex(index);
    return skill;
}

/// The game client over loopback with an own avatar (a real entity, account slot 1) in a client session:
/// the test server sends the messages, the frame's dispatch applies them, and the recording windows and
/// hosts show what reached the interface.
class PrivTest : public sessiontest::ConnectedTest {
protected:
    void SetUp() override {
        ConnectedTest::SetUp();
        avatarHost.m_pWindows = &mainGame;
        // Only what the handlers do: the window manager's own set-up lines go.
        mainGame.Log().clear();
        Client().SetMachineID(kOwnID);
        auto* record = new TAvatar;
        record->SetID(kOwnID);
        record->SetAvatarTemplateID(1);
        record->SetAvatarIndex(2);
        record->SetUserIndex(7001);
        record->SetNickname("Orla");
        record->SetAppearance(std::vector<int32_t>(12, 0));
        me->SetTAvatar(record);
        me->SetTPrivData(new TPrivData);
        Client().AddMyAvatar(1, me.get());
        Client().SetMyAvatarEntity(me.get());
        Client().CreateClientSession(1);
        ASSERT_NE(Client().GetClientSession(), nullptr);
    }
    void TearDown() override {
        Client().DeleteClientSession();
        Client().ClearAvatarList();
        avatarHost.m_pWindows = nullptr;
    }
    CStandInFamilies& StandIns() { return mainGame.StandIns(); }

    /// Sends the messages, then a world item behind them; once it is in view every message before it has
    /// been applied. The marker item is taken out again.
    void Apply(const std::vector<CNTPacket>& messages) {
        for (const CNTPacket& m : messages) ASSERT_TRUE(server.Push(m));
        TWorldItem barrier;
        barrier.SetID(kBarrierID);
        barrier.SetWorldItemID(10);
        ASSERT_TRUE(server.Push(Msg(14008, barrier)));
        CClientSession* session = Client().GetClientSession();
        ASSERT_TRUE(PumpUntil([&] { return session->FindWorldItemEntity(kBarrierID) != nullptr; }));
        ASSERT_TRUE(session->DelWorldItemEntity(kBarrierID));
    }
    TPrivData& Own() { return *me->GetTPrivData(); }
    TAvatar& OwnRecord() { return *me->GetTAvatar(); }
    CItemTemplate& AddItemTemplate(int32_t id, const char* name, int32_t durability = 0,
                                   int32_t usageTime = 0, int32_t scrollID = 0) {
        auto t = std::make_unique<CItemTemplate>();
        t->m_nItemID = id;
        t->m_strName = name;
        t->m_nMaxDurability = durability;
        t->m_nUsageTime = usageTime;
        t->m_nScrollID = scrollID;
        CItemTemplate& added = *t;
        data.data.m_ItemProp.AddItemTemplate(id, std::move(t));
        return added;
    }
    std::vector<std::string> InfoTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : avatarHost.info) texts.push_back(line.text);
        return texts;
    }
    std::vector<std::string> ChatTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : avatarHost.chat) texts.push_back(line.text);
        return texts;
    }

    sessiontest::GameDataScope data;
    testsupport::ScopedRecordingEngineHost engineHost;
    engine::CCollision collision;
    CScopedInstall<engine::CCollision> collisionScope{collision};
    /// The game windows: the families' recording stand-ins.
    SessionWindows mainGame;
    OwnAvatarHost avatarHost;
    CScopedInstall<CSessionHost> avatarHostScope{avatarHost};
    /// The maxima of the own gauges as the record derives them.
    testsupport::NeutralCombatHost combatMaxima;
    CScopedInstall<CCombatHost> combatMaximaScope{combatMaxima};
    RecordingPrivHost windows{mainGame.Log()};
    /// The mouse record the windows above the handlers read and clear.
    CMessage mouseRecord;
    CScopedInstall<CMessage> mouseRecordScope{mouseRecord};
    std::unique_ptr<CAvatarEntity> me = std::make_unique<CAvatarEntity>();

private:
    CScopedInstall<CPrivHost> m_PrivScope{windows};
};

}  // namespace privtest
