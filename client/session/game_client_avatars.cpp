#include "client/session/game_client.h"

// Other avatars' and monsters' movement, looks and states.

GS_RESULT CGameClient::SC_OtherAvatar_Move(std::uint16_t&, CDRVector&, std::int16_t&, std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_ChangeAppearance(std::uint16_t&, std::int16_t&, std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_ChooseWeapon(std::uint16_t&, std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_ChangeName(std::uint16_t&, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Monster_Move(std::int32_t&, CDRVector&, std::int16_t&, std::int32_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_Pos(CNTVector&) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_State(std::int32_t, std::uint32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_PKIndex(std::int32_t, std::int16_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Avatar_GuildInfo(std::int32_t, std::int32_t, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_OtherAvatar_Premium_Status(std::uint16_t&, std::uint8_t) {
    return 0;
}
