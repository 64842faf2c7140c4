#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/gui/button.h"
#include "client/windows/option/option_page.h"

class CGUI_Option;

/// Page 1 of the options window: the graphics grid, which edits the window's copy, and the resolution
/// panel, which writes the live settings at once and asks for the display switch.
class COption_High {
public:
    explicit COption_High(CGUI_Option& owner) : m_Owner(owner) {}
    virtual ~COption_High() = default;
    COption_High(const COption_High&) = delete;
    COption_High& operator=(const COption_High&) = delete;

    void Create(int32_t x, int32_t y);
    void Layout(int32_t x, int32_t y);
    void OnDraw();
    bool OnClick(int32_t x, int32_t y);
    void CreateResolutionList();
    void LayoutResolutionList();
    void DrawResolutionList();
    bool IsPanelOpen();

    /// One screen mode of the panel and its place in the display-mode list.
    struct Entry {
        CLogInButton button;
        int32_t index = 0;
    };

    option_ui::CPageFrame m_Frame;
    CLogInButton m_CurrentMode;
    CLogInButton m_Change;
    /// Hi, Mid, Low, Off.
    std::array<CLogInButton, 4> m_Shadow;
    /// On, Off.
    std::array<CLogInButton, 2> m_Blend;
    std::array<CLogInButton, 2> m_Stencil;
    /// Hi, Mid, Low.
    std::array<CLogInButton, 3> m_AttackEffect;
    std::array<CLogInButton, 2> m_NaturalEffect;
    std::array<CLogInButton, 3> m_Light;
    std::array<CLogInButton, 7> m_RowLabel;
    CLogInButton m_PanelApply;
    CLogInButton m_PanelCancel;
    CLogInButton m_FullScreen;
    CLogInButton m_Windowed;
    CLogInButton m_PanelMode;
    CLogInButton m_CurrentLabel;
    CLogInButton m_AvailableLabel;
    int32_t m_nSelected = -1;
    std::vector<std::unique_ptr<Entry>> m_Entries;
    int32_t m_nX = 0;
    int32_t m_nY = 0;

private:
    CGUI_Option& m_Owner;
};
