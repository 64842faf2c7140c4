/*
 * Runs the repair tool: its cursor icon, the worn weapon warning and the repair requests. Two
 * flags carry the state: m_bActive says the tool is out and steers OnDraw, while m_bRepairMode is
 * what IsRepairing reports. SetRepairMode changes both, but EndRepairMode clears just the second.
 * A click goes through TryRepair, which checks durability and gold and stores the target, then
 * RepairItem, which sends the request and sets m_bPending until an answer or the end of the mode
 * clears it.
 */
#include "client/windows/items/item_repair.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_cursor.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr Rgba kFullColourRp{226, 134, 0, 255};
// Puts the mouse 28 pixels into the 64-pixel icon, close to its middle.
constexpr int32_t kIconOffsetRp = 28;

// The icon turns every fifth of a second, whatever the frame rate.
float AnimationDelayRp() {
    // The delay is counted in frames: at 60 frames a second it is 12.
    return GetFrameSkip(2).GetFrameRate() * 0.2f;
}

void RefuseLineRp(const std::string& text, const Rgba& colour) {
    CSessionHost& host = GetSessionHost();
    host.PlayEffectSound("error.wav");
    host.AddInfoLine(0, text, colour);
}

}  // namespace

CItemRepair::CItemRepair(GUI_MainGame& main) : m_Main(main) {}

void CItemRepair::Create() {
    m_Icon.SetTexID("itemrepair_tool.shd");
    // The three frames lie side by side in the texture, at x 0, 256 and 512.
    for (int32_t n = 0; n < 3; ++n) m_Icon.SetImageRect(n, n * 256, 0, 256, 256);
    m_Icon.SetDelay(AnimationDelayRp());
    const GUIState& s = GetGUIHost().State();
    // The scale applies just on screens larger than 1360 by 768; smaller ones keep the authored
    // size. OnDraw repeats this rule for the icon's size, so the two must change together.
    const double sx = s.width > 1360 ? s.scaleX : 1.0;
    const double sy = s.height > 768 ? s.scaleY : 1.0;
    // At 1360 by 768 this gives 8 + 316.5 + 640 = 964.5, cut to 964, and a y of 768 - 78 = 690.
    const double x =
        std::ceil(8.0 * sx) + (s.width - std::floor(727.0 * sx)) * 0.5 + std::ceil(32.0 * sx) * 20.0;
    m_nToolBarX = static_cast<int32_t>(x);
    m_nToolBarY = static_cast<int32_t>(s.height - std::floor(78.0 * sy));
    m_bPending = 0;
}

void CItemRepair::SetCursorType(int32_t type) {
    if (CMouse* cursor = m_Main.Cursor()) cursor->SetCursorType(type);
}

// A hidden window does not count, even if the point lies where it would be. For the equipment, -1
// means no slot is there.
bool CItemRepair::IsOverGrids(int32_t x, int32_t y) {
    IInventoryWindow& inventory = m_Main.Families().Inventory();
    if (inventory.IsShow() && inventory.GetEquipIndexAt(x, y) != -1) return true;
    CGameWindow& carry = m_Main.CarryBox();
    return carry.IsShow() && carry.HitTest(x, y);
}

void CItemRepair::DrawIcon(int32_t x, int32_t y, int32_t w, int32_t h) {
    m_Icon.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                   static_cast<float>(h));
    m_Icon.SetPos(x, y);
    m_Icon.SetSize(w, h);
    m_Icon.DrawAnimate();
    m_LastIcon = {x, y, w, h};
}

void CItemRepair::OnDraw() {
    m_Icon.SetDelay(AnimationDelayRp());
    // Cleared before each return path, so LastIcon reports a width of 0 on frames that draw no
    // icon.
    m_LastIcon = {};
    const GUIState& s = GetGUIHost().State();
    if (m_bActive) {
        if (IsOverGrids(s.mouseX, s.mouseY)) {
            // The system of cursor types is set to none here because the icon takes the cursor's
            // place.
            SetCursorType(CMouse::kNone);
            // Near the top or left edge the icon stops at 0: a mouse x of 10 gives 0, not -18.
            DrawIcon(std::max(0, s.mouseX - kIconOffsetRp), std::max(0, s.mouseY - kIconOffsetRp), kIconSize,
                     kIconSize);
        } else {
            SetCursorType(CMouse::kBase);
        }
        // Walking away from the NPC closes the inventory and puts the tool away, which also resets
        // m_nNpcID to -1. The next frame then takes the warning path below.
        if (IsServedNpcOutOfReach(m_nNpcID)) {
            m_Main.Window(WINDOW_INVENTORY).Close(false);
            SetRepairMode(false);
        }
        return;
    }
    IInventoryWindow& inventory = m_Main.Families().Inventory();
    const TItem* weapon = inventory.GetEquipItem(inventory.GetActiveWeaponKind());
    // Without an active weapon, or with its count above the limit, there is nothing to warn about.
    if (!weapon || weapon->GetItemCount() > kWornWeapon) return;
    const float sx = s.width > 1360 ? s.scaleX : 1.0f;
    const float sy = s.height > 768 ? s.scaleY : 1.0f;
    DrawIcon(m_nToolBarX, m_nToolBarY, static_cast<int32_t>(std::ceil(kIconSize * sx)),
             static_cast<int32_t>(std::ceil(kIconSize * sy)));
}

void CItemRepair::SetRepairMode(bool on) {
    m_bActive = on ? 1 : 0;
    if (on)
        StartRepairMode();
    else
        EndRepairMode();
}

void CItemRepair::EndRepairMode() {
    // The tool stays out: its icon still follows the mouse over the grids until SetRepairMode puts it
    // away, which the inventory's close does.
    m_bRepairMode = 0;
    m_nNpcID = -1;
    SetCursorType(CMouse::kBaseAnimated);
    m_bPending = 0;
}

// True means the click was dealt with, not that a repair was sent: an item at full durability also
// returns true after its message, and so does a click while another repair is pending. Missing
// data or too little gold returns false.
bool CItemRepair::TryRepair(int32_t boxID, int32_t itemID, TItem* item, int32_t, int32_t) {
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(itemID);
    if (!t || !item) return false;
    if (t->m_nMaxDurability <= 0 || item->GetItemCount() >= t->m_nMaxDurability) {
        RefuseLineRp(platform::FormatText(LoadTextStringCopy(kTextTwoParts), t->m_strName,
                                          LoadTextStringCopy(kTextFullDurability)),
                     kFullColourRp);
        return true;
    }
    // The price is read off the item's own entity: an item the client no longer knows is not repaired.
    const CItemEntity* entity = GetGameClient().FindItemEntity(item->GetTempUUID());
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TPrivData* own = me ? me->GetTPrivData() : nullptr;
    if (!entity || !own) return false;
    const int64_t cost = entity->GetRepairCost();
    // Gold equal to the cost is enough. The target is stored first because RepairItem reads it
    // from the members.
    if (own->GetGold() >= static_cast<uint64_t>(cost)) {
        m_nBoxID = static_cast<int16_t>(boxID);
        m_nItemID = itemID;
        m_pItem = item;
        RepairItem();
        return true;
    }
    RefuseLineRp(LoadTextStringCopy(kTextNoMoneyForRepair), Rgba::kWhite);
    return false;
}

bool CItemRepair::RepairItem() {
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(m_nItemID);
    // Checks the stored target again, since RepairItem is public and can be called without
    // TryRepair.
    if (!t || m_bPending || !m_pItem || t->m_nMaxDurability <= 0 ||
        m_pItem->GetItemCount() >= t->m_nMaxDurability)
        return false;
    // While this is set, further calls return false, so one repair waits at a time.
    m_bPending = 1;
    GetGameClient().CS_RepairItem(m_pItem->GetTempUUID());
    return true;
}
