#pragma once

#include <array>
#include <cstdint>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"

class GUI_MainGame;

/// The column of weapon-type buttons above the main tool bar, one for each of the types 11 to 14 with a
/// weapon equipped; a button switches the avatar to its type. It also gives the tool bar's weapon slot its
/// picture and tooltip.
class CWeponPopList : public CGameWindowBase, public IWeponPopList {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_WEAPONPOPLIST, .passes = gui_passes::All, .family = WindowFamily::WeponPopList};
    static constexpr int32_t kTypes = 4;
    static constexpr int32_t kFirstType = 11;
    static constexpr int32_t kIconPixels = 128;
    static constexpr int32_t kCellPixels = 32;

    explicit CWeponPopList(GUI_MainGame& main);
    ~CWeponPopList() override;

    // CGameWindow.
    void Create() override;
    void UpdateLayout(bool) override { Create(); }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { LButtonUp(x, y); }

    // IWeponPopList.
    void SetViewList() override;

    void Show();
    /// 1 when a present button took the click.
    int32_t LButtonUp(int32_t x, int32_t y);
    void SelectWeaponType(int32_t i);
    /// The current weapon becomes the tooltip target (kind 13) while nothing is held.
    void UpdateWeaponTip() override;
    /// Lays the present buttons out as the column is drawn.
    void Layout();

    int32_t PresentCount() const { return m_nPresent; }
    bool IsPresent(int32_t i) const { return m_Present[static_cast<size_t>(i)] != 0; }
    CLogInButton& Button(int32_t i) { return m_Buttons[static_cast<size_t>(i)]; }
    /// The icon frame of a weapon type of the own class, or false without a class of 1 to 3.
    static bool IconFrame(int32_t avatarClass, int32_t type, int32_t& x, int32_t& y);

private:
    static int32_t OwnClass();
    int32_t ActiveWeaponKind();

    GUI_MainGame& m_Main;
    int32_t m_nLeft = 0;
    int32_t m_nPresent = 0;
    std::array<CLogInButton, kTypes> m_Buttons;
    std::array<uint8_t, kTypes> m_Present{};
};
