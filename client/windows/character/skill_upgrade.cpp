#include "client/windows/character/skill_upgrade.h"

#include <algorithm>
#include <string>

#include "client/base/client_log.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/character/skill_inventory.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "client/world/upgrade_list.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kTextEquipableSu = 293;
constexpr int32_t kTextSkillsOnlySu = 673;
constexpr int32_t kTextHaiHintSu = 269;
constexpr int32_t kTextCannotHarmonizeSu = 679;
constexpr int32_t kTextCannotRefineSu = 281;
constexpr int32_t kTextNoDienSu = 251;
constexpr int32_t kTextNoRoomSu = 276;
constexpr int32_t kTextHereItIsSu = 271;
constexpr int32_t kTextBusySu = 272;
constexpr int32_t kTextDestroyedSu = 270;
constexpr int32_t kTextSuccessNewSu = 675;
constexpr int32_t kTextSuccessSu = 676;
constexpr int32_t kTextRingDestroyedSu = 677;
constexpr int32_t kTextKeptSu = 678;
constexpr int32_t kTextNoRingSu = 285;
constexpr std::array<uint8_t, 4> kWhiteSu{255, 255, 255, 255};
constexpr std::array<uint8_t, 4> kRedSu{255, 0, 0, 255};
// Return slots of the window's grids, as a lifted object records them.
constexpr int32_t kSlotSkillSu = 1;
constexpr int32_t kSlotRingSu = 2;
constexpr int32_t kSlotMaterialSu = 3;
// The shown look of the harmony skill on the own avatar.
constexpr int kHarmonyElementSu = 12;

}  // namespace

CSkillUpgrade::CSkillUpgrade(GUI_MainGame& main) : m_Main(main), m_World(main) {
    m_pSkill = std::make_unique<CItemBox>(m_World, main.Item());
    m_pResult = std::make_unique<CItemBox>(m_World, main.Item());
    m_pRing = std::make_unique<CItemBox>(m_World, main.Item());
    for (auto* grids : {&m_Materials, &m_Views})
        for (auto& grid : *grids) grid = std::make_unique<CItemBox>(m_World, main.Item());
}

CSkillUpgrade::~CSkillUpgrade() = default;

CCarryBox* CSkillUpgrade::Bag() {
    return m_Main.WindowOf<CCarryBox>();
}

SkillInventory* CSkillUpgrade::Book() {
    return m_Main.WindowOf<SkillInventory>();
}

GUIItem& CSkillUpgrade::Cursor() {
    return m_Main.Item();
}

int16_t CSkillUpgrade::RingChance(int32_t ringID) const {
    const auto it = m_RingChances.find(ringID);
    return it == m_RingChances.end() ? 0 : it->second;
}

void CSkillUpgrade::FillRingChances() {
    static constexpr int16_t kFirst[] = {90, 180, 270, 360, 450, 550, 640, 730, 820};
    static constexpr int16_t kSecond[] = {120, 210, 300, 380, 490, 580, 670, 760, 850};
    static constexpr int16_t kThird[] = {150, 240, 330, 430, 520, 610, 700, 790, 880, 880};
    m_RingChances.clear();
    for (int32_t n = 0; n < 9; ++n) {
        m_RingChances[340001 + n] = kFirst[n];
        m_RingChances[340011 + n] = kSecond[n];
    }
    for (int32_t n = 0; n < 10; ++n) m_RingChances[340021 + n] = kThird[n];
}

// The NPC, opening and closing.

void CSkillUpgrade::SetActiveStore(int16_t npcNumber) {
    const CNpcTemplate* npc = GetGameData().m_NPCProp.GetNpcTemplate(npcNumber);
    if (!npc) {
        m_World.ProfileLine("Error void CTrade::SetActiveStore(int _Num) \n");
        Close(false);
        return;
    }
    m_nGroup = npcNumber;
    m_NpcName.SetText(npc->m_strName);
    m_pRecipe = nullptr;
}

void CSkillUpgrade::Show() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    if (!m_Main.IsShown(WINDOW_INVENTORY)) m_Main.OpenWindow(WINDOW_INVENTORY);
    if (SkillInventory* book = Book(); book && !book->IsShow()) book->Show(false);
    m_Main.MenuProc().PushMenu(WINDOW_SKILLUPGRADE);
    m_bShow = 1;
    GetGUIHost().SetMouseMessage(CMessage::kNone);
}

bool CSkillUpgrade::Close(bool) {
    if (Cursor().IsHolding()) return false;
    if (!CheckReturn(false, true)) return false;
    if (!m_bShow) return true;
    m_Main.MenuProc().RemoveMenu(WINDOW_SKILLUPGRADE);
    m_bShow = 0;
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    ReturnAll();
    ClearAll();
    if (CGameWindow* inventory = m_Main.Window(WINDOW_INVENTORY)) inventory->Close(false);
    if (SkillInventory* book = Book()) book->Close(false);
    if (CCarryBox* bag = Bag()) bag->ReleaseItemsOfBox(kBoxID);
    return true;
}

bool CSkillUpgrade::CheckReturn(bool skillSlotOnly, bool report) {
    CCarryBox* bag = Bag();
    if (!bag) return true;
    bag->ClearReservedSpace();
    bool fits = true;
    std::vector<CItemBox*> grids{&SkillSlot()};
    if (!skillSlotOnly) grids.insert(grids.end(), {&Materials(0), &Materials(1), &Ring()});
    for (CItemBox* grid : grids) {
        for (int32_t n = 0; n < grid->GetCellCount() && fits; ++n) {
            const CItemCell* cell = grid->Cell(n);
            if (!cell || !cell->m_bOccupied || cell->m_nID <= 0 || grid->GetAnchorIndex(n) != n) continue;
            const int32_t index = bag->FindFreeSpace(cell->m_nID);
            if (index < 0)
                fits = false;
            else
                bag->ReserveSpace(index, cell->m_nID);
        }
    }
    bag->ClearReservedSpace();
    if (!fits && report) m_Main.ErrorBox().Show(kTextNoRoomSu, 1);
    return fits;
}

void CSkillUpgrade::ReturnAll() {
    CCarryBox* bag = Bag();
    SkillInventory* book = Book();
    for (CItemBox* grid : {&SkillSlot(), &Materials(0), &Materials(1), &Ring()}) {
        for (int32_t n = 0; n < grid->GetCellCount(); ++n) {
            const CItemCell* cell = grid->Cell(n);
            if (!cell || !cell->m_bOccupied || cell->m_nID <= 0) continue;
            if (TSkill* skill = cell->m_pSkill) {
                if (book) {
                    book->RemoveSkill(*skill);
                    book->RePushSkill(skill);
                }
                grid->PopItem(n);
            } else if (TItem* item = cell->m_pItem) {
                if (bag) {
                    bag->RemoveItem(item);
                    bag->InsertItem(item);
                }
                grid->PopItem(n);
            }
        }
    }
}

void CSkillUpgrade::ClearAll() {
    for (int32_t page = 0; page < 2; ++page) {
        for (CItemBox* grid : {&Views(page), &Materials(page)}) {
            grid->UnSelect();
            grid->ClearAll();
        }
    }
    for (CItemBox* grid : {&SkillSlot(), &Result(), &Ring()}) {
        grid->UnSelect();
        grid->ClearAll();
    }
    m_SkillPicture.SetTexID("");
    m_ResultPicture.SetTexID("");
    m_ResultName.SetText("");
    m_SkillName.SetText("");
    m_Cost.SetText("");
    m_strChance = "0%";
    m_Chance.SetText(m_strChance);
    m_nRecipeIndex = 0;
    m_nPage = 0;
    m_bReady = 0;
    m_pRecipe = nullptr;
    m_pEntry = nullptr;
    m_ItemMaterials.clear();
    m_SkillMaterials.clear();
    SetMessage(LoadTextStringCopy(kTextHaiHintSu), kWhiteSu);
}

void CSkillUpgrade::SetMessage(const std::string& text, const std::array<uint8_t, 4>& rgba) {
    m_strMessage = text;
    m_MessageColour = rgba;
    m_Message.SetText(text);
    m_Message.SetColor(rgba[0], rgba[1], rgba[2]);
}

// Areas.

bool CSkillUpgrade::IsOnSkillArea(int32_t x, int32_t y) const {
    return x >= m_nX + m_SkillArea.left && x < m_nX + m_SkillArea.right && y >= m_nY + m_SkillArea.top &&
           y < m_nY + m_SkillArea.bottom;
}

bool CSkillUpgrade::IsOnMaterialArea(int32_t x, int32_t y) const {
    return x >= m_nX + m_MaterialArea.left && x < m_nX + m_MaterialArea.right &&
           y >= m_nY + m_MaterialArea.top && y < m_nY + m_MaterialArea.bottom;
}

bool CSkillUpgrade::IsOnRingArea(int32_t x, int32_t y) const {
    return x >= m_nX + m_RingArea.left && x < m_nX + m_RingArea.right && y >= m_nY + m_RingArea.top &&
           y < m_nY + m_RingArea.bottom;
}

// Putting objects down.

void CSkillUpgrade::DropHeldObject(int32_t x, int32_t y) {
    switch (Cursor().GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipableSu, 1);
            return;
        case GUIItem::kFromCarryBox:
            if (IsOnSkillArea(x, y))
                m_Main.ErrorBox().Show(kTextSkillsOnlySu, 1);
            else if (IsOnMaterialArea(x, y))
                PushMaterial(x, y);
            else if (IsOnRingArea(x, y))
                PushProtectionAt(x, y);
            return;
        case GUIItem::kFromSkillBook:
            if (IsOnSkillArea(x, y))
                PutSkillInSlot(x, y);
            else if (IsOnMaterialArea(x, y))
                PushMaterial(x, y);
            return;
        case kBoxID:
            if (IsOnSkillArea(x, y))
                PushSkill(x, y);
            else if (IsOnMaterialArea(x, y))
                PushToMaterialPage(x, y);
            else if (IsOnRingArea(x, y))
                PushProtectionItem(x, y);
            return;
        default:
            GetSessionHost().PlayEffectSound("error.wav");
            return;
    }
}

void CSkillUpgrade::GiveUpUseSkill(const TSkill* skill) {
    SkillInventory* book = Book();
    if (skill && book) book->CheckUseSkillRemoved(skill->GetSkillIndex());
}

bool CSkillUpgrade::PushLent(CItemBox& grid, int32_t cell) {
    GUIItem& cursor = Cursor();
    TItem* item = cursor.GetHoldItem();
    TSkill* skill = cursor.GetHoldSkill();
    const int32_t id = cursor.GetHoldID();
    if (cell < 0 || !grid.PushItem(static_cast<int16_t>(cell), id, item, skill, -1, 0)) return false;
    if (skill) {
        if (SkillInventory* book = Book()) book->PushSkillLocked(skill, kBoxID);
        GiveUpUseSkill(skill);
    } else if (item) {
        if (CCarryBox* bag = Bag()) bag->PushItemLocked(item, kBoxID);
    }
    cursor.PlayItemSound(id);
    return true;
}

bool CSkillUpgrade::PutSkillInSlot(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    int32_t cell = SkillSlot().GetDropIndex(x, y, id);
    if (cell < 0) cell = SkillSlot().FindEmptySpace(id);
    if (!PushLent(SkillSlot(), cell)) return false;
    m_nRecipeIndex = 0;
    RebuildView();
    cursor.ResetItem();
    SetMessage(LoadTextStringCopy(kTextHaiHintSu), kWhiteSu);
    m_bReady = ComputeReady() ? 1 : 0;
    return true;
}

bool CSkillUpgrade::PushMaterial(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(GUIItem::kFromCarryBox) && !cursor.IsHoldFrom(GUIItem::kFromSkillBook))
        return false;
    CItemBox& page = Materials(m_nPage);
    const int32_t id = cursor.GetHoldID();
    int32_t cell = -1;
    if (x >= 0 && y >= 0) {
        cell = page.GetDropIndex(x, y, id);
        if (cell >= 0 && !page.IsEmptySpace(cell, id)) cell = -1;
    }
    if (cell < 0) cell = page.FindEmptySpace(id);
    if (!PushLent(page, cell)) return false;
    cursor.ResetItem();
    m_bReady = ComputeReady() ? 1 : 0;
    return true;
}

bool CSkillUpgrade::PushProtectionAt(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    if (!GUIItem::IsItemKind(id, kRingKind)) {
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    int32_t cell = Ring().GetDropIndex(x, y, id);
    if (cell < 0) cell = Ring().FindEmptySpace(id);
    if (!PushLent(Ring(), cell)) return false;
    cursor.ResetItem();
    m_bReady = ComputeReady() ? 1 : 0;
    return true;
}

bool CSkillUpgrade::ExchangeIn(CItemBox& grid, int32_t cell) {
    const int32_t id = Cursor().GetHoldID();
    const int32_t other = grid.GetOverlapItemIndex(cell, id);
    if (other < 0 || !grid.CanChangeItem(cell, other, id)) return false;
    return grid.ExchangeItem(kBoxID, cell, other);
}

bool CSkillUpgrade::PushSkill(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    CItemBox& slot = SkillSlot();
    const int32_t id = cursor.GetHoldID();
    if (!GUIItem::IsSkillID(id)) {
        m_Main.ErrorBox().Show(kTextSkillsOnlySu, 1);
        return false;
    }
    const int32_t cell = x < 0 || y < 0 ? slot.FindEmptySpace(id) : slot.GetIndexFromPos(x, y);
    if (cell < 0) return false;
    bool moved = false;
    if (slot.IsEmptySpace(cell, id)) {
        moved =
            slot.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), cursor.GetHoldSkill(), -1, 0);
        if (moved) {
            slot.UnSelect();
            cursor.ResetItem();
        }
    } else {
        moved = ExchangeIn(slot, cell);
    }
    if (moved) {
        cursor.PlayItemSound(id);
        m_nRecipeIndex = 0;
        RebuildView();
    }
    m_bReady = ComputeReady() ? 1 : 0;
    return moved;
}

bool CSkillUpgrade::PushToMaterialPage(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    int32_t page = m_nPage;
    int32_t cell = -1;
    if (x >= 0 && y >= 0) {
        cell = Materials(page).GetIndexFromPos(x, y);
    } else {
        cell = Materials(page).FindEmptySpace(id);
        if (cell < 0) {
            page = 1 - page;
            cell = Materials(page).FindEmptySpace(id);
        }
    }
    if (cell < 0) return false;
    CItemBox& grid = Materials(page);
    bool moved = false;
    if (grid.IsEmptySpace(cell, id)) {
        moved =
            grid.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), cursor.GetHoldSkill(), -1, 0);
        if (moved) {
            grid.UnSelect();
            cursor.ResetItem();
        }
    } else {
        moved = ExchangeIn(grid, cell);
    }
    if (moved) cursor.PlayItemSound(id);
    m_bReady = ComputeReady() ? 1 : 0;
    return moved;
}

bool CSkillUpgrade::PushProtectionItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    CItemBox& ring = Ring();
    const int32_t id = cursor.GetHoldID();
    if (!GUIItem::IsItemKind(id, kRingKind)) {
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    const int32_t cell = x < 0 || y < 0 ? ring.FindEmptySpace(id) : ring.GetIndexFromPos(x, y);
    if (cell < 0) return false;
    bool moved = false;
    if (ring.IsEmptySpace(cell, id)) {
        moved =
            ring.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), cursor.GetHoldSkill(), -1, 0);
        if (moved) {
            ring.UnSelect();
            cursor.ResetItem();
        }
    } else {
        moved = ExchangeIn(ring, cell);
    }
    if (moved) cursor.PlayItemSound(id);
    m_bReady = ComputeReady() ? 1 : 0;
    return moved;
}

void CSkillUpgrade::ReturnHeldItem(int32_t, TItem*, TSkill*) {
    switch (Cursor().GetSlot()) {
        case kSlotSkillSu:
            PushSkill(-1, -1);
            return;
        case kSlotRingSu:
            PushProtectionItem(-1, -1);
            return;
        case kSlotMaterialSu:
            PushToMaterialPage(-1, -1);
            return;
        default:
            return;
    }
}

// Lifting.

bool CSkillUpgrade::PickObject(int32_t x, int32_t y) {
    if (IsOnSkillArea(x, y)) {
        if (SkillSlot().SelectItemAt(x, y)) {
            SkillSlot().PickUpItem(kBoxID, kSlotSkillSu, false);
            RebuildView();
            m_bReady = 0;
        }
        return true;
    }
    if (IsOnMaterialArea(x, y)) {
        CItemBox& page = Materials(m_nPage);
        if (page.SelectItemAt(x, y)) {
            page.PickUpItem(kBoxID, kSlotMaterialSu, false);
            m_bReady = 0;
        }
        return true;
    }
    if (IsOnRingArea(x, y)) {
        if (Ring().SelectItemAt(x, y)) Ring().PickUpItem(kBoxID, kSlotRingSu, false);
        return true;
    }
    return false;
}

// The recipe.

void CSkillUpgrade::ClearView() {
    m_pRecipe = nullptr;
    m_pEntry = nullptr;
    for (int32_t page = 0; page < 2; ++page) Views(page).ClearAll();
    Result().ClearAll();
    m_ResultPicture.SetTexID("");
    m_SkillPicture.SetTexID("");
    m_SkillName.SetText("");
    m_ResultName.SetText("");
    m_Cost.SetText("");
}

const CUpgradeRecord* CSkillUpgrade::LookUpRecipe(const CUpgradeEntry** entryOut) const {
    const int32_t id = m_pSkill->GetItemCount() == 1 ? m_pSkill->GetSingleItemID() : -1;
    if (id <= 0) return nullptr;
    const CSkillUpgradeList& data = GetGameData().m_SkillUpgrades;
    const CUpgradeGroup* group = data.FindGroup(m_nGroup);
    if (!group || group->m_Entries.empty()) return nullptr;
    const CUpgradeEntry* entry = data.FindEntry(m_nGroup, id);
    if (!entry) return nullptr;
    if (entryOut) *entryOut = entry;
    if (m_nRecipeIndex < 0 || static_cast<size_t>(m_nRecipeIndex) >= entry->nIDs.size()) return nullptr;
    return data.FindRecord(entry->nIDs[static_cast<size_t>(m_nRecipeIndex)]);
}

void CSkillUpgrade::RebuildView() {
    ClearView();
    CItemBox& slot = SkillSlot();
    if (slot.GetItemCount() != 1) return;
    const int32_t skillID = slot.GetSingleItemID();
    const CSkillTemplate* placed = GetGameData().m_SkillProp.GetSkillTemplate(skillID);
    m_SkillName.SetText(placed ? std::string(placed->m_strName) : std::string());
    if (placed) m_SkillPicture.SetTexID(std::string(placed->m_strIcon));
    const CUpgradeEntry* entry = nullptr;
    const CUpgradeRecord* record = LookUpRecipe(&entry);
    if (!record) {
        m_Main.ErrorBox().Show(kTextCannotHarmonizeSu, 1);
        return;
    }
    m_pEntry = entry;
    const int32_t resultID = record->m_nValue;
    if (!GUIItem::IsSkillID(resultID)) return;
    Result().PushItem(0, resultID, nullptr, nullptr, -1, 0);
    const CSkillTemplate* result = GetGameData().m_SkillProp.GetSkillTemplate(resultID);
    m_ResultName.SetText(result ? std::string(result->m_strName) : std::string());
    if (result) m_ResultPicture.SetTexID(std::string(result->m_strIcon));
    if (!CheckRecipe(*record)) {
        // The text's placeholder is left for the name of the skill; it is an argument, never the format.
        m_Main.ErrorBox().ShowText(
            platform::FormatText(LoadTextStringCopy(kTextCannotRefineSu), m_SkillName.GetText()), 1);
        return;
    }
    m_pRecipe = record;
    m_Cost.SetText(platform::FormatText("%d", record->m_nValues[0]));
    m_strChance = ChanceLabel();
    m_Chance.SetText(m_strChance);
    m_bReady = ComputeReady() ? 1 : 0;
}

bool CSkillUpgrade::CheckRecipe(const CUpgradeRecord& record) {
    for (int32_t n = 0; n < 10; ++n)
        if (!SetViewList(record.m_nValues[n + 1], record.m_nShorts[n])) return false;
    return true;
}

bool CSkillUpgrade::SetViewList(int32_t id, int32_t count) {
    if (count <= 0) return true;
    if (GUIItem::IsItemID(id)) {
        if (!m_World.FindItemTemplate(id)) {
            m_World.ProfileLine(platform::FormatText("Error!! CSkillUpgrade::SetViewList %d", id));
            return false;
        }
    } else if (!GUIItem::IsSkillID(id) || !GetGameData().m_SkillProp.GetSkillTemplate(id)) {
        return false;
    }
    for (int32_t n = 0; n < count; ++n) AddMaterialView(id);
    return true;
}

void CSkillUpgrade::AddMaterialView(int32_t id) {
    for (int32_t page = 0; page < 2; ++page) {
        CItemBox& view = Views(page);
        const int32_t cell = view.FindEmptySpace(id);
        if (cell >= 0) {
            view.PushItem(static_cast<int16_t>(cell), id, nullptr, nullptr, -1, 0);
            return;
        }
    }
}

void CSkillUpgrade::NextRecipe() {
    if (!m_pEntry) return;
    if (static_cast<size_t>(m_nRecipeIndex + 1) < m_pEntry->nIDs.size()) {
        ++m_nRecipeIndex;
        RebuildView();
    }
}

void CSkillUpgrade::PrevRecipe() {
    if (m_nRecipeIndex - 1 >= 0) {
        --m_nRecipeIndex;
        RebuildView();
    }
}

bool CSkillUpgrade::ComputeReady() {
    if (SkillSlot().GetItemCount() != 1) return false;
    const CUpgradeRecord* record = LookUpRecipe();
    if (!record) return false;
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TPrivData* own = me ? me->GetTPrivData() : nullptr;
    const int64_t cost = record->m_nValues[0];
    if (!own || cost < 0 || own->GetGold() < static_cast<uint64_t>(cost)) {
        m_Main.ErrorBox().Show(kTextNoDienSu, 1);
        return false;
    }
    int32_t placed = 0;
    for (int32_t page = 0; page < 2; ++page) {
        CItemBox& grid = Materials(page);
        CItemBox& view = Views(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
            if (grid.GetCellID(n) != view.GetCellID(n)) return false;
            if (grid.HasItem(n) && grid.GetAnchorIndex(n) == n) ++placed;
        }
    }
    return placed > 0;
}

// Buttons.

void CSkillUpgrade::Retry() {
    m_World.ProfileLine("skill harmony try again -- start");
    ReturnAll();
    ClearAll();
    m_World.ProfileLine("skill harmony try again -- end");
}

bool CSkillUpgrade::LButtonUp(int32_t x, int32_t y) {
    const bool holding = Cursor().IsHolding();
    if (!holding) {
        if (m_bReady && m_Refine.CheckClick(x, y)) {
            if (CheckReturn(true, true)) {
                m_World.ProfileLine("skill harmony request");
                RequestUpgrade();
            }
            return true;
        }
        if (m_Retry.CheckClick(x, y)) {
            if (CheckReturn(false, true)) Retry();
            return true;
        }
        if (m_Close.CheckClick(x, y)) {
            if (CheckReturn(false, true)) Close(false);
            return true;
        }
    }
    if (m_pEntry && m_pEntry->nIDs.size() >= 2) {
        if (m_PrevRecipe.CheckClick(x, y)) {
            PrevRecipe();
            return true;
        }
        if (m_NextRecipe.CheckClick(x, y)) {
            NextRecipe();
            return true;
        }
    }
    if (m_PrevPage.CheckClick(x, y)) {
        m_nPage = 0;
        return true;
    }
    if (m_NextPage.CheckClick(x, y)) {
        m_nPage = 1;
        return true;
    }
    if (holding)
        DropHeldObject(x, y);
    else
        PickObject(x, y);
    return false;
}

// The request and its outcome.

void CSkillUpgrade::RequestUpgrade() {
    const CUpgradeEntry* entry = nullptr;
    const CUpgradeRecord* record = LookUpRecipe(&entry);
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = me ? me->GetTPrivData() : nullptr;
    if (!record || !entry || !own || record->m_nValues[0] < 0 ||
        own->GetGold() < static_cast<uint64_t>(static_cast<int64_t>(record->m_nValues[0])))
        return;
    m_ItemMaterials.clear();
    m_SkillMaterials.clear();
    std::vector<int16_t> items;
    std::vector<int16_t> skills;
    items.reserve(50);
    skills.reserve(50);
    for (int32_t page = 0; page < 2; ++page) {
        CItemBox& grid = Materials(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
            if (!grid.HasItem(n)) continue;
            if (TItem* item = grid.GetItem(n)) {
                const int16_t uuid = item->GetTempUUID();
                if (std::find(items.begin(), items.end(), uuid) != items.end()) continue;
                items.push_back(uuid);
                m_ItemMaterials.push_back({item->GetItemIndex(), uuid});
            } else if (TSkill* skill = grid.GetSkill(n)) {
                const int16_t uuid = skill->GetTempUUID();
                if (std::find(skills.begin(), skills.end(), uuid) != skills.end()) continue;
                skills.push_back(uuid);
                m_SkillMaterials.push_back({skill->GetSkillIndex(), uuid});
            }
        }
    }
    TSkill* skill = SkillSlot().GetSkill(SkillSlot().GetSingleItemIndex());
    if (!skill) return;
    TItem* ring = Ring().GetItem(Ring().GetSingleItemIndex());
    const int16_t ringUUID = ring ? ring->GetTempUUID() : 0;
    const int32_t recipeID = entry->nIDs[static_cast<size_t>(m_nRecipeIndex)];
    uint64_t gold = own->GetGold();
    uint32_t result = 0;
    const GS_RESULT sent = GetGameClient().CS_Request_SkillUpgrade(
        skill->GetTempUUID(), record->m_nValue, items, skills, recipeID, m_nGroup, gold, ringUUID, result);
    if (sent != GS_SUCCESS) result = kNoReply;
    const CUpgradeRecord shown = *record;
    ApplyOutcome(result, gold, shown, skill, ring);
    m_pRecipe = nullptr;
}

void CSkillUpgrade::RebuildBook() {
    if (SkillInventory* book = Book()) {
        book->ResetItemList();
        book->RefreshSelectSkills();
    }
}

void CSkillUpgrade::ApplyOutcome(uint32_t result, uint64_t gold, const CUpgradeRecord& record, TSkill* skill,
                                 TItem* ring) {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = me ? me->GetTPrivData() : nullptr;
    if (!own) return;
    IErrorBox& box = m_Main.ErrorBox();
    const int32_t resultID = record.m_nValue;
    if (result == kHarmonized || result == kHarmonizedNew) {
        own->SetGold(gold);
        auto harmony = std::make_unique<TSkill>(*skill);
        harmony->SetSkillID(resultID);
        harmony->SetSkillExp(0);
        ConsumeMaterials(skill, ring);
        TSkill* placed = harmony.release();
        if (GetGameClient().AddSkillEntity(placed)) {
            if (SkillInventory* book = Book()) book->RePushSkill(placed);
        } else {
            delete placed;
        }
        SetMessage(LoadTextStringCopy(kTextHereItIsSu), kWhiteSu);
        box.Show(result == kHarmonizedNew ? kTextSuccessNewSu : kTextSuccessSu, 1);
        if (TAvatar* avatar = me->GetTAvatar()) {
            avatar->SetAppearanceElement(kHarmonyElementSu, resultID);
            if (avatar->GetCostumeDisplay()) avatar->SetCostumeElement(kHarmonyElementSu, resultID);
        }
        RebuildBook();
        return;
    }
    if (result == kDestroyed) {
        own->SetGold(gold);
        GetSessionHost().PlayEffectSound("error.wav");
        ConsumeMaterials(skill, ring);
        SetMessage(LoadTextStringCopy(kTextDestroyedSu), kRedSu);
        box.Show(ring ? kTextRingDestroyedSu : kTextNoRingSu, 1);
        RebuildBook();
        return;
    }
    if (result == kKept) {
        own->SetGold(gold);
        GetSessionHost().PlayEffectSound("error.wav");
        if (SkillInventory* book = Book()) {
            book->RemoveSkill(*skill);
            book->RePushSkill(skill);
        }
        // The skill left the window: the clearing below must not hand it back a second time.
        SkillSlot().ClearAll();
        ConsumeMaterials(nullptr, ring);
        const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(resultID);
        const std::string text = platform::FormatText(LoadTextStringCopy(kTextKeptSu),
                                                      t ? std::string(t->m_strName) : std::string());
        SetMessage(text, kRedSu);
        if (ring)
            box.ShowText(text, 1);
        else
            box.Show(kTextNoRingSu, 1);
        RebuildBook();
        return;
    }
    // The NPC is busy, or no answer came: nothing was spent, everything stays where it lies.
    SetMessage(LoadTextStringCopy(kTextBusySu), kWhiteSu);
}

void CSkillUpgrade::ConsumeMaterials(TSkill* skill, TItem* ring) {
    CGameClient& client = GetGameClient();
    CCarryBox* bag = Bag();
    SkillInventory* book = Book();
    // Each object leaves its bag or book cell by its TempUUID, then its entity is deleted. An object whose
    // entity is already gone is logged and passed over; the rest still go, so no cell stays locked and no
    // list keeps a stale record.
    auto dropSkill = [&](int16_t index, int16_t uuid, const char* what) {
        if (book) book->RemoveSkillByUUID(index, uuid);
        if (!client.PopSkillEntity(uuid))
            m_World.ProfileLine(
                platform::FormatText("ConsumeMaterials: no entity for the %s %d", what, uuid));
    };
    auto dropItem = [&](int16_t index, int16_t uuid, const char* what) {
        if (bag) bag->DeleteItemByUUID(index, uuid);
        if (!client.PopItemEntity(uuid))
            m_World.ProfileLine(
                platform::FormatText("ConsumeMaterials: no entity for the %s %d", what, uuid));
    };
    if (skill) dropSkill(skill->GetSkillIndex(), skill->GetTempUUID(), "skill");
    if (ring) dropItem(ring->GetItemIndex(), ring->GetTempUUID(), "protection item");
    for (const Sent& item : m_ItemMaterials) dropItem(item.index, item.uuid, "material item");
    for (const Sent& material : m_SkillMaterials) dropSkill(material.index, material.uuid, "material skill");
    m_ItemMaterials.clear();
    m_SkillMaterials.clear();
    ClearAll();
}
