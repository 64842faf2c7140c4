#include "client/session/game_client.h"

// The own items and skills, and items picked up from the ground.

GS_RESULT CGameClient::SC_PickupItem(std::int32_t&, TItem&) {
    return 0;
}

GS_RESULT CGameClient::SC_Get_Gold(std::int32_t&, std::uint64_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_DropItem(std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Use_Item(std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_RepairItem(std::int16_t&, std::uint64_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_PickupSkill(std::int32_t&, TSkill&) {
    return 0;
}

GS_RESULT CGameClient::SC_DropSkill(std::int16_t&) {
    return 0;
}

GS_RESULT CGameClient::SC_Refine_Success(std::int16_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Lose_Items(std::vector<std::int16_t>&, std::int32_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Give_Items(std::vector<TItem>&, std::uint64_t&, CString&) {
    return 0;
}

GS_RESULT CGameClient::SC_Load_Items(std::vector<TItem>&, std::uint8_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Load_Skills(std::vector<TSkill>&, std::uint8_t) {
    return 0;
}

GS_RESULT CGameClient::SC_Load_Goods(std::vector<TGoods>&, std::uint8_t) {
    return 0;
}
