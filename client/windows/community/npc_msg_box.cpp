/*
 * Shows a message or question in a frame, with an NPC's picture to the left of the text. SetNpc
 * binds the picture, SetMessage the text and buttons; until SetMessage shows the box, clicks and
 * drawing do nothing. FitText picks one of two layouts and leaves the choice in m_bOneLine, which
 * drawing and hit testing both pass on so that they agree on the box's shape.
 */
#include "client/windows/community/npc_msg_box.h"

#include <string_view>

#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/world/game_data.h"
#include "client/world/npc_prop.h"

namespace {

constexpr int32_t kAreaWidthNm = 143;
constexpr int32_t kAreaLeftNm = 94;

}  // namespace

std::string NpcPictureOf(const CNpcTemplate& npc) {
    std::string picture = CNpcMsgBox::kDefaultPicture;
    // A later match overwrites an earlier one, so m_strText4 wins over m_strText3 and m_strText1.
    // The size test keeps the substr offset from wrapping below zero, and a bare ".shd" of 4
    // characters is no picture.
    for (std::string_view text : {npc.m_strText1, npc.m_strText3, npc.m_strText4})
        if (text.size() > 4 && text.substr(text.size() - 4) == ".shd") picture = std::string(text);
    return picture;
}

const CNpcTemplate* FindNpcTemplate(int16_t npcID) {
    return GetGameData().m_NPCProp.GetNpcTemplate(npcID);
}

void CNpcMsgBox::Create() {
    ResetLayout();
    ClearTimer();
}

void CNpcMsgBox::ResetLayout() {
    m_Frame.Create(-1);
    // Only the first layout binds the default picture; one that SetNpc has bound survives each
    // later reset.
    if (!m_bPictureBound) {
        m_bPictureBound = true;
        m_Picture.SetTexID(kDefaultPicture);
    }
    PlacePicture();
    FitText();
}

void CNpcMsgBox::PlacePicture() {
    PlaceAt(m_Picture, m_Frame.m_nLeft + ScaleX(19), m_Frame.m_nTop + ScaleY(20), ScaleX(69), ScaleY(72));
}

bool CNpcMsgBox::SetNpc(int16_t npcID) {
    const CNpcTemplate* npc = FindNpcTemplate(npcID);
    if (!npc) return false;
    m_nNpcID = npcID;
    m_pTemplate = npc;
    m_bPictureBound = true;
    m_Picture.SetTexID(NpcPictureOf(*npc));
    PlacePicture();
    return true;
}

void CNpcMsgBox::SetMessage(const std::string& text, int32_t type) {
    Ask(type);
    // The height returns to its base first, because a long previous text may have made the frame
    // taller.
    m_Frame.m_nHeight = ScaleY(139.0f);
    m_bOneLine = false;
    m_strText = text;
    m_Text.SetText(text);
    FitText();
    m_bShow = true;
}

void CNpcMsgBox::FitText() {
    if (m_strText.empty()) return;
    const bool buttons = HasButtons();
    const int32_t textWidth = ScaleX(static_cast<float>(kAreaWidthNm));
    CGUIHost& gui = GetGUIHost();
    if (!buttons && gui.TextWidth(m_strText) < m_Frame.m_nWidth) {
        m_bOneLine = true;
        PlaceAt(m_Text, m_Frame.m_nBgLeft + 23, m_Frame.m_nBgTop + 23, m_Frame.m_nBgWidth - 23,
                gui.LineHeight());
        return;
    }
    m_bOneLine = false;
    // The lines, with one to spare, stand between the top edge and the buttons; a long speech makes the
    // frame taller rather than running over the buttons.
    const int32_t lines = CMsgBox::WrappedLineCount(m_strText, textWidth) + 1;
    m_Frame.PlaceText(m_Text, m_Frame.m_nLeft + ScaleX(static_cast<float>(kAreaLeftNm)), textWidth,
                      lines * gui.LineHeight(), m_nMode);
}

int16_t CNpcMsgBox::OnLButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return kNoAnswer;
    const int16_t answer = ClickAnswer(m_Frame, x, y);
    if (answer != kNoAnswer) Close();
    return answer;
}

void CNpcMsgBox::Close() {
    m_bShow = false;
    Forget();
}

void CNpcMsgBox::OnDraw() {
    if (!m_bShow) return;
    DrawBox(m_Frame, m_bOneLine, m_Text);
    m_Picture.Draw();
}

bool CNpcMsgBox::HitTest(int32_t x, int32_t y) const {
    return m_bShow && HitsBox(m_Frame, m_bOneLine, x, y);
}
