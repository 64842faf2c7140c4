/*
 * Runs the graphics page, which shows either a grid of seven rows or, in the same area, a
 * resolution panel. Create binds looks and texts and ends in Layout, which stores the window
 * origin that the panel's placement reads later. OnClick and OnDraw both branch on the panel flag
 * in the owner's edited copy, so a click is tested against the controls on show. Grid clicks
 * change only that copy, while picking a size or window style in the panel writes to the live
 * settings through the host.
 */
#include "client/windows/option/option_high.h"

#include <utility>

#include "client/windows/option/gui_option.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// Base pixels: row 0 starts at 65 and row 6 at 65 + 28 x 6 = 233, which leaves 3 pixels between
// rows 25 high.
constexpr int32_t kRowTop = 65;
constexpr int32_t kRowStep = 28;
// Indexed by row, so the order must follow the row numbers in Layout: mode, shadow, blend,
// stencil, attack effect, natural effect, light.
constexpr int32_t kRowTexts[] = {602, 605, 610, 614, 615, 616, 617};

std::string SizeText(int32_t w, int32_t h) {
    return platform::FormatText("%dx%d", w, h);
}

// The wide looks: the mode buttons, Change, On/Off and the panel's buttons.
void BindWide(CLogInButton& b, const std::string& label) {
    option_ui::BindButton(b, 672, 1292, 672, 1392, 672, 1492, 240, 100, label);
}

void BindShadow(CLogInButton& b, const std::string& label) {
    option_ui::BindButton(b, 912, 1292, 912, 1392, 912, 1492, 116, 100, label);
}

void BindLevel(CLogInButton& b, const std::string& label) {
    option_ui::BindButton(b, 1028, 1292, 1028, 1392, 1028, 1492, 156, 100, label);
}

void BindLabel(CLogInButton& b, const std::string& label) {
    option_ui::BindPiece(b, 0, 1592, 660, 100, label);
}

int32_t RowY(int32_t row) {
    return kRowTop + kRowStep * row;
}

// The first button of a row whose value matches is hit: the setting takes that value.
template <typename T, size_t N>
bool ClickRow(std::array<CLogInButton, N>& buttons, const std::array<T, N>& values, T& setting, int32_t x,
              int32_t y) {
    for (size_t i = 0; i < N; ++i) {
        if (buttons[i].HitTest(x, y)) {
            // The button's position picks the value: a hit on m_Shadow[2] stores kShadowValues[2],
            // which is 3.
            setting = values[i];
            return true;
        }
    }
    // A miss leaves the setting as it was, and the false sends OnClick on to the next row.
    return false;
}

// A setting outside the listed values, such as a shadow value of 0, leaves the whole row unchosen.
template <typename T, size_t N>
void DrawRow(std::array<CLogInButton, N>& buttons, const std::array<T, N>& values, T setting) {
    for (size_t i = 0; i < N; ++i) option_ui::DrawChoice(buttons[i], setting == values[i]);
}

constexpr std::array<int16_t, 4> kShadowValues{1, 2, 3, 4};
constexpr std::array<int16_t, 3> kLevelValues{1, 2, 3};
// On comes first to match the button order: index 0 stores 1, index 1 stores 0.
constexpr std::array<uint8_t, 2> kOnOffValues{1, 0};

// On/Off rows show On pressed for any value other than 0.
uint8_t OnOff(uint8_t v) {
    // DrawRow compares for equality, so a stored 5 has to become 1 or neither button would look
    // pressed.
    return v ? 1 : 0;
}

}  // namespace

// The flag sits in the window's edited copy, not in the page, so whatever refills that copy also
// decides whether the panel shows.
bool COption_High::IsPanelOpen() {
    return m_Owner.Edited().m_bResolutionPanel != 0;
}

void COption_High::Create(int32_t x, int32_t y) {
    m_Frame.Create();
    BindWide(m_CurrentMode, "");
    BindWide(m_Change, "Change");
    // Texts 606 to 609 follow the button order; 609 serves again as the Off text of the two-button
    // rows, and the level rows stop at 608.
    for (size_t i = 0; i < m_Shadow.size(); ++i)
        BindShadow(m_Shadow[i], LoadTextStringCopy(606 + static_cast<int32_t>(i)));
    for (auto* row : {&m_Blend, &m_Stencil, &m_NaturalEffect}) {
        BindWide((*row)[0], LoadTextStringCopy(611));
        BindWide((*row)[1], LoadTextStringCopy(609));
    }
    for (auto* row : {&m_AttackEffect, &m_Light})
        for (size_t i = 0; i < row->size(); ++i)
            BindLevel((*row)[i], LoadTextStringCopy(606 + static_cast<int32_t>(i)));
    for (size_t i = 0; i < m_RowLabel.size(); ++i) BindLabel(m_RowLabel[i], LoadTextStringCopy(kRowTexts[i]));
    // This places the panel at the origin stored so far; the Layout call after it sets the new
    // origin and places the panel again.
    CreateResolutionList();
    Layout(x, y);
}

void COption_High::Layout(int32_t x, int32_t y) {
    // Must be stored before LayoutResolutionList runs, which takes its origin from these members.
    m_nX = x;
    m_nY = y;
    m_Frame.Layout(x, y);
    for (int32_t row = 0; row < 7; ++row)
        option_ui::Place(m_RowLabel[static_cast<size_t>(row)], x, y, 6, RowY(row), 165, 25);
    option_ui::Place(m_CurrentMode, x, y, 179, RowY(0), 60, 25);
    option_ui::Place(m_Change, x, y, 241, RowY(0), 60, 25);
    // The buttons start at 179, 210, 241 and 272, so the last one ends at 301, inside the frame's
    // base width of 308.
    for (int32_t i = 0; i < 4; ++i)
        option_ui::Place(m_Shadow[static_cast<size_t>(i)], x, y, 179 + 31 * i, RowY(1), 29, 25);
    const std::pair<std::array<CLogInButton, 2>*, int32_t> onOffRows[] = {
        {&m_Blend, 2}, {&m_Stencil, 3}, {&m_NaturalEffect, 5}};
    for (auto [row, index] : onOffRows) {
        option_ui::Place((*row)[0], x, y, 179, RowY(index), 60, 25);
        option_ui::Place((*row)[1], x, y, 241, RowY(index), 60, 25);
    }
    const std::pair<std::array<CLogInButton, 3>*, int32_t> levelRows[] = {{&m_AttackEffect, 4},
                                                                          {&m_Light, 6}};
    for (auto [row, index] : levelRows)
        for (int32_t i = 0; i < 3; ++i)
            option_ui::Place((*row)[static_cast<size_t>(i)], x, y, 179 + 41 * i, RowY(index), 39, 25);
    const CConfigSettings& live = m_Owner.Host().LiveSettings();
    m_CurrentMode.m_Label.SetText(SizeText(live.m_nWidth, live.m_nHeight));
    LayoutResolutionList();
}

void COption_High::CreateResolutionList() {
    const std::vector<platform::DisplayMode> modes = m_Owner.Host().DisplayModes();
    // Emptied first, so a repeated call replaces the entries instead of doubling them.
    m_Entries.clear();
    for (size_t i = 0; i < modes.size(); ++i) {
        auto entry = std::make_unique<Entry>();
        BindWide(entry->button, SizeText(modes[i].width, modes[i].height));
        entry->index = static_cast<int32_t>(i);
        m_Entries.push_back(std::move(entry));
    }
    BindWide(m_PanelApply, "Apply");
    BindWide(m_PanelCancel, "Cancel");
    BindWide(m_FullScreen, "Fullscreen");
    BindWide(m_Windowed, "Windowed");
    // The same corner as the pressed look in BindWide, here for all three states.
    option_ui::BindPiece(m_PanelMode, 672, 1492, 240, 100, "");
    BindLabel(m_CurrentLabel, "Current Setting");
    BindLabel(m_AvailableLabel, "Available Settings");
    LayoutResolutionList();
}

void COption_High::LayoutResolutionList() {
    const int32_t x = m_nX, y = m_nY;
    option_ui::Place(m_PanelApply, x, y, 179, 65, 60, 25);
    option_ui::Place(m_PanelCancel, x, y, 240, 65, 60, 25);
    option_ui::Place(m_CurrentLabel, x, y, 6, 93, 165, 25);
    option_ui::Place(m_PanelMode, x, y, 179, 93, 120, 25);
    option_ui::Place(m_AvailableLabel, x, y, 6, 121, 165, 25);
    option_ui::Place(m_FullScreen, x, y, 179, 121, 60, 25);
    option_ui::Place(m_Windowed, x, y, 240, 121, 60, 25);
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const int32_t n = static_cast<int32_t>(i);
        option_ui::Place(m_Entries[i]->button, x, y, 4 + 100 * (n % 3), 149 + 28 * (n / 3), 100, 25);
    }
    const CConfigSettings& live = m_Owner.Host().LiveSettings();
    m_PanelMode.m_Label.SetText(SizeText(live.m_nWidth, live.m_nHeight));
}

bool COption_High::OnClick(int32_t x, int32_t y) {
    COptionSettings& s = m_Owner.Edited();
    COptionHost& host = m_Owner.Host();
    CConfigSettings& live = host.LiveSettings();
    // While the panel is open the grid's buttons are not tested at all, since both occupy the same
    // area.
    if (s.m_bResolutionPanel) {
        if (m_PanelApply.HitTest(x, y)) {
            m_Owner.RequestDisplaySwitch();
            s.m_bResolutionPanel = 0;
        } else if (m_PanelCancel.HitTest(x, y)) {
            // -1 means no pick; it is reset in the page, the live settings and the edited copy
            // together so that none keeps the dropped choice.
            m_nSelected = -1;
            live.m_nResolutionIndex = -1;
            s.m_nResolutionIndex = -1;
            s.m_bResolutionPanel = 0;
        } else if (int32_t& active = host.FullScreenActive(); active && m_Windowed.HitTest(x, y)) {
            active = 0;
            live.m_bFullScreen = 0;
            s.m_bFullScreen = 0;
        } else if (!active && m_FullScreen.HitTest(x, y)) {
            active = 1;
            live.m_bFullScreen = 1;
            s.m_bFullScreen = 1;
        } else {
            for (size_t i = 0; i < m_Entries.size(); ++i) {
                if (!m_Entries[i]->button.HitTest(x, y)) continue;
                live.m_nResolutionIndex = m_Entries[i]->index;
                // The highlight needs the position in m_Entries, while the live settings take the
                // entry's display-mode index.
                m_nSelected = static_cast<int32_t>(i);
                break;
            }
        }
        return false;
    }
    // The size box only displays, but a click on it still counts as taken.
    if (m_CurrentMode.HitTest(x, y)) return true;
    if (m_Change.HitTest(x, y)) {
        s.m_bResolutionPanel = 1;
        return true;
    }
    // The chain stops at the first row that reports a hit, so one click changes at most one
    // setting.
    return ClickRow(m_Shadow, kShadowValues, s.m_nShadow, x, y) ||
           ClickRow(m_Blend, kOnOffValues, s.m_bInterfaceBlend, x, y) ||
           ClickRow(m_Stencil, kOnOffValues, s.m_bStencil, x, y) ||
           ClickRow(m_AttackEffect, kLevelValues, s.m_nAvatarAttackEffect, x, y) ||
           ClickRow(m_NaturalEffect, kOnOffValues, s.m_bNatualEffect, x, y) ||
           ClickRow(m_Light, kLevelValues, s.m_nLight, x, y);
}

void COption_High::OnDraw() {
    m_Frame.Draw(m_Owner.IsLiveBlendOn());
    // The panel replaces the grid, and the frame drawn before serves as background for both.
    if (IsPanelOpen()) {
        DrawResolutionList();
        return;
    }
    for (CLogInButton& label : m_RowLabel) option_ui::DrawPiece(label);
    option_ui::DrawPiece(m_CurrentMode);
    option_ui::DrawChoice(m_Change, false);
    const COptionSettings& s = m_Owner.Edited();
    DrawRow(m_Shadow, kShadowValues, s.m_nShadow);
    DrawRow(m_Blend, kOnOffValues, OnOff(s.m_bInterfaceBlend));
    DrawRow(m_Stencil, kOnOffValues, OnOff(s.m_bStencil));
    DrawRow(m_AttackEffect, kLevelValues, s.m_nAvatarAttackEffect);
    DrawRow(m_NaturalEffect, kOnOffValues, OnOff(s.m_bNatualEffect));
    DrawRow(m_Light, kLevelValues, s.m_nLight);
}

void COption_High::DrawResolutionList() {
    // With m_nSelected at -1 no position matches, so no size looks chosen.
    for (size_t i = 0; i < m_Entries.size(); ++i)
        option_ui::DrawChoice(m_Entries[i]->button, static_cast<int32_t>(i) == m_nSelected);
    option_ui::DrawPiece(m_CurrentLabel);
    option_ui::DrawPiece(m_AvailableLabel);
    option_ui::DrawChoice(m_PanelApply, false);
    option_ui::DrawChoice(m_PanelCancel, false);
    // One of the two mode buttons always looks pressed, and it is the one OnClick ignores.
    const bool full = m_Owner.Host().FullScreenActive() != 0;
    option_ui::DrawChoice(m_FullScreen, full);
    option_ui::DrawChoice(m_Windowed, !full);
    option_ui::DrawPiece(m_PanelMode);
}
