/*
 * Answers the item windows' shared questions by asking the main window what is shown at that
 * moment, so an answer holds only until the next window opens or closes. The gates can show an
 * error box or a toolbar notice when they refuse, so calling one on every frame would repeat its
 * message. Keyboard questions all end in HasKeyboard, each with its own list of fields. A
 * cancelled drag is routed by the cursor's hold source, and the group closers go through each
 * window's own close. Window ids and box ids are separate numberings: the trade window is kBarter,
 * 6, but its box is 8.
 */
#include "client/windows/items/item_window_proc.h"

#include <initializer_list>
#include <utility>

#include "client/base/avatar_states.h"
#include "client/base/monotonic_clock.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/edit_box.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/session/character_windows.h"
#include "client/session/chat_host.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "client/world/skill_entity.h"

namespace {

constexpr float kDuelNoticeSeconds = 3.5f;
// CheckTeleport refuses for this long after the last PvP time.
constexpr double kPvpSeconds = 10.0;
constexpr int32_t kFocusTextFieldOff = 101;

// Where a typed digit is the field's, not a hot key's.
constexpr TextField kEditFields[] = {
    TextField::DuelGold,       TextField::BarterGold,      TextField::BarterLune,
    TextField::WareHouseMoney, TextField::CharacterPoints, TextField::UnstackCount,
    TextField::StorePrice,     TextField::GuildCreation,   TextField::NameChange};
// Where a typed letter is the field's as well.
constexpr TextField kTextFields[] = {
    TextField::DuelGold,        TextField::BarterGold,   TextField::BarterLune, TextField::WareHouseMoney,
    TextField::CharacterPoints, TextField::UnstackCount, TextField::StorePrice, TextField::GuildCreation,
    TextField::NameChange,      TextField::StoreName,    TextField::ChatLine};
// The fields the chat line does not take the keyboard from.
constexpr TextField kOtherFields[] = {
    TextField::CharacterPoints, TextField::UnstackCount, TextField::BarterGold,  TextField::BarterLune,
    TextField::WareHouseMoney,  TextField::StoreName,    TextField::GuildNotice, TextField::NameChange};

}  // namespace

bool CItemWindowProc::Shown(int32_t id) {
    return m_Main.IsShown(id);
}

void CItemWindowProc::CloseShown(int32_t id, bool keep) {
    m_Main.CloseShown(id, keep);
}

// Returns nothing, so the gates write "return Refuse(text), false": the comma runs the message
// first and then yields false.
void CItemWindowProc::Refuse(int32_t textID) {
    m_Main.ErrorBox().Show(textID, 1);
}

// True means refuse. State 0 also covers a challenge that has not started yet, which therefore
// does not refuse here. The gates call this last, so the notice appears only when nothing else has
// refused already.
bool CItemWindowProc::RefusesForDuel() {
    if (m_Main.Families().PkInterface().GetPkState() == 0) return false;
    m_Main.ToolBar().ShowNoticeText(kTextDuelInProgress, kDuelNoticeSeconds);
    return true;
}

// Window by window, a listed window blocks the point only while it is shown. The bag and the
// toolbar are asked without that test and rely on their own HitTest. A window in neither list
// never blocks, so a new one that should must be added here.
bool CItemWindowProc::IsPointFree(int32_t x, int32_t y) {
    for (int32_t id :
         {WINDOW_OPTION, WINDOW_ITEMUPGRADE, WINDOW_AVATARINFO, WINDOW_SKILLINVENTORY, WINDOW_KISYSTEM,
          WINDOW_BARTER, WINDOW_AVATARRELATION, WINDOW_QUESTDLGBOX, WINDOW_INVENTORY, WINDOW_STORE,
          WINDOW_NPCINTERFACE, WINDOW_WAREHOUSE, WINDOW_TREASURE}) {
        if (Shown(id) && m_Main.Window(id).HitTest(x, y)) return false;
    }
    if (m_Main.CarryBox().HitTest(x, y)) return false;
    for (int32_t id : {WINDOW_PRIVATESTORE, WINDOW_OTHERPRIVATESTORE, WINDOW_HELPMSG, WINDOW_QUIZ,
                       WINDOW_PKINTERFACE, WINDOW_GAMBLE, WINDOW_GAMBLEGIFT, WINDOW_SKILLUPGRADE}) {
        if (Shown(id) && m_Main.Window(id).HitTest(x, y)) return false;
    }
    return !m_Main.ToolBar().HitTest(x, y);
}

// Looks at these five windows alone: an open trade, shop or warehouse does not make it false.
bool CItemWindowProc::IsTradeFree() {
    for (int32_t id :
         {WINDOW_ITEMUPGRADE, WINDOW_TREASURE, WINDOW_GAMBLE, WINDOW_GAMBLEGIFT, WINDOW_SKILLUPGRADE})
        if (Shown(id)) return false;
    return true;
}

// The order decides which message the player sees when several windows are open: the first match
// refuses and the rest are not asked. A shown duel window refuses without a message.
bool CItemWindowProc::CanRequestBarter() {
    if (Shown(WINDOW_ITEMUPGRADE)) return Refuse(kTextRefining), false;
    if (Shown(WINDOW_TREASURE) || Shown(WINDOW_GAMBLE) || Shown(WINDOW_GAMBLEGIFT))
        return Refuse(kTextTreasureOpen), false;
    if (Shown(WINDOW_SKILLUPGRADE)) return Refuse(kTextHarmonizing), false;
    if (Shown(kBarter)) return Refuse(kTextInTrade), false;
    return !Shown(WINDOW_PKINTERFACE) && !RefusesForDuel();
}

// Repairing and the windows of the first list refuse silently; only a trade, and a running duel at
// the end, tell the player why.
bool CItemWindowProc::CanOpenNpcWindow() {
    if (m_Main.RepairTool().IsRepairing()) return false;
    for (int32_t id : {WINDOW_EXIT, WINDOW_STORE, WINDOW_NPCINTERFACE, WINDOW_ITEMUPGRADE, WINDOW_TREASURE,
                       WINDOW_GAMBLE, WINDOW_GAMBLEGIFT, WINDOW_SKILLUPGRADE})
        if (Shown(id)) return false;
    // A trade request still waiting for its answer counts as a trade, although the trade window is
    // not open yet.
    if (m_Main.QuestDlgBox().IsBarterRequest() || Shown(kBarter)) return Refuse(kTextInTrade), false;
    return !Shown(WINDOW_PKINTERFACE) && !Shown(WINDOW_WAREHOUSE) && !Shown(WINDOW_QUIZ) && !RefusesForDuel();
}

// Close to CanOpenNpcWindow but not the same: an open NPC service window does not stop the store,
// while either private stand does, with a message.
bool CItemWindowProc::CanOpenStore() {
    if (m_Main.RepairTool().IsRepairing()) return false;
    for (int32_t id : {WINDOW_EXIT, WINDOW_STORE, WINDOW_ITEMUPGRADE, WINDOW_TREASURE, WINDOW_PKINTERFACE,
                       WINDOW_GAMBLE, WINDOW_GAMBLEGIFT, WINDOW_SKILLUPGRADE})
        if (Shown(id)) return false;
    if (m_Main.QuestDlgBox().IsBarterRequest() || Shown(kBarter)) return Refuse(kTextInTrade), false;
    if (Shown(WINDOW_WAREHOUSE)) return false;
    if (Shown(WINDOW_PRIVATESTORE) || Shown(WINDOW_OTHERPRIVATESTORE)) return Refuse(kTextStoreOpen), false;
    return !RefusesForDuel();
}

// Decides by the box the held item came from. Outside a trade nearly every source may drop here;
// during one, goods from the store, the warehouse (15) and the stands (18, 19) are refused.
bool CItemWindowProc::CanDropOnInventory() {
    GUIItem& cursor = m_Main.Item();
    switch (cursor.GetHoldSource()) {
        case GUIItem::kFromStore:
            if (!IsBarterActive()) return true;
            Refuse(kTextInTrade);
            // Store goods have no box to go back to, so the refusal also empties the cursor. The
            // other refusals leave the item in the hand.
            cursor.ResetItem();
            return false;
        case 15:
            if (!IsBarterActive()) return true;
            return Refuse(kTextInTrade), false;
        case 18:
        case 19:
            if (IsBarterActive()) return Refuse(kTextInTrade), false;
            // From a stand, only something whose id is an item id may land in the bag.
            return GUIItem::IsItemID(cursor.GetHoldID());
        default:
            return true;
    }
}

bool CItemWindowProc::IsStorePriceInputOpen() {
    return Shown(WINDOW_PRIVATESTORE) && m_Main.Families().PrivateStore().IsPriceInputOpen();
}

bool CItemWindowProc::CanDropHeldItem() {
    if (IsStorePriceInputOpen()) return false;
    // An id without a template passes. Only a known item whose fifth trade flag is 0 is refused.
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(m_Main.Item().GetHoldID());
    if (t && t->m_nTrade[4] == 0) return Refuse(kTextCannotDropOrTrade), false;
    return true;
}

bool CItemWindowProc::CheckTeleport() {
    // Refused without a notice, unlike the cases below.
    if (IsBarterActive() || m_Main.Item().IsHolding()) return false;
    switch (m_Main.HotKeyActions().ConceptState()) {
        case avatar_state::kAppear:
        case avatar_state::kDeath:
        case avatar_state::kNoRequest:
        case avatar_state::kWarpOut:
        case avatar_state::kSitDown:
        case avatar_state::kSeated:
            m_Main.ToolBar().ShowNoticeText(kTextNoScrollNow, 3.5f);
            return false;
        default:
            break;
    }
    IPlayerKill& pvp = m_Main.Families().PlayerKill();
    // Both times must come from the monotonic clock. With a last PvP time of 100.0 the player is
    // held back at 109.9, since 9.9 < 10, and let go at 110.0.
    if (pvp.GetPPK() && MonotonicSeconds() - pvp.GetLastPvpTime() < kPvpSeconds) {
        const std::string text = "Can't teleport while in active PVP!";
        GetSessionHost().AddInfoLine(0, text, Rgba{200, 200, 0, 255});
        GetChatHost().AddNotice(4, text);
        return false;
    }
    return true;
}

// Stricter than CanDropHeldItem: an unknown id is not tradable, and flags 0, 2 and 4 must all be
// set.
bool CItemWindowProc::IsTradableItem(int32_t itemID) {
    const CItemTemplate* t = GetGameData().m_ItemProp.GetItemTemplate(itemID);
    return t && t->m_nTrade[0] != 0 && t->m_nTrade[2] != 0 && t->m_nTrade[4] != 0;
}

// Each flag is kept by the window that sent the request; one still waiting is enough for true, and
// nothing is cleared here.
bool CItemWindowProc::IsRequestPending() {
    CWindowFamilies& families = m_Main.Families();
    ICarryBox& bag = families.CarryBox();
    return families.Trade().IsRequestPending() || bag.IsDropPending() || bag.IsUsePending() ||
           families.WareHouse().IsDrawPending() || families.PrivateStore().IsPending() ||
           families.OtherPrivateStore().IsBuying();
}

bool CItemWindowProc::HasKeyboard(TextField field) {
    switch (field) {
        case TextField::DuelGold: {
            IPkInterface& duel = m_Main.Families().PkInterface();
            // The window must be shown as well, so a box that kept its focus in a hidden window
            // takes no keys.
            return duel.IsShow() && duel.GoldBox().HasFocus();
        }
        case TextField::BarterGold:
        case TextField::BarterLune: {
            IBarter& barter = m_Main.Families().Barter();
            if (!barter.IsShow()) return false;
            return (field == TextField::BarterGold ? barter.GoldBox() : barter.LuneBox()).HasFocus();
        }
        case TextField::WareHouseMoney:
            return OwnerHasKeyboard(WINDOW_WAREHOUSE);
        case TextField::CharacterPoints:
            return OwnerHasKeyboard(WINDOW_AVATARINFO);
        case TextField::UnstackCount:
            return OwnerHasKeyboard(WINDOW_PART_UNSTACKBOX);
        case TextField::StorePrice:
            return OwnerHasKeyboard(WINDOW_PRIVATESTORE);
        case TextField::GuildCreation:
            return OwnerHasKeyboard(WINDOW_GUILDCREATE);
        case TextField::NameChange:
            return OwnerHasKeyboard(WINDOW_NAMECHANGE);
        case TextField::StoreName:
            // The stand has two typed fields. Its ITextFieldOwner role answers for the price, so
            // the name needs a question of its own.
            return m_Main.Families().PrivateStore().IsShopNameTyping();
        case TextField::GuildNotice:
            return OwnerHasKeyboard(WINDOW_GUILD);
        case TextField::ChatLine:
            return m_Main.ChatActions().IsChatInput();
    }
    return false;
}

// Stops at the first field that has the keyboard; an empty list gives false.
bool CItemWindowProc::AnyHasKeyboard(std::span<const TextField> fields) {
    for (TextField field : fields)
        if (HasKeyboard(field)) return true;
    return false;
}

bool CItemWindowProc::IsEditInputActive() {
    return AnyHasKeyboard(kEditFields);
}

bool CItemWindowProc::IsTextInputActive() {
    return AnyHasKeyboard(kTextFields);
}

bool CItemWindowProc::IsOtherInputActive() {
    return AnyHasKeyboard(kOtherFields);
}

void CItemWindowProc::ReleaseInputBoxes() {
    // Only the box that really has the keyboard is told to let go, and a window that offers no box
    // (null) is passed over.
    const auto release = [this](TextField field, GUIEditBox* box) {
        if (box && HasKeyboard(field)) box->SetFocus(false, kFocusTextFieldOff);
    };
    release(TextField::DuelGold, &m_Main.Families().PkInterface().GoldBox());
    release(TextField::BarterGold, &m_Main.Families().Barter().GoldBox());
    release(TextField::WareHouseMoney, OwnerBox(WINDOW_WAREHOUSE));
    release(TextField::CharacterPoints, OwnerBox(WINDOW_AVATARINFO));
    release(TextField::UnstackCount, OwnerBox(WINDOW_PART_UNSTACKBOX));
    release(TextField::StorePrice, OwnerBox(WINDOW_PRIVATESTORE));
    release(TextField::NameChange, OwnerBox(WINDOW_NAMECHANGE));
}

bool CItemWindowProc::OwnerHasKeyboard(int32_t id) {
    // The window of this id must offer the ITextFieldOwner role, so a new TextField routed through
    // here needs it on its window.
    return m_Main.RoleOf<ITextFieldOwner>(id).HasKeyboard();
}

GUIEditBox* CItemWindowProc::OwnerBox(int32_t id) {
    return m_Main.RoleOf<ITextFieldOwner>(id).KeyboardBox();
}

bool CItemWindowProc::IsShopOpen() {
    return Shown(WINDOW_OTHERPRIVATESTORE) || Shown(WINDOW_STORE) || Shown(WINDOW_WAREHOUSE);
}

// Box ids, not window ids. The table in CancelHeldItem pairs them with the trade, the warehouse,
// the own stand, another player's stand and the duel window.
bool CItemWindowProc::IsGoodsBox(int32_t boxID) {
    return boxID == 8 || boxID == 15 || boxID == 18 || boxID == 19 || boxID == 20;
}

// The slot position holds the id of the box an item is lent to, and the item counts only while a
// window of that box is shown. Box 20 is the exception and counts without a look at its window.
bool CItemWindowProc::IsItemInTradeWindow(const CItemEntity& entity) {
    switch (entity.GetSlotPos()) {
        case 11:
            return Shown(WINDOW_ITEMUPGRADE);
        case 8:
            return Shown(kBarter);
        case 16:
            return Shown(WINDOW_TREASURE);
        case 21:
            return Shown(WINDOW_GAMBLE) || Shown(WINDOW_GAMBLEGIFT);
        case 22:
            return Shown(WINDOW_SKILLUPGRADE);
        case 20:
            return true;
        default:
            return false;
    }
}

bool CItemWindowProc::IsSkillInTradeBox(const CSkillEntity& skill) {
    // Only box 8 depends on its window being shown; 20 and 22 count either way.
    return (skill.m_nKind == 8 && Shown(kBarter)) || skill.m_nKind == 20 || skill.m_nKind == 22;
}

// Sends the held item home by its hold source and empties the cursor, except where the source is
// unknown or no window can take the item. The result is false in every case, so it does not tell
// whether anything was returned.
bool CItemWindowProc::CancelHeldItem() {
    GUIItem& cursor = m_Main.Item();
    if (!cursor.IsHolding()) return false;
    const int32_t id = cursor.GetHoldID();
    switch (cursor.GetHoldSource()) {
        case GUIItem::kFromCarryBox:
            m_Main.Families().CarryBox().PutItem(id, cursor.GetHoldItem(), -1, -1);
            cursor.PlayItemSound(id);
            cursor.ResetItem();
            return false;
        case GUIItem::kFromStore:
            // Store goods were never in a box of the player's, so there is nothing to put back and
            // clearing the cursor is enough.
            cursor.PlayItemSound(id);
            cursor.ResetItem();
            return false;
        case GUIItem::kFromQuickSlot:
            // The quick slots empty the cursor themselves once the item has a cell again.
            m_Main.Families().QuickSlot().MoveItem(-1);
            return false;
        case 21: {
            // Box 21 is shared: the shown one of the lottery and the gift gamble takes its item back.
            const int32_t owner = Shown(WINDOW_GAMBLE) ? WINDOW_GAMBLE : WINDOW_GAMBLEGIFT;
            // With neither window shown there is nowhere to return the item, and it stays on the
            // cursor.
            if (Shown(owner)) {
                m_Main.RoleOf<IHeldItemReturn>(owner).ReturnHeldItem(id, cursor.GetHoldItem(),
                                                                     cursor.GetHoldSkill());
                cursor.ResetItem();
            }
            return false;
        }
        default:
            break;
    }
    // The other sources take their item back through their window's own put-back.
    static constexpr std::pair<int32_t, int32_t> kWindowOfSource[] = {
        {GUIItem::kFromEquipment, WINDOW_INVENTORY},
        {8, WINDOW_BARTER},
        {9, WINDOW_SKILLINVENTORY},
        {11, WINDOW_ITEMUPGRADE},
        {15, WINDOW_WAREHOUSE},
        {16, WINDOW_TREASURE},
        {18, WINDOW_PRIVATESTORE},
        {19, WINDOW_OTHERPRIVATESTORE},
        {20, WINDOW_PKINTERFACE},
        {22, WINDOW_SKILLUPGRADE}};
    // The first pair with the cursor's source is used: source 15 goes to the warehouse window, for
    // example. The window is asked without a shown test, so each one in the table must offer
    // IHeldItemReturn and accept the item even while hidden.
    for (const auto& [source, window] : kWindowOfSource) {
        if (source != cursor.GetHoldSource()) continue;
        IHeldItemReturn& back = m_Main.RoleOf<IHeldItemReturn>(window);
        // Both pointers are read before the branches, because the equipment branch empties the
        // cursor before it hands them over.
        TItem* item = cursor.GetHoldItem();
        TSkill* skill = cursor.GetHoldSkill();
        // The equipment cells are rebuilt from the item list, so the hand is emptied first.
        if (source == GUIItem::kFromEquipment) {
            cursor.ResetItem();
            back.ReturnHeldItem(id, item, skill);
        } else {
            back.ReturnHeldItem(id, item, skill);
            cursor.ResetItem();
        }
        return false;
    }
    // Any other source keeps its item on the cursor.
    return false;
}

void CItemWindowProc::CloseDuel() {
    // Unlike Escape, these cancel a challenge not yet started even while its question is open.
    IPkInterface& duel = m_Main.Families().PkInterface();
    if (!duel.IsShow()) return;
    if (duel.GetPkState() == 0)
        duel.CancelDuel();
    else
        duel.CloseWindow();
}

// The warehouse is closed with keep set, here and in CloseNpcWindows, but without it in
// CloseWithInventory.
bool CItemWindowProc::CloseForBarter() {
    for (int32_t id : {WINDOW_WEAPONPOPLIST, WINDOW_SKILLPOPLIST, WINDOW_AVATARINFO}) CloseShown(id, false);
    CloseShown(WINDOW_WAREHOUSE, true);
    return true;
}

// Besides the windows it ends two modes tied to them: the repair cursor is switched off, and a
// duel or an unanswered challenge is closed through CloseDuel.
bool CItemWindowProc::CloseNpcWindows() {
    CloseShown(WINDOW_ITEMUPGRADE, false);
    CloseShown(WINDOW_WAREHOUSE, true);
    for (int32_t id : {WINDOW_TREASURE, WINDOW_GAMBLE, WINDOW_GAMBLEGIFT, WINDOW_SKILLUPGRADE, WINDOW_BARTER,
                       WINDOW_NPCINTERFACE, WINDOW_STORE, WINDOW_PRIVATESTORE, WINDOW_OTHERPRIVATESTORE})
        CloseShown(id, false);
    if (m_Main.RepairTool().IsRepairing()) m_Main.RepairTool().SetRepairMode(false);
    CloseDuel();
    return true;
}

bool CItemWindowProc::CloseWithInventory() {
    for (int32_t id :
         {WINDOW_ITEMUPGRADE, WINDOW_WAREHOUSE, WINDOW_TREASURE, WINDOW_GAMBLE, WINDOW_GAMBLEGIFT,
          WINDOW_BARTER, WINDOW_PRIVATESTORE, WINDOW_OTHERPRIVATESTORE, WINDOW_SKILLUPGRADE})
        CloseShown(id, false);
    // The bag is reached through CarryBox() instead of a window id, so it needs its own shown
    // test.
    if (CGameWindow& bag = m_Main.CarryBox(); bag.IsShow()) bag.Close(false);
    return true;
}

bool CItemWindowProc::ClosePrivateStores() {
    GUIItem& cursor = m_Main.Item();
    // Pairs each stand with its box id: 19 for another player's, 18 for the own one. The cursor is
    // dealt with before the close, so an item dragged out of the stand does not outlive its window
    // in the hand.
    for (auto [id, source] : {std::pair{WINDOW_OTHERPRIVATESTORE, 19}, std::pair{WINDOW_PRIVATESTORE, 18}}) {
        if (!Shown(id)) continue;
        cursor.ResetItemFrom(source);
        m_Main.Window(id).Close(false);
    }
    return true;
}

// Not all or nothing: when it returns false, the windows closed up to that point stay closed.
bool CItemWindowProc::CloseForMenu() {
    // The held item goes back first, while the window it came from is still open to take it.
    if (m_Main.Item().IsHolding()) CancelHeldItem();
    for (int32_t id : {WINDOW_TREASURE, WINDOW_GAMBLE, WINDOW_GAMBLEGIFT, WINDOW_SKILLUPGRADE})
        CloseShown(id, false);
    // A waiting trade request stops here, before the trade window, the duel and the refine window
    // are touched.
    if (m_Main.QuestDlgBox().IsBarterRequest()) return Refuse(kTextInTrade), false;
    CloseShown(WINDOW_BARTER, false);
    CloseDuel();
    if (Shown(WINDOW_ITEMUPGRADE)) {
        // The refine window closes only if it can give its items back. Otherwise it stays open
        // with the refusal, though the trade and the duel are already closed by then.
        if (!m_Main.RoleOf<IReturnCheck>(WINDOW_ITEMUPGRADE).CanReturnItems())
            return Refuse(kTextRefining), false;
        CloseShown(WINDOW_ITEMUPGRADE, false);
    }
    return true;
}

bool IsServedNpcOutOfReach(int16_t npcID) {
    constexpr float kReach = 500.0f;
    CGameClient& client = GetGameClient();
    const CClientSession* session = client.GetClientSession();
    const CNpcTemplate* t = GetGameData().m_NPCProp.GetNpcTemplate(npcID);
    // Without a session or a template there is nothing to measure against, so the window may stay
    // open.
    if (!session || !t) return false;
    // Entities are keyed by the order the map placed them in, not by NPC id: the template remembers its own.
    const CNPCEntity* npc =
        t->m_nEntityID >= 0 ? session->FindNPCEntity(static_cast<uint32_t>(t->m_nEntityID)) : nullptr;
    const CAvatarEntity* me = client.GetMyAvatarEntity();
    // A template with a negative entity id also ends here with a null npc and counts as out of
    // reach, as does a missing own avatar.
    if (!npc || !me) return true;
    const CNTVector a = npc->GetNpcPos();
    const CNTVector b = me->GetAvtPos();
    // Height is ignored; only x and z count. Offsets of 300 and 400 give 90000 + 160000 = 250000,
    // which is not greater than 500 squared, so exactly 500 units is still in reach.
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz > kReach * kReach;
}
