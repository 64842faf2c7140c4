/*
 * Holds two pages that share a row layout and the same button helpers. The Etc page shows on/off
 * pairs and edits m_Settings, a copy it takes from the window's m_Edited; LoadSettings must run
 * before the page is used, and the window's Apply copies m_Settings back when this page is
 * showing. The community page shows labels and one button.
 */
#include "client/windows/option/option_etc.h"

#include "client/gui/gui_host.h"
#include "client/windows/option/gui_option.h"
#include "platform/string_table.h"

namespace {

// Row tops are 65 + 28 * row in base units, so row 5 starts at 205.
constexpr int32_t kSwitchRowTop = 65;
constexpr int32_t kSwitchRowStep = 28;

// The order must match the cases in Setting and the two row constants below.
constexpr const char* kEtcRowTexts[] = {"Show time in chat",
                                        "Accept keys when inactive",
                                        "Have Day/Night effect",
                                        "Auto accept cost of Shout / Big Shout",
                                        "Display HP/MP bar above avatar",
                                        "Discord Activity"};
// Indexed by label position, so it needs an entry for each community label.
constexpr int32_t kCommunityRowTexts[] = {764, 765, 766, 767, 768};

constexpr int kTimestampRow = 0;
constexpr int kDiscordRow = 5;

void BindSwitch(CLogInButton& b, const std::string& label) {
    option_ui::BindButton(b, 672, 1292, 672, 1392, 672, 1492, 240, 100, label);
}

void BindRowLabel(CLogInButton& b, const std::string& label) {
    option_ui::BindPiece(b, 0, 1592, 660, 100, label);
}

}  // namespace

// Gives a reference so that OnClick can write and OnDraw can read through one mapping. Every row
// from 5 up falls to the Discord setting, so a new row needs its own case.
uint8_t& COption_Etc::Setting(int row) {
    switch (row) {
        case 0:
            return m_Settings.m_bCITimestamp;
        case 1:
            return m_Settings.m_bAccKeys;
        case 2:
            return m_Settings.m_bDayNight;
        case 3:
            return m_Settings.m_bShoutCtrl;
        case 4:
            return m_Settings.m_bHPMPBar;
        default:
            return m_Settings.m_bDiscordActivity;
    }
}

void COption_Etc::Create(int32_t x, int32_t y) {
    m_Frame.Create();
    for (int row = 0; row < kRows; ++row) {
        // Each row owns two neighbouring buttons, on at 2 * row and off right after it: row 3 has
        // 6 and 7.
        BindSwitch(m_Switch[static_cast<size_t>(2 * row)], LoadTextStringCopy(611));
        BindSwitch(m_Switch[static_cast<size_t>(2 * row + 1)], LoadTextStringCopy(609));
        BindRowLabel(m_RowLabel[static_cast<size_t>(row)], kEtcRowTexts[row]);
        m_RowLabel[static_cast<size_t>(row)].m_Label.SetColor(255, 255, 255);
    }
    Layout(x, y);
}

void COption_Etc::Layout(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Frame.Layout(x, y);
    for (int row = 0; row < kRows; ++row) {
        const int32_t top = kSwitchRowTop + kSwitchRowStep * row;
        option_ui::Place(m_RowLabel[static_cast<size_t>(row)], x, y, 6, top, 170, 25);
        // The on button spans 179 to 239 and the off button 241 to 301, which leaves a gap of 2.
        option_ui::Place(m_Switch[static_cast<size_t>(2 * row)], x, y, 179, top, 60, 25);
        option_ui::Place(m_Switch[static_cast<size_t>(2 * row + 1)], x, y, 241, top, 60, 25);
    }
}

// Takes the whole block, not just this page's rows, because Apply later overwrites all of m_Edited
// with it.
void COption_Etc::LoadSettings() {
    m_Settings = m_Owner.Edited();
}

bool COption_Etc::OnClick(int32_t x, int32_t y) {
    for (int row = 0; row < kRows; ++row) {
        for (int on = 1; on >= 0; --on) {
            // Turns the value into the button index: in row 3, on = 1 tests button 6 and on = 0
            // tests button 7.
            if (!m_Switch[static_cast<size_t>(2 * row + (1 - on))].HitTest(x, y)) continue;
            Setting(row) = static_cast<uint8_t>(on);
            // A press on an already chosen time-stamp button still re-wraps the message list.
            if (row == kTimestampRow) m_Settings.m_bRebuildInfoBox = 1;
            // This row reaches the host at the click itself; the other rows wait in m_Settings for
            // Apply.
            if (row == kDiscordRow) m_Owner.Host().SetDiscordEnabled(on != 0);
            return true;
        }
    }
    return false;
}

void COption_Etc::OnDraw() {
    m_Frame.Draw(m_Owner.IsLiveBlendOn());
    for (CLogInButton& label : m_RowLabel) option_ui::DrawPiece(label);
    for (int row = 0; row < kRows; ++row) {
        // Both buttons are drawn from one value, so exactly one of them shows as chosen; any
        // nonzero value counts as on.
        const bool on = Setting(row) != 0;
        option_ui::DrawChoice(m_Switch[static_cast<size_t>(2 * row)], on);
        option_ui::DrawChoice(m_Switch[static_cast<size_t>(2 * row + 1)], !on);
    }
}

void COption_Community::Create(int32_t x, int32_t y) {
    m_Frame.Create();
    for (size_t i = 0; i < m_RowLabel.size(); ++i) {
        BindRowLabel(m_RowLabel[i], LoadTextStringCopy(kCommunityRowTexts[i]));
        m_RowLabel[i].m_Label.SetColor(100, 100, 100);
    }
    BindSwitch(m_Default, LoadTextStringCopy(769));
    Layout(x, y);
}

void COption_Community::Layout(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Frame.Layout(x, y);
    for (size_t i = 0; i < m_RowLabel.size(); ++i)
        option_ui::Place(m_RowLabel[i], x, y, 6, kSwitchRowTop + kSwitchRowStep * static_cast<int32_t>(i),
                         170, 25);
    // Stands in line with the window's Apply button, which starts at 235: 171 + 60 = 231 leaves 4
    // between them.
    option_ui::Place(m_Default, x, y, 171, 279, 60, 25);
}

bool COption_Community::OnClick(int32_t x, int32_t y) {
    if (!m_Default.HitTest(x, y)) return false;
    m_Default.SetClick();
    return true;
}

void COption_Community::OnDraw() {
    m_Frame.Draw(m_Owner.IsLiveBlendOn());
    for (CLogInButton& label : m_RowLabel) option_ui::DrawPiece(label);
    // Drawn as not chosen at all times, since no setting stands behind it.
    option_ui::DrawChoice(m_Default, false);
}
