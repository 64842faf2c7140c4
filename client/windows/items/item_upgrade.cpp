#include "client/windows/items/item_upgrade.h"

#include <algorithm>
#include <string>

#include "client/base/client_log.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/game_client.h"
#include "client/session/priv_host.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/inventory_window.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/npc_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kTextEquipableUp = 293;
constexpr int32_t kTextHaiHintUp = 269;
constexpr int32_t kTextCannotRefineUp = 281;
constexpr int32_t kTextNoDienUp = 251;
constexpr int32_t kTextNoRoomUp = 276;
constexpr int32_t kTextHereItIsUp = 271;
constexpr int32_t kTextBusyUp = 272;
constexpr int32_t kTextRingHelpedUp = 549;
constexpr int32_t kTextSuccessUp = 286;
constexpr int32_t kTextKeptUp = 678;
constexpr int32_t kTextNoRingUp = 285;
constexpr int32_t kTextDestroyedUp = 270;
constexpr int32_t kTextRingFailedUp = 550;
constexpr const char* kPlainGreetingUp = "I wish you luck in your refining!";
constexpr std::array<uint8_t, 4> kWhiteUp{255, 255, 255, 255};
constexpr std::array<uint8_t, 4> kRedUp{255, 0, 0, 255};
constexpr uint32_t kSuccessLineUp = 186u | 184u << 8 | 255u << 16 | 255u << 24;
constexpr uint32_t kFailureLineUp = 255u | 100u << 8 | 110u << 16 | 255u << 24;
// Return slots of the window's grids, as a lifted item records them.
constexpr int32_t kSlotTargetUp = 1;
constexpr int32_t kSlotRingUp = 2;
constexpr int32_t kSlotMaterialUp = 3;

void InfoLineUp(const std::string& text, uint32_t colour) {
    GetSessionHost().AddInfoLine(0, text, colour);
}

std::string RollLineUp(const char* format, int32_t roll, int32_t chance) {
    return platform::FormatText(format, roll, chance);
}

}  // namespace

CItemUpgrade::CItemUpgrade(GUI_MainGame& main) : m_Main(main), m_World(main) {
    m_pTarget = std::make_unique<CItemBox>(m_World, main.Item());
    m_pResult = std::make_unique<CItemBox>(m_World, main.Item());
    m_pRing = std::make_unique<CItemBox>(m_World, main.Item());
    for (auto* grids : {&m_Materials, &m_Views})
        for (auto& grid : *grids) grid = std::make_unique<CItemBox>(m_World, main.Item());
}

CItemUpgrade::~CItemUpgrade() = default;

CCarryBox* CItemUpgrade::Bag() {
    return m_Main.WindowOf<CCarryBox>();
}

GUIItem& CItemUpgrade::Cursor() {
    return m_Main.Item();
}

int16_t CItemUpgrade::RingChance(int32_t ringID) const {
    const auto it = m_RingChances.find(ringID);
    return it == m_RingChances.end() ? 0 : it->second;
}

void CItemUpgrade::FillRingChances() {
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

void CItemUpgrade::SetActiveNpcID(int16_t npcID) {
    m_pNpc = GetGameData().m_NPCProp.GetNpcTemplate(npcID);
    if (!m_pNpc) {
        Close(false);
        return;
    }
    m_nNpcID = npcID;
    m_NpcName.SetText(m_pNpc->m_strName);
    m_pRecipe = nullptr;
}

void CItemUpgrade::Show(uint8_t mode) {
    m_bRingMode = mode;
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.OpenWindow(WINDOW_INVENTORY);
    m_Main.MenuProc().PushMenu(WINDOW_ITEMUPGRADE);
    m_bShow = 1;
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    if (!m_bRingMode) m_strMessage = kPlainGreetingUp;
}

bool CItemUpgrade::Close(bool) {
    if (Cursor().IsHolding()) return false;
    if (!CanReturnItems(false, true)) return false;
    // A hidden window has nothing to hand back, and the inventory the player opened stays open.
    if (!m_bShow) return true;
    m_Main.MenuProc().RemoveMenu(WINDOW_ITEMUPGRADE);
    m_bShow = 0;
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    ReturnItems();
    ResetWindow();
    if (CGameWindow* inventory = m_Main.Window(WINDOW_INVENTORY)) inventory->Close(false);
    if (CCarryBox* bag = Bag()) bag->ReleaseItemsOfBox(kBoxID);
    return true;
}

bool CItemUpgrade::CanReturnItems(bool targetOnly, bool report) {
    // Placed items go back into the bag cells they are locked in; only what the refine hands back (the
    // refined item, in place of the target) needs a free place of its own. Asking a further place for
    // every placed item kept a window over a full bag from ever closing.
    CCarryBox* bag = Bag();
    if (!bag || !targetOnly) return true;
    bag->ClearReservedSpace();
    bool fits = true;
    CItemBox& target = Target();
    for (int32_t n = 0; n < target.GetCellCount() && fits; ++n) {
        const CItemCell* cell = target.Cell(n);
        if (!cell || !cell->m_bOccupied || cell->m_nID <= 0 || target.GetAnchorIndex(n) != n) continue;
        const int32_t index = bag->FindFreeSpace(cell->m_nID);
        if (index < 0)
            fits = false;
        else
            bag->ReserveSpace(index, cell->m_nID);
    }
    bag->ClearReservedSpace();
    if (!fits && report) m_Main.ErrorBox().Show(kTextNoRoomUp, 1);
    return fits;
}

void CItemUpgrade::ReturnItems() {
    CCarryBox* bag = Bag();
    if (!bag) return;
    std::vector<CItemBox*> grids{&Target(), &Materials(0), &Materials(1), &Ring()};
    for (CItemBox* grid : grids) {
        for (int32_t n = 0; n < grid->GetCellCount(); ++n) {
            const CItemCell* cell = grid->Cell(n);
            if (!cell || !cell->m_bOccupied || cell->m_nID <= 0 || !cell->m_pItem) continue;
            TItem* item = cell->m_pItem;
            bag->RemoveItem(item);
            if (bag->InsertItemChecked(item)) grid->PopItem(n);
        }
    }
}

void CItemUpgrade::ResetWindow() {
    for (int32_t page = 0; page < 2; ++page) {
        for (CItemBox* grid : {&Views(page), &Materials(page)}) {
            grid->UnSelect();
            grid->ClearAll();
        }
    }
    for (CItemBox* grid : {&Target(), &Result(), &Ring()}) {
        grid->UnSelect();
        grid->ClearAll();
    }
    m_ResultName.SetText("");
    m_TargetName.SetText("");
    m_Gold.SetText("");
    m_nRecipeIndex = 0;
    m_nPage = 0;
    m_bReady = 0;
    m_Consumed.clear();
    m_pEntry = nullptr;
    SetMessage(LoadTextStringCopy(kTextHaiHintUp), kWhiteUp);
}

void CItemUpgrade::SetMessage(const std::string& text, const std::array<uint8_t, 4>& rgba) {
    m_strMessage = text;
    m_MessageColour = rgba;
    m_Message.SetText(text);
    m_Message.SetColor(rgba[0], rgba[1], rgba[2]);
}

void CItemUpgrade::UnSelectAll() {
    for (int32_t page = 0; page < 2; ++page) Materials(page).UnSelect();
    for (CItemBox* grid : {&Target(), &Result(), &Ring()}) grid->UnSelect();
}

// Areas.

bool CItemUpgrade::IsOnTargetArea(int32_t x, int32_t y) const {
    return x >= m_nX + m_TargetArea.left && x < m_nX + m_TargetArea.right && y >= m_nY + m_TargetArea.top &&
           y < m_nY + m_TargetArea.bottom;
}

bool CItemUpgrade::IsOnMaterialArea(int32_t x, int32_t y) const {
    return x >= m_nX + m_MaterialArea.left && x < m_nX + m_MaterialArea.right &&
           y >= m_nY + m_MaterialArea.top && y < m_nY + m_MaterialArea.bottom;
}

bool CItemUpgrade::IsOnRingArea(int32_t x, int32_t y) const {
    return m_bRingMode && x >= m_nX + m_RingArea.left && x < m_nX + m_RingArea.right &&
           y >= m_nY + m_RingArea.top && y < m_nY + m_RingArea.bottom;
}

// Putting items down.

void CItemUpgrade::OnDropHeldItem(int32_t x, int32_t y) {
    switch (Cursor().GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipableUp, 1);
            return;
        case GUIItem::kFromCarryBox:
            if (IsOnTargetArea(x, y))
                SetTargetFromInventory(x, y);
            else if (IsOnMaterialArea(x, y))
                AddMaterialFromInventory(x, y);
            else if (IsOnRingArea(x, y))
                SetRingFromInventory(x, y);
            return;
        case kBoxID:
            if (IsOnTargetArea(x, y))
                MoveHeldToTarget(x, y);
            else if (IsOnMaterialArea(x, y))
                MoveHeldToMaterials(x, y);
            else if (IsOnRingArea(x, y))
                MoveHeldToRingSlot(x, y);
            return;
        default:
            GetSessionHost().PlayEffectSound("error.wav");
            return;
    }
}

bool CItemUpgrade::PushFromInventory(CItemBox& grid, int32_t cell) {
    GUIItem& cursor = Cursor();
    TItem* item = cursor.GetHoldItem();
    const int32_t id = cursor.GetHoldID();
    if (cell < 0 || !grid.PushItem(static_cast<int16_t>(cell), id, item, cursor.GetHoldSkill(), -1, 0))
        return false;
    if (CCarryBox* bag = Bag()) bag->PushItemLocked(item, kBoxID);
    cursor.PlayItemSound(id);
    return true;
}

bool CItemUpgrade::SetTargetFromInventory(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!PushFromInventory(Target(), Target().GetDropIndex(x, y, cursor.GetHoldID()))) return false;
    m_nRecipeIndex = 0;
    UpdateRecipe();
    cursor.ResetItem();
    SetMessage(m_bRingMode ? LoadTextStringCopy(kTextHaiHintUp) : std::string(kPlainGreetingUp), kWhiteUp);
    m_bReady = CheckReady() ? 1 : 0;
    return true;
}

bool CItemUpgrade::AddMaterialFromInventory(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(GUIItem::kFromCarryBox)) return false;
    CItemBox& page = Materials(m_nPage);
    const int32_t id = cursor.GetHoldID();
    const int32_t cell = x < 0 || y < 0 ? page.FindEmptySpace(id) : page.GetDropIndex(x, y, id);
    if (!PushFromInventory(page, cell)) return false;
    cursor.ResetItem();
    m_bReady = CheckReady() ? 1 : 0;
    return true;
}

bool CItemUpgrade::SetRingFromInventory(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t cell = Ring().GetDropIndex(x, y, cursor.GetHoldID());
    if (cell < 0) return false;
    if (!GUIItem::IsItemKind(cursor.GetHoldID(), kRingKind)) {
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    if (!PushFromInventory(Ring(), cell)) return false;
    cursor.ResetItem();
    m_bReady = CheckReady() ? 1 : 0;
    return true;
}

bool CItemUpgrade::ExchangeIn(CItemBox& grid, int32_t cell) {
    const int32_t id = Cursor().GetHoldID();
    const int32_t other = grid.GetOverlapItemIndex(cell, id);
    if (other < 0 || !grid.CanChangeItem(cell, other, id)) return false;
    return grid.ExchangeItem(kBoxID, cell, other);
}

bool CItemUpgrade::MoveHeldToTarget(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    CItemBox& target = Target();
    const int32_t id = cursor.GetHoldID();
    const int32_t cell = x < 0 || y < 0 ? target.FindEmptySpace(id) : target.GetIndexFromPos(x, y);
    if (cell < 0) return false;
    if (target.IsEmptySpace(cell, id)) {
        if (!target.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), cursor.GetHoldSkill(), -1,
                             0))
            return false;
        m_nRecipeIndex = 0;
        cursor.PlayItemSound(id);
        UpdateRecipe();
        target.UnSelect();
        cursor.ResetItem();
        return true;
    }
    const bool exchanged = ExchangeIn(target, cell);
    if (exchanged) {
        m_nRecipeIndex = 0;
        cursor.PlayItemSound(id);
        UpdateRecipe();
    }
    return exchanged;
}

bool CItemUpgrade::MoveHeldToMaterials(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    int32_t page = m_nPage;
    int32_t cell = -1;
    if (x >= 0 && y >= 0) {
        cell = Materials(page).GetIndexFromPos(x, y);
    } else {
        for (page = 0; page < 2 && cell < 0; ++page) cell = Materials(page).FindEmptySpace(id);
        --page;
    }
    if (cell < 0) return false;
    CItemBox& grid = Materials(page);
    if (grid.IsEmptySpace(cell, id)) {
        if (!grid.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), cursor.GetHoldSkill(), -1,
                           0))
            return false;
        m_bReady = CheckReady() ? 1 : 0;
        Materials(m_nPage).UnSelect();
        cursor.ResetItem();
        cursor.PlayItemSound(id);
        return true;
    }
    const bool exchanged = ExchangeIn(grid, cell);
    cursor.PlayItemSound(id);
    m_bReady = CheckReady() ? 1 : 0;
    return exchanged;
}

bool CItemUpgrade::MoveHeldToRingSlot(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    CItemBox& ring = Ring();
    const int32_t id = cursor.GetHoldID();
    const int32_t cell = x < 0 || y < 0 ? ring.FindEmptySpace(id) : ring.GetIndexFromPos(x, y);
    if (cell < 0) return false;
    if (!GUIItem::IsItemKind(id, kRingKind)) {
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    if (ring.IsEmptySpace(cell, id)) {
        if (!ring.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), cursor.GetHoldSkill(), -1,
                           0))
            return false;
        cursor.PlayItemSound(id);
        ring.UnSelect();
        cursor.ResetItem();
        return true;
    }
    return ExchangeIn(ring, cell);
}

void CItemUpgrade::ReturnHeldItem(int32_t, TItem*, TSkill*) {
    switch (Cursor().GetSlot()) {
        case kSlotTargetUp:
            MoveHeldToTarget(-1, -1);
            return;
        case kSlotRingUp:
            MoveHeldToRingSlot(-1, -1);
            return;
        case kSlotMaterialUp:
            MoveHeldToMaterials(-1, -1);
            return;
        default:
            return;
    }
}

// Lifting.

bool CItemUpgrade::PickUpItemAt(int32_t x, int32_t y) {
    if (IsOnTargetArea(x, y)) {
        if (Target().SelectItemAt(x, y)) {
            Target().PickUpItem(kBoxID, kSlotTargetUp, false);
            UpdateRecipe();
        }
        return true;
    }
    if (IsOnMaterialArea(x, y)) {
        CItemBox& page = Materials(m_nPage);
        if (page.SelectItemAt(x, y)) page.PickUpItem(kBoxID, kSlotMaterialUp, false);
        return true;
    }
    if (IsOnRingArea(x, y)) {
        if (Ring().SelectItemAt(x, y)) Ring().PickUpItem(kBoxID, kSlotRingUp, false);
        return false;
    }
    return false;
}

// The recipe.

void CItemUpgrade::ClearMaterialView() {
    m_pRecipe = nullptr;
    for (int32_t page = 0; page < 2; ++page) Views(page).ClearAll();
    Result().ClearAll();
    m_pEntry = nullptr;
}

void CItemUpgrade::UpdateTargetName() {
    m_TargetName.SetText("");
    if (Target().GetItemCount() == 1) {
        if (const CItemTemplate* t = m_World.FindItemTemplate(Target().GetSingleItemID()))
            m_TargetName.SetText(std::string(t->m_strName));
    }
    m_ResultName.SetText("");
}

const CUpgradeRecord* CItemUpgrade::LookUpRecipe(const CUpgradeEntry** entryOut) const {
    const int32_t id = m_pTarget->GetItemCount() == 1 ? m_pTarget->GetSingleItemID() : -1;
    if (id <= 0) return nullptr;
    const CItemUpgradeData& data = GetGameData().m_ItemUpgrades;
    const CUpgradeGroup* group = data.FindGroup(m_nNpcID);
    if (!group || group->m_Entries.empty()) return nullptr;
    const CUpgradeEntry* entry = data.GetUpgradeRecord(m_nNpcID, id);
    if (!entry) return nullptr;
    if (entryOut) *entryOut = entry;
    if (m_nRecipeIndex < 0 || static_cast<size_t>(m_nRecipeIndex) >= entry->nIDs.size()) return nullptr;
    return data.FindRecord(entry->nIDs[static_cast<size_t>(m_nRecipeIndex)]);
}

void CItemUpgrade::UpdateRecipe() {
    ClearMaterialView();
    UpdateTargetName();
    CItemBox& target = Target();
    if (target.GetItemCount() != 1 || target.GetSingleItemID() <= 0) return;
    // The name is an argument of the text, never its format; an empty name still fills the placeholder.
    const std::string refusal =
        platform::FormatText(LoadTextStringCopy(kTextCannotRefineUp), m_TargetName.GetText());
    const CUpgradeEntry* entry = nullptr;
    const CUpgradeRecord* record = LookUpRecipe(&entry);
    if (!entry) {
        m_Main.ErrorBox().ShowText(refusal, 1);
        return;
    }
    m_pEntry = entry;
    if (!record) return;
    m_pRecipe = record;
    const int32_t resultID = record->m_nValue;
    if (!GUIItem::IsItemID(resultID)) return;
    Result().PushItem(0, resultID, nullptr, nullptr, -1, 0);
    m_Gold.SetText(platform::FormatText("%d", record->m_nValues[0]));
    const CItemTemplate* result = m_World.FindItemTemplate(resultID);
    m_ResultName.SetText(result ? std::string(result->m_strName) : std::string());
    if (SetMaterialViews(*record))
        m_bReady = CheckReady() ? 1 : 0;
    else
        m_Main.ErrorBox().ShowText(refusal, 1);
}

bool CItemUpgrade::SetMaterialViews(const CUpgradeRecord& record) {
    for (int32_t n = 0; n < 10; ++n)
        if (!SetViewList(record.m_nValues[n + 1], record.m_nShorts[n])) return false;
    return true;
}

bool CItemUpgrade::SetViewList(int32_t id, int32_t count) {
    if (count <= 0) return true;
    if (!GUIItem::IsItemID(id)) return false;
    if (!m_World.FindItemTemplate(id)) {
        m_World.ProfileLine(platform::FormatText(
            "Error!! CItemUpgrade::SetViewList  존재하지 않는 아이템으로 조합하려한다 %d", id));
        return false;
    }
    for (int32_t n = 0; n < count; ++n) AddMaterialView(id);
    return true;
}

void CItemUpgrade::AddMaterialView(int32_t id) {
    for (int32_t page = 0; page < 2; ++page) {
        CItemBox& view = Views(page);
        const int32_t cell = view.FindEmptySpace(id);
        if (cell >= 0) {
            view.PushItem(static_cast<int16_t>(cell), id, nullptr, nullptr, -1, 0);
            return;
        }
    }
}

void CItemUpgrade::NextRecipe() {
    const CUpgradeEntry* entry = nullptr;
    LookUpRecipe(&entry);
    if (!entry) return;
    if (static_cast<size_t>(m_nRecipeIndex + 1) < entry->nIDs.size()) {
        ++m_nRecipeIndex;
        UpdateRecipe();
    }
}

void CItemUpgrade::PrevRecipe() {
    if (m_nRecipeIndex - 1 >= 0) {
        --m_nRecipeIndex;
        UpdateRecipe();
    }
}

bool CItemUpgrade::CheckReady() {
    const CUpgradeRecord* record = LookUpRecipe();
    if (!record) return false;
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    const TPrivData* own = me ? me->GetTPrivData() : nullptr;
    const int64_t cost = record->m_nValues[0];
    if (!own || own->GetGold() < static_cast<uint64_t>(cost)) {
        m_Main.ErrorBox().Show(kTextNoDienUp, 1);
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

void CItemUpgrade::Retry() {
    m_World.ProfileLine("아이템 조합 다시하기 -- start");
    ReturnItems();
    ResetWindow();
    m_World.ProfileLine("아이템 조합 다시하기 -- end");
}

bool CItemUpgrade::LButtonUp(int32_t x, int32_t y) {
    const bool holding = Cursor().IsHolding();
    if (!holding) {
        if (m_bReady && m_Refine.CheckClick(x, y)) {
            if (CanReturnItems(true, true)) {
                m_World.ProfileLine("아이템 조합신청");
                RequestUpgrade();
            }
            return true;
        }
        if (m_Retry.CheckClick(x, y)) {
            if (CanReturnItems(false, true)) Retry();
            return true;
        }
        if (m_Close.CheckClick(x, y)) {
            if (CanReturnItems(false, true)) Close(false);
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
        OnDropHeldItem(x, y);
    else
        PickUpItemAt(x, y);
    return false;
}

// The request and its outcome.

void CItemUpgrade::RequestUpgrade() {
    const CUpgradeRecord* record = LookUpRecipe();
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = me ? me->GetTPrivData() : nullptr;
    if (!record || !own || own->GetGold() < static_cast<uint64_t>(static_cast<int64_t>(record->m_nValues[0])))
        return;
    m_Consumed.clear();
    std::vector<int16_t> materials;
    for (int32_t page = 0; page < 2; ++page) {
        CItemBox& grid = Materials(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
            TItem* item = grid.GetItem(n);
            if (!grid.HasItem(n) || !item) continue;
            const int16_t uuid = item->GetTempUUID();
            if (std::find(materials.begin(), materials.end(), uuid) != materials.end()) continue;
            materials.push_back(uuid);
            m_Consumed.push_back(item);
        }
    }
    m_pRecipe = nullptr;
    TItem* target = Target().GetItem(Target().GetSingleItemIndex());
    if (!target) return;
    TItem* ring = Ring().GetItem(Ring().GetSingleItemIndex());
    const int16_t ringUUID = ring ? ring->GetTempUUID() : 0;
    uint64_t gold = own->GetGold();
    uint32_t result = 3;
    int32_t refineRoll = 0;
    int32_t ringRoll = -1;
    const GS_RESULT sent = GetGameClient().CS_Request_ItemUpgrade(
        target->GetTempUUID(), record->m_nValue, materials,
        static_cast<int16_t>(m_pEntry ? m_pEntry->nIDs[static_cast<size_t>(m_nRecipeIndex)] : record->nID),
        m_nNpcID, gold, ringUUID, result, refineRoll, ringRoll);
    // Without a reply the connection is gone and its own notice follows: telling the player the NPC is
    // busy would invite a retry that cannot reach the server.
    if (sent != GS_SUCCESS) return;
    ApplyOutcome(result, gold, refineRoll, ringRoll, target, ring);
}

void CItemUpgrade::ApplyOutcome(uint32_t result, uint64_t gold, int32_t refineRoll, int32_t ringRoll,
                                TItem* target, TItem* ring) {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = me ? me->GetTPrivData() : nullptr;
    const CUpgradeRecord* record = LookUpRecipe();
    if (!own || !record) return;
    CSessionHost& host = GetSessionHost();
    IErrorBox& box = m_Main.ErrorBox();
    const int32_t chance = record->m_nValue16;
    const int32_t ringChance = ring ? RingChance(ring->GetItemID()) : 0;
    if (result == kRefined || result == kSavedByRing) {
        own->SetGold(gold);
        const int32_t resultID = record->m_nValue;
        auto refined = std::make_unique<TItem>(*target);
        refined->SetItemID(resultID);
        // Without a result template the refined item keeps the target's count.
        if (const CItemTemplate* t = m_World.FindItemTemplate(resultID))
            refined->SetItemCount(t->m_nMaxDurability);
        // A ring that was given goes in every outcome the server decided, rolled or not.
        DeleteUpgradeItem(target, ring);
        TItem* placed = refined.release();
        if (GetGameClient().AddItemEntity(placed)) {
            if (CCarryBox* bag = Bag()) bag->AddItemAt(resultID, placed, -1, -1);
        } else {
            delete placed;
        }
        SetMessage(LoadTextStringCopy(kTextHereItIsUp), kWhiteUp);
        box.Show(result == kSavedByRing ? kTextRingHelpedUp : kTextSuccessUp, 1);
        if (result == kRefined) {
            InfoLineUp(RollLineUp("Refine success! (%d/%d)", refineRoll, chance), kSuccessLineUp);
        } else {
            InfoLineUp(RollLineUp("Failed refine chance (%d/%d)", refineRoll, chance), kFailureLineUp);
            InfoLineUp(RollLineUp("Hai refine success! (%d/%d)", ringRoll, ringChance), kSuccessLineUp);
        }
        if (me) {
            const CNTVector pos = me->GetAvtPos();
            GetPrivHost().PlayRefineEvent(pos.x, pos.y, pos.z);
        }
        return;
    }
    if (result == kKept || result == kDestroyed) {
        own->SetGold(gold);
        host.PlayEffectSound("error.wav");
        const CItemTemplate* t = m_World.FindItemTemplate(target->GetItemID());
        const std::string name = t ? std::string(t->m_strName) : std::string();
        if (result == kKept) {
            if (CCarryBox* bag = Bag()) {
                bag->RemoveItem(target);
                bag->InsertItemAnyPage(target);
            }
            // The target left the window: the reset below must not hand it back a second time.
            Target().ClearAll();
            DeleteUpgradeItem(nullptr, ring);
            const std::string text = platform::FormatText(LoadTextStringCopy(kTextKeptUp), name);
            SetMessage(text, kRedUp);
            if (ring)
                box.ShowText(text, 1);
            else
                box.Show(kTextNoRingUp, 1);
        } else {
            DeleteUpgradeItem(target, ring);
            SetMessage(LoadTextStringCopy(kTextDestroyedUp), kRedUp);
            if (ring)
                box.Show(kTextRingFailedUp, 1);
            else if (m_bRingMode)
                box.Show(kTextNoRingUp, 1);
            else
                box.ShowText("Better luck next time.", 1);
        }
        if (ring) {
            InfoLineUp(RollLineUp("Failed refine chance (%d/%d)", refineRoll, chance), kFailureLineUp);
            InfoLineUp(RollLineUp("Failed Hai chance (%d/%d)", ringRoll, ringChance), kFailureLineUp);
        } else {
            InfoLineUp(RollLineUp("Refine failed! (%d/%d)", refineRoll, chance), kFailureLineUp);
        }
        return;
    }
    SetMessage(LoadTextStringCopy(kTextBusyUp), kWhiteUp);
}

void CItemUpgrade::DeleteUpgradeItem(TItem* target, TItem* ring) {
    CGameClient& client = GetGameClient();
    CCarryBox* bag = Bag();
    auto line = [&](const char* text, const TItem& item) {
        m_World.ProfileLine(platform::FormatText("%s %d %d", text, item.GetItemIndex(), item.GetTempUUID()));
    };
    // A missing entity is logged and the others still go: the grids are cleared below, so none of them
    // keeps a record whose entity was deleted.
    if (target) {
        const int16_t index = target->GetItemIndex();
        const int16_t uuid = target->GetTempUUID();
        std::unique_ptr<CItemEntity> entity = client.PopItemEntity(uuid);
        if (!entity) {
            line("DeleteUpgradeItem 업그레이드 소스 아이템을 지우려고하는데 아이템 엔티티가 없다 index, uid",
                 *target);
        } else {
            if (bag) bag->DeleteItemByUUID(index, uuid);
            line("DeleteUpgradeItem 업그레이드 소스 아이템을 지운다 index, uid", *entity->GetItem());
        }
    }
    if (ring) {
        const int16_t index = ring->GetItemIndex();
        const int16_t uuid = ring->GetTempUUID();
        const TItem copy = *ring;
        if (bag) bag->DeleteItemByUUID(index, uuid);
        std::unique_ptr<CItemEntity> entity = client.PopItemEntity(uuid);
        line(
            entity
                ? "DeleteUpgradeItem 업그레이드 스톤 아이템을 지운다 index, uid"
                : "DeleteUpgradeItem 업그레이드 스톤 아이템을 지우려고하는데 아이템 엔티티가 없다 index, uid",
            copy);
    }
    for (TItem* item : m_Consumed) {
        const TItem copy = *item;
        if (bag) bag->DeleteItemByUUID(copy.GetItemIndex(), copy.GetTempUUID());
        std::unique_ptr<CItemEntity> entity = client.PopItemEntity(copy.GetTempUUID());
        line(entity
                 ? "DeleteUpgradeItem 업그레이드 한 아이템을 지운다 index, uid"
                 : "DeleteUpgradeItem 업그레이드 한 아이템을 지우려고하는데 아이템 엔티티가 없다 index, uid",
             copy);
    }
    m_Consumed.clear();
    ResetWindow();
}
