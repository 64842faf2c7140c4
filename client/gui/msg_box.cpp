/*
 * Lays out and draws a message box made of a three-piece frame, a separate background strip and up
 * to two labelled buttons. Create must run first, as it sets the position, textures and sizes the
 * rest builds on. PlaceText then fits the body to the text and places frame, buttons and label
 * together. The draw methods use the rectangles left by the last layout, and a mode number decides
 * which buttons are placed.
 */
#include "client/gui/msg_box.h"

#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "platform/string_table.h"

namespace {

void SetPiece(CGUIWindow& piece, int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx, int32_t ty,
              int32_t tw, int32_t th, float alpha) {
    piece.SetTexID(CMsgBox::kTexture);
    piece.SetUVRect(tx, ty, tw, th);
    piece.SetPos(x, y);
    piece.SetSize(w, h);
    piece.EnableAlpha();
    piece.SetAlpha(alpha);
}

}  // namespace

void CMsgBox::PlaceBackground() {
    const GUIState& s = GetGUIHost().State();
    // Taken from the screen's centre and not from the frame, so moving the box leaves the strip
    // where it is.
    m_nBgLeft = s.width / 2 - FloorScaleX(160);
    m_nBgTop = s.height / 2 - FloorScaleY(31);
    m_nBgWidth = ScaleX(287);
    m_nBgHeight = ScaleY(62);
    SetPiece(m_Background, m_nBgLeft, m_nBgTop, m_nBgWidth, m_nBgHeight, 0, 1300, 1284, 248, 0.7f);
}

void CMsgBox::Create(int32_t ownerID) {
    const GUIState& s = GetGUIHost().State();
    m_nOwnerID = ownerID;
    m_nLeft = s.width / 2 - FloorScaleX(127);
    m_nTop = s.height / 2 - FloorScaleY(69);
    m_nBodyHeight = static_cast<int16_t>(ScaleY(108));
    // Reads m_nLeft and m_nTop, which therefore have to be set before it. The buttons get their
    // rectangles only later, from SetButtonPos or PlaceText.
    SetFrameHeight(m_nBodyHeight);
    m_nWidth = ScaleX(254);
    m_nHeight = 139;
    PlaceBackground();
    for (CLogInButton& b : m_Button) {
        b.SetTexID(kTexture);
        b.SetButtonRect(0, 1120, 308, 1120, 616, 1120, 308, 80);
        b.SetOwnerID(ownerID);
    }
    m_Label[0].SetTextID(495);
    m_Label[1].SetTextID(496);
}

// The top and bottom pieces keep their height and only the middle one stretches to h. The height
// is not stored here; callers that want it to last set m_nBodyHeight themselves.
void CMsgBox::SetFrameHeight(int32_t h) {
    const int32_t w = ScaleX(254);
    const int32_t edge = ScaleY(15);
    SetPiece(m_Frame[0], m_nLeft, m_nTop, w, edge, 0, 0, 1016, 60, m_fAlpha);
    SetPiece(m_Frame[1], m_nLeft, m_nTop + edge, w, h, 0, 60, 1016, 432, m_fAlpha);
    // The bottom piece sits 15 unscaled pixels below the body, as the boxes were laid out.
    SetPiece(m_Frame[2], m_nLeft, m_nTop + h + 15, w, edge, 0, 492, 1016, 60, m_fAlpha);
    PlaceBackground();
}

// Mode 1 centres the first button, mode 2 puts both side by side and mode 3 centres the second.
// Any other mode leaves the rectangles untouched. At scale one, y = 139 puts the top 139 - 65 = 74
// pixels below the box's top.
void CMsgBox::SetButtonPos(int32_t y, int32_t mode) {
    const int32_t w = ScaleX(77), h = ScaleY(20);
    const int32_t top = m_nTop + y - FloorScaleY(65);
    auto place = [&](size_t i, int32_t dx) {
        m_Button[i].SetRect(static_cast<float>(m_nLeft + dx), static_cast<float>(top), static_cast<float>(w),
                            static_cast<float>(h));
        m_Label[i].SetRect(static_cast<float>(m_nLeft + dx), static_cast<float>(top), static_cast<float>(w),
                           static_cast<float>(h));
    };
    if (mode == 1) place(0, ScaleX(87));
    if (mode == 2) {
        place(0, ScaleX(47));
        place(1, ScaleX(131));
    }
    if (mode == 3) place(1, ScaleX(87));
}

void CMsgBox::SetPos(int32_t x, int32_t y) {
    m_nLeft = x;
    m_nTop = y;
    // Only the frame follows the new position; buttons and text move with the next SetButtonPos or
    // PlaceText.
    SetFrameHeight(m_nBodyHeight);
}

void CMsgBox::PlaceText(CStaticText& label, int32_t textLeft, int32_t textWidth, int32_t textHeight,
                        int32_t mode) {
    const bool buttons = mode >= 1 && mode <= 3;
    const int32_t edge = ScaleY(15), gap = ScaleY(5);
    const int32_t roomTop = m_nTop + edge + gap;
    // The room's bottom for a body of height b: above the buttons (placed as SetButtonPos places them for
    // b + 31) or above the bottom edge.
    const auto roomBottom = [&](int32_t b) {
        return buttons ? m_nTop + b + ScaleY(31) - FloorScaleY(65) - gap : m_nTop + edge + b - gap;
    };
    // Starts from the standard height on each call, so a short text after a long one shrinks the
    // box again.
    int32_t body = ScaleY(kBodyHeight);
    const int32_t room = roomBottom(body) - roomTop;
    // One more pixel of body gives one more pixel of room, so adding the shortfall is enough. At
    // scale one a body of 108 with buttons has 69 - 20 = 49 pixels of room; a text 60 high makes
    // the body 119.
    if (textHeight > room) body += textHeight - room;
    m_nBodyHeight = static_cast<int16_t>(body);
    SetFrameHeight(body);
    SetButtonPos(body + ScaleY(31), mode);
    // Never negative after the growth above; half of it goes over the text to centre it. A text 20
    // high in 49 pixels of room starts 14 below the room's top.
    const int32_t spare = roomBottom(body) - roomTop - textHeight;
    label.SetRect(static_cast<float>(textLeft), static_cast<float>(roomTop + spare / 2),
                  static_cast<float>(textWidth), static_cast<float>(textHeight));
}

// Counts lines by filling each with as many words as fit. If "aa bb" fits and "aa bb cc" does not,
// the result is 2. A word wider than the limit is not cut and counts as one line.
int32_t CMsgBox::WrappedLineCount(const std::string& text, int32_t width) {
    if (text.empty()) return 0;
    CGUIHost& gui = GetGUIHost();
    int32_t lines = 1;
    std::string line;
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = text.find(' ', i);
        const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        const std::string joined = line.empty() ? word : line + " " + word;
        if (!line.empty() && gui.TextWidth(joined) > width) {
            ++lines;
            line = word;
        } else {
            line = joined;
        }
        i = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

void CMsgBox::DrawFrame() {
    for (CGUIWindow& piece : m_Frame) piece.DrawAlpha();
}

void CMsgBox::DrawBackground() {
    m_Background.DrawAlpha();
}

bool CMsgBox::IsInFrame(int32_t x, int32_t y) const {
    // Taken from the bottom piece, so the tested area grows with the body.
    const int32_t bottom = m_Frame[2].m_nY + m_Frame[2].m_nH;
    return x >= m_nLeft && x < m_nLeft + m_nWidth && y >= m_nTop && y < bottom;
}

bool CMsgBox::IsInBackground(int32_t x, int32_t y) const {
    return x >= m_nBgLeft && x < m_nBgLeft + m_nBgWidth && y >= m_nBgTop && y < m_nBgTop + m_nBgHeight;
}

void CMsgBox::DrawOKButton(int32_t x, int32_t y) {
    m_Button[0].Update(x, y);
    // The first label is shared with the yes/no form, so both set its text before each draw.
    m_Label[0].SetTextID(kTextOK);
    m_Label[0].DrawText(1);
}

void CMsgBox::DrawYesNoButton(int32_t x, int32_t y) {
    m_Button[0].Update(x, y);
    m_Button[1].Update(x, y);
    m_Label[0].SetTextID(495);
    m_Label[0].DrawText(1);
    m_Label[1].DrawText(1);
}

void CMsgBox::DrawCancelButton(int32_t x, int32_t y) {
    // Uses the second button, the one that mode 3 of SetButtonPos centres.
    m_Button[1].Update(x, y);
    m_Label[1].SetTextID(kTextCancel);
    m_Label[1].DrawText(1);
}
