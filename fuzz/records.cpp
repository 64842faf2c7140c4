// Decodes every record family of the wire from hostile bytes, then checks that what was decoded encodes,
// decodes and encodes again to the same bytes.
//
// Input: one byte choosing the record, two bytes of message type (508 is read unmasked), then the body.
// Half of the changes the fuzzer makes are libFuzzer's own on the bytes; the other half decode the record,
// put one of its numbers at an edge of its type (0, -1, the largest, ...) and encode it again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/item_records.h"
#include "netlib/nt_packet.h"
#include "netlib/nt_vector.h"
#include "netlib/priv_data.h"
#include "netlib/quv_char_string.h"
#include "netlib/small_records.h"
#include "netlib/world_records.h"
#include "platform/builtins.h"
#include "tools/testserver/number_edges.h"

namespace {

constexpr std::uint16_t kReencodeType = 2002;

CNTPacket Begin(std::uint16_t type) {
    CNTPacket p;
    p << type << std::uint16_t{0};
    return p;
}

CNTPacket Received(const CNTPacket& built) {
    CNTPacket p;
    p.Write(built.GetBuf(), built.GetBufSize());
    p.SetBufPoint(4);
    return p;
}

template <class R>
void CheckRecord(CNTPacket& in) {
    R first;
    in >> first;
    if (in.GetBufPoint() > in.GetBufSize()) __builtin_trap();

    CNTPacket once = Begin(kReencodeType);
    once << first;
    if (once.IsOverflowed()) return;  // defaults of a cut record may not fit again
    CNTPacket again = Received(once);
    R second;
    again >> second;
    if (again.GetBytesLeft() != 0) __builtin_trap();
    CNTPacket twice = Begin(kReencodeType);
    twice << second;
    if (twice.GetBufSize() != once.GetBufSize() ||
        std::memcmp(twice.GetBuf(), once.GetBuf(), once.GetBufSize()) != 0) {
        __builtin_trap();
    }
}

void MoveDecoded(CNTPacket& in) {
    CDRVector v;
    in >> v;
    CNTVector pos, dir;
    float speed = 0, ay = 0;
    in >> pos >> dir >> speed >> ay;
    v.SetTarget(pos, dir, speed, ay);
    std::int32_t state = 0;
    float dt = 0;
    in >> state >> dt;
    v.SetDRState(static_cast<DR_STATE>(state));
    for (int i = 0; i < 4; ++i) v.Move(dt, 0);
}

/// The record of the input with one number at an edge of its type, written as the input's type reads it
/// (under a type whose sending is masked as the input's reading is); false when it holds no number.
template <class R>
bool EdgeOf(CNTPacket& in, std::uint32_t seed, CNTPacket& out) {
    R r;
    in >> r;
    if (!testserver::SetOneNumberToEdge(r, seed)) return false;
    out = Begin(CNTPacket::IsRecvMasked(in.GetType()) ? kReencodeType : kUnmaskedSendTypeA);
    out << r;
    return !out.IsOverflowed();
}

/// A record family: its check, and its edge change (none for a family that is no record).
struct Family {
    void (*check)(CNTPacket&);
    bool (*edge)(CNTPacket&, std::uint32_t, CNTPacket&);
};

template <class R>
constexpr Family Check{CheckRecord<R>, EdgeOf<R>};

constexpr Family kCheckers[] = {
    Check<TAvatar>,
    Check<TMonster>,
    Check<TWorldItem>,
    Check<std::vector<TNPC>>,
    Check<std::vector<TAvatar>>,
    Check<std::vector<TWorldItem>>,
    Check<std::vector<TMonster>>,
    Check<TItem>,
    Check<TSkill>,
    Check<TGoods>,
    Check<std::vector<TGoods>>,
    Check<TPrivData>,
    Check<std::vector<TPrivData>>,
    Check<CPKMember>,
    Check<std::vector<CPKMemberData>>,
    Check<std::vector<CPartyMember>>,
    Check<CPartyMemberData>,
    Check<std::vector<sGS>>,
    Check<struct_Friend_List>,
    Check<std::vector<struct_Friend_List>>,
    Check<struct_Guild_Info>,
    Check<std::vector<struct_Guild_Member>>,
    Check<struct_Online_Client>,
    Check<struct_SC_Buy_GoodsItem>,
    Check<struct_SC_Buy_GoodsSkill>,
    Check<struct_SC_Goods>,
    Check<struct_SC_Quiz_Quest>,
    Check<struct_QuickItemParam>,
    Check<CBankBalance>,
    Check<struct_PK_Betting>,
    Check<struct_PK_Member>,
    Check<struct_SC_Quest_Data>,
    Check<CString>,
    Check<CQuvCharString<4>>,
    Check<CQuvCharString<200>>,
    Check<COLEDateTime>,
    Check<std::vector<std::vector<std::int16_t>>>,
    Family{MoveDecoded, nullptr},
    Check<TNPC>,
    Check<CPKMemberData>,
    Check<sAttackResult>,
    Check<struct_BankItemParam>,
    Check<struct_Buy_Goods>,
    Check<struct_CS_GoodsSet>,
    Check<struct_Client_Environment>,
    Check<struct_SC_BankItemParam>,
    Check<struct_GoodsToSkill>,
    Check<struct_OtherAvatar_ShopState>,
    Check<struct_Sell_Goods>,
    Check<struct_SC_BankParam>,
    Check<struct_SC_DepositBankParam>,
    Check<struct_SC_DepositItemParam>,
    Check<struct_SC_SellOut_Goods>,
    Check<struct_Update_Gold>,
    Check<stQuestData>,
    Check<std::vector<stQuestData>>,
    Check<std::vector<TItem>>,
    Check<std::vector<TSkill>>,
    Check<std::vector<CPKMember>>,
    Check<CQuvCharString<20>>,
    Check<CQuvCharString<50>>,
    Check<CNTVector>,
    Check<CDRVector>,
    Check<std::vector<std::uint8_t>>,
    Check<std::vector<float>>,
};

/// The network library stamps its log lines with the time: the program's services, installed once.
void InstallBuiltins() {
    static const platform::HeadlessBuiltins builtins;
}

/// The input's record as a received message.
CNTPacket InputMessage(const std::uint8_t* data, std::size_t size) {
    const std::size_t body = std::min<std::size_t>(size - 3, kNTPacketBufSize - kNTPacketHeaderSize);
    std::vector<std::uint8_t> message(4 + body);
    message[0] = data[1];
    message[1] = data[2];
    message[2] = static_cast<std::uint8_t>(message.size() & 0xff);
    message[3] = static_cast<std::uint8_t>(message.size() >> 8);
    std::memcpy(message.data() + 4, data + 3, body);
    CNTPacket in;
    in.Write(message.data(), static_cast<std::uint16_t>(message.size()));
    in.SetBufPoint(4);
    return in;
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    InstallBuiltins();
    if (size >= 3 && seed % 2 == 0) {
        const Family& family = kCheckers[data[0] % std::size(kCheckers)];
        CNTPacket in = InputMessage(data, size);
        CNTPacket out;
        if (family.edge && family.edge(in, seed / 2, out)) {
            const std::size_t body = out.GetBufSize() - kNTPacketHeaderSize;
            if (3 + body <= maxSize) {
                std::memcpy(data + 3, out.GetBuf() + kNTPacketHeaderSize, body);
                return 3 + body;
            }
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InstallBuiltins();
    if (size < 3) return 0;
    CNTPacket in = InputMessage(data, size);
    kCheckers[data[0] % std::size(kCheckers)].check(in);
    return 0;
}
