// Encode and decode speed of three messages (the empty heartbeat 1021, CS_AvatarMove 2003, a scope message
// 14007 carrying a TAvatar), in messages per second, with a memcpy of the same bytes as the limit of the
// machine; the ratios to that memcpy are printed after the run.
//
// Encode builds a fresh message as a request builder does (construction zeroes the whole buffer). Decode
// first stores the received bytes into the message as the connection does, then takes the fields out.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "netlib/nt_packet.h"
#include "netlib/nt_vector.h"
#include "netlib/world_records.h"

namespace {

CDRVector Movement() {
    CDRVector v;
    v.SetPos(CNTVector(1234.5f, 0.0f, -987.25f));
    v.SetAY(135.0f);
    v.SetSpeed(4.5f);
    return v;
}

TAvatar Avatar() {
    TAvatar a;
    a.SetJoinedSessionID(12);
    a.SetID(0x01020304);
    a.SetCurZoneID(3);
    a.SetAvatarIndex(1);
    a.SetAvatarTemplateID(2);
    a.SetDRVector(Movement());
    a.SetAniID(1001);
    a.SetNickname("Wanderer");
    a.SetShopName("Potions and blades");
    a.SetAvatarState(1);
    a.SetGuildID(77);
    a.SetGuildName("Northwind");
    std::vector<std::int32_t> look(11);
    for (int i = 0; i < 11; ++i) look[i] = 100000 + i;
    a.SetAppearance(look);
    a.SetPremium(true);
    return a;
}

void EncodeHeartBeat(CNTPacket& p) {
    p << std::uint16_t{1021} << std::uint16_t{0};
}

void EncodeAvatarMove(CNTPacket& p, const CDRVector& v) {
    p << std::uint16_t{2003} << std::uint16_t{0} << v << std::uint16_t{2001} << std::uint32_t{0x01020304};
}

void EncodeScopeAvatar(CNTPacket& p, const TAvatar& a) {
    p << std::uint16_t{14007} << std::uint16_t{0} << a;
}

std::vector<char> Wire(const CNTPacket& p) {
    return std::vector<char>(p.GetBuf(), p.GetBuf() + p.GetBufSize());
}

std::vector<char> HeartBeatWire() {
    CNTPacket p;
    EncodeHeartBeat(p);
    return Wire(p);
}
std::vector<char> AvatarMoveWire() {
    CNTPacket p;
    EncodeAvatarMove(p, Movement());
    return Wire(p);
}
std::vector<char> ScopeAvatarWire() {
    CNTPacket p;
    EncodeScopeAvatar(p, Avatar());
    return Wire(p);
}

void Store(CNTPacket& p, const std::vector<char>& wire) {
    p.SetBufPoint(0);
    p.SetBufSize(0);
    p.Write(wire.data(), static_cast<std::uint16_t>(wire.size()));
    p.SetBufPoint(0);
}

void BM_Encode_HeartBeat(benchmark::State& state) {
    for (auto _ : state) {
        CNTPacket p;
        EncodeHeartBeat(p);
        benchmark::DoNotOptimize(p.GetBuf());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Encode_AvatarMove(benchmark::State& state) {
    const CDRVector v = Movement();
    for (auto _ : state) {
        CNTPacket p;
        EncodeAvatarMove(p, v);
        benchmark::DoNotOptimize(p.GetBuf());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Encode_ScopeAvatar(benchmark::State& state) {
    const TAvatar a = Avatar();
    for (auto _ : state) {
        CNTPacket p;
        EncodeScopeAvatar(p, a);
        benchmark::DoNotOptimize(p.GetBuf());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Decode_HeartBeat(benchmark::State& state) {
    const std::vector<char> wire = HeartBeatWire();
    CNTPacket p;
    for (auto _ : state) {
        Store(p, wire);
        std::uint16_t type = 0, length = 0;
        p >> type >> length;
        benchmark::DoNotOptimize(type);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Decode_AvatarMove(benchmark::State& state) {
    const std::vector<char> wire = AvatarMoveWire();
    CNTPacket p;
    for (auto _ : state) {
        Store(p, wire);
        std::uint16_t type = 0, length = 0, code = 0;
        std::uint32_t id = 0;
        CDRVector v;
        p >> type >> length >> v >> code >> id;
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(id);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Decode_ScopeAvatar(benchmark::State& state) {
    const std::vector<char> wire = ScopeAvatarWire();
    CNTPacket p;
    for (auto _ : state) {
        Store(p, wire);
        std::uint16_t type = 0, length = 0;
        TAvatar a;  // a fresh local per message, as the dispatcher makes it
        p >> type >> length >> a;
        benchmark::DoNotOptimize(a.GetID());
    }
    state.SetItemsProcessed(state.iterations());
}

template <std::vector<char> (*MakeWire)()>
void BM_Memcpy(benchmark::State& state) {
    const std::vector<char> wire = MakeWire();
    char dst[kNTPacketBufSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(wire.data());
        std::memcpy(dst, wire.data(), wire.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(wire.size()));
}

BENCHMARK(BM_Encode_HeartBeat);
BENCHMARK(BM_Decode_HeartBeat);
BENCHMARK(BM_Memcpy<HeartBeatWire>)->Name("BM_Memcpy_HeartBeat");
BENCHMARK(BM_Encode_AvatarMove);
BENCHMARK(BM_Decode_AvatarMove);
BENCHMARK(BM_Memcpy<AvatarMoveWire>)->Name("BM_Memcpy_AvatarMove");
BENCHMARK(BM_Encode_ScopeAvatar);
BENCHMARK(BM_Decode_ScopeAvatar);
BENCHMARK(BM_Memcpy<ScopeAvatarWire>)->Name("BM_Memcpy_ScopeAvatar");

/// The ratios of the median times per message to memcpy of the same bytes.
void PrintRatios() {
    const benchratio::Runs& runs = benchratio::Recorded();
    for (const char* msg : {"HeartBeat", "AvatarMove", "ScopeAvatar"}) {
        const std::string copy = std::string("BM_Memcpy_") + msg;
        for (const char* op : {"Encode", "Decode"}) {
            const std::string name = std::string("BM_") + op + "_" + msg;
            const double ratio = runs.Ratio(name, copy);
            if (ratio <= 0) continue;
            std::printf("%s %-11s %12.0f messages/s  %7.1f x memcpy of the same bytes (medians)\n", op, msg,
                        1e9 / runs.Median(name), ratio);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchratio::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
