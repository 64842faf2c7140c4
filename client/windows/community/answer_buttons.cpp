/*
 * Styles, places, draws and hit-tests a column of labelled rows. Create gives the rows their
 * picture and owner, and Place their screen rectangles, which must be set again when the window
 * moves or the scale changes. Draw and HitAt take the number of rows in use from the caller, so
 * both need the same count for clicks to match what is seen.
 */
#include "client/windows/community/answer_buttons.h"

#include <algorithm>

#include "client/gui/gui_host.h"
#include "client/gui/place.h"

namespace {

constexpr int32_t kRowLeft = 12;
constexpr int32_t kRowWidth = 230;
constexpr int32_t kRowHeight = 21;

}  // namespace

void CAnswerButtons::Style(CLogInButton& button, const char* texture, int32_t ownerID) {
    button.SetTexID(texture);
    // The normal, over and pressed looks lie 80 pixels apart in one column of the sheet.
    button.SetButtonRect(0, 1600, 0, 1680, 0, 1760, 920, 80);
    button.SetOwnerID(ownerID);
    button.SetNormal();
}

void CAnswerButtons::PlaceRow(CLogInButton& button, int32_t x, int32_t y, int32_t top) {
    button.SetRect(static_cast<float>(x + ScaleX(kRowLeft)), static_cast<float>(y + ScaleY(top)),
                   static_cast<float>(ScaleX(kRowWidth)), static_cast<float>(ScaleY(kRowHeight)));
    // The label has a rectangle of its own and must move with the button.
    PlaceAt(button.m_Label, x + ScaleX(kRowLeft), y + ScaleY(top), ScaleX(kRowWidth), ScaleY(kRowHeight));
}

void CAnswerButtons::Create(const char* texture, int32_t ownerID) {
    for (CLogInButton& row : m_Rows) Style(row, texture, ownerID);
}

void CAnswerButtons::Place(int32_t x, int32_t y, int32_t firstTop) {
    // With firstTop 100, row 3 lies at 100 + 3 * 26 = 178. The step is 5 more than the row height,
    // so a point in the gap hits no row.
    for (int32_t i = 0; i < kCount; ++i)
        PlaceRow(m_Rows[static_cast<size_t>(i)], x, y, firstTop + i * kPitch);
}

void CAnswerButtons::Draw(size_t shown, uint8_t grey, int32_t mouseX, int32_t mouseY) {
    // A count above sixteen is cut to the rows that exist.
    for (size_t i = 0; i < std::min(shown, m_Rows.size()); ++i) {
        CLogInButton& row = m_Rows[i];
        const bool over = row.HitTest(mouseX, mouseY);
        row.OnDraw(over ? CLogInButton::kOver : CLogInButton::kNormal);
        if (over)
            row.m_Label.SetColor(255, 255, 255);
        else
            row.m_Label.SetColor(grey, grey, grey);
        row.m_Label.DrawText(1);
    }
}

int32_t CAnswerButtons::HitAt(size_t count, int32_t x, int32_t y) {
    for (size_t i = 0; i < std::min(count, m_Rows.size()); ++i)
        if (m_Rows[i].HitTest(x, y)) return static_cast<int32_t>(i);
    return -1;
}
