#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/single_object.h"
#include "client/engine/frame.h"
#include "client/fx/sound_host.h"
#include "client/gui/gui_item.h"
#include "client/session/chat_host.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/picking.h"
#include "netlib/ole_date_time.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "tests/client/gui/gui_fixture.h"
#include "tests/support/client/session/session_windows.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/neutral_session_hosts.h"
#include "tests/support/patience.h"
#include "tests/support/recording_engine_host.h"
#include "tests/support/sent_arrived.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"

namespace sessiontest {

/// A session host that records what the session asks of the application. Account avatars are tokens it
/// hands out and counts back; an avatar token stands for its record, which is all the game client reads of
/// it.
class RecordingHost : public testsupport::NeutralSessionHost {
public:
    struct Line {
        int32_t type;
        std::string text;
        std::optional<Rgba> colour;
    };

    void PlayEffectSound(const std::string& name) override {
        sounds.push_back(name);
        lastThread = std::this_thread::get_id();
    }
    void PlaySoundAt(const std::string& name, float, float, float) override { sounds.push_back(name); }
    void OpenQuestion(int32_t textID, int32_t mode, int32_t purpose) override {
        NeutralSessionHost::OpenQuestion(textID, mode, purpose);
        ++questions;
        lastThread = std::this_thread::get_id();
    }
    void StopEffectSounds() override { ++soundStops; }
    void AddChatLine(ChatType type, const std::string& text, std::optional<Rgba> colour,
                     const std::string&) override {
        chat.push_back({static_cast<int32_t>(type), text, colour});
    }
    void AddInfoLine(int16_t kind, const std::string& text, std::optional<Rgba> colour) override {
        info.push_back({kind, text, colour});
    }

    /// A new avatar token over a record of its own.
    CAvatarEntity* NewAvatar() {
        ++liveAvatars;
        return reinterpret_cast<CAvatarEntity*>(&records.emplace_back());
    }
    void FreeAvatar(CAvatarEntity* avatar) override {
        ASSERT_NE(avatar, nullptr);
        --liveAvatars;
    }
    TAvatar* GetAvatarRecord(CAvatarEntity* avatar) override {
        if (realAvatars) return avatar ? avatar->GetTAvatar() : nullptr;
        return reinterpret_cast<TAvatar*>(avatar);
    }
    TPrivData* GetAvatarPrivData(CAvatarEntity* avatar) override {
        const auto it = privData.find(avatar);
        return it == privData.end() ? nullptr : &it->second;
    }
    void UpdateCostume(CAvatarEntity*) override { ++costumeUpdates; }
    GUIItem* GetHeldItem() override { return &hand; }
    int32_t GetActiveWeaponKind() override { return activeWeapon; }
    void SetWeaponKind(int32_t kind) override { activeWeapon = kind; }
    int32_t GetSkillPage(int32_t skillID) override {
        const auto it = skillPages.find(skillID);
        return it == skillPages.end() ? NeutralSessionHost::GetSkillPage(skillID) : it->second;
    }
    void RebuildSkillPopList() override { ++popListRebuilds; }
    bool IsVending() override { return vending; }
    void InsertIntoCarryBox(TItem* item) override { carryBox.push_back(item); }
    void ResetChannelStates() override {
        for (auto& [id, load] : channels) load = -1;
    }
    bool SetChannelLoad(int16_t id, int16_t load) override {
        const auto it = channels.find(id);
        if (it == channels.end()) return false;
        it->second = load;
        return true;
    }

    std::vector<std::string> sounds;
    int questions = 0;
    /// The thread of the last sound or question asked for.
    std::thread::id lastThread;
    int soundStops = 0;
    std::vector<Line> chat;
    std::vector<Line> info;
    std::deque<TAvatar> records;
    int liveAvatars = 0;
    /// The avatars handed to the game client are real entities, not tokens.
    bool realAvatars = false;
    std::map<CAvatarEntity*, TPrivData> privData;
    int costumeUpdates = 0;
    GUIItem hand;
    int32_t activeWeapon = 11;
    /// Skill id -> skill-book page; others on the active weapon's page.
    std::map<int32_t, int32_t> skillPages;
    int popListRebuilds = 0;
    bool vending = false;
    std::vector<TItem*> carryBox;
    /// Channel id -> load, -1 unavailable.
    std::map<int16_t, int16_t> channels;
};

using GameDataScope = testsupport::ScopedGameData;

inline constexpr Rgba kRed{255, 0, 0, 255};

/// The session's single objects over fakes: the recording host, the toolkit's fixed-width host on a
/// 1360 x 768 screen, a frame clock, the embedded string table, an error window and a game client.
class SessionTest : public ::testing::Test {
protected:
    SessionTest()
        : m_hostScope(host),
          m_guiScope(gui),
          m_frameScope(frame),
          m_textScope(text),
          m_boxScope(box),
          m_client(std::make_unique<CGameClient>()),
          m_clientScope(*m_client) {
        platform::InstallEmbeddedStringTable();
        m_client->SetQuestEngine(&questEngine);
    }
    ~SessionTest() override { m_client->Disconnect(); }

    CGameClient& Client() { return *m_client; }
    /// Runs frames until the box closes itself or the limit passes.
    void Frames(int count, float seconds) {
        frame.m_fFrameStep = seconds;
        for (int i = 0; i < count; ++i) box.OnDraw();
    }
    /// The centre of a button of the box.
    static std::pair<int32_t, int32_t> Centre(const CLogInButton& b) {
        return {static_cast<int32_t>((b.m_Rect.left + b.m_Rect.right) / 2),
                static_cast<int32_t>((b.m_Rect.top + b.m_Rect.bottom) / 2)};
    }

    /// Windows that record what they are told, for the tests that hand them to the host (before it, so they
    /// outlive the game client).
    SessionWindows windows;
    RecordingHost host;
    guitest::FakeHost gui;
    CFrame frame;
    gDrawText text;
    /// The error window draws its texts through the plain 2D overlay.
    testsupport::ScopedPlainOverlay overlay;
    CErrorMsgWnd box;
    /// The chat box and its neighbours as an empty interface; chat tests install a recording one over it.
    testsupport::NeutralChatHost chatHost;
    CScopedInstall<CChatHost> chatScope{chatHost};
    /// New monsters and NPCs take their models' state events from it (an empty one gives none) and their
    /// creature host (an empty world answers).
    testsupport::ScopedEventSystem events;
    testsupport::NeutralCreatureHost creatureHost;
    CScopedCreatureHost creatureScope{creatureHost};
    /// The click state the own avatar's state machine reads.
    CPicking picking;
    CScopedInstall<CPicking> pickingScope{picking};
    /// Avatar entities ask their host for pictures and sounds: an empty world answers.
    testsupport::ScopedNeutralAvatarHost avatarHost;
    /// The own avatar's machine asks for the session's entities: an empty world answers.
    testsupport::ScopedNeutralMySMHost mySMHost;
    /// The quest messages' engine; a test hands the game client one of its own.
    testsupport::NeutralQuestEngine questEngine;
    /// Handlers reach the windows' toolkit through it: a client without windows answers.
    testsupport::NeutralPrivHost privHost;
    CScopedInstall<CPrivHost> privScope{privHost};

private:
    CScopedInstall<CSessionHost> m_hostScope;
    ScopedGUIHost m_guiScope;
    CScopedInstall<CFrame> m_frameScope;
    CScopedInstall<gDrawText> m_textScope;
    CScopedInstall<CErrorMsgWnd> m_boxScope;
    std::unique_ptr<CGameClient> m_client;
    CScopedInstall<CGameClient> m_clientScope;
};

/// A session test whose game client is connected to the loopback test server.
class ConnectedTest : public SessionTest {
protected:
    void SetUp() override {
        Client().SetServerAddr("127.0.0.1");
        Client().SetServerPort(server.GetPort());
        // A reply the server sends comes however loaded the machine; a test of one that never comes sets
        // a short wait itself.
        Client().SetReplyTimeout(testsupport::kPatience);
        ASSERT_TRUE(Client().ConnectToServer());
        ASSERT_TRUE(server.WaitForClient(testsupport::kPatience));
    }
    /// The server never answers requests of the type. No wait of any length gets that reply, so the
    /// client waits for it only briefly; the next ScriptReply gives its waits their patience back.
    void ScriptNoReply(uint16_t type) {
        testserver::ReplyScript never;
        never.never = true;
        server.ScriptReply(type, never);
        Client().SetReplyTimeout(std::chrono::milliseconds(300));
    }
    /// The server answers the next requests of the reply's type with it, which the client waits for with a
    /// test's patience.
    template <uint16_t Type>
    void ScriptReply(const CSRequest<Type>& reply) {
        Client().SetReplyTimeout(testsupport::kPatience);
        testserver::ScriptRequestReply(server, reply);
    }
    /// Every request id of the game client held as if a synchronous request waited on each: the next one
    /// finds none free, sends nothing and leaves the connection up. The ids are answered and go back when
    /// the holder goes.
    class HeldRequestIDs {
    public:
        explicit HeldRequestIDs(CGameClient& client) : m_client(client) {
            while (std::unique_ptr<CNestedReply> id = client.PreNestedRequestReply())
                m_ids.push_back(std::move(id));
        }
        ~HeldRequestIDs() {
            const CNTPacket answer;
            for (const std::unique_ptr<CNestedReply>& id : m_ids) {
                m_client.DeliverReply(id->GetRequestID(), answer);
                m_client.WaitForNestedRequestReply(id.get());
            }
        }
        HeldRequestIDs(const HeldRequestIDs&) = delete;
        HeldRequestIDs& operator=(const HeldRequestIDs&) = delete;
        size_t Count() const { return m_ids.size(); }

    private:
        CGameClient& m_client;
        std::vector<std::unique_ptr<CNestedReply>> m_ids;
    };

    /// Everything the client sent so far has reached the server (testsupport::AllSentArrived): what a fault
    /// kept back is missing at once, not after the patience.
    bool AllSentArrived() { return testsupport::AllSentArrived(Client(), server); }
    /// The server holds at least `count` requests of the type, checked once everything sent so far has
    /// arrived.
    bool Received(uint16_t type, size_t count) {
        return testsupport::ReceivedOnceAllArrived(Client(), server, type) >= count;
    }
    /// Dispatches on this thread until everything the server pushed before this call has been dispatched: a
    /// server date pushed now arrives after it and is dispatched after it, its own date telling it from the
    /// ones before. What a fault left undone is then found at once, where a wait for it would take the
    /// patience. (Not after a message that ends the connection: the date could not follow it.)
    bool AllPushedDispatched() {
        const double date = 1000.0 * static_cast<double>(++m_nPushMarkers);
        if (!server.Push(testserver::BuildFieldsMessage(60004, COLEDateTime(date)))) return false;
        return PumpUntil([&] {
            const double now = COLEDateTime::GetTickCount();
            return std::abs(Client().GetServerTimeOffset().GetTotalDays() - (date - now)) < 1.0;
        });
    }
    /// Dispatches on this thread, as the main loop's frame does, until done holds.
    bool PumpUntil(const std::function<bool()>& done) {
        return testsupport::WaitUntil([&] {
            Client().ProcessQueuedMessageFromServer();
            return done();
        });
    }

    testserver::TestServer server;

private:
    int m_nPushMarkers = 0;
};

}  // namespace sessiontest
