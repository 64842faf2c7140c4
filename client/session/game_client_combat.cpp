#include "client/session/game_client.h"

// Attacks, damage, buffs and deaths.

GS_RESULT CGameClient::SC_Avatar_Attack_Result(std::int32_t&, std::int16_t&, float&, std::uint8_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Attack_Results(std::int16_t&, std::vector<std::int32_t>&,
                                                std::vector<float>&, std::vector<std::uint8_t>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Damage_Result(std::int32_t&, std::int32_t&, float&, std::int16_t&,
                                               std::uint8_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Damage_Results(std::int32_t&, std::vector<std::int32_t>&,
                                                std::vector<float>&, std::vector<std::int16_t>&,
                                                std::vector<std::uint8_t>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Monster_Attack_Result(std::int32_t, float, std::uint8_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Monster_Attack_Results(std::vector<std::int32_t>&, std::vector<float>&,
                                                 std::vector<std::uint8_t>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Magic_Result(std::int32_t, std::int16_t&, float&, std::int16_t&,
                                              std::uint8_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Magic_Results(std::vector<std::int32_t>&, std::int16_t&,
                                               std::vector<std::int32_t>&, std::int16_t&,
                                               std::vector<std::uint8_t>&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Buff(std::int32_t, std::int16_t, std::int32_t&, std::int16_t&, std::int32_t&,
                                      std::uint8_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_SetBuff(std::int16_t, std::int32_t&, std::int16_t&, std::int32_t&,
                                         std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Levelup(std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Monster_Attack_Avatar(std::int32_t&, std::int32_t&, std::int16_t&, float&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Hit(std::int32_t, std::int16_t, std::int16_t, float) {
    return 0;
}

GS_RESULT CGameClient::SC_Monster_Die(std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Monster_State(std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Die(std::uint64_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_Die(std::uint16_t&) {
    return 0;
}
