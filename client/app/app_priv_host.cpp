/*
 * Carries the results of private-data, item and game-master messages into the running game's
 * windows, sounds and world effects. A pick-up first goes into the data the game client holds and
 * only then to the windows, the message line and the sound, so what is shown follows what is
 * stored. World markers share one particle pool, which may be absent; the calls then do nothing.
 * The remaining methods pass a single request to the window concerned.
 */
#include "client/app/app_priv_host.h"

#include <string>

#include "client/app/corvane.h"
#include "client/app/simple_engine.h"
#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/fx/event_system.h"
#include "client/gui/gui_item.h"
#include "client/gui/quest_dlg_box.h"
#include "client/session/game_client.h"
#include "client/session/priv_messages.h"
#include "client/session/window_families.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/creature_host.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/text_format.h"

bool CAppPrivHost::IsRunMode() {
    CCorvane& app = GetApp();
    return app.GameWindows().Keyboard().IsRunMode();
}

void CAppPrivHost::CancelBarterQuestion() {
    CCorvane& app = GetApp();
    CQuestDlgBox& question = app.GameWindows().QuestDlgBox();
    // The same box serves other questions too, so only a barter request is cancelled and any other
    // stays open.
    if (question.IsBarterRequest()) question.CancelBarterRequest();
}

void CAppPrivHost::RestoreHeldItem() {
    CCorvane& app = GetApp();
    GUIItem& hand = app.GameWindows().Item();
    // An empty hand has nothing to put back, so the call may be made at any time.
    if (hand.IsHolding()) hand.RestoreItem();
}

// The carry box receives the pointer AddOwnItem returns, never the caller's record. When that is
// null only the insertion is skipped: the message, the potion count and the sound still follow.
// The potions are counted after the insertion, so that the new item is in the total.
void CAppPrivHost::OnPickupItem(int32_t itemID, const TItem& item) {
    CGameClient& client = GetGameClient();
    CCorvane& app = GetApp();
    // A TempUUID the bag or the warehouse holds keeps its first item, which a window shows already.
    if (TItem* picked = client.AddOwnItem(item, "SC_PickupItem"))
        app.GameFamilies().CarryBox().InsertItem(picked);
    if (const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(itemID))
        GetSessionHost().AddInfoLine(0, privmsg::Text(146, t->m_strName), Rgba::kGreen);
    else
        privmsg::Trace(platform::FormatText("Error!! temp_item NULL %d\n", itemID).c_str());
    // The potion buttons show the bag's totals, which a picked-up potion changes.
    app.GameFamilies().CarryBox().CountPotions();
    app.GameWindows().Item().PlayItemSound(itemID);
}

// The client is handed a heap copy, so the caller's record need not outlive the call. Unlike an
// item, a skill the client does not accept ends the pick-up here, with neither a line nor a sound.
void CAppPrivHost::OnPickupSkill(int32_t skillID, const TSkill& skill) {
    CGameClient& client = GetGameClient();
    if (!client.AddSkillEntity(new TSkill(skill))) return;
    const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(skillID);
    // A skill without a template still gets its chat line, only with an empty name, where an item
    // without one gets a trace instead.
    GetSessionHost().AddChatLine(ChatType::kSystem, privmsg::Text(196, t ? t->m_strName : std::string()),
                                 Rgba::kGreen, std::string());
    CCorvane& app = GetApp();
    app.GameWindows().Item().PlayItemSound(skillID);
}

// The two numbers have different jobs: amount appears only in the message, while gold replaces the
// stored sum and is not added to it. With amount 50 and gold 1050, the line names 50 and the purse
// is set to 1050. Without an own avatar or its private data, the sound and the line still come.
void CAppPrivHost::OnPickupDien(int32_t amount, uint64_t gold) {
    CSessionHost& host = GetSessionHost();
    host.PlayEffectSound("dien.wav");
    host.AddInfoLine(0, privmsg::Text(163, amount), Rgba::kGreen);
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    if (TPrivData* own = me ? me->GetTPrivData() : nullptr) own->SetGold(gold);
}

void CAppPrivHost::PlayRefineEvent(float x, float y, float z) {
    fx::GetEventSystem().PlayEventAtPos(x, y, z, 0, 0, 0, 0);
}

void CAppPrivHost::SpawnWorldMarker(int32_t presetID, float x, float y, float z) {
    // What SpawnPreset returns is dropped, so this host cannot end one marker by itself;
    // ClearWorldParticles takes them all.
    if (fx::CParticle* pool = GetCreatureHost().GetWorldParticles())
        pool->SpawnPreset(OPENGLVECTOR3{x, y, z}, presetID, true);
}

void CAppPrivHost::ClearWorldParticles() {
    // Empties the whole pool, including the markers of items lying on the ground, which are
    // spawned in it as well.
    if (fx::CParticle* pool = GetCreatureHost().GetWorldParticles()) pool->ClearAll();
}

void CAppPrivHost::ClearStoreRequests() {
    CCorvane& app = GetApp();
    app.GameWindows().Families().Trade().ClearRequests();
}

void CAppPrivHost::ClearSkillDropPending() {
    CCorvane& app = GetApp();
    app.GameWindows().Families().SkillInventory().ClearDropPending();
}

void CAppPrivHost::SetHiddenSkills(int32_t count) {
    CCorvane& app = GetApp();
    app.GameWindows().Families().SkillInventory().SetHiddenSkills(count);
}

void CAppPrivHost::PostHiddenItemErrors() {
    CCorvane& app = GetApp();
    app.GameWindows().Drawer().PostHiddenItemErrors();
}
