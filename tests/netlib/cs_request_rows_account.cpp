/*
 * Pairs the logon, avatar, session and warp calls of the proxy with the packet each must produce.
 * Nothing is sent while the list is built: a row's lambda runs when a test hands it a
 * RecordingProxy, and the row's bytes are then compared with what that proxy recorded. The proxy
 * must be a fresh one, because rows with a request id expect kID, which the RecordingProxy
 * constructor sets as the next id.
 */
#include "tests/netlib/cs_request_rows.h"

namespace cstest {

// The builders of the ACCOUNT group, called with known arguments; synchronous ones run into their (zero)
// time-out after sending, which is all the bytes need.
std::vector<GoldenRow> ProxyRowsAccount() {
    // These locals are passed just for outputs. The lambdas outlive this function, so they capture
    // copies, and mutable lets the proxy write to a copy; capturing by reference would leave them
    // dangling.
    std::uint32_t st = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    CNTVector vec;
    std::vector<TAvatar> avatars;
    std::vector<TPrivData> privs;
    COLEDateTime date;
    // Neither balance nor pw4 shows up in the CS_Get_BankBalance row, which ends after the id:
    // outputs add no bytes to a request.
    CBankBalance balance;
    CQuvCharString<4> pw4;
    // A position travels as its first and third component: in CS_Warp_SessionIn_Free (10.5, 99,
    // -20.25) becomes F32(10.5) and F32(-20.25), and the 99 must not appear.
    return {
        {"CS_Logon",
         [=](RecordingProxy& p) mutable { p.CS_Logon("abc", "", u16, 0x01020304, avatars, privs, st); },
         W(1002).U16(kID).Str("abc").Str("").U32(0x01020304)},
        {"CS_CreateAvatar", [=](RecordingProxy& p) mutable { p.CS_CreateAvatar(2, "Nora", 3, st); },
         W(1003).U16(kID).I16(2).Str("Nora").I16(3)},
        {"CS_DeleteAvatar", [=](RecordingProxy& p) mutable { p.CS_DeleteAvatar(4, date, st); },
         W(1004).U16(kID).I16(4)},
        {"CS_CancelDeleteAvatar", [=](RecordingProxy& p) mutable { p.CS_CancelDeleteAvatar(5, st); },
         W(1005).U16(kID).I16(5)},
        {"CS_TryOnSession", [=](RecordingProxy& p) mutable { p.CS_TryOnSession(-1, 2, st); },
         W(1006).U16(kID).I16(-1).I16(2)},
        {"CS_EnterSession", [](RecordingProxy& p) { p.CS_EnterSession(); }, W(1007)},
        {"CS_LeaveSession", [](RecordingProxy& p) { p.CS_LeaveSession(); }, W(1008)},
        {"CS_BearAgain", [=](RecordingProxy& p) mutable { p.CS_BearAgain(9, vec); }, W(1009).U16(kID).I16(9)},
        {"CS_BearAndEnterSession", [](RecordingProxy& p) { p.CS_BearAndEnterSession(); }, W(1011)},
        {"CS_Warp_SessionIn", [=](RecordingProxy& p) mutable { p.CS_Warp_SessionIn(1, 2, 3, 4, vec, st); },
         W(1012).U16(kID).I16(1).I16(2).I16(3).I16(4)},
        {"CS_Warp_SessionIn_Free",
         [](RecordingProxy& p) { p.CS_Warp_SessionIn_Free(6, CNTVector(10.5f, 99.0f, -20.25f)); },
         W(1013).I16(6).F32(10.5f).F32(-20.25f)},
        {"CS_Warp_SessionIn_Ready", [](RecordingProxy& p) { p.CS_Warp_SessionIn_Ready(true); },
         W(1014).U8(1)},
        {"CS_Warp_SessionOut", [](RecordingProxy& p) { p.CS_Warp_SessionOut(false); }, W(1015).U8(0)},
        {"CS_Warp_NPC_Request", [=](RecordingProxy& p) mutable { p.CS_Warp_NPC_Request(77, i32, vec, st); },
         W(1016).U16(kID).I32(77)},
        {"CS_Change_AvatarNickName",
         [=](RecordingProxy& p) mutable { p.CS_Change_AvatarNickName(CQuvCharString<20>("Vel"), 8, st); },
         W(1017).U16(kID).Str("Vel").I16(8)},
        {"CS_Error", [](RecordingProxy& p) { p.CS_Error("oops"); }, W(1018).Str("oops")},
        {"CS_Get_BankBalance", [=](RecordingProxy& p) mutable { p.CS_Get_BankBalance(balance, pw4, st); },
         W(1019).U16(kID)},
        {"CS_Logon_Cooperate",
         [=](RecordingProxy& p) mutable {
             // The first four arguments go out in call order after the id, -4 as a signed 16-bit
             // value; the four from u16 on are outputs.
             p.CS_Logon_Cooperate("ab", "xyz", 3, -4, u16, avatars, privs, st);
         },
         W(1020).U16(kID).Str("ab").Str("xyz").I16(3).I16(-4)},
    };
}

}  // namespace cstest
