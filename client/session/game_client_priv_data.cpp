#include "client/session/game_client.h"

// The own avatar's private data and parameters.

GS_RESULT CGameClient::SC_UpdatePrivData(TPrivData&) {
    return 0;
}

GS_RESULT CGameClient::SC_Update_Gold(struct_Update_Gold&) {
    return 0;
}

GS_RESULT CGameClient::SC_UpdatePrivData_ExpUp(std::uint8_t&, std::uint64_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_UpdatePrivData_Param(std::int16_t&, std::int16_t&, std::int32_t&, std::int16_t&,
                                               std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
                                               std::int32_t&, std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_UpdatePrivData_Guage(float&, float&, float&) {
    return 0;
}

GS_RESULT CGameClient::SC_Update_Skill_Exp(std::int16_t&, std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Item_Expired(std::int16_t&, std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_UI_ResetKiSystem(std::int16_t&, std::int16_t&, std::int16_t&, float&, float&,
                                           float&) {
    return 0;
}

GS_RESULT CGameClient::SC_IncParameter(std::int16_t&, std::int16_t&, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_UpdatePrivData_ParamUp(std::int16_t&, std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Modify(TAvatar&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Reload(TAvatar&, TPrivData&, std::vector<TItem>&, std::vector<TSkill>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Premium_Status(std::uint8_t, COLEDateTime) {
    return 0;
}

GS_RESULT CGameClient::SC_Update_Lune(std::int32_t) {
    return 0;
}
