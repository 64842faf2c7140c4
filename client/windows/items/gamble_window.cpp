/*
 * Holds what the gamble windows share: reading a recipe out of its packed record, finding the
 * current recipe, checking sack and cost, sending the claim and giving out prizes. The NPC id and
 * m_nRecipeIndex together select the record through CurrentRecord. SendClaim gathers the offered
 * items, notes the old exp and gold and asks the server. It then removes the items on success or
 * tries to close the window on a refusal. Only after a true result may the caller hand out what
 * the Reply holds.
 */
#include "client/windows/items/gamble_window.h"

#include "client/base/chat_type.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/session/item_windows.h"
#include "client/session/session_host.h"
#include "client/windows/community/npc_msg_box.h"
#include "client/windows/gui_main_game.h"
#include "client/world/game_data.h"
#include "client/world/game_rule_data.h"
#include "client/world/item_entity.h"
#include "client/world/item_prop.h"
#include "client/world/npc_prop.h"
#include "netlib/priv_data.h"
#include "platform/string_table.h"

namespace {

// Packed red first, from the low byte up: (102, 255, 102), opaque.
constexpr Rgba kPrizeColorGw{102, 255, 102, 255};
constexpr std::array<uint8_t, 3> kWhiteGw{255, 255, 255};
constexpr std::array<uint8_t, 3> kGreenGw{0, 255, 0};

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
    // Materials start at slot 2, after the offer and the cost: n = 0 reads slot 2 and n = 4 reads
    // slot 6, the last one. Any other n gives -1.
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
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. A
    // missing list or an index past its end yields 0, not an error.
    if (!list || index < 0 || static_cast<size_t>(index) >= list->size()) return 0;
    return (*list)[static_cast<size_t>(index)];
}

CGambleWindow::CGambleWindow(GUI_MainGame& main, int32_t windowID)
    : CNpcItemWindow(main, windowID, kBoxID), m_pOffer(std::make_unique<CItemBox>(m_World, main.Item())) {}

CGambleWindow::~CGambleWindow() = default;

bool CGambleWindow::Close(bool) {
    // A held item may have been lifted from this window, so closing is refused until the cursor is
    // empty. A window that is already hidden counts as closed.
    if (Cursor().IsHolding()) return false;
    if (!m_bShow) return true;
    CloseWindow();
    return true;
}

const CGambleTemplate* CGambleWindow::CurrentRecord() const {
    const CShortList* list = GetGameData().m_Gambles.FindList(m_nNpcID);
    // An empty list is answered here because GetListEntry would return 0 for it, and 0 passes the
    // sign test below.
    if (!list || list->empty()) return nullptr;
    const int16_t entry = GambleRecordView::GetListEntry(m_nNpcID, m_nRecipeIndex);
    if (entry < 0) return nullptr;
    return GetGameData().m_Gambles.FindRecord(entry);
}

void CGambleWindow::CreateParts(const char* backTexture, const char* frameTexture, int32_t width,
                                int32_t height) {
    m_BackFrame.SetTexID(backTexture);
    m_BackFrame.SetTexRect(0, 0, width, height);
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Frame.SetTexID(frameTexture);
    m_Frame.SetTexRect(0, 0, width, height);
    m_Portrait.SetTexID(CNpcMsgBox::kDefaultPicture);
    m_Portrait.SetUV(0.0f, 1.0f, 0.5390625f, 0.4375f);
    m_Title.SetColor(255, 255, 255);
    m_Name.SetText("NPC");
    m_Name.SetColor(255, 255, 255);
    CreateButtons(m_Claim, 367);
}

void CGambleWindow::PlaceParts(int32_t width, int32_t height, int32_t closeX) {
    const int32_t x = m_nX;
    const int32_t y = m_nY;
    PlaceAt(m_BackFrame, x, y, width, height);
    PlaceAt(m_Frame, x, y, width, height);
    // The button is 42 wide and ends flush with the window's right edge: 211 + 42 = 253 for the
    // gift window and 212 + 42 = 254 for the lottery.
    PlaceAt(m_Close, x + closeX, y + 2, 42, 18);
    PlaceAt(m_Claim, x + 22, y + 467, 77, 20);
    PlaceAt(m_Claim.m_Label, x + 22, y + 467, 77, 20);
    PlaceAt(m_Retry, x + 156, y + 467, 77, 20);
    PlaceAt(m_Retry.m_Label, x + 156, y + 467, 77, 20);
    PlaceAt(m_Title, x, y, width, 20);
    PlaceAt(m_Name, x, y + 38, width, 17);
    PlaceAt(m_Portrait, x + 19, y + 66, 69, 72);
    m_Speech.SetRect(x + 94, y + 65, 136, 72);
    // The box grows with the lines its text needs at its width.
    m_Speech.SetText(m_Speech.GetText());
    SetDragArea(width, height, closeX, 22);
}

void CGambleWindow::DrawNpcLines() {
    m_Title.DrawText(1);
    m_Name.DrawText(1);
    m_Portrait.Draw();
    m_Speech.Draw();
}

void CGambleWindow::SetSpeech(const std::string& text, std::array<uint8_t, 3> color) {
    // The text and colour are also kept as members, so they can be read back without asking the
    // control.
    m_strSpeech = text;
    m_SpeechColor = color;
    m_Speech.SetText(text);
    m_Speech.SetColor(color[0], color[1], color[2], 255);
}

void CGambleWindow::ShowNpc(const CNpcTemplate& npc) {
    m_Name.SetText(npc.m_strName);
    m_Portrait.SetTexID(NpcPictureOf(npc));
}

void CGambleWindow::ForgetOnClose() {
    m_nRecipeIndex = 0;
    SetSpeech(LoadTextStringCopy(kTextHandOverSack), kWhiteGw);
}

bool CGambleWindow::SackMatches(const CGambleTemplate& record, bool showWrongItem) {
    // An empty box fails quietly, and only a sack with the wrong id can lead to a message.
    if (m_pOffer->GetItemCount() != 1) return false;
    if (m_pOffer->GetCellID(0) != GambleRecordView::OfferItemID(record)) {
        if (showWrongItem) m_Main.ErrorBox().Show(kTextNotRightItem, 1);
        return false;
    }
    return true;
}

bool CGambleWindow::CoversCost(const CGambleTemplate& record) {
    if (HasGold(OwnPriv(), GambleRecordView::Cost(record))) return true;
    // There is no quiet mode here, unlike in SackMatches. Callers therefore test the cost after
    // everything else.
    m_Main.ErrorBox().Show(kTextShortOfDien, 1);
    return false;
}

bool CGambleWindow::SendClaim(int16_t kind, Reply& reply) {
    const CGambleTemplate* record = CurrentRecord();
    TPrivData* own = OwnPriv();
    // These tests end the claim before m_Sent is touched or the server is asked, and they show no
    // message.
    if (!record || !HasGold(own, GambleRecordView::Cost(*record)) ||
        !GUIItem::IsItemID(GambleRecordView::OfferItemID(*record)) || m_pOffer->GetItemCount() == 0)
        return false;
    TItem* sack = m_pOffer->GetItem(0);
    if (!sack) return false;
    m_Sent.clear();
    // The sack goes in first and CollectMaterials may append to the list. The gift window sends
    // its sack without materials.
    m_Sent.push_back(sack);
    std::vector<int16_t> materials;
    materials.reserve(50);
    CollectMaterials(materials);
    reply.oldExp = own->GetExp();
    reply.oldGold = own->GetGold();
    // The new values start out equal to the old ones, so a reply that leaves one untouched shows
    // no gain.
    reply.exp = reply.oldExp;
    reply.gold = reply.oldGold;
    int32_t unread = 0;
    // Starting from a value other than 0 means that a call which never writes the status counts as
    // refused.
    uint32_t status = 3;
    const GS_RESULT sent =
        GetGameClient().CS_Gamble_Item(record->m_nID, sack->GetTempUUID(), materials, kind, reply.prizes,
                                       unread, reply.exp, reply.coupon, reply.gold, status);
    if (sent != GS_SUCCESS || status != 0) {
        // A refused or unanswered claim changes nothing: the items go back as on closing. Without a reply
        // the connection is gone and its own notice follows: a busy NPC would invite a retry that cannot
        // reach the server. A claim that could not be made at all leaves the connection up: the NPC is busy.
        m_Sent.clear();
        if (sent == GS_SUCCESS || GetGameClient().IsConnected()) m_Main.ErrorBox().Show(kTextQuiteBusy, 1);
        Close(false);
        return false;
    }
    // The consumed items leave before the caller adds prizes, so the bag cells they held can be
    // found free.
    RemoveOfferedItems();
    return true;
}

void CGambleWindow::HandOutItems(const std::vector<TItem>& prizes,
                                 const std::function<std::string(std::string)>& text) {
    ICarryBox& bag = Bag();
    for (const TItem& prize : prizes) {
        const CItemTemplate* t = m_World.FindItemTemplate(prize.GetItemID());
        if (!t) continue;
        // Space is looked up anew for each prize, because the one before may have taken the last
        // cell. With one free cell and two one-cell prizes, the first is added and the second is
        // reported as dropped.
        if (prize.GetItemIndex() != -1 && bag.FindFreeSpace(prize.GetItemID()) != -1) {
            AddPrizeItem(prize);
            Announce(text(std::string(t->m_strName)));
        } else {
            m_Main.ErrorBox().Show(kTextGiftDropped, 1);
            SetSpeech(LoadTextStringCopy(kTextBagFullGiftOnGround), kGreenGw);
        }
    }
}

void CGambleWindow::AddPrizeItem(const TItem& prize) {
    // The bag is given the record returned by AddOwnItem and not the prize itself, which lives in
    // the caller's Reply and ends with it. A null result adds nothing.
    if (TItem* record = GetGameClient().AddOwnItem(prize, "CS_Gamble_Item"))
        Bag().AddItem(record->GetItemID(), record, -1, -1);
}

void CGambleWindow::Announce(const std::string& text) {
    GetSessionHost().AddChatLine(ChatType::kSystem, text, kPrizeColorGw, "");
    // The speech is replaced with each call, so after several prizes the NPC's line reflects the
    // last one, while the chat receives a line for each.
    SetSpeech(LoadTextStringCopy(kTextWellDone), kGreenGw);
    m_Main.ErrorBox().ShowText(text, 1);
}
