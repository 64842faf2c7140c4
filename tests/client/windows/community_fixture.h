#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "client/session/client_session.h"
#include "client/session/community_windows.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"
#include "tests/client/session/priv_fixture.h"
#include "tests/support/client/base/scoped_settings.h"
#include "tests/support/client/windows/stand_in_main_game.h"
#include "tests/support/patience.h"
#include "tools/testserver/client_requests.h"

namespace communitytest {

/// An answer status the fake server never sends: the request is left without a reply.
inline constexpr uint32_t kNever = 0xFFFFFFFFu;

/// A real window manager over the game client connected to the loopback server, with the own avatar (Orla,
/// id 42) in a client session; the server captures every request, and avatars can be put in view.
class CommunityTest : public privtest::PrivTest {
protected:
    void SetUp() override {
        PrivTest::SetUp();
        host.m_pWindows = &main;
        main.Log().clear();
    }
    void TearDown() override {
        main.Item().ResetItem();
        host.m_pWindows = nullptr;
        PrivTest::TearDown();
    }
    /// Another avatar in view, in an action state.
    CAvatarEntity* PutInView(uint32_t id, const char* name, int32_t state = 101001) {
        auto* record = new TAvatar;
        record->SetID(id);
        record->SetNickname(name);
        auto* avatar = new CAvatarEntity;
        avatar->SetTAvatar(record);
        avatar->GetActionState().m_nState = state;
        Client().GetClientSession()->AddAvatarEntity(avatar);
        return Client().GetClientSession()->FindAvatarEntity(id);
    }
    /// From here on Requests counts only what comes after.
    void Mark() { m_nMark = server.GetReceived().size(); }
    /// The requests of a type range since the mark as the server decoded them, once everything the client
    /// sent has arrived (so what is not there was never sent); count of them at least.
    std::vector<std::string> Requests(uint16_t low, uint16_t high, size_t count = 0) {
        EXPECT_TRUE(AllSentArrived());
        std::vector<std::string> out;
        const std::vector<testserver::ClientMessage> all = server.GetReceived();
        for (size_t i = m_nMark; i < all.size(); ++i)
            if (all[i].type >= low && all[i].type <= high)
                out.push_back(testserver::DecodeClientRequest(all[i]).text);
        EXPECT_GE(out.size(), count) << "a request of " << low << " to " << high << " never went out";
        return out;
    }
    /// The server's next answer to a synchronous request of the type: the reply's outputs with the status,
    /// or no answer at all for kNever (after which the connection gives up on its requests).
    template <uint16_t Type>
    void ScriptAnswer(uint32_t status, CSRequest<Type> reply = {}) {
        if (status == kNever) {
            ScriptNoReply(Type);
            return;
        }
        reply.status = status;
        ScriptReply(reply);
    }
    /// The guild's information as the server sends it: guild 42 "Oakhall", its master and members (each
    /// online), the own avatar's guild id set by the guild window.
    void InformGuild(IGuild& guild, const char* master, std::initializer_list<const char*> names) {
        struct_Guild_Info info;
        info.m_nGuildID = 42;
        info.m_strGuildName = "Oakhall";
        info.m_strMasterName = master;
        std::vector<struct_Guild_Member> members;
        for (const char* name : names) {
            members.emplace_back();
            members.back().m_nOnline = 1;
            members.back().m_strName = name;
        }
        guild.SetGuildInfo(members, info);
    }
    std::vector<std::string> Chat(int32_t type) const {
        std::vector<std::string> texts;
        for (const auto& line : host.chat)
            if (line.type == type) texts.push_back(line.text);
        return texts;
    }
    std::vector<std::string> Infos() const {
        std::vector<std::string> texts;
        for (const auto& line : host.info) texts.push_back(line.text);
        return texts;
    }

    size_t m_nMark = 0;
    testsupport::ScopedSettings settings;
    privtest::OwnAvatarHost host;
    CScopedInstall<CSessionHost> hostScope{host};
    StandInMainGame main;
};

inline CPartyMember Member(uint32_t id, const char* name, float hp = 50.0f, float maxHP = 100.0f) {
    CPartyMember m;
    m.m_nID = id;
    m.m_strName = name;
    m.m_nLevel = 10;
    m.m_fHP = hp;
    m.m_fMaxHP = maxHP;
    m.m_fMP = 20.0f;
    m.m_fMaxMP = 40.0f;
    m.m_nHPRecovery = 10;
    m.m_nMPRecovery = 10;
    return m;
}

}  // namespace communitytest
