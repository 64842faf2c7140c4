// Dispatch speed of three server messages into a handler object that does nothing: a movement (12003, 28
// bytes), the own inventory of 500 items (13011) and the whole own character (16021 with 100 items and 60
// skills). Each run stores the received bytes into a message as the connection does and dispatches it;
// the limit of the machine is the same store alone plus a memcpy of the bytes, whose ratio is printed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "netlib/nt_stub_gstocl.h"
#include "netlib/sc_dispatch.h"
#include "tools/testserver/server_messages.h"

namespace {

template <class... T>
void Ignore(const T&...) {}

class NullStub : public CNTStub_GSToCL {
public:
#define SC_MSG(type, handler, ...)                                 \
    GS_RESULT handler(SC_PP_MAP(SC_PARAM, __VA_ARGS__)) override { \
        Ignore(SC_PP_MAP(SC_NAME, __VA_ARGS__));                   \
        return 0;                                                  \
    }
#define SC_NEVER(handler, ...) SC_MSG(0, handler, __VA_ARGS__)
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

// Nanoseconds per message of the last run of each benchmark.
std::map<std::string, double> g_nsPerMessage;

void Note(benchmark::State& state, std::chrono::steady_clock::time_point start, const char* name) {
    state.SetItemsProcessed(state.iterations());
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    g_nsPerMessage[name] = ns / static_cast<double>(state.iterations());
}

void Store(CNTPacket& p, const std::vector<std::uint8_t>& bytes) {
    p.SetBufPoint(0);
    p.SetBufSize(0);
    p.Write(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
    p.SetBufPoint(4);
}

void Dispatch(benchmark::State& state, const std::vector<std::uint8_t>& bytes, const char* name) {
    NullStub stub;
    CNTPacket p;
    const std::uint16_t type = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Store(p, bytes);
        benchmark::DoNotOptimize(DispatchServerMessage(stub, type, p, 0));
    }
    Note(state, start, name);
}

void Limit(benchmark::State& state, const std::vector<std::uint8_t>& bytes, const char* name) {
    CNTPacket p;
    std::vector<std::uint8_t> out(bytes.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Store(p, bytes);
        std::memcpy(out.data(), p.GetBuf(), bytes.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Note(state, start, name);
}

const std::vector<std::uint8_t> kMove = Move();
const std::vector<std::uint8_t> kInventory = Inventory();
const std::vector<std::uint8_t> kReload = Reload();

void BM_Dispatch_Move(benchmark::State& s) {
    Dispatch(s, kMove, "move");
}
void BM_Limit_Move(benchmark::State& s) {
    Limit(s, kMove, "move limit");
}
void BM_Dispatch_Inventory500(benchmark::State& s) {
    Dispatch(s, kInventory, "inventory");
}
void BM_Limit_Inventory500(benchmark::State& s) {
    Limit(s, kInventory, "inventory limit");
}
void BM_Dispatch_Reload(benchmark::State& s) {
    Dispatch(s, kReload, "reload");
}
void BM_Limit_Reload(benchmark::State& s) {
    Limit(s, kReload, "reload limit");
}

BENCHMARK(BM_Dispatch_Move);
BENCHMARK(BM_Limit_Move);
BENCHMARK(BM_Dispatch_Inventory500);
BENCHMARK(BM_Limit_Inventory500);
BENCHMARK(BM_Dispatch_Reload);
BENCHMARK(BM_Limit_Reload);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : {"move", "inventory", "reload"}) {
        const std::string limit = std::string(name) + " limit";
        if (g_nsPerMessage.count(name) && g_nsPerMessage.count(limit))
            std::printf("%-10s dispatch / limit = %.2f\n", name,
                        g_nsPerMessage[name] / g_nsPerMessage[limit]);
    }
    return 0;
}
