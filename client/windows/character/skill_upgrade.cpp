/*
 * Runs the window in which an NPC harmonises a skill into another one with materials and an
 * optional protection ring. Objects are lent to the window's grids from the bag and the skill
 * book, where their owners keep them until the outcome is known. Placing a skill makes RebuildView
 * look up the recipe and show its result, cost and chance; RequestUpgrade sends the placed objects
 * to the server, and ApplyOutcome settles the reply. m_bReady has to be worked out again after
 * each placement that can complete or break the set.
 */
#include "client/windows/character/skill_upgrade.h"

#include <algorithm>
#include <string>

#include "client/base/client_log.h"
#include "client/base/record_holder.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/community/npc_msg_box.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/offer_grids.h"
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

// Return slots of the window's grids, as a lifted object records them.
constexpr int32_t kSlotSkillSu = 1;
constexpr int32_t kSlotRingSu = 2;
constexpr int32_t kSlotMaterialSu = 3;
// The shown look of the harmony skill on the own avatar.
constexpr int kHarmonyElementSu = 12;

}  // namespace

// kBoxID names this window as a source: lifted objects carry it, DropHeld recognises it, and the
// book receives it with a lent skill.
CSkillUpgrade::CSkillUpgrade(GUI_MainGame& main) : CUpgradeWindow(main, kBoxID, WINDOW_SKILLUPGRADE) {}

CSkillUpgrade::~CSkillUpgrade() = default;

ISkillInventory& CSkillUpgrade::Book() {
    return m_Main.Families().SkillInventory();
}

// The NPC, opening and closing.

bool CSkillUpgrade::SetActiveStore(int16_t npcNumber) {
    const CNpcTemplate* npc = GetGameData().m_NPCProp.GetNpcTemplate(npcNumber);
    // An NPC that harmonises nothing still opens the window: the skill placed is then refused as one it
    // cannot harmonise.
    if (!npc) {
        // An unknown NPC number is logged and closes the window, leaving the former group and
        // portrait as they were.
        m_World.ProfileLine("Error void CTrade::SetActiveStore(int _Num) \n");
        Close(false);
        return false;
    }
    // The number is kept because RequestUpgrade sends it along as the group.
    m_nGroup = npcNumber;
    m_Portrait.SetTexID(NpcPictureOf(*npc));
    m_NpcName.SetText(npc->m_strName);
    m_pRecipe = nullptr;
    return true;
}

// Opens the bag and the book too, as the objects to place come from there. Each is opened only if
// it is not already shown.
void CSkillUpgrade::Show() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    if (!m_Main.IsShown(WINDOW_INVENTORY)) m_Main.OpenWindow(WINDOW_INVENTORY);
    if (ISkillInventory& book = Book(); !book.IsShow()) book.Show(false);
    m_Main.MenuProc().PushMenu(WINDOW_SKILLUPGRADE);
    m_bShow = 1;
    GetGUIHost().SetMouseMessage(CMessage::kNone);
}

// Asks in advance whether the bag could take back what lies in the grids; nothing is moved. With
// skillSlotOnly just the skill slot is tested, and report adds a message box when there is no
// room. Without a bag the answer is true.
bool CSkillUpgrade::CheckReturn(bool skillSlotOnly, bool report) {
    ICarryBox* bag = Bag();
    if (!bag) return true;
    std::vector<CItemBox*> grids{&SkillSlot()};
    if (!skillSlotOnly) grids.insert(grids.end(), {&Materials(0), &Materials(1), &Ring()});
    const bool fits = BagTakesEveryPlaced(*bag, grids);
    if (!fits && report) m_Main.ErrorBox().Show(kTextMakeRoomForRefined, 1);
    return fits;
}

// Gives everything placed back in two passes: skills go to the book here, then ReturnItemsTo moves
// the items to the bag. If there is no bag the items stay in their grids.
void CSkillUpgrade::ReturnPlaced() {
    const std::vector<CItemBox*> grids{&SkillSlot(), &Materials(0), &Materials(1), &Ring()};
    ISkillInventory& book = Book();
    for (CItemBox* grid : grids) {
        for (int32_t n = 0; n < grid->GetCellCount(); ++n) {
            const CItemCell* cell = grid->Cell(n);
            if (!cell || !cell->m_bOccupied || cell->m_nID <= 0 || !cell->m_pSkill) continue;
            // The book still has the lent entry, so it is removed before the skill is pushed in
            // afresh. The grid cell is emptied last, because the skill is read from it until then.
            book.RemoveSkill(*cell->m_pSkill);
            book.RePushSkill(cell->m_pSkill);
            grid->PopItem(n);
        }
    }
    if (ICarryBox* bag = Bag()) ReturnItemsTo(*bag, false, grids);
}

void CSkillUpgrade::CloseCompanions() {
    m_Main.Window(WINDOW_INVENTORY).Close(false);
    Book().Close(false);
}

// Sets this window's own fields back and leaves the shared ones to ClearCommon. ConsumeMaterials
// ends with it.
void CSkillUpgrade::ResetWindow() {
    m_SkillPicture.SetTexID("");
    m_ResultPicture.SetTexID("");
    m_strChance = "0%";
    m_Chance.SetText(m_strChance);
    m_pRecipe = nullptr;
    ClearCommon();
}

// Putting objects down.

void CSkillUpgrade::DropHeld(int32_t x, int32_t y) {
    // Where the object was lifted decides what may happen. Worn equipment is refused; bag items
    // may become materials or the ring, but not the skill; book skills may go to the skill slot or
    // the materials. An object lifted from this very window is already lent, so it takes the
    // moving functions instead of those that lend.
    switch (Cursor().GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipable, 1);
            return;
        case GUIItem::kFromCarryBox:
            if (IsOnSkillArea(x, y))
                m_Main.ErrorBox().Show(kTextOnlySkillsHarmonized, 1);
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

// Leaves the skill in the book as a locked entry marked with this window, then has the book check
// whether the skill at that index was in use. The skill bar passes over locked cells, so a lent
// skill is not listed there.
void CSkillUpgrade::LendSkill(TSkill& skill) {
    ISkillInventory& book = Book();
    book.PushSkillLocked(&skill, kBoxID);
    book.CheckUseSkillRemoved(skill.GetSkillIndex());
}

bool CSkillUpgrade::PutSkillInSlot(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    int32_t cell = SkillSlot().GetDropIndex(x, y, id);
    // A drop that hits no usable cell falls back to the first free one. If that fails too,
    // PushLent gets the negative cell and its failure ends the attempt with the object still held.
    if (cell < 0) cell = SkillSlot().FindEmptySpace(id);
    if (!PushLent(SkillSlot(), cell)) return false;
    // A new skill has its own recipes, so the choice starts at the first one again. It must be
    // reset before RebuildView looks the recipe up.
    m_nRecipeIndex = 0;
    RebuildView();
    cursor.ResetItem();
    SetMessage(LoadTextStringCopy(kTextBringHaisRing), Rgba::kWhite);
    // Worked out last, when the slot, the recipe and the cursor have all settled.
    m_bReady = CheckReady() ? 1 : 0;
    return true;
}

bool CSkillUpgrade::PushMaterial(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(GUIItem::kFromCarryBox) && !cursor.IsHoldFrom(GUIItem::kFromSkillBook))
        return false;
    CItemBox& page = Materials(m_nPage);
    const int32_t id = cursor.GetHoldID();
    int32_t cell = -1;
    // Negative coordinates mean that no pointer position is given, and the first free cell is
    // taken. An occupied cell under the pointer leads to the same search instead of a swap.
    if (x >= 0 && y >= 0) {
        cell = page.GetDropIndex(x, y, id);
        if (cell >= 0 && !page.IsEmptySpace(cell, id)) cell = -1;
    }
    if (cell < 0) cell = page.FindEmptySpace(id);
    if (!PushLent(page, cell)) return false;
    cursor.ResetItem();
    m_bReady = CheckReady() ? 1 : 0;
    return true;
}

bool CSkillUpgrade::PushProtectionAt(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    // Only items of the ring kind may protect; anything else stays on the cursor.
    if (!GUIItem::IsItemKind(id, kRingKind)) {
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    // The ring changes neither recipe nor views, so no RebuildView follows, only the readiness
    // test.
    int32_t cell = Ring().GetDropIndex(x, y, id);
    if (cell < 0) cell = Ring().FindEmptySpace(id);
    if (!PushLent(Ring(), cell)) return false;
    cursor.ResetItem();
    m_bReady = CheckReady() ? 1 : 0;
    return true;
}

// Moves an object that this window already holds into the skill slot, unlike PutSkillInSlot, which
// lends one from the book. A material item lifted here and dropped on the slot is refused by the
// id test. ReturnHeldItem calls it with -1, -1 to put the skill back without a pointer.
bool CSkillUpgrade::PushSkill(int32_t x, int32_t y) {
    // Read before the move, since the sound afterwards still needs the id.
    const int32_t id = Cursor().GetHoldID();
    if (!GUIItem::IsSkillID(id)) {
        m_Main.ErrorBox().Show(kTextOnlySkillsHarmonized, 1);
        return false;
    }
    const int32_t cell = MoveCell(SkillSlot(), x, y);
    if (cell < 0) return false;
    const bool moved = MoveHeldInto(SkillSlot(), cell);
    if (moved) {
        Cursor().PlayItemSound(id);
        m_nRecipeIndex = 0;
        RebuildView();
    }
    m_bReady = CheckReady() ? 1 : 0;
    return moved;
}

bool CSkillUpgrade::PushToMaterialPage(int32_t x, int32_t y) {
    const int32_t id = Cursor().GetHoldID();
    // MaterialMoveCell also fills in the page, and the move goes to that page rather than simply
    // to m_nPage.
    int32_t page = 0;
    const int32_t cell = MaterialMoveCell(x, y, page);
    if (cell < 0) return false;
    const bool moved = MoveHeldInto(Materials(page), cell);
    if (moved) Cursor().PlayItemSound(id);
    m_bReady = CheckReady() ? 1 : 0;
    return moved;
}

bool CSkillUpgrade::PushProtectionItem(int32_t x, int32_t y) {
    const int32_t id = Cursor().GetHoldID();
    if (!GUIItem::IsItemKind(id, kRingKind)) {
        GetSessionHost().PlayEffectSound("error.wav");
        return false;
    }
    const int32_t cell = MoveCell(Ring(), x, y);
    if (cell < 0) return false;
    const bool moved = MoveHeldInto(Ring(), cell);
    if (moved) Cursor().PlayItemSound(id);
    m_bReady = CheckReady() ? 1 : 0;
    return moved;
}

// Puts a lifted object back into the grid it came from, known by the slot number that PickUpAt
// recorded on the cursor. An unknown slot does nothing.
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

void CSkillUpgrade::PickUpAt(int32_t x, int32_t y) {
    if (IsOnSkillArea(x, y)) {
        if (SkillSlot().SelectItemAt(x, y)) {
            SkillSlot().PickUpItem(kBoxID, kSlotSkillSu, false);
            // With the skill gone from the slot, RebuildView clears the result, the names and the
            // recipe and stops there.
            RebuildView();
            m_bReady = 0;
        }
    } else if (IsOnMaterialArea(x, y)) {
        CItemBox& page = Materials(m_nPage);
        if (page.SelectItemAt(x, y)) {
            page.PickUpItem(kBoxID, kSlotMaterialSu, false);
            m_bReady = 0;
        }
    } else if (IsOnRingArea(x, y)) {
        // Readiness is left alone, because the ring is optional: a request without one sends 0 in
        // its place.
        if (Ring().SelectItemAt(x, y)) Ring().PickUpItem(kBoxID, kSlotRingSu, false);
    }
}

// The recipe.

void CSkillUpgrade::ClearView() {
    // A null m_pRecipe means that no complete recipe is on show; RebuildView sets it again only at
    // its end.
    m_pRecipe = nullptr;
    m_pEntry = nullptr;
    for (int32_t page = 0; page < 2; ++page) Views(page).ClearAll();
    Result().ClearAll();
    m_ResultPicture.SetTexID("");
    m_SkillPicture.SetTexID("");
    m_KeyName.SetText("");
    m_ResultName.SetText("");
    m_Cost.SetText("");
}

const CUpgradeTables& CSkillUpgrade::Recipes() const {
    return GetGameData().m_SkillUpgrades;
}

void CSkillUpgrade::RebuildView() {
    ClearView();
    CItemBox& slot = SkillSlot();
    // Anything but exactly one skill in the slot leaves the view cleared, without a message.
    if (slot.GetItemCount() != 1) return;
    const int32_t skillID = slot.GetSingleItemID();
    const CSkillTemplate* placed = GetGameData().m_SkillProp.GetSkillTemplate(skillID);
    m_KeyName.SetText(placed ? std::string(placed->m_strName) : std::string());
    if (placed) m_SkillPicture.SetTexID(std::string(placed->m_strIcon));
    const CUpgradeEntry* entry = nullptr;
    const CUpgradeRecord* record = LookUpRecipe(&entry);
    if (!record) {
        m_Main.ErrorBox().Show(kTextCannotHarmonize, 1);
        return;
    }
    // Set before the later checks, so the entry is known even when its result or materials cannot
    // be shown. m_pRecipe follows only once FillViews has succeeded.
    m_pEntry = entry;
    const int32_t resultID = record->m_nValue;
    if (!GUIItem::IsSkillID(resultID)) return;
    // The result is a preview: it has an id but no skill record behind it.
    Result().PushItem(0, resultID, nullptr, nullptr, -1, 0);
    const CSkillTemplate* result = GetGameData().m_SkillProp.GetSkillTemplate(resultID);
    m_ResultName.SetText(result ? std::string(result->m_strName) : std::string());
    if (result) m_ResultPicture.SetTexID(std::string(result->m_strIcon));
    if (!FillViews(*record)) {
        // The text's placeholder is left for the name of the skill; it is an argument, never the format.
        m_Main.ErrorBox().ShowText(
            platform::FormatText(LoadTextStringCopy(kTextCannotRefine), m_KeyName.GetText()), 1);
        return;
    }
    m_pRecipe = record;
    // The first value of the record is the price in gold, the same number RequestUpgrade compares
    // with the avatar's gold.
    m_Cost.SetText(platform::FormatText("%d", record->m_nValues[0]));
    m_strChance = ChanceLabel();
    m_Chance.SetText(m_strChance);
    m_bReady = CheckReady() ? 1 : 0;
}

// Takes an id only if its template is known. A missing item template is logged, a missing skill
// template is just refused, and an id that is neither item nor skill is refused as well.
bool CSkillUpgrade::AcceptsMaterial(int32_t id) {
    if (GUIItem::IsItemID(id)) {
        if (!m_World.FindItemTemplate(id)) {
            m_World.ProfileLine(platform::FormatText("Error!! CSkillUpgrade::SetViewList %d", id));
            return false;
        }
        return true;
    }
    return GUIItem::IsSkillID(id) && GetGameData().m_SkillProp.GetSkillTemplate(id);
}

// The request and its outcome.

void CSkillUpgrade::RequestUpgrade() {
    // The recipe is looked up afresh instead of relying on m_pRecipe, which may be null here.
    const CUpgradeEntry* entry = nullptr;
    const CUpgradeRecord* record = LookUpRecipe(&entry);
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = me ? me->GetTPrivData() : nullptr;
    // A negative price is refused by its own test, since the conversion to unsigned would make a
    // huge number of it. Gold equal to the price is enough.
    if (!record || !entry || !own || record->m_nValues[0] < 0 ||
        own->GetGold() < static_cast<uint64_t>(static_cast<int64_t>(record->m_nValues[0])))
        return;
    std::vector<int16_t> items;
    std::vector<int16_t> skills;
    CollectMaterials(items, skills);
    TSkill* skill = SkillSlot().GetSkill(SkillSlot().GetSingleItemIndex());
    if (!skill) return;
    // The request waits for its answer and handles what arrives meanwhile: a ring the server takes then is
    // freed, and its reference here goes null with it.
    CItemRef ring = Ring().GetItem(Ring().GetSingleItemIndex());
    const int16_t ringUUID = ring ? ring->GetTempUUID() : 0;
    const int32_t recipeID = entry->nIDs[static_cast<size_t>(m_nRecipeIndex)];
    // Starts as the gold now owned and goes into the request; ApplyOutcome then stores this
    // variable as the new amount.
    uint64_t gold = own->GetGold();
    uint32_t result = 0;
    const GS_RESULT sent = GetGameClient().CS_Request_SkillUpgrade(
        skill->GetTempUUID(), record->m_nValue, items, skills, recipeID, m_nGroup, gold, ringUUID, result);
    // A failed exchange is treated as a missing answer, so it reaches the last case of
    // ApplyOutcome, where nothing is spent.
    if (sent != GS_SUCCESS) result = kNoReply;
    // ApplyOutcome gets a copy, so it does not depend on m_pRecipe, which ResetWindow sets to null
    // on the way.
    const CUpgradeRecord shown = *record;
    ApplyOutcome(result, gold, shown, skill, ring);
    m_pRecipe = nullptr;
}

// Needed after skills were added or deleted: the book's list is made again first, then the
// selected skills are refreshed from it.
void CSkillUpgrade::RebuildBook() {
    ISkillInventory& book = Book();
    book.ResetItemList();
    book.RefreshSelectSkills();
}

// Settles the four kinds of answer. Both harmonised results replace the skill, kDestroyed loses
// it, and kKept returns it to the book; in all of these the gold is updated and the materials and
// ring are spent. Any other value only shows the busy message. Without the own avatar's data
// nothing is applied.
void CSkillUpgrade::ApplyOutcome(uint32_t result, uint64_t gold, const CUpgradeRecord& record, TSkill* skill,
                                 TItem* ring) {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = me ? me->GetTPrivData() : nullptr;
    if (!own) return;
    IErrorBox& box = m_Main.ErrorBox();
    const int32_t resultID = record.m_nValue;
    if (result == kHarmonized || result == kHarmonizedNew) {
        own->SetGold(gold);
        // Copied before ConsumeMaterials deletes the old skill's entity, after which the original
        // must not be read. The copy keeps the TempUUID and takes on the new id with no
        // experience.
        TSkill harmony = *skill;
        harmony.SetSkillID(resultID);
        harmony.SetSkillExp(0);
        // Has to run before AddSkillEntity: the new skill uses the old one's TempUUID, which must
        // be free by then.
        ConsumeMaterials(skill, ring);
        // A TempUUID still held keeps its skill: the harmonised one is then not placed.
        CGameClient& client = GetGameClient();
        if (client.AddSkillEntity(new TSkill(harmony)))
            Book().RePushSkill(client.FindSkillEntity(harmony.GetTempUUID())->GetSkill());
        SetMessage(LoadTextStringCopy(kTextHereItIs), Rgba::kWhite);
        box.Show(result == kHarmonizedNew ? kTextHarmonyNewSkill : kTextHarmonySuccess, 1);
        if (TAvatar* avatar = me->GetTAvatar()) {
            // The look changes at once on the avatar, and on the costume set as well while
            // costumes are displayed.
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
        SetMessage(LoadTextStringCopy(kTextItemDestroyed), Rgba::kRed);
        // Here ring only tells whether one was placed. ConsumeMaterials has already disposed of
        // the item, so it must not be read through this pointer.
        box.Show(ring ? kTextSkillDestroyed : kTextNoHaisRing, 1);
        RebuildBook();
        return;
    }
    if (result == kKept) {
        own->SetGold(gold);
        GetSessionHost().PlayEffectSound("error.wav");
        // The locked entry leaves the book first, then the same skill is pushed in again as an
        // ordinary one.
        Book().RemoveSkill(*skill);
        Book().RePushSkill(skill);
        // The skill left the window: the clearing below must not hand it back a second time.
        SkillSlot().ClearAll();
        // Null for the skill spares it, while the ring and the materials are used up.
        ConsumeMaterials(nullptr, ring);
        const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(resultID);
        const std::string text = platform::FormatText(LoadTextStringCopy(kTextHarmonyFailed),
                                                      t ? std::string(t->m_strName) : std::string());
        SetMessage(text, Rgba::kRed);
        // With a ring the box repeats the failure text; without one it points to the missing ring
        // instead.
        if (ring)
            box.ShowText(text, 1);
        else
            box.Show(kTextNoHaisRing, 1);
        RebuildBook();
        return;
    }
    // The NPC is busy, or no answer came: nothing was spent, everything stays where it lies.
    SetMessage(LoadTextStringCopy(kTextTooBusyToAttend), Rgba::kWhite);
}

// Spends what was sent: the skill and the ring if given, then the materials listed in
// m_ItemMaterials and m_SkillMaterials. A null skill or ring is skipped.
void CSkillUpgrade::ConsumeMaterials(TSkill* skill, TItem* ring) {
    CGameClient& client = GetGameClient();
    ISkillInventory& book = Book();
    // Each object leaves its bag or book cell by its TempUUID, then its entity is deleted. An object whose
    // entity is already gone is logged and passed over; the rest still go, so no cell stays locked and no
    // list keeps a stale record.
    auto dropSkill = [&](int16_t index, int16_t uuid, const char* what) {
        book.RemoveSkillByUUID(index, uuid);
        if (!client.PopSkillEntity(uuid))
            m_World.ProfileLine(
                platform::FormatText("ConsumeMaterials: no entity for the %s %d", what, uuid));
    };
    auto dropItem = [&](int16_t index, int16_t uuid, const char* what) {
        if (!DeleteItem(index, uuid))
            m_World.ProfileLine(
                platform::FormatText("ConsumeMaterials: no entity for the %s %d", what, uuid));
    };
    // Index and TempUUID are handed over by value, so the helper does not touch the record after
    // its entity is gone.
    if (skill) dropSkill(skill->GetSkillIndex(), skill->GetTempUUID(), "skill");
    if (ring) dropItem(ring->GetItemIndex(), ring->GetTempUUID(), "protection item");
    for (const Sent& item : m_ItemMaterials) dropItem(item.index, item.uuid, "material item");
    for (const Sent& material : m_SkillMaterials) dropSkill(material.index, material.uuid, "material skill");
    // Emptied so that a later call does not try to delete the same materials again.
    m_ItemMaterials.clear();
    m_SkillMaterials.clear();
    // Comes last, when bag, book and entities are settled, and clears the window for the next
    // skill.
    ResetWindow();
}
