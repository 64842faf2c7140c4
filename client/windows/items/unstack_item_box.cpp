/*
 * Runs the count entry for splitting a stack on top of the shared number entry box. SetStack
 * stores the stack, and a click on the action button or Enter leads to OnOK, which checks the
 * typed count and sends the request. Close then puts the stored id and count back to -1, the mark
 * for no stack.
 */
#include "client/windows/items/unstack_item_box.h"

#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/carry_box.h"

namespace {

constexpr NumberEntryLook kUnstackLook{.width = CUnstackItemBox::kWidth,
                                       .height = CUnstackItemBox::kHeight,
                                       .frameTexture = "distribute_points02.shd",
                                       .backTexture = "distribute_points01.shd",
                                       .textureWidth = 704,
                                       .editLeft = 50,
                                       .digits = 2,
                                       .startText = "1",
                                       .actions = 1};

}  // namespace

CUnstackItemBox::CUnstackItemBox(GUI_MainGame& main) : CNumberEntryBox(kUnstackLook), m_Main(main) {}

void CUnstackItemBox::CreateAt(int32_t x, int32_t y) {
    m_Title.SetText("Unstack Item");
    m_ActionLabels[0].SetText("Confirm");
    BuildAt(x, y);
}

void CUnstackItemBox::SetStack(int16_t tempUUID, int16_t count) {
    m_nTempUUID = tempUUID;
    m_nCount = count;
}

// The argument is ignored: the box never refuses to close, and what was typed is not kept.
bool CUnstackItemBox::Close(bool) {
    m_nTempUUID = -1;
    m_nCount = -1;
    HideEntry();
    return true;
}

void CUnstackItemBox::FocusCountInput() {
    // The chat line gives up the text-input line the count is typed into.
    FocusEntry(&m_Main.ChatActions());
}

void CUnstackItemBox::OnDraw() {
    if (!IsShow()) return;
    UpdateLayout(0, 0);
    DrawEntry();
}

bool CUnstackItemBox::Click(int32_t x, int32_t y) {
    switch (HitPart(x, y)) {
        case kClosePart:
            Close(false);
            return true;
        case kFirstAction:
            OnOK();
            return true;
        case kEditPart:
            FocusCountInput();
            return true;
        case kSecondAction:
        case kNoPart:
            break;
    }
    return false;
}

// The passed line is not used, because OnOK reads the count from the box itself.
bool CUnstackItemBox::TakeLine(const std::string&) {
    OnOK();
    return true;
}

void CUnstackItemBox::OnOK() {
    const auto n = static_cast<uint16_t>(CountBox().GetInt());
    // At least one piece must stay behind: of a stack of 5, counts 1 to 4 are sent and 5 is
    // refused. A stack count of -1 refuses every number.
    if (n == 0)
        m_Main.ErrorBox().ShowText("You must unstack at least one item.", 1);
    else if (m_nCount < 0 || n >= static_cast<uint16_t>(m_nCount))
        m_Main.ErrorBox().ShowText("You cannot unstack more items than are in the stack.", 1);
    else
        RequestUnstack(static_cast<int16_t>(n));
    // Refusals close the box too. This must follow RequestUnstack, which still reads the TempUUID
    // that Close clears.
    Close(false);
}

void CUnstackItemBox::RequestUnstack(int16_t count) {
    int16_t uuid = m_nTempUUID;
    GetGameClient().CS_Request_Item_Unstack(uuid, count);
}
