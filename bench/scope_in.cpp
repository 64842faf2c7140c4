// A burst of monsters entering the player's view (200, 2,000, the cap of 10,000 and 12,000, past the cap):
// the game server writes the scope messages at once and the game client, connected over loopback, receives
// them, frames them, dispatches them on its own thread as frames do and builds a monster entity of the
// client session for each one the cap admits; the ones past it are refused and counted. The limit it is
// measured against is decoding the same messages alone (framing each message and decoding its record into
// a handler that only notes the monster). Both run in turns and must see the same monsters in the same
// order, up to the cap, each in the same state (id, template, zone, position, heading, speed; the client's
// as its entity holds them), and the client must have refused exactly the rest. The median ratio and the
// absolute burst time are printed; each burst must fit in one frame at 60 frames a second, and a burst that
// does not arrive whole fails its case.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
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
#include "tests/support/neutral_fx_hosts.h"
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

/// A monster as a side saw it come into view.
struct Seen {
    uint32_t id = 0;
    int32_t templateID = 0;
    int16_t zone = 0;
    float x = 0, z = 0, heading = 0, speed = 0;
    bool operator==(const Seen&) const = default;
};

Seen Of(const TMonster& m, int32_t templateID, const CNTVector& position, float heading) {
    Seen s;
    s.id = m.GetID();
    s.templateID = templateID;
    s.zone = m.GetCurZoneID();
    s.x = position.x, s.z = position.z, s.heading = heading;
    s.speed = const_cast<TMonster&>(m).GetDRVector()->GetSpeed();
    return s;
}

/// Decodes every message of the burst and notes the monsters as their records hold them, nothing more.
class DecodeOnly : public CNTNullStub_GSToCL {
public:
    GS_RESULT SC_AddScope_Monster(TMonster& monster) override {
        ids.push_back(Of(monster, monster.GetMonsterTemplateID(), monster.GetDRVector()->GetPos(),
                         monster.GetDRVector()->GetAY()));
        return 0;
    }
    std::vector<Seen> ids;
};

std::vector<Seen> Decode(const std::vector<uint8_t>& bytes) {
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

/// The monsters a side saw, in order, up to the cap, and how many past it were refused.
struct Arrival {
    std::vector<Seen> ids;
    uint64_t refused = 0;
    bool operator==(const Arrival&) const = default;
};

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

    /// Dispatch passes until the session holds `inView` monsters and has refused `refused` more than
    /// before; false when that did not happen within the deadline.
    bool Burst(const std::vector<uint8_t>& bytes, size_t inView, uint64_t refused) {
        CClientSession& session = *client.GetClientSession();
        const uint64_t before = session.GetScopeRefusals(CClientSession::ScopeKind::Monster);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        server.PushBytes(bytes);
        while (session.GetMonsters().size() < inView ||
               session.GetScopeRefusals(CClientSession::ScopeKind::Monster) - before < refused) {
            client.ProcessQueuedMessageFromServer();
            if (std::chrono::steady_clock::now() > deadline) return false;
        }
        return true;
    }
    Arrival Arrived(uint64_t refusedBefore) const {
        Arrival a;
        for (const auto& m : client.GetClientSession()->GetMonsters()) {
            const CMonsterTemplate* t = m->GetTemplate();
            a.ids.push_back(Of(*m->GetTMonster(), t ? t->m_nTemplateID : -1, m->GetMonPos(), m->GetMonAY()));
            a.ids.back().id = static_cast<uint32_t>(m->GetMonsterID());
        }
        a.refused =
            client.GetClientSession()->GetScopeRefusals(CClientSession::ScopeKind::Monster) - refusedBefore;
        return a;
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
    // A monster that comes into view asks for its state events and its creature host.
    testsupport::ScopedEventSystem eventSystem;
    testsupport::NeutralCreatureHost creatureHost;
    CScopedInstall<CCreatureHost> creatureScope{creatureHost};
    testserver::TestServer server;
    CGameClient client;
    CScopedInstall<CGameClient> clientScope{client};
};

/// One burst of the given size against decoding it alone, in turns; both must see the same monsters in the
/// same order and state up to the cap, and the client must refuse the rest. False when they differ, when
/// the burst did not arrive or when it misses a 60 Hz frame.
bool Measure(Client& c, int monsters) {
    const std::vector<uint8_t> bytes = Burst(monsters);
    const size_t cap = CClientSession::kMaxScopeMonsters;
    const size_t inView = std::min(static_cast<size_t>(monsters), cap);
    const uint64_t refused = static_cast<size_t>(monsters) - inView;
    Arrival decoded;
    bool arrived = true;
    uint64_t refusedBefore = 0;
    benchratio::Options options;
    options.what = std::to_string(monsters) + " monsters into scope";
    options.turns = monsters >= 10000 ? 11 : 21;
    const auto r = benchratio::InTurns<Arrival>(
        options,
        {"burst", [&] { arrived = c.Burst(bytes, inView, refused) && arrived; },
         [&] { return c.Arrived(refusedBefore); },
         [&] {
             c.client.GetClientSession()->ClearMonEntities();
             refusedBefore =
                 c.client.GetClientSession()->GetScopeRefusals(CClientSession::ScopeKind::Monster);
         }},
        {"decode",
         [&] {
             decoded.ids = Decode(bytes);
             // What the cap leaves out is refused, not built.
             decoded.refused = decoded.ids.size() - std::min(decoded.ids.size(), cap);
             decoded.ids.resize(std::min(decoded.ids.size(), cap));
         },
         [&] { return decoded; }, [&] { decoded = {}; },
         [&](const Arrival& a) {
             // The burst's own monsters, in the order sent, each where the server put it.
             if (a.ids.size() != inView) return "saw " + std::to_string(a.ids.size()) + " monsters";
             for (size_t i = 0; i < a.ids.size(); ++i)
                 if (a.ids[i].id != kFirstID + i || a.ids[i].templateID != kTemplate ||
                     a.ids[i].x != static_cast<float>(i % 64) * 100.0f || a.ids[i].speed != 150.0f)
                     return "monster " + std::to_string(i) + " is not the one sent";
             return std::string();
         }});
    c.client.GetClientSession()->ClearMonEntities();
    const double burstMs = benchratio::Median(r.secondsA) * 1e3;
    std::printf(
        "%d monsters (%zu in view, %llu refused): burst %.2f ms (%.2f us a monster; one frame at 60 fps: "
        "%.1f ms) - %s\n",
        monsters, inView, static_cast<unsigned long long>(refused), burstMs, burstMs * 1e3 / monsters,
        kFrameMs, burstMs < kFrameMs ? "fits" : "DOES NOT FIT");
    benchratio::Check(arrived, std::to_string(monsters) + " monsters: the burst did not arrive whole");
    benchratio::Check(burstMs < kFrameMs,
                      std::to_string(monsters) + " monsters: the burst does not fit a frame");
    return arrived && r.Ok(0) && decoded.ids.size() == inView && decoded.refused == refused &&
           burstMs < kFrameMs;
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
    const int cap = static_cast<int>(CClientSession::kMaxScopeMonsters);
    for (const int monsters : {200, 2000, cap, cap + 2000}) Measure(c, monsters);
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
