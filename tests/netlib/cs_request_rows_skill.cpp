/*
 * Lists the proxy calls for skill slots, the environment, money exchange, the friend list and the
 * GM commands, with the packet each must send. A row holds a name that is matched against the
 * request table, a deferred call and the expected bytes, so a new builder needs all three here.
 * The bytes begin with the request type; requests that wait for a reply carry kID next, and the
 * inputs follow. The types fall into separate ranges (from 6001, 7001 and 9001) although the rows
 * form one group.
 */
#include "tests/netlib/cs_request_rows.h"

namespace cstest {

// The builders of the SKILL group, called with known arguments; synchronous ones run into their (zero)
// time-out after sending, which is all the bytes need.
std::vector<GoldenRow> ProxyRowsSkill() {
    // Each lambda with [=] copies just the locals it names, so one row's call cannot change what
    // another row starts from. The copies must be writable, hence mutable, since the proxy takes
    // them as outputs.
    std::uint32_t st = 0;
    std::int16_t i16 = 0;
    // CS_Exchange_Money gets this variable for two outputs at once. That does no harm here,
    // because a row is judged by the bytes sent and the output values are not looked at.
    std::int32_t i32 = 0;
    CNTVector vec;
    // Output of CS_GM_Steal_Item; the request itself names the item by the 16-bit value 38 and
    // sends no item record.
    TItem item;
    TAvatar avatar;
    TPrivData priv;
    // Wire order is not always call order. CS_Friendlist_Insert("abc", 1) sends I16(1) before the
    // string, and CS_Friendlist_Delete(7, 2) sends I16(2) before I32(7), so write the expected
    // bytes from the packet layout and not from the parameter list. The GM moves drop the middle
    // component of the position: (7, 55, 8) leaves as 7 and 8.
    return {
        {"CS_ReLocateSkill", [](RecordingProxy& p) { p.CS_ReLocateSkill(1, 2); }, W(6001).I16(1).I16(2)},
        {"CS_ChooseSkill", [](RecordingProxy& p) { p.CS_ChooseSkill(0); }, W(6002).I16(0)},
        {"CS_BuySkill", [](RecordingProxy& p) { p.CS_BuySkill(1100106, 3, 4); },
         W(6003).I32(1100106).I16(3).I16(4)},
        {"CS_SellSkill", [](RecordingProxy& p) { p.CS_SellSkill(36); }, W(6004).I16(36)},
        {"CS_PickupSkill", [](RecordingProxy& p) { p.CS_PickupSkill(611); }, W(6005).U32(611)},
        {"CS_DropSkill", [](RecordingProxy& p) { p.CS_DropSkill(37); }, W(6006).I16(37)},
        {"CS_Set_Environment",
         [](RecordingProxy& p) {
             // The braces build the one parameter object in place; its two values leave as single
             // bytes, 2 and then 1, with no count in front as a list would have.
             p.CS_Set_Environment({2, 1});
         },
         W(7001).U8(2).U8(1)},
        {"CS_TimeServer", [](RecordingProxy& p) { p.CS_TimeServer(); }, W(7002)},
        {"CS_Exchange_Money", [=](RecordingProxy& p) mutable { p.CS_Exchange_Money(100, 200, i32, i32, st); },
         W(7003).U16(kID).I32(100).I32(200)},
        {"CS_Friendlist_Insert",
         [=](RecordingProxy& p) mutable { p.CS_Friendlist_Insert("abc", 1, i32, st); },
         W(7004).U16(kID).I16(1).Str("abc")},
        {"CS_Friendlist_Delete", [=](RecordingProxy& p) mutable { p.CS_Friendlist_Delete(7, 2, st); },
         W(7005).U16(kID).I16(2).I32(7)},
        {"CS_Friendlist_OnOff", [](RecordingProxy& p) { p.CS_Friendlist_OnOff(); }, W(7006)},
        {"CS_GM_Move_To_Avatar",
         [=](RecordingProxy& p) mutable { p.CS_GM_Move_To_Avatar("Sol", i16, vec, st); },
         W(9001).U16(kID).Str("Sol")},
        {"CS_GM_Move_To_Position",
         [=](RecordingProxy& p) mutable { p.CS_GM_Move_To_Position(2, CNTVector(7.0f, 55.0f, 8.0f), st); },
         W(9002).U16(kID).I16(2).F32(7.0f).F32(8.0f)},
        {"CS_GM_Call_Avatar", [](RecordingProxy& p) { p.CS_GM_Call_Avatar("Tam"); }, W(9003).Str("Tam")},
        {"CS_GM_Move_Player_To_Position",
         [](RecordingProxy& p) { p.CS_GM_Move_Player_To_Position("Uli", 3, CNTVector(1.0f, 2.0f, 3.0f)); },
         W(9004).Str("Uli").I16(3).F32(1.0f).F32(3.0f)},
        {"CS_GM_Transparent", [](RecordingProxy& p) { p.CS_GM_Transparent(true); }, W(9005).U8(1)},
        {"CS_GM_Prohibit_Avatar_Chatting",
         [](RecordingProxy& p) { p.CS_GM_Prohibit_Avatar_Chatting("Vik", 60); }, W(9006).Str("Vik").I32(60)},
        {"CS_GM_Get_Avatar_Information",
         [=](RecordingProxy& p) mutable { p.CS_GM_Get_Avatar_Information("Wen", avatar, priv, st); },
         W(9007).U16(kID).Str("Wen")},
        {"CS_GM_Purge_Avatar", [](RecordingProxy& p) { p.CS_GM_Purge_Avatar("Xan"); }, W(9008).Str("Xan")},
        {"CS_GM_Change_Level", [](RecordingProxy& p) { p.CS_GM_Change_Level("Yul", 50); },
         W(9009).Str("Yul").I16(50)},
        {"CS_GM_Give_Skill", [](RecordingProxy& p) { p.CS_GM_Give_Skill("Zed", 1100107, 9); },
         W(9010).Str("Zed").I32(1100107).I32(9)},
        {"CS_GM_Give_Item", [](RecordingProxy& p) { p.CS_GM_Give_Item("Ada", 120002, 4); },
         W(9011).Str("Ada").I32(120002).I16(4)},
        {"CS_GM_Steal_Item", [=](RecordingProxy& p) mutable { p.CS_GM_Steal_Item("Bo", 38, item, st); },
         W(9012).U16(kID).Str("Bo").I16(38)},
        {"CS_GM_Add_Gold", [](RecordingProxy& p) { p.CS_GM_Add_Gold("Cy", 1000); },
         W(9013).Str("Cy").I32(1000)},
        {"CS_GM_ShutDown", [](RecordingProxy& p) { p.CS_GM_ShutDown(); }, W(9014)},
        {"CS_GM_Message", [](RecordingProxy& p) { p.CS_GM_Message("notice"); }, W(9015).Str("notice")},
        {"CS_GM_PKIndex", [](RecordingProxy& p) { p.CS_GM_PKIndex("Di", 2); }, W(9016).Str("Di").I16(2)},
        {"CS_GM_Spawn_Edit", [](RecordingProxy& p) { p.CS_GM_Spawn_Edit("add 1"); }, W(9017).Str("add 1")},
        {"CS_GM_Add_Lune", [](RecordingProxy& p) { p.CS_GM_Add_Lune("Eo", 30); }, W(9018).Str("Eo").I32(30)},
        {"CS_GM_Say", [](RecordingProxy& p) { p.CS_GM_Say("all"); }, W(9019).Str("all")},
        {"CS_GM_Test", [](RecordingProxy& p) { p.CS_GM_Test(); }, W(9020)},
        {"CS_GM_Command", [](RecordingProxy& p) { p.CS_GM_Command(CQuvCharString<200>("/who")); },
         W(9021).Str("/who")},
    };
}

}  // namespace cstest
