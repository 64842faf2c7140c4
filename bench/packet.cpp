// Encode and decode speed of three messages (the empty heartbeat 1021, CS_AvatarMove 2003, a scope message
// 14007 carrying a TAvatar), in messages per second, with a memcpy of the same bytes as the limit of the
// machine, in turns; the median ratios to that memcpy are printed. Every side's bytes are compared.
//
// Encode builds a fresh message as a request builder does (construction zeroes the whole buffer). Decode
// first stores the received bytes into the message as the connection does, then takes the fields out.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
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

constexpr int kPerTurn = 200000;

using Bytes = std::vector<char>;

/// One message's encode or decode against a memcpy of its bytes, kPerTurn of each per turn. The encode's
/// output is the wire it built last; the decode's the wire its last fields encode to again (untimed);
/// memcpy's the bytes it copied: all must be the message's wire.
template <class Once, class Result>
bool Compare(const char* what, const Bytes& wire, Once once, Result result) {
    Bytes ours, copied(wire.size());
    benchratio::Options options;
    options.what = what;
    options.turns = 15;
    options.clock = benchratio::Clock::ThreadCpu;
    char dst[kNTPacketBufSize];
    const auto r = benchratio::InTurns<Bytes>(
        options,
        {"ours",
         [&] {
             for (int i = 0; i < kPerTurn; ++i) once();
             ours = result();
         },
         [&] { return ours; }, [&] { ours.clear(); }},
        {"memcpy",
         [&] {
             for (int i = 0; i < kPerTurn; ++i) {
                 benchmark::DoNotOptimize(wire.data());
                 std::memcpy(dst, wire.data(), wire.size());
                 benchmark::ClobberMemory();
             }
         },
         [&] { return Bytes(dst, dst + wire.size()); }, [&] { std::memset(dst, 0, wire.size()); }});
    std::printf("%s: %.0f messages/s\n", what, kPerTurn / benchratio::Median(r.secondsA));
    return r.Ok(0);
}

}  // namespace

int main() {
    const TAvatar avatar = Avatar();
    const CDRVector move = Movement();
    bool ok = true;
    CNTPacket p;
    ok = Compare(
             "encode heartbeat", HeartBeatWire(),
             [&] {
                 p.~CNTPacket();  // a fresh message each time, as a request builder makes it
                 new (&p) CNTPacket;
                 EncodeHeartBeat(p);
                 benchmark::DoNotOptimize(p.GetBuf());
             },
             [&] { return Wire(p); }) &&
         ok;
    ok = Compare(
             "encode avatar move", AvatarMoveWire(),
             [&] {
                 p.~CNTPacket();
                 new (&p) CNTPacket;
                 EncodeAvatarMove(p, move);
                 benchmark::DoNotOptimize(p.GetBuf());
             },
             [&] { return Wire(p); }) &&
         ok;
    ok = Compare(
             "encode scope avatar", ScopeAvatarWire(),
             [&] {
                 p.~CNTPacket();
                 new (&p) CNTPacket;
                 EncodeScopeAvatar(p, avatar);
                 benchmark::DoNotOptimize(p.GetBuf());
             },
             [&] { return Wire(p); }) &&
         ok;
    // The decode keeps one packet, as the connection does, and stores each received message into it.
    const Bytes heartBeat = HeartBeatWire(), avatarMove = AvatarMoveWire(), scopeAvatar = ScopeAvatarWire();
    std::uint16_t type = 0, length = 0, code = 0;
    std::uint32_t id = 0;
    CDRVector v;
    auto again = [&](auto&&... fields) {
        CNTPacket out;
        (out << ... << fields);
        return Wire(out);
    };
    ok = Compare(
             "decode heartbeat", heartBeat,
             [&] {
                 Store(p, heartBeat);
                 p >> type >> length;
                 benchmark::DoNotOptimize(type);
                 benchmark::DoNotOptimize(length);
             },
             [&] { return again(type, length); }) &&
         ok;
    ok = Compare(
             "decode avatar move", avatarMove,
             [&] {
                 Store(p, avatarMove);
                 p >> type >> length >> v >> code >> id;
                 benchmark::DoNotOptimize(v);
                 benchmark::DoNotOptimize(code);
                 benchmark::DoNotOptimize(id);
             },
             [&] { return again(type, length, v, code, id); }) &&
         ok;
    TAvatar last;
    ok = Compare(
             "decode scope avatar", scopeAvatar,
             [&] {
                 Store(p, scopeAvatar);
                 TAvatar a;  // a fresh local per message, as the dispatcher makes it
                 p >> type >> length >> a;
                 benchmark::DoNotOptimize(a.GetID());
                 last = a;
             },
             [&] { return again(type, length, last); }) &&
         ok;
    benchratio::PrintLoad();
    return benchratio::ExitCode();
}
