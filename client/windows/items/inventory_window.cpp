/*
 * Keeps the cells of worn equipment and carries out what the player does with them. A click runs
 * from LButtonUp through GetEquipIndexAt to OnEquipCellClick, which lifts, repairs, puts back or
 * equips a piece depending on the cursor and the repair tool. The cells only borrow item pointers
 * from the client's item entities, and ReloadEquipList can rebuild them from there. A lifted piece
 * leaves its cell empty and stays on the cursor, and the window will not close until it is put
 * down. The ring and jewel bonuses are worked out from the cells, so the cells must be up to date
 * first.
 */
#include "client/windows/items/inventory_window.h"

#include <memory>

#include "client/base/client_log.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/item_window_proc.h"
#include "client/windows/items/jewel_mixture.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kJewelKindInv = 30;
// For most pieces the kind is also the cell number. Rings share one kind but fit cells 21 and 22,
// and jewels have a kind that is no cell at all, so both need their own branches below.
constexpr int32_t kRingKindInv = 21;
constexpr Rgba kBonusLineInv{96, 216, 49, 255};

// The cells the hit test tries, in order; 0, 2 and 12 to 14 are never hit.
constexpr int32_t kHitOrderInv[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21, 22};

// The weapon labels of kinds 11 to 14 by tribe (1 Rian, 2 Kanhoa, 3 On-du Sham).
constexpr int32_t kWeaponLabelsInv[3][4] = {{471, 472, 473, 470}, {474, 475, 476, 477}, {693, 694, 695, 696}};

CAvatarEntity* OwnAvatarInv() {
    return GetGameClient().GetMyAvatarEntity();
}

}  // namespace

CInventoryWindow::CInventoryWindow(GUI_MainGame& main)
    : CGameWindowBase({.width = kWidth, .height = kHeight}),
      m_Main(main),
      m_World(main),
      m_Layout(m_World, main.Item()) {
    for (CItemCell& cell : m_Cells) cell.Clear();
}

CInventoryWindow::~CInventoryWindow() = default;

GUIItem& CInventoryWindow::Cursor() {
    return m_Main.Item();
}

ICarryBox& CInventoryWindow::Bag() {
    return m_Main.Families().CarryBox();
}

TPrivData* CInventoryWindow::OwnPrivData() {
    CAvatarEntity* avatar = OwnAvatarInv();
    return avatar ? GetSessionHost().GetAvatarPrivData(avatar) : nullptr;
}

void CInventoryWindow::Trace(const std::string& line) {
    WriteTraceLine(line.c_str());
}

void CInventoryWindow::Refuse(int32_t textID) {
    m_Main.ErrorBox().Show(textID, 1);
}

// Cells.

const CItemCell* CInventoryWindow::GetEquipCell(int32_t n) const {
    return n >= 0 && n < kCells ? &m_Cells[static_cast<size_t>(n)] : nullptr;
}

TItem* CInventoryWindow::GetEquipItem(int32_t cell) {
    const CItemCell* c = GetEquipCell(cell);
    return c && c->m_bOccupied ? c->m_pItem : nullptr;
}

// Gives three answers: -1 for an index outside the cells, 0 for an empty cell, otherwise occupied.
// Do not use it as a plain truth value, since -1 would read as worn.
int32_t CInventoryWindow::IsEquipped(int32_t n) const {
    const CItemCell* c = GetEquipCell(n);
    return c ? c->m_bOccupied : -1;
}

int32_t CInventoryWindow::GetEquipIndexAt(int32_t x, int32_t y) {
    for (int32_t n : kHitOrderInv)
        if (m_CellButtons[static_cast<size_t>(n)].HitTest(x, y)) return n;
    return -1;
}

// The template is looked up before anything is written, so a failed call leaves the cell as it
// was. A successful one overwrites the cell without asking whether it was occupied, and tells the
// server nothing.
bool CInventoryWindow::SetEquipCell(int32_t n, int32_t itemID, TItem* item) {
    if (n < 0 || n >= kCells) return false;
    const CItemTemplate* t = Template(itemID);
    if (!t) return false;
    CItemCell& cell = m_Cells[static_cast<size_t>(n)];
    cell.m_pItem = item;
    cell.m_bOccupied = 1;
    cell.m_nID = itemID;
    m_Icons[static_cast<size_t>(n)].SetTexID(std::string(t->m_strIcon));
    return true;
}

bool CInventoryWindow::ClearEquipCell(int32_t cell) {
    if (cell < 0 || cell >= kCells) return false;
    CItemCell& c = m_Cells[static_cast<size_t>(cell)];
    const bool held = c.m_bOccupied != 0;
    c.m_bOccupied = 0;
    c.m_nID = -1;
    c.m_pItem = nullptr;
    return held;
}

// Compares addresses, not item ids, so a second item of the same id keeps its cell. It has to run
// while the item still exists, or a cell would keep a dangling pointer.
void CInventoryWindow::Forget(const TItem& item) {
    for (int32_t n = 0; n < kCells; ++n)
        if (m_Cells[static_cast<size_t>(n)].m_pItem == &item) ClearEquipCell(n);
}

void CInventoryWindow::ClearEquipList() {
    for (int32_t n = 0; n < kCells; ++n) ClearEquipCell(n);
}

// Reads the cell of the worn kind, not of the shown one, so turning the weapon page does not
// change the answer.
int32_t CInventoryWindow::GetActiveWeaponItemID() {
    const CItemCell& cell = m_Cells[static_cast<size_t>(m_nWornKind)];
    return cell.m_bOccupied ? cell.m_nID : -1;
}

// Cells 15 to 20 go into the first array, 21 and 22 into the second. An empty cell is reported as
// 0 here, although a cleared cell keeps -1 as its id.
void CInventoryWindow::GetBonusCellItems(int32_t six[6], int32_t two[2]) {
    for (int32_t i = 0; i < 6; ++i) {
        const CItemCell& cell = m_Cells[static_cast<size_t>(15 + i)];
        six[i] = cell.m_bOccupied ? cell.m_nID : 0;
    }
    for (int32_t i = 0; i < 2; ++i) {
        const CItemCell& cell = m_Cells[static_cast<size_t>(21 + i)];
        two[i] = cell.m_bOccupied ? cell.m_nID : 0;
    }
}

void CInventoryWindow::ReloadEquipList() {
    ClearEquipList();
    for (const auto& [uuid, entity] : GetGameClient().GetItemEntities()) {
        TItem* item = entity ? entity->GetItem() : nullptr;
        // Only items in slot index 0 with a positive item index are worn; the item index is then
        // the cell number.
        if (!item || item->GetItemSlotIndex() != 0 || item->GetItemID() <= 0 || item->GetItemIndex() <= 0)
            continue;
        const CItemTemplate* t = Template(item->GetItemID());
        // One worn item without a template is left out; the ones after it still show.
        if (!t) {
            Trace("if(pItemDB == NULL)\n");
            continue;
        }
        const int32_t index = item->GetItemIndex();
        // Cell 2 is not used and 22 is the last one, so an item with index 23 is passed over.
        if (index == 2 || index > 22 || t->m_strIcon.empty()) continue;
        // A piece lifted off its cell is on the cursor until it is put down: the cell stays empty.
        if (Cursor().IsHeldFrom(kBoxID, *item)) continue;
        SetEquipCell(index, item->GetItemID(), item);
    }
}

void CInventoryWindow::DecWeaponDurability() {
    Cursor().DecWeaponDurability();
}

void CInventoryWindow::PostHiddenItemErrors() {
    m_Main.Drawer().PostHiddenItemErrors();
}

// Server moves.

bool CInventoryWindow::ChangeItemInInventory(int16_t sindex, int16_t dindex) {
    CGameClient& client = GetGameClient();
    CItemEntity* first = client.FindItemEntityByIndex(sindex);
    if (!first || !first->GetItem()) return false;
    // The id is saved now because the entity is about to leave the map and has to go back under
    // the same key.
    const int16_t uuid1 = first->GetItem()->GetTempUUID();
    std::unique_ptr<CItemEntity> a = client.PopItemEntity(uuid1);
    CItemEntity* second = client.FindItemEntityByIndex(dindex);
    if (!second || !second->GetItem()) {
        // The first entity is already out of the map at this point. Without putting it back, the
        // failed exchange would destroy the player's item when the pointer goes out of scope.
        client.InsertItemIntoMap(a.release(), uuid1);
        return false;
    }
    const int16_t uuid2 = second->GetItem()->GetTempUUID();
    std::unique_ptr<CItemEntity> b = client.PopItemEntity(uuid2);
    client.CS_ExchangeItemInInventory(uuid1, uuid2);
    m_World.ProfileLine(platform::FormatText(
        "bool CInventoryWindow::ChangeItemInInventory(short sindex,short dindex) %d %d", sindex, dindex));
    // The two indices are crossed over: exchanging 15 and 16 gives the first item 16 and the
    // second 15. Both entities then return to the map, which takes over ownership again.
    a->GetItem()->SetItemIndex(dindex);
    b->GetItem()->SetItemIndex(sindex);
    client.InsertItemIntoMap(a.release(), uuid1);
    client.InsertItemIntoMap(b.release(), uuid2);
    return true;
}

// An unknown id ends the call before anything is sent. Whether the destination is free is not
// checked here; PutJewelInCell does that and uses ChangeItemInInventory for an occupied cell.
bool CInventoryWindow::ReLocateItemInInventory(int16_t sUID, int16_t dindex) {
    CGameClient& client = GetGameClient();
    std::unique_ptr<CItemEntity> entity = client.PopItemEntity(sUID);
    if (!entity) return false;
    client.CS_ReLocateItemInInventory(sUID, dindex);
    if (TItem* item = entity->GetItem()) {
        item->SetItemIndex(dindex);
    } else {
        m_World.ProfileLine(platform::FormatText(
            "bool CInventoryWindow::ReLocateItemInInventory(short sUID,short dindex) ptItem=NULL %d %d", sUID,
            dindex));
    }
    // The entity goes back on both paths, with or without an item in it, because popping it made
    // this method its owner.
    client.InsertItemIntoMap(entity.release(), sUID);
    return true;
}

// Clicks on the cells.

void CInventoryWindow::OnEquipCellClick(int32_t n) {
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding()) {
        switch (cursor.GetHoldSource()) {
            case GUIItem::kFromEquipment:
                // Jewels and rings can move between cells, which the server must be told. Other
                // pieces can only return to where they came from, so putting them back is a purely
                // local step.
                if (IsJewelrySlot(n) || IsRingSlot(n))
                    PutHeldJewelInCell(n);
                else
                    PutHeldItemInCell(n);
                return;
            case GUIItem::kFromCarryBox:
                if (IsRingSlot(n) || IsJewelrySlot(n) || (n >= 1 && n <= 14)) EquipHeldItem(n);
                return;
            default:
                return;
        }
    }
    // Reached only with an empty cursor. The repair tool takes precedence, so a click in repair
    // mode never lifts the piece.
    if (m_Main.RepairTool().IsRepairing())
        RepairEquipItem(n);
    else
        PickUpEquipItem(n);
}

bool CInventoryWindow::EquipHeldItem(int32_t n) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    TItem* held = cursor.GetHoldItem();
    const CItemTemplate* t = Template(id);
    if (!t) {
        Trace("Error!! pItemDB NULL");
        return false;
    }
    if (!held) return false;
    const int32_t kind = t->m_nKind;
    int32_t target = -1;
    // Weapons are dropped on one cell but stored by kind: a weapon of kind 13 dropped on cell 11
    // goes to cell 13. Both numbers are sent to the server below.
    if (n == kFirstWeapon && GUIItem::IsWeaponKind(kind))
        target = kind;
    else if (kind == kJewelKindInv)
        target = IsJewelrySlot(n) ? n : -1;
    else if (kind == kRingKindInv)
        target = IsRingSlot(n) ? n : -1;
    else
        target = n == kind ? n : -1;
    if (target < 0 || target >= kCells) return false;

    const CItemCell& worn = m_Cells[static_cast<size_t>(target)];
    // The piece being replaced has to fit into the bag, so room for it is checked before the
    // server is asked.
    if (worn.m_bOccupied && m_Main.Families().CarryBox().FindEmptySpace(worn.m_nID) < 0) {
        Refuse(kTextNoInventoryRoom);
        return false;
    }
    // The cells change only after the client reports 1. Any other result leaves the window as it
    // was.
    if (GetGameClient().PutonItem(held->GetItemIndex(), static_cast<int16_t>(target),
                                  static_cast<int16_t>(n)) != 1)
        return false;
    SetEquipCell(target, id, held);
    if (GUIItem::IsWeaponKind(target)) {
        // Turns to the page of the new weapon. Step 0 moves no further and only refreshes the
        // label.
        m_nShownKind = target;
        ChangeWeaponPage(0);
        m_Main.Families().WeponPopList().SetViewList();
        m_Main.Families().SkillPopList().SetViewList();
    }
    if (GUIItem::IsItemKind(id, kJewelKindInv)) UpdateJewelryCollection(true, true);
    if (IsRingSlot(n)) {
        // The strip shows the worn ring itself, not a copy that would keep its wear and bonuses.
        m_Main.Families().ItemBuff().LinkBuffItem(held->GetTempUUID(), held->GetItemIndex(), id, held);
        if (!ApplyRingParam()) return false;
    }
    // Cells 3, 5 and 9 count in the same sums as the two rings, so a change there needs the same
    // recalculation.
    if (n == 3 || n == 5 || n == 9) ApplyRingParam();
    CAvatarEntity* avatar = OwnAvatarInv();
    if (!avatar) return false;
    avatar->UpdateItemOptionParam();
    cursor.PlayItemSound(id);
    return true;
}

// A click passes its cell number, which is used as it is. The return path passes -1, and the
// item's own index decides, since lifting does not change it: an item with index 5 goes back to
// cell 5.
int32_t CInventoryWindow::ReturnCell(int32_t n, const TItem* item) {
    if (n >= 0) return n;
    if (!item) return -1;
    // The cancel path takes both ring cells: a ring lifted from 22 would otherwise stay on the cursor of
    // a window that refuses to close while something is held.
    const int32_t own = item->GetItemIndex();
    return own >= 1 && own <= 22 ? own : -1;
}

// PutItemInCell leaves the cursor alone, so it is emptied here, and only on success. A refused
// piece stays held instead of vanishing.
bool CInventoryWindow::PutHeldItemInCell(int32_t n) {
    GUIItem& cursor = Cursor();
    if (!PutItemInCell(n, cursor.GetHoldID(), cursor.GetHoldItem())) return false;
    cursor.ResetItem();
    return true;
}

bool CInventoryWindow::PutItemInCell(int32_t n, int32_t id, TItem* item) {
    int32_t target = ReturnCell(n, item);
    if (target < 0) return false;
    const CItemTemplate* t = Template(id);
    if (!t) {
        Trace("Error!! pItemDB NULL \n");
        return false;
    }
    const int32_t kind = t->m_nKind;
    // A weapon returns to the cell of the shown kind, whichever weapon cell was named. LButtonUp
    // ignores the page buttons while the cursor holds something, so a click cannot turn the page
    // in between.
    if (GUIItem::IsWeaponKind(kind) && GUIItem::IsWeaponKind(target))
        target = m_nShownKind;
    else if (kind == kJewelKindInv)
        return false;
    else if (kind == kRingKindInv) {
        // The kind 21 names only the first ring cell, so the general test below would turn away a
        // ring that belongs in cell 22.
        if (!IsRingSlot(n) && target != 21 && target != 22) return false;
    } else if (target != kind) {
        return false;
    }
    if (!SetEquipCell(target, id, item)) return false;
    Cursor().PlayItemSound(id);
    return true;
}

bool CInventoryWindow::PutHeldJewelInCell(int32_t n) {
    GUIItem& cursor = Cursor();
    return PutJewelInCell(n, cursor.GetHoldID(), cursor.GetHoldItem());
}

// An occupied cell leads to an exchange of the two items, a free one to a simple move. Both go
// through the server, unlike PutItemInCell.
bool CInventoryWindow::PutJewelInCell(int32_t n, int32_t id, TItem* item) {
    const int32_t target = ReturnCell(n, item);
    if (target < 0 || target >= kCells) return false;
    const CItemTemplate* t = Template(id);
    if (!t) {
        Trace("Error!! pItemDB NULL\n");
        return false;
    }
    const int32_t kind = t->m_nKind;
    if ((kind != kJewelKindInv && kind != kRingKindInv) || !item) return false;
    GUIItem& cursor = Cursor();
    if (m_Cells[static_cast<size_t>(target)].m_bOccupied) {
        if (!ChangeItemInInventory(item->GetItemIndex(), static_cast<int16_t>(target))) return false;
        // The order matters: ReloadEquipList leaves out a piece still held from this window, and
        // the bonus methods after it read the cells it has filled.
        cursor.ResetItem();
        ReloadEquipList();
        if (kind == kJewelKindInv) UpdateJewelryCollection(true, true);
        if (kind == kRingKindInv) ApplyRingParam();
        return true;
    }
    if (!ReLocateItemInInventory(item->GetTempUUID(), static_cast<int16_t>(target))) {
        // The move fails when the client no longer has the entity. The cursor then lets go of the
        // item, and the cells are rebuilt from what the client does have.
        cursor.ResetItem();
        ReloadEquipList();
        return false;
    }
    SetEquipCell(target, id, item);
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    if (kind == kJewelKindInv && target != n) UpdateJewelryCollection(true, true);
    return true;
}

// Passes -1 so that ReturnCell picks the item's own cell. An item without a template gets kind 0
// and goes to PutItemInCell, which turns it down.
void CInventoryWindow::ReturnHeldItem(int32_t id, TItem* item, TSkill*) {
    const CItemTemplate* t = Template(id);
    const int32_t kind = t ? t->m_nKind : 0;
    if (kind == kJewelKindInv || kind == kRingKindInv)
        PutJewelInCell(-1, id, item);
    else
        PutItemInCell(-1, id, item);
}

bool CInventoryWindow::PickUpEquipItem(int32_t n) {
    if (m_Main.Families().Barter().IsOfferAccepted()) {
        Refuse(kTextNoMoveAfterAccept);
        return false;
    }
    // These cells can be changed only by equipping another piece over them. For the weapon cell
    // this holds only while the first kind is shown; the other kinds can be lifted.
    if (n == 1 || n == 4 || n == 6 || n == 7 || n == 8 ||
        (n == kFirstWeapon && m_nShownKind == kFirstWeapon)) {
        Refuse(kTextStartingEquipmentSwapOnly);
        return false;
    }
    // The clicked cell is asked first: an empty cell 11 lifts nothing, whichever weapon kind is shown.
    if (n < 0 || n >= kCells || !m_Cells[static_cast<size_t>(n)].m_bOccupied) return false;
    const int32_t cell = ShownCell(n);
    const CItemCell& c = m_Cells[static_cast<size_t>(cell)];
    if (!c.m_bOccupied) return false;
    GUIItem& cursor = Cursor();
    // The cell is cleared only once the cursor has taken the item. The sound comes before that
    // because c refers to the cell itself, and clearing sets its id to -1.
    if (cursor.HoldItem(kBoxID, cell, c.m_nID, c.m_pItem, nullptr)) {
        cursor.PlayItemSound(c.m_nID);
        ClearEquipCell(cell);
    }
    return true;
}

void CInventoryWindow::RepairEquipItem(int32_t n) {
    if (n < 0 || n >= kCells) return;
    const CItemCell& c = m_Cells[static_cast<size_t>(ShownCell(n))];
    // A cleared cell has id -1 and no item, so clicking an empty cell in repair mode does nothing.
    if (c.m_nID <= 0 || !c.m_pItem) return;
    const GUIState& state = GetGUIHost().State();
    m_Main.RepairTool().TryRepair(kBoxID, c.m_nID, c.m_pItem, state.mouseX, state.mouseY);
}

// Bonuses.

bool CInventoryWindow::UpdateJewelryCollection(bool announce, bool send) {
    CAvatarEntity* avatar = OwnAvatarInv();
    TPrivData* own = OwnPrivData();
    if (!avatar || !own) return false;
    // With both flags off this is a plain refresh, which brings the ring sums up to date as well
    // and stops if that fails.
    if (!announce && !send && !ApplyRingParam()) return false;
    bool full = true;
    CJewelMixture::Jewels ids{};
    for (size_t i = 0; i < ids.size(); ++i) {
        const CItemCell& cell = m_Cells[15 + i];
        full = full && cell.m_bOccupied;
        // The ids are collected in cell order from cell 15 on. An empty cell adds its -1, but then
        // the set is not full and the table is never asked.
        ids[i] = cell.m_nID;
    }
    if (full) {
        const CJewelMixture table(GetGameData().m_JewelMixtures);
        if (const CJewelMixtureTemplate* record = table.FindCollection(ids)) {
            if (send) GetGameClient().CS_UpdateJewelryCollection(record->m_nID);
            using F = CJewelMixture::Factor;
            own->UpdateParamByJewelry(
                CJewelMixture::GetFactor(*record, F::Attack), CJewelMixture::GetFactor(*record, F::Defence),
                CJewelMixture::GetFactor(*record, F::Critical), CJewelMixture::GetFactor(*record, F::HP),
                CJewelMixture::GetFactor(*record, F::MP));
            if (announce) ShowJewelryCollection(*record);
            return true;
        }
    }
    // A factor of 1.0 changes nothing, so this removes the bonus of a set that is no longer
    // complete. It is skipped when no factor is above 1.
    if (HasJewelryBonus()) own->UpdateParamByJewelry(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    return false;
}

bool CInventoryWindow::HasJewelryBonus() {
    const TPrivData* own = OwnPrivData();
    if (!own) return false;
    for (float f : own->GetJewelryFactors())
        if (f > 1.0f) return true;
    return false;
}

void CInventoryWindow::ShowJewelryCollection(const CJewelMixtureTemplate& record) {
    IErrorBox& box = m_Main.ErrorBox();
    int32_t line = 0;
    box.ShowTextEx(line++, platform::FormatText(LoadTextStringCopy(kTextSucceeds), record.m_strName),
                   Rgba::kWhite, 1);
    box.ShowTextEx(line++, "", Rgba::kRed, 1);
    using F = CJewelMixture::Factor;
    static constexpr std::pair<F, int32_t> kNamed[] = {
        {F::Attack, 388}, {F::Defence, 389}, {F::Critical, 390}};
    // Factors are shown as a gain in percent: 1.05 becomes "+5 %". A factor of 1.0 or less gets no
    // line, and since the counter moves only with a printed line, no gaps appear.
    for (const auto& [factor, text] : kNamed) {
        const float f = CJewelMixture::GetFactor(record, factor);
        if (f > 1.0f)
            box.ShowTextEx(line++,
                           platform::FormatText("%s +%.0f %%", LoadTextStringCopy(text),
                                                static_cast<double>((f - 1.0f) * 100.0f)),
                           kBonusLineInv, 1);
    }
    for (const auto& [factor, format] : {std::pair{F::HP, "HP +%.0f %%"}, std::pair{F::MP, "MP +%.0f %%"}}) {
        const float f = CJewelMixture::GetFactor(record, factor);
        if (f > 1.0f)
            box.ShowTextEx(line++, platform::FormatText(format, static_cast<double>((f - 1.0f) * 100.0f)),
                           kBonusLineInv, 1);
    }
    const int32_t script = CJewelMixture::GetEffectID(record);
    CAvatarEntity* avatar = OwnAvatarInv();
    const TAvatar* me = avatar ? avatar->GetTAvatar() : nullptr;
    // The effect is tied to the own avatar's id, so it needs both a positive script number and an
    // avatar record.
    if (script > 0 && me) {
        const EffectAnchor anchor{1, static_cast<int32_t>(me->GetID())};
        GetGameData().m_ParticleManager.StartEffectScript(script, anchor, anchor);
    }
}

bool CInventoryWindow::ApplyRingParam() {
    TPrivData* own = OwnPrivData();
    if (!OwnAvatarInv() || !own) return false;
    float sums[5] = {};
    // Both rings and cells 3, 5 and 9 are added up from zero on each call, so an empty cell simply
    // adds nothing.
    for (int32_t n : {21, 22, 3, 5, 9}) {
        const CItemCell& cell = m_Cells[static_cast<size_t>(n)];
        if (!cell.m_bOccupied) continue;
        const CItemTemplate* t = Template(cell.m_nID);
        // One missing template ends the call before the private data is touched, so no partial sum
        // is ever passed on.
        if (!t) {
            Trace("Error!! pItemDB NULL");
            return false;
        }
        // For example, a single piece with bonuses 10, 5, 100, 50, 2 is handed on below as 10, 5,
        // 2, 100, 50.
        for (size_t i = 0; i < 5; ++i) sums[i] += t->m_fBonus[i];
    }
    // The template keeps attack, defence, HP, MP, critical; the private data takes critical third.
    own->UpdateParamByRing(sums[0], sums[1], sums[4], sums[2], sums[3]);
    return true;
}

// Weapon kinds.

void CInventoryWindow::ChangeWeaponPage(int32_t step) {
    const int32_t tribe = m_World.OwnTribe();
    // Tribe 3 has four weapon kinds, the others three. Stepping forward from 13 therefore leads to
    // 14 for tribe 3 and wraps to 11 for the rest.
    const int32_t last = tribe == 3 ? 14 : 13;
    if (step < 0)
        m_nShownKind = m_nShownKind <= kFirstWeapon ? last : m_nShownKind - 1;
    else if (step > 0)
        m_nShownKind = m_nShownKind >= last ? kFirstWeapon : m_nShownKind + 1;
    // The test keeps both table indices in range. Tribe 2 with kind 13 reads row 1, column 2,
    // which is text 476; without a known tribe the label stays as it was.
    if (tribe >= 1 && tribe <= 3 && GUIItem::IsWeaponKind(m_nShownKind))
        m_WeaponLabel.SetText(LoadTextStringCopy(kWeaponLabelsInv[tribe - 1][m_nShownKind - kFirstWeapon]));
}

// Sets the worn and the shown kind together, whereas ChangeWeaponPage moves only the shown one. A
// number that is no weapon kind is ignored.
void CInventoryWindow::SetWeaponKind(int32_t kind) {
    if (!GUIItem::IsWeaponKind(kind)) return;
    m_nWornKind = kind;
    m_nShownKind = kind;
    if (m_Main.IsShown(WINDOW_SKILLPOPLIST)) m_Main.Families().SkillPopList().SetViewList();
    ChangeWeaponPage(0);
}

void CInventoryWindow::SetClientDefaultWeapon() {
    // Both kinds are set first because GetActiveWeaponItemID below reads the cell of the worn
    // kind. They stay set even if a later step returns early.
    m_nWornKind = m_nShownKind = kFirstWeapon;
    CAvatarEntity* avatar = OwnAvatarInv();
    if (!avatar) {
        m_World.ProfileLine("SetClientDefaultWeapon CAvatarEntity *pAE==NULL 11");
        return;
    }
    TAvatar* record = GetSessionHost().GetAvatarRecord(avatar);
    if (!record) return;
    const int32_t id = GetActiveWeaponItemID();
    // With no weapon in that cell, the appearance and the selected skill are left alone.
    if (id < 0) return;
    record->SetAppearanceElement(kFirstWeapon, id);
    if (record->GetCostumeDisplay()) record->SetCostumeElement(kFirstWeapon, id);
    if (TPrivData* own = OwnPrivData()) own->SetUseWeaponIndex(kFirstWeapon);
    SetWeaponKind(kFirstWeapon);
    ISkillInventory& skills = m_Main.Families().SkillInventory();
    const int32_t slot = skills.PageToSelectIndex(0);
    if (TPrivData* own = OwnPrivData()) skills.SetUseSkill(own->GetSelectSkillIndex(slot));
    ChangeWeaponPage(0);
}

// The window.

void CInventoryWindow::Show() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_INVENTORY);
    m_bShow = 1;
    Bag().Show();
    // The cells are rebuilt at each opening, so changes made while the window was hidden show up.
    ReloadEquipList();
    ChangeWeaponPage(0);
    GetGUIHost().SetMouseMessage(7);
}

bool CInventoryWindow::Close(bool) {
    GUIItem& cursor = Cursor();
    // A held piece has already left its cell, so closing now would leave it with no place in the
    // window.
    if (cursor.IsHolding()) return false;
    // The warehouse closes the inventory with itself: the group close must not come back here.
    if (m_bClosing) return true;
    m_bClosing = true;
    CItemWindowProc(m_Main).CloseWithInventory();
    m_bClosing = false;
    cursor.ResetItemFrom(kBoxID);
    m_bShow = 0;
    m_Main.RepairTool().SetRepairMode(false);
    // If the shown weapon cell is empty while another kind than the first is worn, the character
    // goes back to the first weapon, so that no empty kind stays active.
    if (!m_Cells[static_cast<size_t>(m_nShownKind)].m_bOccupied && m_nWornKind != kFirstWeapon) {
        m_Main.Keyboard().ChangeWeapon(kFirstWeapon);
        SetClientDefaultWeapon();
    }
    m_Main.MenuProc().RemoveMenu(WINDOW_INVENTORY);
    GetGUIHost().SetMouseMessage(7);
    return true;
}

bool CInventoryWindow::HitTest(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // The bag tab counts as part of the window only while the bag is folded in, the same condition
    // LButtonUp uses.
    return m_Frame.HitTest(x, y) || (!m_bCarryBoxOpen && m_BagTab.HitTest(x, y));
}

bool CInventoryWindow::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // The buttons respond only with an empty cursor. The bag tab and the cells below also work
    // while something is held, as the item has to be put down somewhere.
    if (!Cursor().IsHolding()) {
        if (m_Close.CheckClick(x, y)) {
            Close(false);
            return true;
        }
        if (m_Next.CheckClick(x, y)) {
            ChangeWeaponPage(+1);
            return true;
        }
        if (m_Prev.CheckClick(x, y)) {
            ChangeWeaponPage(-1);
            return true;
        }
        if (m_Warehouse.CheckClick(x, y)) {
            OpenWarehouse();
            return true;
        }
    }
    if (!m_bCarryBoxOpen && m_BagTab.CheckClick(x, y)) {
        ToggleExpand();
        return true;
    }
    const int32_t n = GetEquipIndexAt(x, y);
    if (n < 0) return false;
    OnEquipCellClick(n);
    return true;
}

void CInventoryWindow::WarehouseRefusal(const char* text) {
    GetSessionHost().PlayEffectSound("error.wav");
    GetSessionHost().AddInfoLine(0, text, Rgba::kScarlet);
}

void CInventoryWindow::OpenWarehouse() {
    if (Cursor().IsHolding()) return;
    IWareHouse& wareHouse = m_Main.Families().WareHouse();
    if (wareHouse.IsShow()) {
        wareHouse.Close(false);
        // Closing the warehouse takes the inventory with it, so the inventory is opened again
        // here.
        Show();
        GetSessionHost().PlayEffectSound("wh-close.wav");
        return;
    }
    // The refusals apply only to opening; a warehouse that is already open was closed above
    // without these checks.
    if (m_Main.IsShown(WINDOW_STORE))
        return WarehouseRefusal("Opening the warehouse while shopping is not allowed.");
    if (m_Main.RepairTool().IsRepairing())
        return WarehouseRefusal("Opening the warehouse while repairing is not allowed.");
    if (m_Main.IsShown(WINDOW_BARTER))
        return WarehouseRefusal("Opening the warehouse while in a trade is not allowed.");
    wareHouse.SetNpcID(0);
    wareHouse.Show();
    GetSessionHost().PlayEffectSound("wh-open.wav");
}

void CInventoryWindow::ToggleExpand() {
    m_bCarryBoxOpen = m_bCarryBoxOpen ? 0 : 1;
    // The move area depends on whether the bag is open, so it is set anew before the window is
    // fitted to the screen. That fitting waits while the cursor holds something.
    SetMoveRect();
    if (!Cursor().IsHolding() && ClampToScreen()) Layout(false, true);
    GetGUIHost().SetMouseMessage(7);
}
