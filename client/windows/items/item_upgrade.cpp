/*
 * Runs the refine window from opening at an NPC to applying the server's answer. Items come in
 * through the cursor: DropHeld routes them by source and area into the target, material or ring
 * grid, and a changed target makes UpdateRecipe look the recipe up again and refill the views,
 * result and cost. RequestUpgrade sends what lies in the grids and hands the reply to
 * ApplyOutcome, which updates the gold, the bag and the messages. DeleteUpgradeItem removes the
 * used items and then resets the window, so whatever is still needed from those items has to be
 * read before it runs.
 */
#include "client/windows/items/item_upgrade.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/base/client_log.h"
#include "client/base/record_holder.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/game_client.h"
#include "client/session/item_windows.h"
#include "client/session/priv_host.h"
#include "client/session/session_host.h"
#include "client/windows/community/npc_msg_box.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/offer_grids.h"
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

// Used when the ring mode is 0; in ring mode SetTargetFromInventory loads its text from the string
// table instead.
constexpr const char* kPlainGreetingUp = "I wish you luck in your refining!";
// Return slots of the window's grids, as a lifted item records them.
constexpr int32_t kSlotTargetUp = 1;
// PickUpAt stores these slots with the lifted item and ReturnHeldItem switches on them, so both
// must use the same values.
constexpr int32_t kSlotRingUp = 2;
constexpr int32_t kSlotMaterialUp = 3;

void InfoLineUp(const std::string& text, const Rgba& colour) {
    GetSessionHost().AddInfoLine(0, text, colour);
}

// The format must hold two %d, the roll first: "Refine success! (%d/%d)" with 12 and 40 gives
// "Refine success! (12/40)".
std::string RollLineUp(const char* format, int32_t roll, int32_t chance) {
    return platform::FormatText(format, roll, chance);
}

}  // namespace

CItemUpgrade::CItemUpgrade(GUI_MainGame& main) : CUpgradeWindow(main, kBoxID, WINDOW_ITEMUPGRADE) {}

CItemUpgrade::~CItemUpgrade() = default;

// The NPC, opening and closing.

void CItemUpgrade::SetActiveNpcID(int16_t npcID) {
    // The template is checked before anything is stored, so an unknown NPC closes the window and
    // leaves the previous group, portrait and name as they were.
    m_pNpc = GetGameData().m_NPCProp.GetNpcTemplate(npcID);
    if (!m_pNpc) {
        Close(false);
        return;
    }
    m_nGroup = npcID;
    m_Portrait.SetTexID(NpcPictureOf(*m_pNpc));
    m_NpcName.SetText(m_pNpc->m_strName);
    m_pRecipe = nullptr;
}

// A mode other than 0 puts the ring slot in use. It is stored before the exit window is checked,
// so it changes even when that window keeps this one from opening.
void CItemUpgrade::Show(uint8_t mode) {
    m_bRingMode = mode;
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.OpenWindow(WINDOW_INVENTORY);
    m_Main.MenuProc().PushMenu(WINDOW_ITEMUPGRADE);
    m_bShow = 1;
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    // The greeting keeps the colour the message has.
    if (!m_bRingMode) {
        SetMessage(kPlainGreetingUp, m_MessageColour);
    }
}

// With targetOnly just the target has to fit; otherwise both material pages and the ring count
// too. Only report shows the error box, so the world's click check can ask silently.
bool CItemUpgrade::CanReturnItems(bool targetOnly, bool report) {
    // The room search counts the cells the placed items are locked in as free, so a full bag still takes
    // them back: the check fails only for an item with no place in the usable bag pages.
    ICarryBox* bag = Bag();
    // Without a bag there is nothing to check against, and the answer must not block closing.
    if (!bag) return true;
    std::vector<CItemBox*> grids{&Target()};
    if (!targetOnly) grids.insert(grids.end(), {&Materials(0), &Materials(1), &Ring()});
    const bool fits = BagTakesEveryPlaced(*bag, grids);
    if (!fits && report) m_Main.ErrorBox().Show(kTextMakeRoomForRefined, 1);
    return fits;
}

void CItemUpgrade::CloseOutOfReach() {
    // Away from the NPC the window closes whatever room the bag has: its items go back to the cells they
    // are locked in. Refused, it would stay open undrawn and show text 276 every frame.
    if (Cursor().IsHolding()) return;
    // Reached only with an empty cursor: a held item belongs to no grid at that moment, so closing
    // waits until it has been put down.
    Hide();
}

void CItemUpgrade::ReturnPlaced() {
    if (ICarryBox* bag = Bag()) ReturnItemsTo(*bag, true, {&Target(), &Materials(0), &Materials(1), &Ring()});
}

// Show opens the inventory together with this window, so it is closed together with it.
void CItemUpgrade::CloseCompanions() {
    m_Main.Window(WINDOW_INVENTORY).Close(false);
}

void CItemUpgrade::ResetWindow() {
    ClearCommon();
}

void CItemUpgrade::UnSelectAll() {
    for (int32_t page = 0; page < 2; ++page) Materials(page).UnSelect();
    for (CItemBox* grid : {&Target(), &Result(), &Ring()}) grid->UnSelect();
}

// Putting items down.

void CItemUpgrade::DropHeld(int32_t x, int32_t y) {
    // An item from the bag is lent to a grid, while one lifted from this window (source 11) is
    // only moved between cells. A drop outside the three areas does nothing and leaves the item on
    // the cursor.
    switch (Cursor().GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipable, 1);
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

bool CItemUpgrade::SetTargetFromInventory(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    // The cursor is emptied only after PushLent succeeded; a refused drop leaves the item held.
    if (!PushLent(Target(), Target().GetDropIndex(x, y, cursor.GetHoldID()))) return false;
    // RequestUpgrade uses this index to pick the recipe id from the entry's nIDs, so a choice made
    // for the previous target must not carry over to the new one.
    m_nRecipeIndex = 0;
    UpdateRecipe();
    cursor.ResetItem();
    SetMessage(m_bRingMode ? LoadTextStringCopy(kTextBringHaisRing) : std::string(kPlainGreetingUp),
               Rgba::kWhite);
    // UpdateRecipe sets the ready flag only when it filled the views. Its early returns skip that,
    // so the flag is worked out again here.
    m_bReady = CheckReady() ? 1 : 0;
    return true;
}

bool CItemUpgrade::AddMaterialFromInventory(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    // The quick move from the bag calls this directly and does not pass DropHeld's switch, so the
    // source is checked here as well.
    if (!cursor.IsHoldFrom(GUIItem::kFromCarryBox)) return false;
    CItemBox& page = Materials(m_nPage);
    const int32_t id = cursor.GetHoldID();
    // A negative coordinate means there is no drop point: the quick move passes (-1, -1) and gets
    // an empty space on the shown page, while a real drop takes the cell under the pointer.
    const int32_t cell = x < 0 || y < 0 ? page.FindEmptySpace(id) : page.GetDropIndex(x, y, id);
    if (!PushLent(page, cell)) return false;
    cursor.ResetItem();
    m_bReady = CheckReady() ? 1 : 0;
    return true;
}

bool CItemUpgrade::SetRingFromInventory(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t cell = Ring().GetDropIndex(x, y, cursor.GetHoldID());
    // The cell is tested before the kind, so a drop that hits no usable cell fails silently and
    // the error sound is kept for an item that is not a ring.
    if (cell < 0) return false;
    if (!GUIItem::IsItemKind(cursor.GetHoldID(), kRingKind)) {
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    if (!PushLent(Ring(), cell)) return false;
    cursor.ResetItem();
    m_bReady = CheckReady() ? 1 : 0;
    return true;
}

bool CItemUpgrade::MoveHeldToTarget(int32_t x, int32_t y) {
    // Read before the move, so that the sound belongs to the item put down, whatever the cursor
    // holds afterwards.
    const int32_t id = Cursor().GetHoldID();
    const int32_t cell = MoveCell(Target(), x, y);
    if (cell < 0 || !MoveHeldInto(Target(), cell)) return false;
    m_nRecipeIndex = 0;
    Cursor().PlayItemSound(id);
    UpdateRecipe();
    return true;
}

bool CItemUpgrade::MoveHeldToMaterials(int32_t x, int32_t y) {
    const int32_t id = Cursor().GetHoldID();
    int32_t page = 0;
    // MaterialMoveCell also chooses the page, which need not be the shown one; the item goes to
    // that page.
    const int32_t cell = MaterialMoveCell(x, y, page);
    if (cell < 0) return false;
    bool exchange = false;
    const bool moved = MoveHeldInto(Materials(page), cell, &exchange);
    // An exchange counts as handled even though MoveHeldInto returned false: the sound and the
    // ready check still follow, but the caller gets false.
    if (!moved && !exchange) return false;
    if (!exchange) Materials(m_nPage).UnSelect();
    Cursor().PlayItemSound(id);
    m_bReady = CheckReady() ? 1 : 0;
    return moved;
}

bool CItemUpgrade::MoveHeldToRingSlot(int32_t x, int32_t y) {
    const int32_t id = Cursor().GetHoldID();
    const int32_t cell = MoveCell(Ring(), x, y);
    if (cell < 0) return false;
    if (!GUIItem::IsItemKind(id, kRingKind)) {
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    bool exchange = false;
    const bool moved = MoveHeldInto(Ring(), cell, &exchange);
    if (moved && !exchange) Cursor().PlayItemSound(id);
    return moved;
}

// The item is still on the cursor, so the arguments are not needed. Passing (-1, -1) gives the
// move methods no drop point and leaves the choice of the cell to MoveCell and MaterialMoveCell.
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

void CItemUpgrade::PickUpAt(int32_t x, int32_t y) {
    if (IsOnTargetArea(x, y)) {
        if (Target().SelectItemAt(x, y)) {
            Target().PickUpItem(kBoxID, kSlotTargetUp, false);
            // If lifting left the grid without a single item, UpdateRecipe stops after clearing
            // the old views, result and names.
            UpdateRecipe();
        }
    } else if (IsOnMaterialArea(x, y)) {
        CItemBox& page = Materials(m_nPage);
        if (page.SelectItemAt(x, y)) page.PickUpItem(kBoxID, kSlotMaterialUp, false);
    } else if (IsOnRingArea(x, y)) {
        if (Ring().SelectItemAt(x, y)) Ring().PickUpItem(kBoxID, kSlotRingUp, false);
    }
}

// The recipe.

void CItemUpgrade::ClearMaterialView() {
    m_pRecipe = nullptr;
    for (int32_t page = 0; page < 2; ++page) Views(page).ClearAll();
    Result().ClearAll();
    m_pEntry = nullptr;
}

void CItemUpgrade::UpdateTargetName() {
    m_KeyName.SetText("");
    if (Target().GetItemCount() == 1) {
        if (const CItemTemplate* t = m_World.FindItemTemplate(Target().GetSingleItemID()))
            m_KeyName.SetText(std::string(t->m_strName));
    }
    m_ResultName.SetText("");
}

const CUpgradeTables& CItemUpgrade::Recipes() const {
    return GetGameData().m_ItemUpgrades;
}

// Ends in one of three ways. No entry for the target shows the refusal; an entry without a record
// returns quietly with only m_pEntry set; a record shows result and cost, and still brings the
// refusal if its materials cannot be shown.
void CItemUpgrade::UpdateRecipe() {
    // Cleared before the first return, so a missing target or recipe cannot leave the previous
    // result on display. The names come next because the refusal text is built from m_KeyName.
    ClearMaterialView();
    UpdateTargetName();
    CItemBox& target = Target();
    if (target.GetItemCount() != 1 || target.GetSingleItemID() <= 0) return;
    // The name is an argument of the text, never its format; an empty name still fills the placeholder.
    const std::string refusal =
        platform::FormatText(LoadTextStringCopy(kTextCannotRefine), m_KeyName.GetText());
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
    // The same value is compared with the player's gold in RequestUpgrade, so the price shown is
    // the price checked.
    m_Cost.SetText(platform::FormatText("%d", record->m_nValues[0]));
    const CItemTemplate* result = m_World.FindItemTemplate(resultID);
    m_ResultName.SetText(result ? std::string(result->m_strName) : std::string());
    if (FillViews(*record))
        m_bReady = CheckReady() ? 1 : 0;
    else
        m_Main.ErrorBox().ShowText(refusal, 1);
}

// An id outside the item range is refused silently; one inside it without a template is also
// logged, since that means the recipe data names an item the client does not have.
bool CItemUpgrade::AcceptsMaterial(int32_t id) {
    if (!GUIItem::IsItemID(id)) return false;
    if (!m_World.FindItemTemplate(id)) {
        m_World.ProfileLine(platform::FormatText(
            "Error!! CItemUpgrade::SetViewList  존재하지 않는 아이템으로 조합하려한다 %d", id));
        return false;
    }
    return true;
}

// The request and its outcome.

void CItemUpgrade::RequestUpgrade() {
    const CUpgradeRecord* record = LookUpRecipe();
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = me ? me->GetTPrivData() : nullptr;
    // Gold equal to the cost is enough. The cost is widened as signed first, so a cost of -1 would
    // become 18446744073709551615 and be refused rather than pass as cheap.
    if (!record || !own || own->GetGold() < static_cast<uint64_t>(static_cast<int64_t>(record->m_nValues[0])))
        return;
    std::vector<int16_t> materials;
    std::vector<int16_t> skills;
    CollectMaterials(materials, skills);
    m_pRecipe = nullptr;
    // The request waits for its answer and handles what arrives meanwhile: an item the server takes then is
    // freed, and its reference here goes null with it.
    CItemRef target = Target().GetItem(Target().GetSingleItemIndex());
    if (!target) return;
    CItemRef ring = Ring().GetItem(Ring().GetSingleItemIndex());
    // 0 tells the server that no ring was given.
    const int16_t ringUUID = ring ? ring->GetTempUUID() : 0;
    uint64_t gold = own->GetGold();
    // The request overwrites these values. Left at 3, the result matches none of the four
    // outcomes, and ApplyOutcome falls through to the busy text without touching gold or items.
    uint32_t result = 3;
    int32_t refineRoll = 0;
    int32_t ringRoll = -1;
    const GS_RESULT sent = GetGameClient().CS_Request_ItemUpgrade(
        target->GetTempUUID(), record->m_nValue, materials,
        static_cast<int16_t>(m_pEntry ? m_pEntry->nIDs[static_cast<size_t>(m_nRecipeIndex)] : record->nID),
        m_nGroup, gold, ringUUID, result, refineRoll, ringRoll);
    // Without a reply the connection is gone and its own notice follows: telling the player the NPC is
    // busy would invite a retry that cannot reach the server. A request that could not be made at all
    // leaves the connection up, and its result 3 is the NPC's busy answer.
    if ((sent != GS_SUCCESS && !GetGameClient().IsConnected()) || !target) return;
    // The ring may have gone null during the wait as well; ApplyOutcome then treats the outcome as
    // one without a ring.
    ApplyOutcome(result, gold, refineRoll, ringRoll, target, ring);
}

// Results 0 and 85 replace the target with the refined item, 78 keeps it and 77 destroys it; all
// four take over the server's gold and use up the materials and the ring.
void CItemUpgrade::ApplyOutcome(uint32_t result, uint64_t gold, int32_t refineRoll, int32_t ringRoll,
                                TItem* target, TItem* ring) {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = me ? me->GetTPrivData() : nullptr;
    // Looked up while the target still lies in its grid, because DeleteUpgradeItem empties the
    // window further down.
    const CUpgradeRecord* record = LookUpRecipe();
    if (!own || !record) return;
    CSessionHost& host = GetSessionHost();
    IErrorBox& box = m_Main.ErrorBox();
    const int32_t chance = record->m_nValue16;
    // Has to be read here, since DeleteUpgradeItem removes the ring. After that call the ring
    // pointer is only tested for null and must not be followed.
    const int32_t ringChance = ring ? RingChance(ring->GetItemID()) : 0;
    if (result == kRefined || result == kSavedByRing) {
        own->SetGold(gold);
        const int32_t resultID = record->m_nValue;
        // A copy, taken before the target is deleted. It keeps the target's other fields and
        // changes only the id and, with a template, the count.
        TItem refined = *target;
        refined.SetItemID(resultID);
        // Without a result template the refined item keeps the target's count.
        if (const CItemTemplate* t = m_World.FindItemTemplate(resultID))
            refined.SetItemCount(t->m_nMaxDurability);
        // A ring that was given goes in every outcome the server decided, rolled or not.
        DeleteUpgradeItem(target, ring);
        // The bag receives the record AddOwnItem returns, never the local copy, which ends with
        // this block. Adding comes after the deletion, so the old item is already out of the bag.
        if (TItem* placed = GetGameClient().AddOwnItem(refined, "CS_Request_ItemUpgrade"))
            if (ICarryBox* bag = Bag()) bag->AddItem(resultID, placed, -1, -1);
        // Set after DeleteUpgradeItem, so its window reset cannot replace the text.
        SetMessage(LoadTextStringCopy(kTextHereItIs), Rgba::kWhite);
        box.Show(result == kSavedByRing ? kTextRingHelped : kTextRefineSuccess, 1);
        if (result == kRefined) {
            InfoLineUp(RollLineUp("Refine success! (%d/%d)", refineRoll, chance), Rgba::kLilac);
        } else {
            // Saved by the ring means two rolls: the refine roll that failed and the ring's own
            // that succeeded, each shown with its own chance.
            InfoLineUp(RollLineUp("Failed refine chance (%d/%d)", refineRoll, chance), Rgba::kSalmon);
            InfoLineUp(RollLineUp("Hai refine success! (%d/%d)", ringRoll, ringChance), Rgba::kLilac);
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
            if (ICarryBox* bag = Bag()) {
                // The target still lies in its locked bag cells, so it is taken out before being
                // inserted afresh.
                bag->RemoveItem(target);
                bag->InsertItemAnyPage(target);
            }
            // The target left the window: the reset below must not hand it back a second time.
            Target().ClearAll();
            // The null target spares the kept item; the ring and the materials are still used up.
            DeleteUpgradeItem(nullptr, ring);
            const std::string text = platform::FormatText(LoadTextStringCopy(kTextHarmonyFailed), name);
            SetMessage(text, Rgba::kRed);
            if (ring)
                box.ShowText(text, 1);
            else
                box.Show(kTextNoHaisRing, 1);
        } else {
            DeleteUpgradeItem(target, ring);
            SetMessage(LoadTextStringCopy(kTextItemDestroyed), Rgba::kRed);
            if (ring)
                box.Show(kTextRingFailed, 1);
            else if (m_bRingMode)
                box.Show(kTextNoHaisRing, 1);
            else
                box.ShowText("Better luck next time.", 1);
        }
        if (ring) {
            InfoLineUp(RollLineUp("Failed refine chance (%d/%d)", refineRoll, chance), Rgba::kSalmon);
            InfoLineUp(RollLineUp("Failed Hai chance (%d/%d)", ringRoll, ringChance), Rgba::kSalmon);
        } else {
            InfoLineUp(RollLineUp("Refine failed! (%d/%d)", refineRoll, chance), Rgba::kSalmon);
        }
        return;
    }
    // Any other result: nothing is deleted and the gold stays as it was, so the player can try
    // again with the same items.
    SetMessage(LoadTextStringCopy(kTextTooBusyToAttend), Rgba::kWhite);
}

// A null target or ring is skipped. The pointers passed in must not be followed after the call.
void CItemUpgrade::DeleteUpgradeItem(TItem* target, TItem* ring) {
    CGameClient& client = GetGameClient();
    ICarryBox* bag = Bag();
    auto line = [&](const char* text, int16_t index, int16_t uuid) {
        m_World.ProfileLine(platform::FormatText("%s %d %d", text, index, uuid));
    };
    // A missing entity is logged and the others still go: the grids are cleared below, so none of them
    // keeps a record whose entity was deleted.
    if (target) {
        // Copied first, so the log line can name the item even when no entity is found for it.
        const int16_t index = target->GetItemIndex();
        const int16_t uuid = target->GetTempUUID();
        // Popping hands the entity over to this block, which keeps it alive while the bag drops
        // the item and the log line reads it; it is freed at the closing brace.
        std::unique_ptr<CItemEntity> entity = client.PopItemEntity(uuid);
        if (!entity) {
            line("DeleteUpgradeItem 업그레이드 소스 아이템을 지우려고하는데 아이템 엔티티가 없다 index, uid",
                 index, uuid);
        } else {
            if (bag) bag->DeleteItemByUUID(index, uuid);
            line("DeleteUpgradeItem 업그레이드 소스 아이템을 지운다 index, uid",
                 entity->GetItem()->GetItemIndex(), entity->GetItem()->GetTempUUID());
        }
    }
    if (ring) {
        const int16_t index = ring->GetItemIndex();
        const int16_t uuid = ring->GetTempUUID();
        line(
            DeleteItem(index, uuid)
                ? "DeleteUpgradeItem 업그레이드 스톤 아이템을 지운다 index, uid"
                : "DeleteUpgradeItem 업그레이드 스톤 아이템을 지우려고하는데 아이템 엔티티가 없다 index, uid",
            index, uuid);
    }
    // The materials are kept as index and uuid rather than as pointers, so one that disappeared
    // while the request was waiting only produces the log line for a missing entity.
    for (const Sent& item : m_ItemMaterials) {
        line(DeleteItem(item.index, item.uuid)
                 ? "DeleteUpgradeItem 업그레이드 한 아이템을 지운다 index, uid"
                 : "DeleteUpgradeItem 업그레이드 한 아이템을 지우려고하는데 아이템 엔티티가 없다 index, uid",
             item.index, item.uuid);
    }
    // Comes last, after the sent materials have been gone through and every item has left the bag.
    ResetWindow();
}
