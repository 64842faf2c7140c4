#include "client/windows/items/gamble_gift_interface.h"

#include <algorithm>
#include <string>

#include "client/base/config_settings.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/items/gamble_interface.h"
#include "client/windows/items/inventory_window.h"
#include "client/windows/items/item_window_proc.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/npc_entity.h"
#include "client/world/npc_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kTextEquipableGg = 293;
constexpr int32_t kTextWrongItemGg = 665;
constexpr int32_t kTextShortGg = 183;
constexpr int32_t kTextBusyGg = 663;
constexpr int32_t kTextGiftGg = 899;
constexpr int32_t kTextGiverGg = 891;
constexpr int32_t kTextWellDoneGg = 666;
constexpr int32_t kTextDroppedGg = 664;
constexpr int32_t kTextBagFullGg = 667;
constexpr int32_t kTextHandOverGg = 656;
constexpr int32_t kCellGg = 32;
constexpr uint32_t kPrizeColorGg = 0x66FF66FFu;
constexpr std::array<uint8_t, 3> kWhiteGg{255, 255, 255};
constexpr std::array<uint8_t, 3> kGreenGg{0, 255, 0};

TPrivData* OwnPrivGg() {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetTPrivData() : nullptr;
}

bool HasGoldGg(const TPrivData* own, int32_t cost) {
    return own && own->GetGold() >= static_cast<uint64_t>(static_cast<int64_t>(cost));
}

}  // namespace

CGambleGiftInterface::CGambleGiftInterface(GUI_MainGame& main) : m_Main(main), m_World(main) {
    m_pOffer = std::make_unique<CItemBox>(m_World, main.Item());
    m_pView = std::make_unique<CItemBox>(m_World, main.Item());
}

CGambleGiftInterface::~CGambleGiftInterface() = default;

CCarryBox* CGambleGiftInterface::Bag() {
    return m_Main.WindowOf<CCarryBox>();
}

GUIItem& CGambleGiftInterface::Cursor() {
    return m_Main.Item();
}

void CGambleGiftInterface::Create() {
    m_BackFrame.SetTexID("gamble1a.shd");
    m_BackFrame.SetTexRect(0, 0, kWidth, kHeight);
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Frame.SetTexID("gamble2a.shd");
    m_Frame.SetTexRect(0, 0, kWidth, kHeight);
    m_Portrait.SetTexID("npc1000.shd");
    m_Title.SetText("Claim a Gift event");
    m_Title.SetColor(255, 255, 255);
    m_Name.SetText("NPC");
    m_Name.SetColor(255, 255, 255);
    SetSpeech("Have a Good Luck!", kWhiteGg);
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 18, 0, 36, 42, 18);
    for (CLogInButton* b : {&m_Claim, &m_Retry}) {
        b->SetTexID("public_message.shd");
        b->SetButtonRect(0, 1120, 308, 1120, 616, 1120, 308, 80);
    }
    m_Claim.m_Label.SetTextID(367);
    m_Retry.m_Label.SetTextID(480);
    for (CLogInButton* b : {&m_Close, &m_Claim, &m_Retry}) b->SetOwnerID(WINDOW_GAMBLEGIFT);
    const GUIState& state = GetGUIHost().State();
    m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - kWidth;
    m_nY = 64;
    const float cell = static_cast<float>(kCellGg);
    m_pOffer->Create(kCellGg, 1, 1, cell, cell, m_nX + 111, m_nY + 245, 0, kBoxID);
    m_pView->Create(kCellGg, 1, 1, cell, cell, m_nX + 111, m_nY + 245, 0, kBoxID);
    LayoutParts();
}

bool CGambleGiftInterface::Layout(bool reset) {
    if (reset) {
        const GUIState& state = GetGUIHost().State();
        m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - kWidth;
        m_nY = 64;
    } else if (!m_Move.DragWindow(m_nX, m_nY)) {
        return false;
    }
    LayoutParts();
    return true;
}

void CGambleGiftInterface::LayoutParts() {
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    PlaceAt(m_BackFrame, x, y, kWidth, kHeight);
    PlaceAt(m_Frame, x, y, kWidth, kHeight);
    PlaceAt(m_Close, x + 211, y + 2, 42, 18);
    PlaceAt(m_Claim, x + 22, y + 467, 77, 20);
    PlaceAt(m_Claim.m_Label, x + 22, y + 467, 77, 20);
    PlaceAt(m_Retry, x + 156, y + 467, 77, 20);
    PlaceAt(m_Retry.m_Label, x + 156, y + 467, 77, 20);
    PlaceAt(m_Title, x, y, kWidth, 20);
    PlaceAt(m_Name, x, y + 38, kWidth, 17);
    PlaceAt(m_Portrait, x + 19, y + 66, 69, 72);
    PlaceAt(m_Speech, x + 94, y + 65, 136, 72);
    m_pOffer->SetPos(x + 111, y + 245);
    m_pView->SetPos(x + 111, y + 245);
    m_Move.SetMoveRect(kWidth, kHeight, 211, 22);
}

bool CGambleGiftInterface::IsOnOfferArea(int32_t x, int32_t y) const {
    return x >= m_nX + 111 && x < m_nX + 143 && y >= m_nY + 245 && y < m_nY + 277;
}

bool CGambleGiftInterface::HitTest(int32_t x, int32_t y) {
    return m_bShow && m_Frame.HitTest(x, y);
}

void CGambleGiftInterface::SetSpeech(const std::string& text, std::array<uint8_t, 3> color) {
    m_strSpeech = text;
    m_SpeechColor = color;
    m_Speech.SetText(text);
    m_Speech.SetColor(color[0], color[1], color[2]);
}

// Opening and closing.

void CGambleGiftInterface::SetActiveNpcID(int16_t npcID) {
    m_nNpcID = npcID;
    m_pNpc = GetGameData().m_NPCProp.GetNpcTemplate(npcID);
    if (!m_pNpc) {
        Close(false);
        return;
    }
    m_Name.SetText(m_pNpc->m_strName);
    std::string picture = "npc1000.shd";
    for (std::string_view text : {m_pNpc->m_strText1, m_pNpc->m_strText3, m_pNpc->m_strText4})
        if (text.size() > 4 && text.substr(text.size() - 4) == ".shd") picture = std::string(text);
    m_Portrait.SetTexID(picture);
}

void CGambleGiftInterface::Show() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    m_Main.MenuProc().PushMenu(WINDOW_GAMBLEGIFT);
    m_bShow = 1;
    m_Main.OpenWindow(WINDOW_INVENTORY);
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    RefreshView();
}

bool CGambleGiftInterface::Close(bool) {
    if (Cursor().IsHolding()) return false;
    if (!m_bShow) return true;
    ReturnOfferedItems();
    ClearGrids();
    m_nRecipeIndex = 0;
    SetSpeech(LoadTextStringCopy(kTextHandOverGg), kWhiteGg);
    m_Main.MenuProc().RemoveMenu(WINDOW_GAMBLEGIFT);
    m_bShow = 0;
    if (CGameWindow* inventory = m_Main.Window(WINDOW_INVENTORY)) inventory->Close(false);
    // The lent items carry the box id, not the window id.
    if (CCarryBox* bag = Bag()) bag->ReleaseItemsOfBox(kBoxID);
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    return true;
}

// The recipe.

const CGambleTemplate* CGambleGiftInterface::CurrentRecord() const {
    const int16_t entry = GambleRecordView::GetListEntry(m_nNpcID, m_nRecipeIndex);
    if (entry < 0) return nullptr;
    return GetGameData().m_Gambles.FindRecord(entry);
}

void CGambleGiftInterface::RefreshView() {
    m_pView->ClearAll();
    GUIItem& cursor = Cursor();
    if (!cursor.IsHolding()) return;
    // The sack's last digit picks the NPC's recipe: 1 the first, 2 the second, and 0 the first too.
    const int32_t id = cursor.GetHoldID();
    m_nRecipeIndex = std::max(0, id % 10 - 1);
    m_pView->PushItem(0, id, nullptr, nullptr, -1, 0);
    m_bComplete = IsOfferComplete(true) ? 1 : 0;
}

bool CGambleGiftInterface::IsOfferComplete(bool showWrongItem) {
    const CGambleTemplate* record = CurrentRecord();
    if (!record || m_pOffer->GetItemCount() != 1) return false;
    if (m_pOffer->GetCellID(0) != GambleRecordView::OfferItemID(*record)) {
        if (showWrongItem) m_Main.ErrorBox().Show(kTextWrongItemGg, 1);
        return false;
    }
    if (!HasGoldGg(OwnPrivGg(), GambleRecordView::Cost(*record))) {
        m_Main.ErrorBox().Show(kTextShortGg, 1);
        return false;
    }
    return true;
}

// Placing.

bool CGambleGiftInterface::OfferInventoryItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    SetSpeech(LoadTextStringCopy(kTextHandOverGg), kWhiteGg);
    const int32_t id = cursor.GetHoldID();
    const int32_t cell = m_pOffer->GetDropIndex(x, y, id);
    TItem* item = cursor.GetHoldItem();
    if (cell < 0 || !m_pOffer->PushItem(static_cast<int16_t>(cell), id, item, nullptr, -1, 0)) return false;
    if (CCarryBox* bag = Bag()) bag->PushItemLocked(item, kBoxID);
    cursor.PlayItemSound(id);
    // Refreshed while the sack is still held: its id picks the recipe and names a wrong one.
    RefreshView();
    cursor.ResetItem();
    m_bComplete = IsOfferComplete(false) ? 1 : 0;
    return true;
}

bool CGambleGiftInterface::OfferHeldItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    const int32_t cell = x >= 0 && y >= 0 ? m_pOffer->GetIndexFromPos(x, y) : m_pOffer->FindEmptySpace(id);
    if (cell < 0) return false;
    if (m_pOffer->IsEmptySpace(cell, id)) {
        if (!m_pOffer->PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), nullptr, -1, 0))
            return false;
        m_pOffer->UnSelect();
        cursor.ResetItem();
        cursor.PlayItemSound(id);
        m_bComplete = IsOfferComplete(false) ? 1 : 0;
        return true;
    }
    const int32_t other = m_pOffer->GetOverlapItemIndex(cell, id);
    if (other < 0 || !m_pOffer->CanChangeItem(cell, other, id)) return false;
    const bool exchanged = m_pOffer->ExchangeItem(kBoxID, cell, other);
    if (exchanged) cursor.SetSlot(kOfferGrid);
    cursor.PlayItemSound(id);
    m_bComplete = IsOfferComplete(false) ? 1 : 0;
    return exchanged;
}

void CGambleGiftInterface::OnDropHeldItem(int32_t x, int32_t y) {
    switch (Cursor().GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipableGg, 1);
            return;
        case GUIItem::kFromCarryBox:
            OfferInventoryItem(x, y);
            return;
        case kBoxID:
            OfferHeldItem(x, y);
            return;
        default:
            GetSessionHost().PlayEffectSound("error.wav");
            return;
    }
}

void CGambleGiftInterface::ReturnHeldItem(int32_t id, TItem* item, TSkill*) {
    if (!m_bShow || Cursor().GetSlot() != kOfferGrid) return;
    const int32_t cell = m_pOffer->FindEmptySpace(id);
    if (cell >= 0 && m_pOffer->PushItem(static_cast<int16_t>(cell), id, item, nullptr, -1, 0)) {
        m_bComplete = IsOfferComplete(false) ? 1 : 0;
    } else if (CCarryBox* bag = Bag(); bag && item) {
        // No room in the offer box: the sack goes back to its own bag cell.
        bag->RemoveItem(item);
        bag->InsertItemChecked(item);
    }
}

int32_t CGambleGiftInterface::LButtonUp(int32_t x, int32_t y) {
    if (!Cursor().IsHolding()) {
        if (m_bComplete && m_Claim.CheckClick(x, y)) {
            RequestGamble();
            return 1;
        }
        if (m_Retry.CheckClick(x, y)) {
            ResetWindow();
            return 1;
        }
        if (m_Close.CheckClick(x, y)) {
            Close(false);
            return 1;
        }
    }
    if (!IsOnOfferArea(x, y)) return 0;
    // There is no pick-up: only the retry and close buttons give the sack back.
    if (Cursor().IsHolding()) OnDropHeldItem(x, y);
    return 1;
}

// Returning, clearing and the claim.

void CGambleGiftInterface::ReturnOfferedItems() {
    CCarryBox* bag = Bag();
    if (!bag) return;
    for (int32_t n = 0; n < m_pOffer->GetCellCount(); ++n) {
        TItem* item = m_pOffer->GetItem(n);
        if (!item || !m_pOffer->HasItem(n) || m_pOffer->GetAnchorIndex(n) != n) continue;
        bag->RemoveItem(item);
        bag->InsertItemChecked(item);
        m_pOffer->PopItem(n);
    }
}

void CGambleGiftInterface::ClearGrids() {
    for (CItemBox* grid : {m_pOffer.get(), m_pView.get()}) {
        grid->UnSelect();
        grid->ClearAll();
    }
    m_bComplete = 0;
    if (CCarryBox* bag = Bag()) bag->CountPotions();
}

void CGambleGiftInterface::ResetWindow() {
    ReturnOfferedItems();
    ClearGrids();
    RefreshView();
}

void CGambleGiftInterface::RemoveOfferedItems() {
    CGameClient& client = GetGameClient();
    CCarryBox* bag = Bag();
    for (TItem* item : m_Sent) {
        const int16_t uuid = item->GetTempUUID();
        if (bag) bag->DeleteItemByUUID(item->GetItemIndex(), uuid);
        client.PopItemEntity(uuid);
    }
    m_Sent.clear();
    ClearGrids();
}

void CGambleGiftInterface::RequestGamble() {
    const CGambleTemplate* record = CurrentRecord();
    TPrivData* own = OwnPrivGg();
    const CShortList* list = GetGameData().m_Gambles.FindList(m_nNpcID);
    if (!list || list->empty() || !record || !HasGoldGg(own, GambleRecordView::Cost(*record)) ||
        !GUIItem::IsItemID(GambleRecordView::OfferItemID(*record)) || m_pOffer->GetItemCount() == 0)
        return;
    TItem* sack = m_pOffer->GetItem(0);
    if (!sack) return;
    m_Sent.clear();
    m_Sent.push_back(sack);
    std::vector<TItem> prizes;
    int32_t unread = 0;
    uint64_t exp = own->GetExp();
    TItem coupon;
    uint64_t gold = own->GetGold();
    uint32_t status = 3;
    const GS_RESULT sent = GetGameClient().CS_Gamble_Item(record->m_nID, sack->GetTempUUID(), {}, GAMBLE_ITEM,
                                                          prizes, unread, exp, coupon, gold, status);
    if (sent != GS_SUCCESS || status != 0) {
        // Without a reply the connection is gone and its own notice follows; either way nothing is applied
        // and the sack goes back.
        m_Sent.clear();
        if (sent == GS_SUCCESS) m_Main.ErrorBox().Show(kTextBusyGg, 1);
        Close(false);
        return;
    }
    RemoveOfferedItems();
    CGameClient& client = GetGameClient();
    CCarryBox* bag = Bag();
    for (const TItem& prize : prizes) {
        const CItemTemplate* t = m_World.FindItemTemplate(prize.GetItemID());
        if (!t) continue;
        if (prize.GetItemIndex() != -1 && bag && bag->FindFreeSpace(prize.GetItemID()) != -1) {
            auto* copy = new TItem(prize);
            if (client.AddItemEntity(copy)) {
                bag->AddItemAt(copy->GetItemID(), copy, -1, -1);
            } else {
                delete copy;
            }
            const std::string text = platform::FormatText(
                LoadTextStringCopy(kTextGiftGg), std::string(t->m_strName), LoadTextStringCopy(kTextGiverGg));
            if (CSingleObject<CSessionHost>::IsInstalled())
                GetSessionHost().AddChatLine(7, text, kPrizeColorGg, "");
            SetSpeech(LoadTextStringCopy(kTextWellDoneGg), kGreenGg);
            m_Main.ErrorBox().ShowText(text, 1);
        } else {
            m_Main.ErrorBox().Show(kTextDroppedGg, 1);
            SetSpeech(LoadTextStringCopy(kTextBagFullGg), kGreenGg);
        }
    }
    RefreshView();
}

// Drawing.

void CGambleGiftInterface::OnDraw() {
    if (!m_bShow) return;
    Layout(false);
    if (IsServedNpcOutOfReach(m_nNpcID)) {
        Close(false);
        return;
    }
    if (GetConfigSettings().m_bInterfaceBlend) {
        m_BackFrame.DrawAlpha();
        m_Frame.Draw();
    } else {
        m_BackFrame.Draw();
    }
    const GUIState& state = GetGUIHost().State();
    const int32_t mx = state.mouseX;
    const int32_t my = state.mouseY;
    if (m_bComplete) {
        m_Claim.Update(mx, my);
        m_Claim.m_Label.DrawText(1);
    }
    m_Retry.Update(mx, my);
    m_Retry.m_Label.DrawText(1);
    m_Close.Update(mx, my);
    m_Title.DrawText(1);
    m_Name.DrawText(1);
    m_Portrait.Draw();
    m_Speech.DrawText(0);
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding() && IsOnOfferArea(mx, my)) m_pOffer->DrawDropArea(*m_pDrawer, mx, my);
    m_pOffer->DrawItemList(*m_pDrawer, false);
    if (cursor.IsHolding() || !IsOnOfferArea(mx, my)) return;
    for (CItemBox* grid : {m_pOffer.get(), m_pView.get()}) {
        const CItemCell* cell = grid->Cell(0);
        if (!cell || cell->m_nID <= 0) continue;
        cursor.SetReportID(cell->m_nID, WINDOW_GAMBLEGIFT, nullptr, nullptr);
        return;
    }
}
