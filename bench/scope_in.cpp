// A burst of monsters entering the player's view (200, 2,000 and 20,000 of them): the game server writes the
// scope messages at once
// and the game client, connected over loopback, receives them, frames them, dispatches them on its own
// thread as a frame does and builds a monster entity of the client session for each. The limit it is
// measured against is decoding the same messages alone (framing each message and decoding its record into
// a handler that only notes the id). Both run in turns and must see the same ids in the same order. The
// median ratio and the absolute burst time are printed; each burst must fit in one frame at 60 frames a
// second.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "bench/bench_ratio.h"
#include "client/base/single_object.h"
#include "client/engine/collision.h"
#include "client/engine/frame.h"
#include "client/fx/sound_host.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/world/game_data.h"
#include "client/world/monster_entity.h"
#include "netlib/sc_dispatch.h"
#include "netlib/wire_values.h"
#include "netlib/world_records.h"
#include "platform/builtins.h"
#include "tests/support/neutral_hosts.h"
#include "tests/support/neutral_session_hosts.h"
#include "tools/testserver/server_messages.h"
#include "tools/testserver/test_server.h"

namespace {

constexpr int16_t kTemplate = 5;
constexpr uint32_t kFirstID = 100000;
constexpr double kFrameMs = 1000.0 / 60.0;

std::vector<uint8_t> Burst(int monsters) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < monsters; ++i) {
        TMonster m;
        m.SetID(kFirstID + static_cast<uint32_t>(i));
        m.SetMonsterTemplateID(kTemplate);
        m.SetAniID(11);
        m.SetCurZoneID(static_cast<int16_t>(i % 9));
        m.GetDRVector()->SetPos(
            CNTVector(static_cast<float>(i % 64) * 100.0f, 0.0f, -static_cast<float>(i / 64) * 100.0f));
        m.GetDRVector()->SetAY(static_cast<float>(i % 360));
        m.GetDRVector()->SetSpeed(150.0f);
        const std::vector<uint8_t> one =
            testserver::WireBytes(testserver::BuildServerMessage<14009>(SCMessage<14009>::Args{m}));
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

/// Decodes every message of the burst and notes the monster ids, nothing more.
class DecodeOnly : public CNTNullStub_GSToCL {
public:
    GS_RESULT SC_AddScope_Monster(TMonster& monster) override {
        ids.push_back(monster.GetID());
        return 0;
    }
    std::vector<uint32_t> ids;
};

std::vector<uint32_t> Decode(const std::vector<uint8_t>& bytes) {
    DecodeOnly stub;
    CWireValueLog log;
    stub.ids.reserve(bytes.size() / 64);
    CNTPacket p;
    size_t at = 0;
    while (at + 4 <= bytes.size()) {
        const uint16_t type = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
        const uint16_t length = static_cast<uint16_t>(bytes[at + 2] | bytes[at + 3] << 8);
        p.SetBufPoint(0);
        p.SetBufSize(0);
        p.Write(bytes.data() + at, length);
        p.SetBufPoint(4);
        DispatchServerMessage(stub, type, p, 0, log);
        at += length;
    }
    return stub.ids;
}

/// The client side as the game has it, with a world whose only template is the monsters'.
struct Client {
    Client() {
        auto t = std::make_unique<CMonsterTemplate>();
        t->m_nTemplateID = kTemplate;
        data.m_MonsterTemplates.AddMonsterTemplate(std::move(t));
        client.SetServerAddr("127.0.0.1");
        client.SetServerPort(server.GetPort());
        if (!client.ConnectToServer() || !server.WaitForClient(std::chrono::seconds(5))) {
            std::fprintf(stderr, "no loopback connection\n");
            std::exit(1);
        }
        client.CreateClientSession(1);
    }
    ~Client() {
        client.DeleteClientSession();
        client.SetClientDisconnect(true);
        client.Disconnect();
    }

    /// Milliseconds from the server's write to the last monster in the session.
    double Burst(const std::vector<uint8_t>& bytes, size_t monsters) {
        CClientSession& session = *client.GetClientSession();
        const auto start = std::chrono::steady_clock::now();
        server.PushBytes(bytes);
        const auto deadline = start + std::chrono::seconds(10);
        while (session.GetMonsters().size() < monsters) {
            client.ProcessQueuedMessageFromServer();
            if (std::chrono::steady_clock::now() > deadline) {
                std::fprintf(stderr, "the burst did not arrive\n");
                std::exit(1);
            }
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const auto& m : client.GetClientSession()->GetMonsters())
            ids.push_back(m->GetTMonster()->GetID());
        return ids;
    }

    testsupport::NeutralSessionHost host;
    CScopedInstall<CSessionHost> hostScope{host};
    testsupport::NeutralSoundHost soundHost;
    CGameData data{soundHost};
    CScopedInstall<CGameData> dataScope{data};
    engine::CCollision collision;
    CScopedInstall<engine::CCollision> collisionScope{collision};
    CFrame frame;
    CScopedInstall<CFrame> frameScope{frame};
    testserver::TestServer server;
    CGameClient client;
    CScopedInstall<CGameClient> clientScope{client};
};

/// One burst of the given size against decoding it alone, in turns; both must see the same ids in the same
/// order. False when the ids differ or the burst misses a 60 Hz frame.
bool Measure(Client& c, int monsters) {
    const std::vector<uint8_t> bytes = Burst(monsters);
    std::vector<uint32_t> decoded;
    benchratio::Options options;
    options.what = std::to_string(monsters) + " monsters into scope";
    options.turns = monsters >= 20000 ? 9 : 21;
    const auto r = benchratio::InTurns<std::vector<uint32_t>>(
        options,
        {"burst", [&] { c.Burst(bytes, static_cast<size_t>(monsters)); }, [&] { return c.Ids(); },
         [&] { c.client.GetClientSession()->ClearMonEntities(); }},
        {"decode", [&] { decoded = Decode(bytes); }, [&] { return decoded; }});
    c.client.GetClientSession()->ClearMonEntities();
    const double burstMs = benchratio::Median(r.secondsA) * 1e3;
    std::printf("%d monsters: burst %.2f ms (%.2f us a monster; one frame at 60 fps: %.1f ms) - %s\n",
                monsters, burstMs, burstMs * 1e3 / monsters, kFrameMs,
                burstMs < kFrameMs ? "fits" : "DOES NOT FIT");
    return r.Ok(0) && decoded.size() == static_cast<size_t>(monsters) && burstMs < kFrameMs;
}

}  // namespace

/// The server, the receive thread and the dispatching thread all share the first core this process may use,
/// as the client's threads share one core of the machine the limit is set for.
static void PinToOneCore() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
        return;
    }
}

int main() {
    platform::ProgramBuiltins builtins;
    PinToOneCore();
    Client c;
    bool ok = true;
    for (const int monsters : {200, 2000, 20000}) ok = Measure(c, monsters) && ok;
    benchratio::PrintLoad();
    return ok ? 0 : 1;
}
