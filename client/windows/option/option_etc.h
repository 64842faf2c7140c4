#pragma once

#include <array>
#include <cstdint>

#include "client/gui/button.h"
#include "client/windows/option/option_host.h"
#include "client/windows/option/option_page.h"

class CGUI_Option;

/// Page 3 of the options window: six On/Off switches on a copy of its own, which the window's Apply takes
/// over only while this page is shown. The rich-presence switch also acts at once.
class COption_Etc {
public:
    static constexpr int kRows = 6;

    explicit COption_Etc(CGUI_Option& owner) : m_Owner(owner) {}
    virtual ~COption_Etc() = default;
    COption_Etc(const COption_Etc&) = delete;
    COption_Etc& operator=(const COption_Etc&) = delete;

    void Create(int32_t x, int32_t y);
    void Layout(int32_t x, int32_t y);
    void OnDraw();
    bool OnClick(int32_t x, int32_t y);
    /// The page settings become a copy of the window's edited copy.
    void LoadSettings();
    /// The row's setting in the page settings.
    uint8_t& Setting(int row);

    option_ui::CPageFrame m_Frame;
    /// On and Off of each row: 2 x row and 2 x row + 1.
    std::array<CLogInButton, 2 * kRows> m_Switch;
    std::array<CLogInButton, kRows> m_RowLabel;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    COptionSettings m_Settings;

private:
    CGUI_Option& m_Owner;
};

/// Page 2 of the options window: five community settings shown, none changeable, and a Default button
/// that only shows its pressed look.
class COption_Community {
public:
    explicit COption_Community(CGUI_Option& owner) : m_Owner(owner) {}
    virtual ~COption_Community() = default;
    COption_Community(const COption_Community&) = delete;
    COption_Community& operator=(const COption_Community&) = delete;

    void Create(int32_t x, int32_t y);
    void Layout(int32_t x, int32_t y);
    void OnDraw();
    bool OnClick(int32_t x, int32_t y);

    option_ui::CPageFrame m_Frame;
    std::array<CLogInButton, 5> m_RowLabel;
    CLogInButton m_Default;
    int32_t m_nX = 0;
    int32_t m_nY = 0;

private:
    CGUI_Option& m_Owner;
};
