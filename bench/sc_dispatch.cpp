// Dispatch speed of three server messages into a handler object that does nothing: a movement (12003, 28
// bytes), the own inventory of 500 items (13011) and the whole own character (16021 with 100 items and 60
// skills). Each run stores the received bytes into a message as the connection does and dispatches it;
// the limit of the machine is the same store alone plus a memcpy of the bytes; both in turns, the median
// ratio is printed. The arguments the handler got for the last message of a run are written as a message
// again (untimed) and must be the very bytes sent, as the copy must.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "netlib/nt_stub_gstocl.h"
#include "netlib/sc_dispatch.h"
#include "netlib/wire_values.h"
#include "platform/builtins.h"
#include "tools/testserver/server_messages.h"

namespace {

template <class... T>
void Ignore(const T&...) {}

/// Does nothing with what it gets, but for the call it is asked to keep: its arguments, written as the
/// message again.
class NullStub : public CNTStub_GSToCL {
public:
    bool keep = false;
    std::vector<std::uint8_t> kept;

#define SC_MSG(type, handler, ...)                                             \
    GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) override {             \
        if (keep)                                                              \
            kept = testserver::WireBytes(testserver::BuildServerMessage<type>( \
                SCMessage<type>::Args{SC_PP_MAP(SC_NAME, __VA_ARGS__)}));      \
        return 0;                                                              \
    }
#define SC_NEVER(handler, ...)                                     \
    GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) override { \
        Ignore(SC_PP_MAP(SC_NAME, __VA_ARGS__));                   \
        return 0;                                                  \
    }
#include "netlib/sc_messages.def"
};

std::vector<std::uint8_t> Move() {
    testserver::SampleMaker maker(1);
    return testserver::WireBytes(testserver::BuildServerMessage<12003>(maker.Args<SCMessage<12003>>()));
}

std::vector<std::uint8_t> Inventory() {
    SCMessage<13011>::Args args{};
    auto& items = std::get<0>(args);
    items.resize(500);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].SetItemID(static_cast<std::int32_t>(100000 + i));
        items[i].SetItemIndex(static_cast<std::int16_t>(i));
        items[i].SetItemCount(3);
    }
    return testserver::WireBytes(testserver::BuildServerMessage<13011>(args));
}

std::vector<std::uint8_t> Reload() {
    testserver::SampleMaker maker(2);
    SCMessage<16021>::Args args = maker.Args<SCMessage<16021>>();
    std::get<2>(args).resize(100);
    std::get<3>(args).resize(60);
    return testserver::WireBytes(testserver::BuildServerMessage<16021>(args));
}

void Store(CNTPacket& p, const std::vector<std::uint8_t>& bytes) {
    p.SetBufPoint(0);
    p.SetBufSize(0);
    p.Write(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
    p.SetBufPoint(4);
}

constexpr int kPerTurn = 20000;

/// Dispatching kPerTurn copies of one message against the store and a memcpy of each. Both must get the
/// whole message: the handler's arguments written again, and the copy, are the bytes sent.
bool Compare(const char* what, const std::vector<std::uint8_t>& bytes) {
    NullStub stub;
    CWireValueLog log;
    CNTPacket p, q;
    std::vector<std::uint8_t> out(bytes.size());
    const std::uint16_t type = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    benchratio::Options options;
    options.what = what;
    options.turns = 15;
    options.clock = benchratio::Clock::ThreadCpu;
    const auto r = benchratio::InTurns<std::vector<std::uint8_t>>(
        options,
        {"dispatch",
         [&] {
             for (int i = 0; i < kPerTurn; ++i) {
                 Store(p, bytes);
                 stub.keep = i == kPerTurn - 1;
                 benchmark::DoNotOptimize(DispatchServerMessage(stub, type, p, 0, log));
             }
         },
         [&] {
             // A handler that got the message before its end was read would keep it short.
             return p.GetBufPoint() == bytes.size() ? stub.kept : std::vector<std::uint8_t>();
         },
         [&] { stub.kept.clear(), stub.keep = false; },
         [&](const std::vector<std::uint8_t>& kept) {
             return kept == bytes ? std::string()
                                  : std::string("the handler got other values than were sent");
         }},
        {"store + memcpy",
         [&] {
             for (int i = 0; i < kPerTurn; ++i) {
                 Store(q, bytes);
                 std::memcpy(out.data(), q.GetBuf(), bytes.size());
                 benchmark::DoNotOptimize(out.data());
                 benchmark::ClobberMemory();
             }
         },
         [&] { return out; }, [&] { std::fill(out.begin(), out.end(), 0); }});
    std::printf("%s: %.0f ns a message\n", what, benchratio::Median(r.secondsA) * 1e9 / kPerTurn);
    return r.Ok(0);
}

}  // namespace

int main() {
    platform::ProgramBuiltins builtins;
    Compare("move (12003)", Move());
    Compare("inventory of 500 (13011)", Inventory());
    Compare("whole character (16021)", Reload());
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
