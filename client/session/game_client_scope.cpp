#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/result_table.h"

// Objects entering and leaving the player's view, the server's error and disconnect, channel loads, and
// the messages the client ignores.

GS_RESULT CGameClient::SC_GetScope_Avatar(std::vector<TAvatar>&) {
    return 0;
}

GS_RESULT CGameClient::SC_GetScope_WorldItem(std::vector<TWorldItem>&) {
    return 0;
}

GS_RESULT CGameClient::SC_GetScope_Monster(std::vector<TMonster>&) {
    return 0;
}

GS_RESULT CGameClient::SC_AddScope_Avatar(TAvatar&) {
    return 0;
}

GS_RESULT CGameClient::SC_AddScope_WorldItem(TWorldItem&) {
    return 0;
}

GS_RESULT CGameClient::SC_AddScope_Monster(TMonster&) {
    return 0;
}

GS_RESULT CGameClient::SC_DelScope_Object(std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_DelScope(std::vector<std::int16_t>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Object_ZoneID(std::int32_t&, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Drop_WorldItem(TWorldItem&, std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Drop_WorldItems(std::vector<TWorldItem>&, std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_GS_List(std::vector<sGS>&) {
    return 0;
}
GS_RESULT CGameClient::SC_Error(std::int32_t& code) {
    ReportResult(static_cast<GS_RESULT>(code));
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Disconnect() {
    if (m_pClientSession) DeleteClientSession();
    CSessionHost& host = GetSessionHost();
    if (!host.HasApp()) return GS_SUCCESS;
    const int32_t state = host.GetAppState();
    if (state == kAppStatePlay) {
        if (!host.IsQuestionOpen(1000)) host.OpenQuestion(231, 1, 1000);
    } else if (state != kAppStateServerSelect) {
        GetErrorMsgWnd().ShowResult(kResultConnectionEnded, CErrorMsgWnd::kTypeOK);
    }
    host.SetExitFlag();
    return GS_SUCCESS;
}

// Scope lists of every kind at once and the combined load are never applied: the single-kind messages
// carry the same content.
GS_RESULT CGameClient::SC_GetScope_All(std::vector<TWorldItem>&, std::vector<TMonster>&, std::vector<TNPC>&) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Load_ItemsSkills(std::vector<TItem>&, std::vector<TSkill>&, std::uint8_t) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Item_Reserved(std::int16_t&) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Reserved(std::int16_t&) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Party_Reserved(std::int32_t&) {
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Guild_Reserved() {
    return GS_SUCCESS;
}

// NPCs come from the map's own list, never from the server.
GS_RESULT CGameClient::SC_GetScope_NPC(std::vector<TNPC>&) {
    return m_pClientSession ? GS_SUCCESS : GS_NOT_FOUND_SESSION;
}

GS_RESULT CGameClient::SC_AddScope_NPC(TNPC&) {
    return m_pClientSession ? GS_SUCCESS : GS_NOT_FOUND_SESSION;
}

GS_RESULT CGameClient::SC_Skill_Reserved(std::int16_t&) {
    return m_pClientSession ? GS_SUCCESS : GS_NOT_FOUND_SESSION;
}
