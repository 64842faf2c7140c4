#include "client/windows/items/gamble_interface.h"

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

constexpr int32_t kTextEquipableGb = 293;
constexpr int32_t kTextNotYetGb = 655;
constexpr int32_t kTextWrongItemGb = 665;
constexpr int32_t kTextShortGb = 183;
constexpr int32_t kTextBusyGb = 663;
constexpr int32_t kTextItemPrizeGb = 662;
constexpr int32_t kTextWellDoneGb = 666;
constexpr int32_t kTextDroppedGb = 664;
constexpr int32_t kTextBagFullGb = 667;
constexpr int32_t kTextDienPrizeGb = 661;
constexpr int32_t kTextExpPrizeGb = 660;
constexpr int32_t kTextCouponPrizeGb = 659;
constexpr int32_t kTextHandOverGb = 656;
constexpr int32_t kChoiceTextsGb[] = {613, 652, 653, 654};
constexpr int32_t kCellGb = 33;
constexpr uint32_t kPrizeColorGb = 0x66FF66FFu;
constexpr std::array<uint8_t, 3> kWhiteGb{255, 255, 255};
constexpr std::array<uint8_t, 3> kGreenGb{0, 255, 0};

TPrivData* OwnPrivGb() {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetTPrivData() : nullptr;
}

bool HasGoldGb(const TPrivData* own, int32_t cost) {
    return own && own->GetGold() >= static_cast<uint64_t>(static_cast<int64_t>(cost));
}

std::string PortraitGb(const CNpcTemplate* npc) {
    std::string picture = "npc1000.shd";
    if (!npc) return picture;
    for (std::string_view text : {npc->m_strText1, npc->m_strText3, npc->m_strText4})
        if (text.size() > 4 && text.substr(text.size() - 4) == ".shd") picture = std::string(text);
    return picture;
}

}  // namespace

// The record keeps the offer, the cost and the five materials in one run of seven ints, and the four
// prizes with their unread neighbours in a run of six.
int32_t GambleRecordView::OfferItemID(const CGambleTemplate& t) {
    return t.m_nValues7[0];
}
int32_t GambleRecordView::Cost(const CGambleTemplate& t) {
    return t.m_nValues7[1];
}
int32_t GambleRecordView::MaterialID(const CGambleTemplate& t, int32_t n) {
    return n >= 0 && n < 5 ? t.m_nValues7[n + 2] : -1;
}
int16_t GambleRecordView::MaterialCnt(const CGambleTemplate& t, int32_t n) {
    return n >= 0 && n < 5 ? t.m_nShorts5[n] : int16_t{0};
}
int32_t GambleRecordView::ItemPrize(const CGambleTemplate& t) {
    return t.m_nValues6[0];
}
int32_t GambleRecordView::DienPrize(const CGambleTemplate& t) {
    return t.m_nValues6[2];
}
int32_t GambleRecordView::ExpPrize(const CGambleTemplate& t) {
    return t.m_nValues6[4];
}
int32_t GambleRecordView::CouponItemID(const CGambleTemplate& t) {
    return t.m_nValues6[5];
}
int16_t GambleRecordView::GetListEntry(int16_t npcID, int32_t index) {
    const CShortList* list = GetGameData().m_Gambles.FindList(npcID);
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return 0;
    return (*list)[static_cast<size_t>(index)];
}

CGambleInterface::CGambleInterface(GUI_MainGame& main) : m_Main(main), m_World(main) {
    m_pOffer = std::make_unique<CItemBox>(m_World, main.Item());
    m_pRequired = std::make_unique<CItemBox>(m_World, main.Item());
    for (auto* grids : {&m_Materials, &m_Views})
        for (auto& grid : *grids) grid = std::make_unique<CItemBox>(m_World, main.Item());
}

CGambleInterface::~CGambleInterface() = default;

CCarryBox* CGambleInterface::Bag() {
    return m_Main.WindowOf<CCarryBox>();
}

GUIItem& CGambleInterface::Cursor() {
    return m_Main.Item();
}

void CGambleInterface::Create() {
    m_BackFrame.SetTexID("gamble1.shd");
    m_BackFrame.SetTexRect(0, 0, kWidth, kHeight);
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Frame.SetTexID("gamble2.shd");
    m_Frame.SetTexRect(0, 0, kWidth, kHeight);
    m_CostBar.SetTexID("gamble2.shd");
    m_CostBar.SetTexRect(267, 136, 157, 17);
    m_Portrait.SetTexID("npc1000.shd");
    m_Title.SetTextID(651);
    m_Title.SetColor(255, 255, 255);
    m_Name.SetText("NPC");
    m_Name.SetColor(255, 255, 255);
    m_PageLabel.SetColor(255, 255, 255);
    m_CostLabel.SetColor(255, 255, 255);
    SetSpeech(LoadTextStringCopy(kTextHandOverGb), kWhiteGb);
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 18, 0, 36, 42, 18);
    for (CLogInButton* b : {&m_Claim, &m_Retry}) {
        b->SetTexID("public_message.shd");
        b->SetButtonRect(0, 1120, 308, 1120, 616, 1120, 308, 80);
    }
    m_Claim.m_Label.SetTextID(367);
    m_Retry.m_Label.SetTextID(480);
    for (CLogInButton* b : {&m_PrevRecipe, &m_PrevPage}) {
        b->SetTexID("gamble1.shd");
        b->SetButtonRect(0, 497, 0, 497, 18, 497, 8, 13);
    }
    for (CLogInButton* b : {&m_NextRecipe, &m_NextPage}) {
        b->SetTexID("gamble1.shd");
        b->SetButtonRect(9, 497, 9, 497, 27, 497, 8, 13);
    }
    for (CLogInButton& b : m_Choices) {
        b.SetTexID("gamble2.shd");
        b.SetButtonRect4(254, 99, 254, 22, 254, 44, 254, 0, 211, 22);
    }
    for (CLogInButton* b :
         {&m_Close, &m_Claim, &m_Retry, &m_PrevRecipe, &m_NextRecipe, &m_PrevPage, &m_NextPage})
        b->SetOwnerID(WINDOW_GAMBLE);
    for (CLogInButton& b : m_Choices) b.SetOwnerID(WINDOW_GAMBLE);
    const GUIState& state = GetGUIHost().State();
    m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(221) - kWidth;
    m_nY = 64;
    const float cell = static_cast<float>(kCellGb);
    m_pOffer->Create(kCellGb, 1, 1, cell, cell, m_nX + 114, m_nY + 157, 0, kBoxID);
    m_pRequired->Create(kCellGb, 1, 1, cell, cell, m_nX + 114, m_nY + 157, 0, kBoxID);
    for (int32_t page = 0; page < kPages; ++page) {
        const int16_t base = static_cast<int16_t>(page * 12);
        Material(page).Create(kCellGb, 4, 3, cell, cell, m_nX + 66, m_nY + 211, base, kBoxID);
        View(page).Create(kCellGb, 4, 3, cell, cell, m_nX + 66, m_nY + 211, base, kBoxID);
    }
    LayoutParts();
}

bool CGambleInterface::Layout(bool reset) {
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

void CGambleInterface::LayoutParts() {
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    PlaceAt(m_BackFrame, x, y, kWidth, kHeight);
    PlaceAt(m_Frame, x, y, kWidth, kHeight);
    PlaceAt(m_CostBar, x + 43, y + 318, 157, 17);
    PlaceAt(m_Close, x + 212, y + 2, 42, 18);
    PlaceAt(m_Claim, x + 22, y + 467, 77, 20);
    PlaceAt(m_Claim.m_Label, x + 22, y + 467, 77, 20);
    PlaceAt(m_Retry, x + 156, y + 467, 77, 20);
    PlaceAt(m_Retry.m_Label, x + 156, y + 467, 77, 20);
    PlaceAt(m_PrevRecipe, x + 32, y + 159, 19, 27);
    PlaceAt(m_NextRecipe, x + 208, y + 159, 19, 27);
    PlaceAt(m_PrevPage, x + 28, y + 429, 12, 14);
    PlaceAt(m_NextPage, x + 219, y + 429, 12, 14);
    for (int32_t k = 0; k < kChoices; ++k) {
        CLogInButton& b = m_Choices[static_cast<size_t>(k)];
        PlaceAt(b, x + 22, y + 360 + 25 * k, 211, 22);
        PlaceAt(b.m_Label, x + 22, y + 360 + 25 * k, 211, 22);
    }
    PlaceAt(m_Title, x, y, kWidth, 20);
    PlaceAt(m_Name, x, y + 38, kWidth, 17);
    PlaceAt(m_Portrait, x + 19, y + 66, 69, 72);
    PlaceAt(m_Speech, x + 94, y + 65, 136, 72);
    PlaceAt(m_PageLabel, x + 162, y + 189, 40, 14);
    PlaceAt(m_CostLabel, x + 61, y + 318, 139, 16);
    m_pOffer->SetPos(x + 114, y + 157);
    m_pRequired->SetPos(x + 114, y + 157);
    for (int32_t page = 0; page < kPages; ++page) {
        Material(page).SetPos(x + 66, y + 211);
        View(page).SetPos(x + 66, y + 211);
    }
    m_Move.SetMoveRect(kWidth, kHeight, 212, 22);
}

bool CGambleInterface::IsOnOfferArea(int32_t x, int32_t y) const {
    return x >= m_nX + 114 && x < m_nX + 143 && y >= m_nY + 157 && y < m_nY + 186;
}

bool CGambleInterface::IsOnMaterialArea(int32_t x, int32_t y) const {
    return x >= m_nX + 66 && x < m_nX + 194 && y >= m_nY + 211 && y < m_nY + 306;
}

bool CGambleInterface::HitTest(int32_t x, int32_t y) {
    return m_bShow && m_Frame.HitTest(x, y);
}

void CGambleInterface::SetSpeech(const std::string& text, std::array<uint8_t, 3> color) {
    m_strSpeech = text;
    m_SpeechColor = color;
    m_Speech.SetText(text);
    m_Speech.SetColor(color[0], color[1], color[2]);
}

// Opening and closing.

void CGambleInterface::SetActiveNpcID(int16_t npcID) {
    m_nNpcID = npcID;
    m_pNpc = GetGameData().m_NPCProp.GetNpcTemplate(npcID);
    if (!m_pNpc) {
        Close(false);
        return;
    }
    m_Name.SetText(m_pNpc->m_strName);
    m_Portrait.SetTexID(PortraitGb(m_pNpc));
}

void CGambleInterface::Show() {
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    m_Main.MenuProc().PushMenu(WINDOW_GAMBLE);
    m_bShow = 1;
    m_Main.OpenWindow(WINDOW_INVENTORY);
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    RefreshView();
}

bool CGambleInterface::Close(bool) {
    if (Cursor().IsHolding()) return false;
    if (!m_bShow) return true;
    ReturnOfferedItems();
    ClearGrids();
    m_nRecipeIndex = 0;
    m_nChosen = -1;
    m_bCost = 0;
    SetSpeech(LoadTextStringCopy(kTextHandOverGb), kWhiteGb);
    m_Main.MenuProc().RemoveMenu(WINDOW_GAMBLE);
    m_bShow = 0;
    if (CGameWindow* inventory = m_Main.Window(WINDOW_INVENTORY)) inventory->Close(false);
    // The lent items carry the box id, not the window id.
    if (CCarryBox* bag = Bag()) bag->ReleaseItemsOfBox(kBoxID);
    GetGUIHost().SetMouseMessage(CMessage::kNone);
    return true;
}

// The view.

const CGambleTemplate* CGambleInterface::CurrentRecord() const {
    const CShortList* list = GetGameData().m_Gambles.FindList(m_nNpcID);
    if (!list || list->empty()) return nullptr;
    const int16_t entry = GambleRecordView::GetListEntry(m_nNpcID, m_nRecipeIndex);
    if (entry < 0) return nullptr;
    return GetGameData().m_Gambles.FindRecord(entry);
}

void CGambleInterface::RefreshView() {
    m_pRequired->ClearAll();
    for (int32_t page = 0; page < kPages; ++page) View(page).ClearAll();
    m_nViewPages = 0;
    m_nShownChoices = 0;
    const CGambleTemplate* record = CurrentRecord();
    if (!record || !GUIItem::IsItemID(GambleRecordView::OfferItemID(*record))) return;
    m_pRequired->PushItem(0, GambleRecordView::OfferItemID(*record), nullptr, nullptr, -1, 0);
    for (int32_t n = 0; n < 5; ++n) {
        const int32_t id = GambleRecordView::MaterialID(*record, n);
        if (!GUIItem::IsItemID(id)) continue;
        if (!SetViewList(id, GambleRecordView::MaterialCnt(*record, n))) {
            m_Main.ErrorBox().Show(kTextNotYetGb, 1);
            return;
        }
    }
    m_strPage = platform::FormatText("%d / %d", m_nPage + 1, m_nViewPages);
    m_strCost = platform::FormatText("%d", GambleRecordView::Cost(*record));
    m_PageLabel.SetText(m_strPage);
    m_CostLabel.SetText(m_strCost);
    m_bCost = GambleRecordView::Cost(*record) > 0 ? 1 : 0;
    BuildChoices(*record);
    UpdateOfferState(true);
}

bool CGambleInterface::SetViewList(int32_t id, int32_t count) {
    if (!m_World.FindItemTemplate(id)) return false;
    for (int32_t n = 0; n < count; ++n) AddViewItem(id);
    return true;
}

void CGambleInterface::AddViewItem(int32_t id) {
    for (int32_t page = 0; page < kPages; ++page) {
        CItemBox& view = View(page);
        const int32_t cell = view.FindEmptySpace(id);
        if (cell < 0) continue;
        view.PushItem(static_cast<int16_t>(cell), id, nullptr, nullptr, -1, 0);
        m_nViewPages = std::max(m_nViewPages, page + 1);
        return;
    }
}

void CGambleInterface::BuildChoices(const CGambleTemplate& record) {
    m_nShownChoices = 0;
    const int32_t prizes[kChoices] = {GambleRecordView::ItemPrize(record),
                                      GambleRecordView::DienPrize(record), GambleRecordView::ExpPrize(record),
                                      GambleRecordView::CouponItemID(record)};
    for (int32_t kind = 0; kind < kChoices; ++kind) {
        if (prizes[kind] == 0) continue;
        std::string label = LoadTextStringCopy(kChoiceTextsGb[kind]);
        if (kind + 1 == GAMBLE_COUPON) {
            const CItemTemplate* coupon = m_World.FindItemTemplate(prizes[kind]);
            if (!coupon) continue;
            label = platform::FormatText(label, std::string(coupon->m_strName));
        }
        const auto k = static_cast<size_t>(m_nShownChoices++);
        m_ChoiceKinds[k] = static_cast<int16_t>(kind + 1);
        m_ChoiceLabels[k] = label;
        m_Choices[k].m_Label.SetText(label);
    }
}

std::vector<int16_t> CGambleInterface::ShownChoices() const {
    return {m_ChoiceKinds.begin(), m_ChoiceKinds.begin() + m_nShownChoices};
}

bool CGambleInterface::IsOfferComplete(bool showWrongItem) {
    const CGambleTemplate* record = CurrentRecord();
    if (!record || m_pOffer->GetItemCount() != 1) return false;
    if (m_pOffer->GetCellID(0) != GambleRecordView::OfferItemID(*record)) {
        if (showWrongItem) m_Main.ErrorBox().Show(kTextWrongItemGb, 1);
        return false;
    }
    int32_t placed = 0;
    for (int32_t page = 0; page < kPages; ++page) {
        CItemBox& material = Material(page);
        CItemBox& view = View(page);
        for (int32_t n = 0; n < material.GetCellCount(); ++n)
            if (material.GetCellID(n) != view.GetCellID(n)) return false;
        placed += material.GetItemCount();
    }
    if (placed == 0) return false;
    if (!HasGoldGb(OwnPrivGb(), GambleRecordView::Cost(*record))) {
        m_Main.ErrorBox().Show(kTextShortGb, 1);
        return false;
    }
    return true;
}

// Placing and lifting.

bool CGambleInterface::OfferInventoryItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    SetSpeech(LoadTextStringCopy(kTextHandOverGb), kWhiteGb);
    const int32_t id = cursor.GetHoldID();
    const int32_t cell = m_pOffer->GetDropIndex(x, y, id);
    TItem* item = cursor.GetHoldItem();
    if (cell < 0 || !m_pOffer->PushItem(static_cast<int16_t>(cell), id, item, nullptr, -1, 0)) return false;
    if (CCarryBox* bag = Bag()) bag->PushItemLocked(item, kBoxID);
    m_nPage = 0;
    cursor.PlayItemSound(id);
    // The refresh picks the recipe and names a wrong sack; the recheck after it stays quiet.
    RefreshView();
    cursor.ResetItem();
    UpdateOfferState(false);
    return true;
}

bool CGambleInterface::PutInventoryItem(int32_t x, int32_t y) {
    GUIItem& cursor = Cursor();
    if (!cursor.IsHoldFrom(GUIItem::kFromCarryBox)) return false;
    SetSpeech(LoadTextStringCopy(kTextHandOverGb), kWhiteGb);
    CItemBox& page = Material(m_nPage);
    const int32_t id = cursor.GetHoldID();
    const int32_t cell = x < 0 || y < 0 ? page.FindEmptySpace(id) : page.GetDropIndex(x, y, id);
    TItem* item = cursor.GetHoldItem();
    if (cell < 0 || !page.PushItem(static_cast<int16_t>(cell), id, item, nullptr, -1, 0)) return false;
    if (CCarryBox* bag = Bag()) bag->PushItemLocked(item, kBoxID);
    cursor.PlayItemSound(id);
    cursor.ResetItem();
    UpdateOfferState(true);
    return true;
}

bool CGambleInterface::PlaceOwnItem(CItemBox& grid, int32_t cell) {
    GUIItem& cursor = Cursor();
    const int32_t id = cursor.GetHoldID();
    if (cell < 0) return false;
    if (&grid == m_pOffer.get()) m_nPage = 0;
    if (grid.IsEmptySpace(cell, id)) {
        if (!grid.PushItem(static_cast<int16_t>(cell), id, cursor.GetHoldItem(), nullptr, -1, 0))
            return false;
        grid.UnSelect();
        cursor.ResetItem();
        cursor.PlayItemSound(id);
        UpdateOfferState(true);
        return true;
    }
    const int32_t other = grid.GetOverlapItemIndex(cell, id);
    if (other < 0 || !grid.CanChangeItem(cell, other, id)) return false;
    const bool exchanged = grid.ExchangeItem(kBoxID, cell, other);
    // The item now held was lifted from this grid and goes back here when the drag is cancelled.
    if (exchanged) cursor.SetSlot(&grid == m_pOffer.get() ? kOfferGrid : kMaterialGrid);
    cursor.PlayItemSound(id);
    UpdateOfferState(true);
    return exchanged;
}

void CGambleInterface::OnDropHeldItem(int32_t x, int32_t y) {
    const bool onOffer = IsOnOfferArea(x, y);
    switch (Cursor().GetHoldSource()) {
        case GUIItem::kFromEquipment:
            m_Main.ErrorBox().Show(kTextEquipableGb, 1);
            return;
        case GUIItem::kFromCarryBox:
            if (onOffer) {
                OfferInventoryItem(x, y);
            } else {
                PutInventoryItem(x, y);
            }
            return;
        case kBoxID: {
            CItemBox& grid = onOffer ? *m_pOffer : Material(m_nPage);
            PlaceOwnItem(grid, grid.GetIndexFromPos(x, y));
            return;
        }
        default:
            GetSessionHost().PlayEffectSound("error.wav");
            return;
    }
}

void CGambleInterface::ReturnHeldItem(int32_t id, TItem* item, TSkill*) {
    if (!m_bShow || !item) return;
    GUIItem& cursor = Cursor();
    CItemBox& grid = cursor.GetSlot() == kOfferGrid ? *m_pOffer : Material(m_nPage);
    int32_t cell = grid.FindEmptySpace(id);
    CItemBox* into = &grid;
    if (cell < 0 && &grid != m_pOffer.get()) {
        // The material page in view may be full; the other one takes it.
        for (int32_t page = 0; page < kPages && cell < 0; ++page) {
            into = &Material(page);
            cell = into->FindEmptySpace(id);
        }
    }
    if (cell >= 0 && into->PushItem(static_cast<int16_t>(cell), id, item, nullptr, -1, 0)) {
        UpdateOfferState(false);
        return;
    }
    // No room in the window: the item goes back to its own bag cell.
    if (CCarryBox* bag = Bag()) {
        bag->RemoveItem(item);
        bag->InsertItemChecked(item);
    }
    UpdateOfferState(false);
}

// Buttons.

void CGambleInterface::SetPage(int32_t page) {
    if (page < 0 || page >= std::max(1, m_nViewPages) || page >= kPages) return;
    m_nPage = page;
    m_strPage = platform::FormatText("%d / %d", m_nPage + 1, m_nViewPages);
    m_PageLabel.SetText(m_strPage);
}

void CGambleInterface::MoveRecipe(int32_t step) {
    const CShortList* list = GetGameData().m_Gambles.FindList(m_nNpcID);
    if (!list || list->empty()) return;
    m_nPage = 0;
    const int32_t next = m_nRecipeIndex + step;
    if (next < 0 || static_cast<size_t>(next) >= list->size()) return;
    if ((*list)[static_cast<size_t>(next)] < 0) {
        m_nRecipeIndex = 0;
        return;
    }
    m_nRecipeIndex = next;
    RefreshView();
}

int32_t CGambleInterface::LButtonUp(int32_t x, int32_t y) {
    if (!Cursor().IsHolding()) {
        if (m_bComplete && m_nChosen >= 0 && m_Claim.CheckClick(x, y)) {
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
    if (m_PrevRecipe.CheckClick(x, y)) {
        MoveRecipe(-1);
        return 1;
    }
    if (m_NextRecipe.CheckClick(x, y)) {
        MoveRecipe(+1);
        return 1;
    }
    if (m_PrevPage.CheckClick(x, y)) {
        SetPage(m_nPage - 1);
        return 1;
    }
    if (m_NextPage.CheckClick(x, y)) {
        SetPage(m_nPage + 1);
        return 1;
    }
    if (m_bComplete) {
        for (int32_t k = 0; k < m_nShownChoices; ++k) {
            if (!m_Choices[static_cast<size_t>(k)].CheckClick(x, y)) continue;
            m_nChosen = k;
            return 1;
        }
    }
    const bool onOffer = IsOnOfferArea(x, y);
    if (!onOffer && !IsOnMaterialArea(x, y)) return 0;
    if (Cursor().IsHolding()) {
        OnDropHeldItem(x, y);
        return 0;
    }
    CItemBox& grid = onOffer ? *m_pOffer : Material(m_nPage);
    if (grid.SelectItemAt(x, y)) grid.PickUpItem(kBoxID, onOffer ? kOfferGrid : kMaterialGrid, false);
    UpdateOfferState(false);
    return 0;
}

// Returning, clearing and the claim.

void CGambleInterface::ReturnOfferedItems() {
    CCarryBox* bag = Bag();
    if (!bag) return;
    std::vector<CItemBox*> grids{m_pOffer.get()};
    for (int32_t page = 0; page < kPages; ++page) grids.push_back(&Material(page));
    for (CItemBox* grid : grids) {
        for (int32_t n = 0; n < grid->GetCellCount(); ++n) {
            TItem* item = grid->GetItem(n);
            if (!item || !grid->HasItem(n) || grid->GetAnchorIndex(n) != n) continue;
            bag->RemoveItem(item);
            bag->InsertItemChecked(item);
            grid->PopItem(n);
        }
    }
}

void CGambleInterface::ClearGrids() {
    for (CItemBox* grid : {m_pOffer.get(), m_pRequired.get()}) {
        grid->UnSelect();
        grid->ClearAll();
    }
    for (int32_t page = 0; page < kPages; ++page) {
        for (CItemBox* grid : {&Material(page), &View(page)}) {
            grid->UnSelect();
            grid->ClearAll();
        }
    }
    m_nPage = 0;
    m_nViewPages = 0;
    m_strCost.clear();
    m_CostLabel.SetText(m_strCost);
    m_nShownChoices = 0;
    m_bComplete = 0;
    if (CCarryBox* bag = Bag()) bag->CountPotions();
}

void CGambleInterface::ResetWindow() {
    ReturnOfferedItems();
    ClearGrids();
    RefreshView();
    m_nChosen = -1;
}

void CGambleInterface::RemoveOfferedItems() {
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

void CGambleInterface::Announce(const std::string& text) {
    if (CSingleObject<CSessionHost>::IsInstalled()) GetSessionHost().AddChatLine(7, text, kPrizeColorGb, "");
    SetSpeech(LoadTextStringCopy(kTextWellDoneGb), kGreenGb);
    m_Main.ErrorBox().ShowText(text, 1);
}

void CGambleInterface::RequestGamble() {
    const CShortList* list = GetGameData().m_Gambles.FindList(m_nNpcID);
    const CGambleTemplate* record = CurrentRecord();
    TPrivData* own = OwnPrivGb();
    if (!list || list->empty() || !record || !HasGoldGb(own, GambleRecordView::Cost(*record)) ||
        !GUIItem::IsItemID(GambleRecordView::OfferItemID(*record)) || m_pOffer->GetItemCount() == 0)
        return;
    TItem* sack = m_pOffer->GetItem(0);
    if (!sack) return;
    m_Sent.clear();
    m_Sent.push_back(sack);
    std::vector<int16_t> materials;
    materials.reserve(50);
    for (int32_t page = 0; page < kPages; ++page) {
        CItemBox& grid = Material(page);
        for (int32_t n = 0; n < grid.GetCellCount(); ++n) {
            TItem* item = grid.GetItem(n);
            if (!item || !grid.HasItem(n) || grid.GetAnchorIndex(n) != n) continue;
            materials.push_back(item->GetTempUUID());
            m_Sent.push_back(item);
        }
    }
    const uint64_t oldGold = own->GetGold();
    const uint64_t oldExp = own->GetExp();
    const int16_t kind =
        m_nChosen >= 0 && m_nChosen < m_nShownChoices ? m_ChoiceKinds[static_cast<size_t>(m_nChosen)] : 0;
    std::vector<TItem> prizes;
    int32_t unread = 0;
    uint64_t exp = oldExp;
    TItem coupon;
    uint64_t gold = oldGold;
    uint32_t status = 3;
    const GS_RESULT sent = GetGameClient().CS_Gamble_Item(record->m_nID, sack->GetTempUUID(), materials, kind,
                                                          prizes, unread, exp, coupon, gold, status);
    if (sent != GS_SUCCESS || status != 0) {
        // A refused or unanswered claim changes nothing: the items go back as on closing. Without a reply
        // the connection is gone and its own notice follows: a busy NPC would invite a retry that cannot
        // reach the server.
        m_Sent.clear();
        if (sent == GS_SUCCESS) m_Main.ErrorBox().Show(kTextBusyGb, 1);
        Close(false);
        return;
    }
    RemoveOfferedItems();
    CGameClient& client = GetGameClient();
    CCarryBox* bag = Bag();
    switch (kind) {
        case GAMBLE_ITEM:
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
                    Announce(platform::FormatText(LoadTextStringCopy(kTextItemPrizeGb),
                                                  std::string(t->m_strName)));
                } else {
                    m_Main.ErrorBox().Show(kTextDroppedGb, 1);
                    SetSpeech(LoadTextStringCopy(kTextBagFullGb), kGreenGb);
                }
            }
            break;
        case GAMBLE_DIEN: {
            own->SetGold(gold);
            // The whole 64-bit gain: the low halves alone turn a gain across 2^32 into a loss.
            if (gold > oldGold) {
                // The text asks for a 32-bit number; the gain is printed whole as an unsigned 64-bit one.
                std::string text = LoadTextStringCopy(kTextDienPrizeGb);
                if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, "%I64u");
                Announce(platform::FormatText(text, gold - oldGold));
            }
            break;
        }
        case GAMBLE_EXP:
            own->SetExp(exp);
            if (exp != oldExp)
                Announce(platform::FormatText(LoadTextStringCopy(kTextExpPrizeGb), exp - oldExp));
            break;
        case GAMBLE_COUPON:
            if (const CItemTemplate* t = m_World.FindItemTemplate(coupon.GetItemID())) {
                auto* copy = new TItem(coupon);
                if (client.AddItemEntity(copy)) {
                    if (bag) bag->AddItemAt(copy->GetItemID(), copy, -1, -1);
                } else {
                    delete copy;
                }
                Announce(
                    platform::FormatText(LoadTextStringCopy(kTextCouponPrizeGb), std::string(t->m_strName)));
            }
            break;
        default:
            break;
    }
    m_nChosen = -1;
    RefreshView();
}

// Drawing.

void CGambleInterface::OnDraw() {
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
    if (m_bComplete && m_nChosen >= 0) {
        m_Claim.Update(mx, my);
        m_Claim.m_Label.DrawText(1);
    }
    m_Retry.Update(mx, my);
    m_Retry.m_Label.DrawText(1);
    m_Close.Update(mx, my);
    for (int32_t k = 0; k < m_nShownChoices; ++k) {
        CLogInButton& b = m_Choices[static_cast<size_t>(k)];
        if (!m_bComplete) {
            b.OnDraw(3);
            b.m_Label.SetColor(155, 155, 155);
        } else {
            if (k == m_nChosen) {
                b.OnDraw(4);
            } else {
                b.Update(mx, my);
            }
            b.m_Label.SetColor(255, 255, 255);
        }
        b.m_Label.DrawText(1);
    }
    m_Title.DrawText(1);
    m_Name.DrawText(1);
    m_Portrait.Draw();
    m_Speech.DrawText(0);
    if (m_nViewPages > 1) m_PageLabel.DrawText(1);
    if (m_bCost) {
        m_CostBar.Draw();
        m_CostLabel.DrawText(2);
    }
    CItemBox& material = Material(m_nPage);
    CItemBox& view = View(m_nPage);
    GUIItem& cursor = Cursor();
    if (cursor.IsHolding()) {
        material.DrawCellBack(*m_pDrawer);
        if (IsOnOfferArea(mx, my)) {
            m_pOffer->DrawDropArea(*m_pDrawer, mx, my);
        } else if (IsOnMaterialArea(mx, my)) {
            material.DrawDropArea(*m_pDrawer, mx, my);
        }
    }
    for (CItemBox* ghost : {m_pRequired.get(), &view})
        for (int32_t n = 0; n < ghost->GetCellCount(); ++n)
            if (ghost->HasId(n) && ghost->GetAnchorIndex(n) == n) ghost->DrawItem(*m_pDrawer, n, true);
    m_pOffer->DrawItemList(*m_pDrawer, false);
    material.DrawItemList(*m_pDrawer, false);
    if (cursor.IsHolding()) return;
    auto report = [&](CItemBox& grid, int32_t n, bool withItem) {
        const CItemCell* cell = grid.Cell(n);
        if (!cell || cell->m_nID <= 0) return false;
        cursor.SetReportID(cell->m_nID, WINDOW_GAMBLE, withItem ? cell->m_pItem : nullptr, nullptr);
        return true;
    };
    if (IsOnOfferArea(mx, my)) {
        if (!report(*m_pOffer, 0, false)) report(*m_pRequired, 0, false);
    } else if (IsOnMaterialArea(mx, my)) {
        if (!report(material, material.GetItemIndexAt(mx, my), true))
            report(view, view.GetItemIndexAt(mx, my), false);
    }
}
