/*
 * Carries out what a game master does to the player: moving, hiding, disconnecting, setting the
 * level, and giving or taking skills, items and gold. The handlers for skills, items and gold
 * change the client's data first and then tell the player through Announce, so a change that fails
 * is not announced. The spawn handlers keep m_SpawnList in step with the server, and
 * RequestSpawnEdit sends the typed commands that lead to such changes.
 */
#include <bit>
#include <cstdint>
#include <string>

#include "client/base/chat_type.h"
#include "client/base/text_ids.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/priv_host.h"
#include "client/session/priv_messages.h"
#include "client/session/result_table.h"
#include "client/session/window_families.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"

// What a game master does to the player.

namespace {

constexpr int32_t kQuestionOK = 1;

/// A game master's word: a system line of the chat box, then the system message box.
void Announce(const std::string& text) {
    GetSessionHost().AddChatLine(ChatType::kSystem, text, std::nullopt, "");
    GetErrorMsgWnd().ShowText(text, privmsg::kBoxOK);
}

}  // namespace

GS_RESULT CGameClient::SC_GM_Move(std::int16_t& zoneID, CNTVector& position) {
    // Cleared before the warp, so that no return point set earlier outlasts the move.
    GetWindowFamilies().CashPortal().ResetReturnPoint();
    RequestWarp(zoneID, position.x, position.y, position.z, 0);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Transparent(std::int32_t& avatarID, std::uint8_t& on) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    CAvatarEntity* avatar = m_pClientSession->FindAvatarEntity(static_cast<uint32_t>(avatarID));
    if (!avatar || !avatar->GetTAvatar()) return GS_FAILURE;
    // Any value but 0 switches the flag on. It lives in the avatar's record, which is why the
    // record is checked as well as the entity.
    avatar->GetTAvatar()->SetTransparentFlag(on != 0);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Purge_Avatar(std::int32_t& value) {
    // The connection is closed first and for every value; the value only picks what the player is
    // told.
    Disconnect();
    CErrorMsgWnd& box = GetErrorMsgWnd();
    CSessionHost& host = GetSessionHost();
    // A message that already ends the session stays: the player learns why it ended from that one.
    if (!box.IsCriticalMsg()) {
        // Values 1 and 2 share one message, 3 has its own, and the rest get the general question
        // about the ended connection.
        if (value == 1 || value == 2)
            box.ShowKickResult(2, privmsg::kBoxOK);
        else if (value == 3)
            box.ShowKickResult(3, privmsg::kBoxOK);
        else
            host.OpenQuestion(kTextConnectionEnded, kQuestionOK, CQuestDlgBox::kDisconnect);
    }
    // Set even when an earlier critical message was left standing.
    host.SetExitFlag();
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Prohibit_Avatar_Chatting(std::int32_t& minutes) {
    // Only tells the player for how many minutes; no ban is kept here.
    Announce(privmsg::Text(380, minutes));
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Change_Level(TPrivData& privData) {
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    // Read before the level is overwritten, because the chat line names both: a change from 40 to
    // 55 reports 40 and 55.
    const int16_t before = own->GetLevel();
    own->SetLevel(privData.GetLevel());
    GetSessionHost().AddChatLine(ChatType::kSystem, privmsg::Text(381, before, privData.GetLevel()),
                                 std::nullopt, "");
    *own = privData;
    // The whole record has just been replaced, so the three powers are worked out again on the new
    // data, and the item options after them.
    own->UpdateSpiritPower();
    own->UpdateMagicPower();
    own->UpdateCurePower();
    m_pMyAvatarEntity->UpdateItemOptionParam();
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Give_Skill(TSkill& skill) {
    if (!AddSkillEntity(new TSkill(skill))) {
        privmsg::TraceValues("Error!! SC_GM_Give_Skill", skill.GetSkillIndex(), skill.GetSkillID());
        return GS_FAILURE;
    }
    // The window gets the stored skill, found again by its temporary UUID, and not the message's
    // copy. The lookup is used without a test because the add above has succeeded.
    GetWindowFamilies().SkillInventory().PushTSkill(*FindSkillEntity(skill.GetTempUUID())->GetSkill());
    const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(skill.GetSkillID());
    // The skill is already in place here; a missing template costs only the announcement, which
    // needs its name.
    if (!t) return GS_FAILURE;
    Announce(privmsg::Text(382, t->m_strName));
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Give_Item(TItem& item) {
    TItem* given = AddOwnItem(item, "SC_GM_Give_Item");
    if (!given) return GS_FAILURE;
    // The box receives the pointer to the stored item that AddOwnItem returned, not the message's
    // own item.
    GetWindowFamilies().CarryBox().AddItem(item.GetItemID(), given, -1, -1);
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(item.GetItemID());
    if (!t) return GS_FAILURE;
    Announce(privmsg::Text(383, t->m_strName));
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Steal_Item(TItem& item) {
    // Taking the item out comes first, so an item the player does not hold fails without an
    // announcement.
    if (!PopItemEntity(item.GetTempUUID())) return GS_FAILURE;
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(item.GetItemID());
    if (!t) return GS_FAILURE;
    Announce(privmsg::Text(384, t->m_strName));
    GetWindowFamilies().CarryBox().DeleteItemByUUID(item.GetItemIndex(), item.GetTempUUID());
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_GM_Add_Gold(std::uint64_t& gold) {
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    // The message carries the new total: a player with 500 who receives 800 holds 800 and not
    // 1300, and the text names 800 too.
    own->SetGold(gold);
    Announce(privmsg::Text(385, gold));
    return GS_SUCCESS;
}

// The message's five 4-byte fields are the template id and four floats (spawn value, x, y, z); the
// library decodes the second and the fifth as integers, so their bits are taken as they came.
GS_RESULT CGameClient::SC_GM_Spawn_Add(std::int32_t& spawnID, std::int32_t& value, float& x, float& z,
                                       std::int32_t& value2) {
    if (!m_pMyAvatarEntity) return GS_FAILURE;
    // The cast keeps the bits and changes only the type: 1065353216 becomes 1.0, where a plain
    // conversion would give about 1.07 billion.
    m_SpawnList.Add(spawnID, std::bit_cast<float>(value), x, z, std::bit_cast<float>(value2));
    return GS_SUCCESS;
}

void CGameClient::RequestSpawnEdit(const std::string& line) {
    // Without a space the search finds nothing and the whole line is the word, so "/reqspawn" is
    // recognised with or without arguments.
    const std::string word = line.substr(0, line.find(' '));
    // Emptied before the request goes out, so that the spawns sent in reply fill a fresh list and
    // do not pile up on the old one. Other commands leave the list alone, and the line is sent in
    // every case.
    if (word == "/reqspawn") m_SpawnList.Clear();
    CS_GM_Spawn_Edit(CString(line.c_str()));
}

GS_RESULT CGameClient::SC_GM_Spawn_Delete(float& x, float& z) {
    if (!m_pMyAvatarEntity) return GS_FAILURE;
    // The message has no spawn id, so the entry is found by its x and z position.
    m_SpawnList.RemoveAt(x, z);
    return GS_SUCCESS;
}
