/*
 * Covers the calls for character parameters, the bank, quick slots, NPC services and quests, with
 * the packet each must send. Several builders take a small structure instead of loose values, and
 * their rows pin down the order and width in which its fields leave. The test that drives the rows
 * gives each its own proxy, so no row depends on the one before it and they may be reordered
 * freely.
 */
#include "tests/netlib/cs_request_rows.h"

namespace cstest {

// The builders of the STATS group, called with known arguments; synchronous ones run into their (zero)
// time-out after sending, which is all the bytes need.
std::vector<GoldenRow> ProxyRowsStats() {
    // A status argument does not by itself put an id into the packet: CS_NPC_Trade_Event takes st,
    // but its row goes from the type straight to I16(5).
    std::uint32_t st = 0;
    std::uint64_t u64 = 0;
    TPrivData priv;
    // The deposited gold 0x0000000512345678 needs more than 32 bits, so a builder that cut it to
    // 32 would lose the 5 and fail its row. CS_DrawBankGold sends the same width for a mere 999.
    return {
        {"CS_UI_ResetKiSystem", [](RecordingProxy& p) { p.CS_UI_ResetKiSystem(1, 2, 3); },
         W(3002).I16(1).I16(2).I16(3)},
        {"CS_IncParameter", [](RecordingProxy& p) { p.CS_IncParameter(2, 65535); },
         W(3003).I16(2).U16(65535)},
        {"CS_Deposit_Item",
         [](RecordingProxy& p) {
             // The two values leave as 16-bit fields in the order of the braces, 28 and then 104;
             // swapping them changes the packet.
             p.CS_Deposit_Item({28, 104});
         },
         W(3004).I16(28).I16(104)},
        {"CS_Deposit_Gold", [](RecordingProxy& p) { p.CS_Deposit_Gold(0x0000000512345678ull); },
         W(3005).U64(0x0000000512345678ull)},
        {"CS_RelocateItemInBank",
         [](RecordingProxy& p) {
             p.CS_RelocateItemInBank({29, 105});
         },
         W(3006).I16(29).I16(105)},
        {"CS_DrawBankItem",
         [](RecordingProxy& p) {
             p.CS_DrawBankItem({30, 106});
         },
         W(3007).I16(30).I16(106)},
        {"CS_DrawBankGold", [](RecordingProxy& p) { p.CS_DrawBankGold(999); }, W(3008).U64(999)},
        {"CS_Move_QuickSlot",
         [](RecordingProxy& p) {
             p.CS_Move_QuickSlot({31, 2});
         },
         W(3009).I16(31).I16(2)},
        {"CS_Use_QuickSlot",
         [](RecordingProxy& p) {
             // Named assignments set the fields here, and the packet keeps the order UUID, zone,
             // position.
             struct_QuickItemParam q;
             q.m_nTempUUID = 32;
             q.m_nZoneID = 3;
             // Just the first and third component are sent, 5 and 6; the zero in the middle must
             // leave no four bytes behind.
             q.m_vPos = CNTVector(5.0f, 0.0f, 6.0f);
             p.CS_Use_QuickSlot(q);
         },
         W(3010).I16(32).I16(3).F32(5.0f).F32(6.0f)},
        {"CS_Quiz_Quest", [](RecordingProxy& p) { p.CS_Quiz_Quest(4); }, W(3011).I16(4)},
        {"CS_Request_Restatus", [=](RecordingProxy& p) mutable { p.CS_Request_Restatus(2, priv, u64, st); },
         W(3012).U16(kID).I16(2)},
        {"CS_PPK_Reset", [=](RecordingProxy& p) mutable { p.CS_PPK_Reset(1, 2, u64, st); },
         W(3014).U16(kID).I16(1).I16(2)},
        {"CS_Set_BankPassword",
         [=](RecordingProxy& p) mutable {
             // Two different texts are used, so a builder that swapped them or sent one twice
             // would fail. All four characters of each must reach the packet.
             p.CS_Set_BankPassword(CQuvCharString<4>("1234"), CQuvCharString<4>("5678"), st);
         },
         W(3015).U16(kID).Str("1234").Str("5678")},
        {"CS_NPC_Buff", [=](RecordingProxy& p) mutable { p.CS_NPC_Buff(3, u64, st); },
         W(3016).U16(kID).I16(3)},
        {"CS_NPC_Trade_Event", [=](RecordingProxy& p) mutable { p.CS_NPC_Trade_Event(5, st); },
         W(3017).I16(5)},
        {"CS_NPC_Request_Redeem_Item_Pack", [](RecordingProxy& p) { p.CS_NPC_Request_Redeem_Item_Pack(); },
         W(3018)},
        {"CS_Request_UI_Quest_Data", [](RecordingProxy& p) { p.CS_Request_UI_Quest_Data(); }, W(3019)},
        {"CS_Quest_Claim_Reward", [](RecordingProxy& p) { p.CS_Quest_Claim_Reward("q1"); },
         W(3020).Str("q1")},
        {"CS_Quest_Reset", [](RecordingProxy& p) { p.CS_Quest_Reset("q2"); }, W(3021).Str("q2")},
        {"CS_Request_Item_Unstack", [](RecordingProxy& p) { p.CS_Request_Item_Unstack(33, 10); },
         W(3022).I16(33).I16(10)},
    };
}

}  // namespace cstest
