/*
 * Keeps the one item or skill carried on the cursor, with the tooltip target beside it. HoldItem
 * fills the hand only when it is empty and the icon has a size; DrawHoldItem then draws it at the
 * mouse, and ResetItem or RestoreItem empties it. The hand stores plain pointers to records it
 * never deletes, so the Forget overloads clear it when a record goes away. A one-place backup can
 * keep a copy of the hand. Game data, sounds and server requests go through m_pData, which may be
 * null and is tested before use.
 */
#include "client/gui/gui_item.h"

#include <cmath>

#include "client/base/text_ids.h"
#include "client/engine/draw_tool.h"
#include "client/gui/gui_host.h"
#include "netlib/item_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// The sources whose box takes a held item back when the hand is emptied; others keep it on the cursor.
bool GivesBack(int32_t source) {
    switch (source) {
        case GUIItem::kFromCarryBox:
        case GUIItem::kFromEquipment:
        case GUIItem::kFromStore:
        case GUIItem::kFromBarter:
        case GUIItem::kFromSkillBook:
        case GUIItem::kFromRefine:
        case GUIItem::kFromQuickSlot:
            return true;
        default:
            return false;
    }
}

}  // namespace

void GUIItem::SetReturnRoutine(int32_t source, IHeldItemReturn* routine) {
    if (source >= 0 && source <= kMaxSource) m_Return[static_cast<std::size_t>(source)] = routine;
}

void GUIItem::Init() {
    m_ReportIDs = {-1, -1, -1};
    ResetItem();
    ClearBackup();
    m_nReportID = -1;
}

bool GUIItem::HoldItem(int32_t source, int32_t, int32_t id, TItem* item, TSkill* skill) {
    if (m_bHolding || id < 1) return false;
    int32_t w = 0, h = 0;
    // Runs before any member is written, so a refused id leaves the hand as it was. Ids from 1 to
    // 9999 are neither items nor skills and fail here.
    if (!IconSize(id, w, h)) return false;
    if (m_pData) {
        if (IsItemID(id)) {
            std::string icon = m_pData->ItemIcon(id);
            if (!m_pData->IsTextureRegistered(icon)) icon = "quest_item.shd";
            m_Icon.SetTexID(icon);
        } else if (IsSkillID(id)) {
            m_Icon.SetTexID(m_pData->SkillIcon(id));
        }
    }
    m_Icon.SetSize(w, h);
    // The slot is not set here; the source grid passes it through SetSlot.
    m_nSource = source;
    m_nID = id;
    m_pItem = item;
    m_pSkill = skill;
    m_bHolding = 1;
    return true;
}

// Leaves the backup and the tooltip target m_nReportID alone; Init clears those as well.
int32_t GUIItem::ResetItem() {
    m_bHolding = 0;
    m_nSource = -1;
    m_nSlot = -1;
    m_nID = -1;
    m_pItem = nullptr;
    m_pSkill = nullptr;
    m_ReportIDs = {-1, -1, -1};
    return -1;
}

void GUIItem::Forget(const TItem& item) {
    // The backup has its own pointers, so it is tested apart from the hand; the same record can be
    // in both after BackupItem.
    if (m_Backup.item == &item) ClearBackup();
    if (m_pItem == &item) ResetItem();
}

void GUIItem::Forget(const TSkill& skill) {
    if (m_Backup.skill == &skill) ClearBackup();
    if (m_pSkill == &skill) ResetItem();
}

bool GUIItem::BackupItem() {
    if (!m_bHolding) return false;
    // The values follow the field order of Held. This is a copy: the hand goes on holding.
    m_Backup = {m_bHolding, m_nSource, m_nSlot, m_nID, m_pItem, m_pSkill};
    return true;
}

bool GUIItem::RestoreBackup() {
    if (!m_Backup.holding) return false;
    m_bHolding = m_Backup.holding;
    m_nSource = m_Backup.source;
    m_nSlot = m_Backup.slot;
    m_nID = m_Backup.id;
    m_pItem = m_Backup.item;
    m_pSkill = m_Backup.skill;
    // Emptying the backup makes a second RestoreBackup return false instead of putting the same
    // item in the hand twice.
    ClearBackup();
    return true;
}

void GUIItem::RestoreItem() {
    if (!m_bHolding || !GivesBack(m_nSource)) return;
    // GivesBack has let through only sources from 1 to 17, so the index stays inside m_Return. The
    // locals below keep the values that ResetItem clears.
    IHeldItemReturn* routine = m_Return[static_cast<std::size_t>(m_nSource)];
    const int32_t id = m_nID;
    TItem* item = m_pItem;
    TSkill* skill = m_pSkill;
    // The equipment cells are rebuilt from the item list, so the hand must be empty before they are.
    if (m_nSource == kFromEquipment) {
        ResetItem();
        if (routine) routine->ReturnHeldItem(id, item, skill);
        return;
    }
    // For the other boxes the hand is still full during the call, so the routine can read GetSlot.
    // Without a routine the hand is emptied all the same.
    if (routine) routine->ReturnHeldItem(id, item, skill);
    ResetItem();
}

bool GUIItem::IconSize(int32_t id, int32_t& w, int32_t& h) {
    w = h = 0;
    if (IsItemID(id)) {
        if (!m_pData || !m_pData->HasItemTemplate(id)) return false;
        int32_t c = 0, r = 0;
        m_pData->GetItemSize(id, c, r);
        // A size of 0 x 0 means the item has no cells, which makes HoldItem refuse it.
        if (c < 1 || r < 1) return false;
        // Whole cells first, then the 1.2 enlargement, truncated.
        w = static_cast<int32_t>(static_cast<double>(c * kCell) * 1.2);
        // An item of 1 x 2 cells gets 39 x 79 pixels: 33 x 1.2 = 39.6 and 66 x 1.2 = 79.2, both
        // cut down.
        h = static_cast<int32_t>(static_cast<double>(r * kCell) * 1.2);
        return true;
    }
    if (IsSkillID(id)) {
        w = ScaleX(static_cast<float>(kCell));
        h = ScaleY(static_cast<float>(kCell));
        return true;
    }
    return false;
}

GUIPoint GUIItem::HeldIconPos(int32_t mouseX, int32_t mouseY) {
    int32_t c = 1, r = 1;
    // Skills keep the 1 x 1 default. With one column and the mouse at x 100, -33 / 2 gives -16 and
    // the icon starts at 84.
    if (m_pData && IsItemID(m_nID)) m_pData->GetItemSize(m_nID, c, r);
    // Integer division truncates toward zero, as the icon has always been placed.
    return {mouseX + (-c * kCell) / 2, mouseY + (-r * kCell) / 2};
}

int32_t GUIItem::DrawHoldItem(int32_t mouseX, int32_t mouseY) {
    if (!m_bHolding) return -1;
    // The item stays held while the price input is open; only its drawing pauses.
    if (m_pData && m_pData->IsStorePriceInputOpen()) return -1;
    const GUIPoint at = HeldIconPos(mouseX, mouseY);
    m_Icon.SetPos(at.x, at.y);
    m_Icon.DrawAlpha();
    if (const int32_t count = HeldStackCount(); count > 0) DrawCount(at.x, at.y, count);
    return 6;
}

void GUIItem::DrawCount(int32_t x, int32_t y, int32_t count) {
    int32_t c = 1, r = 1;
    if (m_pData && IsItemID(m_nID)) m_pData->GetItemSize(m_nID, c, r);
    CDrawTool tool;
    tool.DrawNumber(x, y, c * kCell, r * kCell, count, 4, 255, 255, 255, nullptr);
}

void GUIItem::ResetItemReport() {
    if (m_pItemReport) m_pItemReport->Reset();
}

bool GUIItem::ReLocateSkill(int32_t a, int32_t b) {
    if (!m_pData) return true;
    // The temp UUID must be read before SwapSkillSlots, since afterwards slot a names the other
    // skill.
    m_pData->SendReLocateSkill(m_pData->SkillTempUUIDAt(a), b);
    m_pData->TraceLine(platform::FormatText("pGC->CS_ReLocateSkill(sindex,dindex); %d %d", a, b));
    m_pData->SwapSkillSlots(a, b);
    return true;
}

bool GUIItem::CheckSwapSpace(IItemSwapSpace& box, int32_t slotA, int32_t id, int32_t slotB) {
    if (slotB < 0) return false;
    return box.CanSwapItems(slotA, id, slotB);
}

void GUIItem::AddInfoText(int32_t stringID, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (m_pData) m_pData->AddInfoLine(0, LoadTextStringCopy(stringID), {r, g, b, a});
}

int32_t GUIItem::HeldStackCount() {
    // Dividing by 10000 gives the kind, so only ids from 310000 to 319999 pass.
    if (!m_bHolding || !m_pData || !IsItemID(m_nID) || m_nID / 10000 != 31) return 0;
    const int32_t count = m_pItem ? m_pItem->GetItemCount() : m_pData->ItemDefaultCount(m_nID);
    return count >= 2 ? count : 0;
}

void GUIItem::SetReportID(int32_t id, int32_t count, TItem* item, TSkill* skill) {
    // Cleared first, so an id that is neither an item nor a skill ends the current tooltip.
    m_nReportID = -1;
    if (IsItemID(id)) {
        if (m_pItemReport) m_pItemReport->SetTarget(id, count, item, skill);
        m_nReportID = id;
    } else if (IsSkillID(id)) {
        if (m_pSkillReport) m_pSkillReport->SetTarget(id, count, item, skill);
        m_nReportID = id;
    }
}

int32_t GUIItem::DrawReport(int32_t mouseX, int32_t mouseY) {
    if (!IsItemID(m_nReportID) && !IsSkillID(m_nReportID)) return -1;
    // The id range alone picks the report. A null report draws nothing, yet the method still
    // returns 1.
    ITooltipReport* report = IsItemID(m_nReportID) ? m_pItemReport : m_pSkillReport;
    if (report) report->Draw(mouseX, mouseY);
    return 1;
}

void GUIItem::PickupWorldItem(int32_t id, int32_t uid) {
    if (m_bHolding || !m_pData) return;
    if (IsSkillID(id)) {
        if (m_pData->FindEmptySkillCell(id) >= 0)
            m_pData->SendPickupSkill(uid);
        else
            m_pData->ShowError(kTextInventoryFull);
        return;
    }
    // Money needs no cell and passes at once. For other ids the stack test runs only when no free
    // place was found.
    if (IsMoneyItemID(id) || m_pData->FindCarryBoxSpace(id) >= 0 || m_pData->CanStackItem(id) >= 0) {
        m_pData->TraceLine(platform::FormatText("CS_PickupItem %d", uid));
        m_pData->SendPickupItem(uid);
        return;
    }
    // Ids that are neither skill, money nor item are dropped without a message.
    if (IsItemID(id)) m_pData->ShowError(kTextInventoryFull);
}

void GUIItem::DecWeaponDurability() {
    TItem* weapon = m_pData ? m_pData->ActiveWeapon() : nullptr;
    if (!weapon) return;
    // The count stops at 0 and never goes negative.
    const int32_t count = weapon->GetItemCount() > 0 ? weapon->GetItemCount() - 1 : 0;
    weapon->SetItemCount(count);
    // Going from 51 to 50 shows the message, 50 to 49 does not, and 41 to 40 does again; 0 counts
    // as a multiple of 10 too.
    if (count > 50 || count % 10 != 0) return;
    const std::string text = platform::FormatText(
        LoadTextStringCopy(392), m_pData->ItemName(weapon->GetItemID()), std::to_string(count));
    m_pData->AddChatLine(text, Rgba::kRose);
    m_pData->PlaySound("error.wav");
}

std::string GUIItem::GetTribeName(int32_t index) {
    static constexpr int32_t kTribeTexts[4] = {464, 465, 466, 691};
    // An index out of range gives a single space, not an empty string.
    if (index < 0 || index > 3) return " ";
    return LoadTextStringCopy(kTribeTexts[index]);
}

const char* GUIItem::ItemSoundOf(int32_t id) {
    if (IsItemID(id)) {
        const int32_t kind = id / 10000;
        if (IsWeaponKind(kind)) return "ItemSoundweapon01.wav";
        if (kind == 31 || kind == 30 || kind == 40) return "ItemSoundpotion01.wav";
        return "ItemSoundwear01.wav";
    }
    return IsSkillID(id) ? "ItemSoundwear01.wav" : nullptr;
}

void GUIItem::PlayItemSound(int32_t id) {
    // Ids below 10000 have no sound, and ItemSoundOf returns null for them.
    if (const char* sound = ItemSoundOf(id); sound && m_pData) m_pData->PlaySound(sound);
}
