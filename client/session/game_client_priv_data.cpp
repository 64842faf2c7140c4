/*
 * Applies the server's messages about the player's own avatar to the client's copy of its data.
 * Handlers that change statistics, gold or gauges fetch the TPrivData through m_pMyAvatarEntity,
 * answer GS_FAILURE when there is none, write the new values, then tell the player and refresh
 * windows such as the Ki system. Item expiry works on two stores at once, the item entities and
 * the buff strip's own copies, and has to keep both in step. A full reload rebuilds items and
 * skills first and lets the windows redraw from them afterwards.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/fx/particle_ai.h"
#include "client/session/client_session.h"
#include "client/session/error_msg_wnd.h"
#include "client/session/game_client.h"
#include "client/session/priv_host.h"
#include "client/session/priv_messages.h"
#include "client/session/result_table.h"
#include "client/session/window_families.h"
#include "client/session/wire_rules.h"
#include "client/session/worn_looks.h"
#include "client/world/avatar_entity.h"
#include "client/world/avatar_my_sm.h"
#include "client/world/avatar_template.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "netlib/world_records.h"

// The own avatar's private data and parameters: what the server changes of the player's statistics,
// amounts and time-limited items.

namespace {

constexpr Rgba kExpColour{244, 241, 192, 255};
constexpr Rgba kMPColour{132, 141, 255, 255};

constexpr int32_t kKiResetPreset = 4;
constexpr int32_t kKiResetScript = 100001;
constexpr int32_t kEntityAvatar = 1;
/// The item-expiry message with this TempUUID (-1000 as 16 bits) is the server's buff tick.
constexpr uint16_t kBuffTick = 64536;
// Items whose index lies in 23 to 30 are held twice, once as an item entity and once as the
// strip's copy. In the expiry of timed items the lower bound also separates equipment cells (below
// 23) from strip entries.
constexpr int16_t kFirstEquipOnStrip = 23;
constexpr int16_t kLastEquipOnStrip = 30;
// Used for items with durability: one whose index is below 23 is not removed when its value
// reaches 0.
constexpr int16_t kFirstStripOnlySlot = 23;

// Gives the text ID of the tip for a level, or 0 for no tip. The match is exact, so a jump from 14
// to 16 shows nothing for 15.
int32_t LevelTip(int16_t level) {
    switch (level) {
        case 5:
            return 548;
        case 15:
            return 742;
        case 20:
            return 741;
        case 50:
            return 743;
        case 80:
            return 793;
        default:
            return 0;
    }
}

/// The own HP, MP and SP a message sets: 0 in place of a value below it. The server's value stands above
/// the maximum the client works out, which knows nothing of what the server adds to it (a buff).
void HoldOwnGauges(CWireCheck& check, float& hp, float& mp, float& sp) {
    // Each Field call names the value that the Gauge call after it checks, so the pairs must stay
    // together. The gauges are references: the caller's own variables hold the corrected values
    // afterwards, and those are what it must store.
    check.Field("hp");
    check.Gauge(hp);
    check.Field("mp");
    check.Gauge(mp);
    check.Field("sp");
    check.Gauge(sp);
}

/// Outside its own slots the strip finds the entry by TempUUID and never indexes by the slot: a buff used
/// from a quick slot keeps the slot's item index (901 to 906) in the strip's copy.
void RemoveFromStrip(int32_t slot, int16_t tempUUID) {
    GetWindowFamilies().ItemBuff().RemoveBuffItem(slot, tempUUID);
}

}  // namespace

// Replaces the whole private data record after a level change. It needs both a session and an own
// avatar; without either nothing is changed or shown.
GS_RESULT CGameClient::SC_UpdatePrivData(TPrivData& privData) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    *own = privData;
    CSessionHost& host = GetSessionHost();
    m_MyAvatarSM.ChangeConcept(m_pMyAvatarEntity, avatar_state::kLevelUp);
    host.AddInfoLine(0, privmsg::Text(6), Rgba::kSkyBlue);
    GetWindowFamilies().Party().UpdateMyLevel();
    // The level is read from the record just overwritten, so the tip belongs to the new level. A
    // result of 0 from LevelTip skips the box.
    if (const int32_t tip = LevelTip(own->GetLevel())) GetErrorMsgWnd().Show(tip, privmsg::kBoxOK);
    const int32_t tabs = UpdateWarehouseSlots();
    // A result below 1 from UpdateWarehouseSlots gives no message; otherwise the number goes into
    // the text as it is.
    if (tabs >= 1)
        GetErrorMsgWnd().ShowText(platform::FormatText("You can now use %d warehouse slots!", tabs),
                                  privmsg::kBoxOK);
    return GS_SUCCESS;
}

// The message carries the new total, not a difference, so SetGold replaces the old amount. The
// reason only picks the line shown: 1 and 2 have their own texts, and 0 changes the gold silently.
GS_RESULT CGameClient::SC_Update_Gold(struct_Update_Gold& gold) {
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    if (gold.m_nReason != 0) {
        std::string line;
        if (gold.m_nReason == 1)
            line = privmsg::Text(342, 100);
        else if (gold.m_nReason == 2)
            line = privmsg::Text(346, 600);
        GetSessionHost().AddInfoLine(0, line, Rgba::kGold);
    }
    own->SetGold(gold.m_nGold);
    return GS_SUCCESS;
}

// Unlike the gold message this one carries a gain, which is added to the experience the client
// already has. A gain of 0 succeeds before the avatar is even looked up, so it prints no line.
GS_RESULT CGameClient::SC_UpdatePrivData_ExpUp(std::uint8_t& kind, std::uint64_t& exp) {
    privmsg::Trace("SC_UpdatePrivData_ExpUp");
    if (exp == 0) return GS_SUCCESS;
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    std::string line;
    if (kind == 0)
        line = privmsg::Text(40, exp);
    else if (kind == 1)
        line = privmsg::Text(97, exp);
    // The sum stops at the largest 64-bit value in place of wrapping round to a small one.
    own->SetExp(SaturatingAdd<uint64_t>(own->GetExp(), exp));
    GetSessionHost().AddInfoLine(0, line, kExpColour);
    return GS_SUCCESS;
}

// Takes part in the dispatch without using any of its values: the parameters are unnamed and the
// record stays as it was.
GS_RESULT CGameClient::SC_UpdatePrivData_Param(std::int16_t&, std::int16_t&, std::int32_t&, std::int16_t&,
                                               std::int32_t&, std::int32_t&, std::int32_t&, std::int32_t&,
                                               std::int32_t&, std::int32_t&) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    privmsg::Trace("SC_UpdatePrivData_Param");
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_UpdatePrivData_Guage(float& hp, float& mp, float& sp) {
    privmsg::Trace(platform::FormatText("SC_UpdatePrivData_Guage %f %f %f", hp, mp, sp).c_str());
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    CWireCheck check;
    HoldOwnGauges(check, hp, mp, sp);
    // The note comes after both the checks and before the values are stored, so it reports what
    // the check found in this message, under this handler's name.
    wirerules::Note<SCHandler::SC_UpdatePrivData_Guage>(*this, check);
    own->SetHP(hp);
    own->SetMP(mp);
    // Read before SetSP overwrites it: the test below needs to know whether the SP had run out
    // before this message.
    const float previousSP = own->GetSP();
    // With an old SP of 12 the avatar never had to stop, so its state is left alone. With an old
    // SP of 0 and run mode chosen, the code below switches it back to running.
    own->SetSP(sp);
    // Running stopped when SP ran out; with SP back the avatar runs again if running is chosen.
    if (!GetPrivHost().IsRunMode() || previousSP > 0.0f) return GS_SUCCESS;
    m_MyAvatarSM.SetState(&m_pMyAvatarEntity->GetMoveState(), avatar_state::kRun);
    // The move state is set in either case, but the action state follows only while the avatar is
    // in the move concept, so that another action under way is not replaced by running.
    if (m_pMyAvatarEntity->GetConceptState().m_nState == avatar_state::kMove)
        m_MyAvatarSM.SetState(&m_pMyAvatarEntity->GetActionState(), avatar_state::kRun);
    return GS_SUCCESS;
}

// The number in the message finds the skill entity; the window is then addressed by the index
// stored in that entity's own skill. An unknown skill, or an entity without a skill, is a failure.
GS_RESULT CGameClient::SC_Update_Skill_Exp(std::int16_t& skillIndex, std::int32_t exp) {
    privmsg::TraceValues("SC_Update_Skill_Exp", skillIndex, exp);
    const CSkillEntity* entity = FindSkillEntity(skillIndex);
    if (!entity || !entity->GetSkill()) return GS_FAILURE;
    GetWindowFamilies().SkillInventory().OnSkillExp(entity->GetSkill()->GetSkillIndex(), exp);
    return GS_SUCCESS;
}

// Serves three cases: the buff tick, a new remaining amount (value not 0) and the end of an item
// (value 0). The item is looked for among the entities first and on the buff strip second, and a
// failure is returned if neither has it.
GS_RESULT CGameClient::SC_Item_Expired(std::int16_t& tempUUID, std::int32_t value) {
    if (!m_pClientSession) return GS_NOT_FOUND_SESSION;
    // The cast is needed: a signed -1000 would be widened to the int -1000 and never equal 64536.
    // This case must also come before the lookups, since the number stands for no item.
    if (static_cast<uint16_t>(tempUUID) == kBuffTick) {
        TAvatar* record = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTAvatar() : nullptr;
        if (!record) return GS_FAILURE;
        record->DeCountBuff();
        return GS_SUCCESS;
    }
    CWindowFamilies& windows = GetWindowFamilies();
    auto findOnStrip = [&windows](int16_t id) { return windows.ItemBuff().FindBuffItem(id); };
    CItemEntity* entity = FindItemEntity(tempUUID);
    TItem* item = entity ? entity->GetItem() : nullptr;
    // True when the strip holds the only copy. In that case item points into the strip itself,
    // which matters later when the strip entry is removed.
    const bool stripOnly = item == nullptr;
    if (stripOnly) item = findOnStrip(tempUUID);
    if (!item) return GS_FAILURE;
    TItem* stripCopy = nullptr;
    // The second copy is searched for only when the first came from the entities and its index is
    // in the strip's range. It stays null if the strip has no such entry.
    if (!stripOnly && item->GetItemIndex() >= kFirstEquipOnStrip && item->GetItemIndex() <= kLastEquipOnStrip)
        stripCopy = findOnStrip(tempUUID);
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(item->GetItemID());
    if (!t) return GS_FAILURE;
    CSessionHost& host = GetSessionHost();
    const std::string name(t->m_strName);

    // Anything but 0 is what the item has left, in usage time or in durability, and both are kept
    // in the item count. Both copies get it, or the strip and the inventory would show different
    // amounts.
    if (value != 0) {
        item->SetItemCount(value);
        if (stripCopy) stripCopy->SetItemCount(value);
        const bool timed = t->m_nUsageTime > 0;
        // The usage time wins if the template has one; otherwise the durability is the full amount
        // against which the last tenth is measured.
        const int32_t limit = timed ? t->m_nUsageTime : t->m_nMaxDurability;
        const int32_t warnFrom = SaturatingCast<int32_t>(static_cast<float>(limit) * 0.1f);
        // Warns in the last tenth, and there only at multiples of ten. With a limit of 500
        // warnFrom is 50, so 50, 40, 30, 20 and 10 warn, while 60 and 45 pass silently.
        if (value <= warnFrom && value % 10 == 0) {
            host.AddChatLine(ChatType::kSystem, privmsg::Text(timed ? 895 : 392, name, std::to_string(value)),
                             Rgba::kRose, "");
            host.PlayEffectSound("error.wav");
        }
        return GS_SUCCESS;
    }

    if (t->m_nUsageTime > 0) {
        // Taken now, because item may point at the strip's copy, which is gone after the removal
        // further down. The strip's own index is preferred where there is one.
        const int32_t index = stripCopy ? stripCopy->GetItemIndex() : item->GetItemIndex();
        if (index < kFirstEquipOnStrip) {
            windows.Inventory().ClearEquipCell(index);
            TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
            TAvatar* record = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTAvatar() : nullptr;
            // The cell is already cleared at this point; the parameters and the look are updated
            // only if both records of the own avatar exist.
            if (own && record) {
                if (index >= 15 && index <= 20) own->UpdateParamByJewelry(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
                if (index == 21 || index == 22) own->UpdateParamByRing(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
                if (index == 5 || index == 9) {
                    windows.Inventory().UpdateRingParam();
                    const CAvtTemplate* look = GetGameData().GetAvatarTemplate(record->GetAvatarTemplateID());
                    // Elements count from 1 and the template's looks from 0, so element 5 takes
                    // m_Looks[4] and element 9 takes m_Looks[8]. The size test keeps a template
                    // with fewer looks from being read past its end; the element then stays
                    // unchanged.
                    const size_t element = static_cast<size_t>(index);
                    if (look && element <= look->m_Looks.size())
                        record->SetAppearanceElement(index, look->m_Looks[element - 1]);
                    m_pMyAvatarEntity->UpdateCostume();
                } else {
                    // Any other worn piece, the weapon in hand too, stops being drawn with its cell.
                    TakeOffWornLook(*m_pMyAvatarEntity, static_cast<int16_t>(index), item->GetItemID());
                }
                // Runs after the cell has been cleared and the look changed, whichever branch was
                // taken.
                m_pMyAvatarEntity->UpdateItemOptionParam();
                host.AddInfoLine(0, privmsg::Text(896, name), Rgba::kRose);
            }
            // The two ring slots are shown on the strip as well as in an equipment cell, so an
            // expired ring has to leave both.
            if (index == 21 || index == 22) windows.ItemBuff().ClearBuffItem(index);
            PopItemEntity(tempUUID);
            return GS_SUCCESS;
        }
        host.AddInfoLine(0, privmsg::Text(896, name), Rgba::kRose);
        // The strip deletes its own copy: item may point at it, so nothing reads it afterwards.
        RemoveFromStrip(index, tempUUID);
        PopItemEntity(tempUUID);
        return GS_SUCCESS;
    }

    // From here on the value is 0 and the item has no usage time. Without durability, or with an
    // index below 23, it is left in place and the message still succeeds.
    if (t->m_nMaxDurability <= 0 || item->GetItemIndex() < kFirstStripOnlySlot) return GS_SUCCESS;
    // The slot comes from the strip's copy if there is one, otherwise from the item's scroll
    // template. If neither gives one it stays -1, and the strip has the TempUUID to go by.
    int32_t slot = -1;
    if (stripCopy || stripOnly) {
        slot = (stripCopy ? stripCopy : item)->GetItemIndex();
    } else if (const CScrollItemTemplate* scroll =
                   GetGameData().m_ItemProp.GetScrollItemTemplate(static_cast<int16_t>(t->m_nScrollID))) {
        slot = scroll->m_nSlot;
    }
    host.AddInfoLine(0, privmsg::Text(896, name), Rgba::kRose);
    RemoveFromStrip(slot, tempUUID);
    // Comes last, after the item's index has been read and the strip has let go of its entry.
    PopItemEntity(tempUUID);
    return GS_SUCCESS;
}

// Sets the three redivision values and the gauges the server sends with them, then plays the
// effect on the avatar and brings the Ki window up to date.
GS_RESULT CGameClient::SC_UI_ResetKiSystem(std::int16_t& atkReDivision, std::int16_t& defReDivision,
                                           std::int16_t& intellectReDivision, float& hp, float& mp,
                                           float& sp) {
    privmsg::Trace("SC_UI_ResetKiSystem");
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    own->SetAtkReDivision(atkReDivision);
    own->SetDefReDivision(defReDivision);
    own->SetIntellectReDivision(intellectReDivision);
    CWireCheck check;
    HoldOwnGauges(check, hp, mp, sp);
    wirerules::Note<SCHandler::SC_UI_ResetKiSystem>(*this, check);
    own->SetHP(hp);
    own->SetMP(mp);
    own->SetSP(sp);
    m_pMyAvatarEntity->m_Particle.SpawnPreset(OPENGLVECTOR3{}, kKiResetPreset, false);
    const EffectAnchor me{kEntityAvatar, m_pMyAvatarEntity->GetAvatarID()};
    GetGameData().m_ParticleManager.StartEffectScript(kKiResetScript, me, me);
    CWindowFamilies& w = GetWindowFamilies();
    // The redivision is loaded before the gauges are worked out, and both come after the new
    // values are in the private data. SC_IncParameter keeps the same order.
    w.KiSystem().LoadReDivision();
    w.KiSystem().CalcGauge();
    GetSessionHost().AddInfoLine(0, privmsg::Text(9), Rgba::kGold);
    return GS_SUCCESS;
}

// Adds points to one statistic and takes the same number from the points still to be spent. The
// value field is read for statistic 5 alone, where it becomes the defence redivision.
GS_RESULT CGameClient::SC_IncParameter(std::int16_t& statistic, std::int16_t& value, std::int16_t& points) {
    privmsg::Trace("SC_IncParameter");
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    const float raise = static_cast<float>(points);
    switch (statistic) {
        case 0:
            own->SetPower(own->GetPower() + raise);
            break;
        case 1:
            own->SetIntellect(own->GetIntellect() + raise);
            break;
        case 2:
            own->SetStaminar(own->GetStaminar() + raise);
            break;
        case 3:
            own->SetDexterity(own->GetDexterity() + raise);
            break;
        case 4:
            own->SetPlyometric(own->GetPlyometric() + raise);
            break;
        case 5:
            own->SetKI(own->GetKI() + raise);
            own->SetDefReDivision(value);
            break;
        default:
            break;
    }
    // The subtraction is done in int and held at 0: with 3 points left and 5 spent the result is
    // 0, not -2.
    own->SetParamPoint(static_cast<int16_t>(std::max(0, own->GetParamPoint() - points)));
    CWindowFamilies& w = GetWindowFamilies();
    w.KiSystem().LoadReDivision();
    w.KiSystem().CalcGauge();
    return GS_SUCCESS;
}

// Raises HP (11), MP (12) or SP (13) by an amount and shows how much was really gained. Other
// codes succeed without any effect.
GS_RESULT CGameClient::SC_UpdatePrivData_ParamUp(std::int16_t& which, std::int32_t& amount) {
    privmsg::TraceValues("SC_UpdatePrivData_ParamUp", which, amount);
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    if (!own) return GS_FAILURE;
    float current = 0.0f;
    int32_t maximum = 0;
    int32_t textID = 0;
    Rgba colour = kMPColour;
    switch (which) {
        case 11:
            current = own->GetHP();
            maximum = own->GetMaxHP();
            textID = 42;
            colour = Rgba::kRose;
            break;
        case 12:
            current = own->GetMP();
            maximum = own->GetMaxMP();
            textID = 216;
            break;
        case 13:
            current = own->GetSP();
            maximum = own->GetMaxSP();
            textID = 217;
            break;
        default:
            return GS_SUCCESS;
    }
    // In 64 bits: a huge amount from the server must not wrap into a loss.
    const int64_t whole = SaturatingCast<int64_t>(current);
    // The fraction of the current value is dropped first. With 90.6 HP, a maximum of 100 and an
    // amount of 30, whole is 90 and next is 120; it is cut to 100 and the player reads a gain of
    // 10.
    int64_t next = whole + amount;
    int64_t gain = amount;
    if (next > maximum) {
        next = maximum;
        gain = maximum - whole;
    }
    // A gauge that is full or above its maximum is left alone: 130 of 100 gives a gain of -30, and
    // writing next would pull the value down. A negative amount ends here too.
    if (gain <= 0) return GS_SUCCESS;
    // The cast loses nothing, since the gain is never larger than the 32-bit amount it started
    // from.
    GetSessionHost().AddInfoLine(0, privmsg::Text(textID, static_cast<int32_t>(gain)), colour);
    const float value = static_cast<float>(next);
    if (which == 11)
        own->SetHP(value);
    else if (which == 12)
        own->SetMP(value);
    else
        own->SetSP(value);
    return GS_SUCCESS;
}

GS_RESULT CGameClient::SC_Avatar_Modify(TAvatar&) {
    privmsg::Trace("GS_RESULT CGameClient::SC_Avatar_Modify(TAvatar &Avatar)");
    return GS_SUCCESS;
}

// Replaces the avatar's items, skills, looks and private data in one go. The order matters:
// dealings with the old items end first, then the data is rebuilt, and the windows reload last.
GS_RESULT CGameClient::SC_Avatar_Reload(TAvatar& avatar, TPrivData& privData, std::vector<TItem>& items,
                                        std::vector<TSkill>& skills) {
    privmsg::Trace("GS_RESULT CGameClient::SC_Avatar_Reload");
    TPrivData* own = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTPrivData() : nullptr;
    TAvatar* record = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTAvatar() : nullptr;
    if (!own || !record) return GS_FAILURE;
    CPrivHost& toolkit = GetPrivHost();
    CWindowFamilies& windows = GetWindowFamilies();
    CSessionHost& host = GetSessionHost();
    // An open barter, a pending barter question and a held item all belong to the old item set, so
    // they are ended before ClearItemEntities takes that set away.
    if (windows.Barter().IsShow()) windows.Barter().Close();
    toolkit.CancelBarterQuestion();
    toolkit.RestoreHeldItem();

    ClearItemEntities();
    for (const TItem& item : items) AddOwnItem(item, "SC_Avatar_Reload");
    ClearSkillEntities();
    // Each entity is given its own heap copy, so none of them points into the message's vector.
    for (const TSkill& skill : skills) AddSkillEntity(new TSkill(skill));

    // Only looks 1 to 11 are taken from the message's avatar; the rest of the own TAvatar record
    // keeps its values.
    for (int element = 1; element <= 11; ++element)
        record->SetAppearanceElement(element, avatar.GetAppearanceElement(element));
    *own = privData;
    // These three updates work on the record just copied in. Done before the copy, their results
    // would be overwritten.
    own->UpdateSpiritPower();
    own->UpdateMagicPower();
    own->UpdateCurePower();
    m_pMyAvatarEntity->UpdateItemOptionParam();

    // The windows reload after the entities and the private data are complete; earlier they would
    // list the old contents.
    windows.Inventory().ReloadEquipList();
    windows.CarryBox().ReloadItemList(0);
    windows.SkillInventory().ResetItemList();
    host.RebuildSkillPopList();
    host.SetWeaponKind(own->GetUseWeaponIndex());
    windows.SkillInventory().RefreshSelectSkills();
    // Requests made before the reload refer to the replaced items, so the store requests and the
    // pending drop are cleared with them.
    toolkit.ClearStoreRequests();
    windows.CarryBox().SetDropPending(false);
    return GS_SUCCESS;
}

// The status and its end date are kept in the client object before the avatar is looked up, so
// they are not lost when the message arrives without an own avatar. That case counts as a success.
GS_RESULT CGameClient::SC_Premium_Status(std::uint8_t premium, COLEDateTime endDate) {
    m_bPremium = premium;
    m_PremiumEndDate = endDate;
    TAvatar* record = m_pMyAvatarEntity ? m_pMyAvatarEntity->GetTAvatar() : nullptr;
    if (!record) return GS_SUCCESS;
    record->SetPremium(premium != 0);
    if (premium == 0) return GS_SUCCESS;
    // The premium status appears on the buff strip as an item with fixed identifiers. It is given
    // the avatar's and the user's index before the strip receives it.
    m_PremiumItem.SetAvatarIndex(record->GetAvatarIndex());
    m_PremiumItem.SetUserIndex(record->GetUserIndex());
    GetWindowFamilies().ItemBuff().SetBuffItem(kPremiumTempUUID, kPremiumItemIndex, kPremiumItemID,
                                               m_PremiumItem);
    return GS_SUCCESS;
}

// Sets the amount in the bank data without needing an avatar or a session. SC_EndBarter writes the
// same value.
GS_RESULT CGameClient::SC_Update_Lune(std::int32_t lune) {
    GetWindowFamilies().BankData().SetLune(lune);
    return GS_SUCCESS;
}
