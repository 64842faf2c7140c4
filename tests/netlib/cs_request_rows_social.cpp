/*
 * Covers barter, party, PK and guild calls, each with the packet it must send. Most rows are one
 * call and one chain of expected fields; the betting row fills a structure and builds its bytes in
 * steps, since it nests lists of items and skills. Both halves of a row are written by hand from
 * the same literals, so a changed argument must be changed on both sides. The expected bytes are
 * computed when the list is built, the calls run later.
 */
#include "tests/netlib/cs_request_rows.h"

namespace cstest {

// The builders of the SOCIAL group, called with known arguments; synchronous ones run into their (zero)
// time-out after sending, which is all the bytes need.
std::vector<GoldenRow> ProxyRowsSocial() {
    // Outputs of the guild requests that wait for a reply. CS_Guild_Create, for instance, takes
    // i32, u64 and st after its two strings, yet its row ends with those strings.
    std::uint32_t st = 0;
    std::int32_t i32 = 0;
    std::uint64_t u64 = 0;
    // An empty list still sends its 16-bit count: CS_Dealing with two empty lists gives U16(0)
    // twice between the target 604 and the 64-bit zero.
    return {
        {"CS_RequestBarter", [](RecordingProxy& p) { p.CS_RequestBarter(601); }, W(4001).U32(601)},
        {"CS_ResponseBarter", [](RecordingProxy& p) { p.CS_ResponseBarter(602, 1); },
         W(4002).U32(602).I16(1)},
        {"CS_CancelBarter", [](RecordingProxy& p) { p.CS_CancelBarter(603); }, W(4003).U32(603)},
        {"CS_Dealing", [](RecordingProxy& p) { p.CS_Dealing(604, {}, {}, 0, -1); },
         W(4004).U32(604).U16(0).U16(0).U64(0).I32(-1)},
        {"CS_DealSign", [](RecordingProxy& p) { p.CS_DealSign(605); }, W(4005).U32(605)},
        {"CS_Request_Make_Party", [](RecordingProxy& p) { p.CS_Request_Make_Party(606); }, W(5001).U32(606)},
        {"CS_Response_Make_Party", [](RecordingProxy& p) { p.CS_Response_Make_Party(607, true); },
         W(5002).U32(607).U8(1)},
        {"CS_Breakwith_Party", [](RecordingProxy& p) { p.CS_Breakwith_Party(); }, W(5003)},
        {"CS_Boss_Force_PartyMember_To_Breakwith_Party",
         [](RecordingProxy& p) { p.CS_Boss_Force_PartyMember_To_Breakwith_Party("Ott"); },
         W(5004).Str("Ott")},
        {"CS_Boss_Entrust_PartyMember", [](RecordingProxy& p) { p.CS_Boss_Entrust_PartyMember("Una"); },
         W(5005).Str("Una")},
        {"CS_PK_Request", [](RecordingProxy& p) { p.CS_PK_Request(608); }, W(5101).U32(608)},
        {"CS_PK_Response", [](RecordingProxy& p) { p.CS_PK_Response(609, false); }, W(5102).U32(609).U8(0)},
        {"CS_PK_Cancel", [](RecordingProxy& p) { p.CS_PK_Cancel(); }, W(5103)},
        {"CS_PK_Betting",
         [](RecordingProxy& p) {
             // Built inside the lambda, so the row needs no captures and each call starts from a
             // new structure.
             struct_PK_Betting bet;
             bet.m_vecItem = {Item(1003, 120001, 34, 2)};
             // Arguments are index, skill id, experience and temp UUID, the same order in which
             // the packet carries them.
             bet.m_vecSkill = {Skill(3, 1100105, 50, 35)};
             bet.m_nGold = 700;
             p.CS_PK_Betting(bet);
         },
         [] {
             // This lambda is called on the spot and yields the finished row. A named W is needed
             // because ItemWire is a free function that appends to a W passed by reference, which
             // does not fit into a chain of member calls.
             W w(5104);
             w.U16(1);
             // ItemWire also writes two 16-bit zeros, one before the index and one after the item
             // id, for fields that Item() does not set. One item thus takes 2+2+4+2+2+4 = 16
             // bytes.
             cstest::ItemWire(w, 1003, 120001, 34, 2);
             // The skill count comes directly after the last item. A skill has no zero fields in
             // between and takes 2+4+4+2 = 12 bytes.
             w.U16(1).I16(3).I32(1100105).I32(50).I16(35);
             // The gold comes last and is 64 bits wide, although 700 would fit into far less.
             w.U64(700);
             return w;
         }()},
        {"CS_PK_Avatar_Ready", [](RecordingProxy& p) { p.CS_PK_Avatar_Ready(); }, W(5105)},
        {"CS_PK_SetTime", [](RecordingProxy& p) { p.CS_PK_SetTime(3); }, W(5106).I16(3)},
        {"CS_PPK_State", [](RecordingProxy& p) { p.CS_PPK_State(1); }, W(5107).U8(1)},
        {"CS_Guild_Create",
         [=](RecordingProxy& p) mutable { p.CS_Guild_Create("Oak", "motto", i32, u64, st); },
         W(5201).U16(kID).Str("Oak").Str("motto")},
        {"CS_Guild_Delete", [=](RecordingProxy& p) mutable { p.CS_Guild_Delete("Oak", st); },
         W(5202).U16(kID).Str("Oak")},
        {"CS_Guild_Invite", [](RecordingProxy& p) { p.CS_Guild_Invite("Pia"); }, W(5203).Str("Pia")},
        {"CS_Guild_Join", [](RecordingProxy& p) { p.CS_Guild_Join(610); }, W(5204).I32(610)},
        {"CS_Guild_Leave", [](RecordingProxy& p) { p.CS_Guild_Leave(); }, W(5205)},
        {"CS_Guild_MemberPurge", [](RecordingProxy& p) { p.CS_Guild_MemberPurge("Rua"); },
         W(5206).Str("Rua")},
        {"CS_Guild_Info", [](RecordingProxy& p) { p.CS_Guild_Info(); }, W(5207)},
        {"CS_Guild_Notice",
         [=](RecordingProxy& p) mutable { p.CS_Guild_Notice(CQuvCharString<200>("rally"), u64, st); },
         W(5208).U16(kID).Str("rally")},
        {"CS_Guild_Chat", [](RecordingProxy& p) { p.CS_Guild_Chat(CQuvCharString<200>("yo")); },
         W(5209).Str("yo")},
        {"CS_Guild_Member_State", [](RecordingProxy& p) { p.CS_Guild_Member_State(); }, W(5210)},
    };
}

}  // namespace cstest
