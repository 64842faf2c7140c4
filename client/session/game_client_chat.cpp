#include "client/session/game_client.h"

// Chat lines, notices, world events and the server's time.

GS_RESULT CGameClient::SC_Event_Time(COLEDateTime) {
    return 0;
}

GS_RESULT CGameClient::SC_Event_Push(std::uint64_t) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_Chat(std::uint16_t&, CQuvCharString<200>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Wisper_Chat(std::int32_t&, CQuvCharString<200>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Wisper_Chat_Wide(std::int32_t&, CQuvCharString<20>&, CQuvCharString<200>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Chat_To_Party(std::int32_t&, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Shout(CString&, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Big_Shout(std::int16_t&, CString&, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Chat_Result(std::uint8_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Information(std::uint8_t&, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Event_Increase_MonsterKilledCount(std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Event_Occurrence(std::int16_t, CNTVector&) {
    return 0;
}

GS_RESULT CGameClient::SC_Event_Notice(std::uint16_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Event_Trade_NPC(std::uint8_t, std::vector<std::int32_t>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Event_NPC_Trade_Response(CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Show_Message(CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Information_Color(CString&, std::uint32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Chat(CString&, CQuvCharString<200>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Guild_Invite_Reject(CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Time_Notice(COLEDateTime&, std::uint8_t&) {
    return 0;
}
