/*
 * Answers the item grids' questions about the running game by passing each one on to the game
 * data, the game client, the error window or the profile log. It keeps no copies, so each lookup
 * reflects the state at the time of the call.
 */
#include "client/windows/items/game_item_box_world.h"

#include "client/base/client_log.h"
#include "client/gui/game_window.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"

const CItemTemplate* CGameItemBoxWorld::FindItemTemplate(int32_t itemID) {
    return GetGameData().m_ItemProp.GetItemTemplate(itemID);
}

const CSkillTemplate* CGameItemBoxWorld::FindSkillTemplate(int32_t skillID) {
    return GetGameData().m_SkillProp.GetSkillTemplate(skillID);
}

CItemEntity* CGameItemBoxWorld::FindItemEntity(int16_t tempUUID) {
    return GetGameClient().FindItemEntity(tempUUID);
}

CSkillEntity* CGameItemBoxWorld::FindSkillEntity(int16_t tempUUID) {
    return GetGameClient().FindSkillEntity(tempUUID);
}

void CGameItemBoxWorld::ShowMessage(const std::string& text) {
    m_Main.ErrorBox().ShowText(text, 1);
}

void CGameItemBoxWorld::ProfileLine(const std::string& line) {
    GetClientProfile().WriteLine(line.c_str());
}

void CGameItemBoxWorld::ProfileTimeLine(const std::string& line) {
    GetClientProfile().WriteTime(line.c_str());
}

// The avatar's template id counts as a tribe only from 1 to 3. Without an avatar, or with another
// id such as 7, the answer is 0, which callers must treat as no tribe.
int32_t CGameItemBoxWorld::OwnTribe() {
    const CAvatarEntity* avatar = GetGameClient().GetMyAvatarEntity();
    if (!avatar) return 0;
    const int32_t tribe = avatar->GetAvatarTemplateID();
    return tribe >= 1 && tribe <= 3 ? tribe : 0;
}
