#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/world/avatar_host.h"
#include "tests/client/app/app_fixture.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"

using namespace std::chrono_literals;

namespace {

class AvatarHostTest : public clienttest::AppTest {
protected:
    AvatarHostTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        clienttest::AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_Server = std::make_unique<testserver::TestServer>();
        CGameClient& client = GetGameClient();
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(m_Server->GetPort());
        ASSERT_TRUE(client.ConnectToServer());
        ASSERT_TRUE(m_Server->WaitForClient(5s));
    }
    void TearDown() override {
        if (m_globals) GetGameClient().Disconnect();
        m_Server.reset();
        clienttest::AppTest::TearDown();
    }

    /// The text of the last request of a type the server received, after waiting for `count` of them.
    std::string Last(uint16_t type, size_t count) {
        if (!m_Server->WaitForReceived(type, count, 5s)) return "(none)";
        std::string text;
        for (const auto& m : m_Server->GetReceived())
            if (m.type == type) text = testserver::DecodeClientRequest(m).text;
        return text;
    }

    std::unique_ptr<testserver::TestServer> m_Server;
};

}  // namespace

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
        GetAvatarHost().SendAttack(c.kind, 5000, 110001, 1100001);
        const std::string text = Last(c.type, 1);
        EXPECT_EQ(text.rfind(c.name, 0), 0u) << text;
        EXPECT_NE(text.find("targetID=5000"), std::string::npos) << text;
        EXPECT_EQ(text.find("weaponID=110001") != std::string::npos, c.hasWeapon) << text;
        EXPECT_EQ(text.find("skillID=1100001") != std::string::npos, c.hasSkill) << text;
    }
}

TEST_F(AvatarHostTest, TheOwnAvatarsSwingAtAnotherAvatarSendsItsRequestAtTheHitPoint) {
    CAvatarEntity* me = EnterPlayingWorld(1);
    CGameClient& client = GetGameClient();
    me->GetTAvatar()->SetID(client.GetMachineID());
    me->GetTAvatar()->SetAvatarTemplateID(1);
    me->GetTAvatar()->SetAppearance(std::vector<int32_t>(12, 0));
    me->GetTAvatar()->SetAppearanceElement(11, 110001);
    me->GetTPrivData()->SetUseWeaponIndex(11);

    auto other = std::make_unique<CAvatarEntity>();
    auto* record = new TAvatar();
    record->SetID(300);
    other->SetTAvatar(record);
    client.GetClientSession()->AddAvatarEntity(other.release());

    auto swing = std::make_unique<CAni>();
    swing->m_nTrackCount = 1;
    swing->m_nFrameCount = 10;
    swing->m_Tracks.resize(1);
    GetGameData().m_AvatarResource.m_Animations[MakeAniKey(11, 1, 3001)] = std::move(swing);
    auto hit = std::make_unique<CAniTemplate>();
    hit->m_nID = MakeAniKey(11, 1, 3001);
    hit->m_strName = "swing.ani";
    hit->m_fHitPoint = 0.5f;
    GetGameData().m_AniTemplates.Add(std::move(hit));

    me->SetTargetID(300);
    me->SetAniState(3001);
    me->UpdateMotion();
    for (int f = 0; f < 9; ++f) {
        me->AddAniTime(1.0f);
        me->UpdateMotion();
    }
    const std::string text = Last(2036, 1);
    EXPECT_NE(text.find("targetID=300"), std::string::npos) << text;
    EXPECT_NE(text.find("weaponID=110001"), std::string::npos) << text;
    EXPECT_EQ(m_Server->CountReceived(2036), 1u);
}
