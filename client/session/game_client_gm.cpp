#include "client/session/game_client.h"

// What a game master does to the player.

GS_RESULT CGameClient::SC_GM_Move(std::int16_t&, CNTVector&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Transparent(std::int32_t&, std::uint8_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Purge_Avatar(std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Prohibit_Avatar_Chatting(std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Change_Level(TPrivData&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Give_Skill(TSkill&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Give_Item(TItem&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Steal_Item(TItem&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Add_Gold(std::uint64_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Spawn_Add(std::int32_t&, std::int32_t&, float&, float&, std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_GM_Spawn_Delete(float&, float&) {
    return 0;
}
