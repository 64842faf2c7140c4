#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/static_text.h"
#include "client/gui/window_base.h"
#include "client/gui/window_record.h"
#include "client/windows/option/option_easy.h"
#include "client/windows/option/option_etc.h"
#include "client/windows/option/option_high.h"
#include "client/windows/option/option_host.h"

/// The in-game options window (id 1): a title strip, four tabs, one of four pages, close and Apply. The
/// pages edit a copy of the live settings; Apply takes the edits over and writes config.ini, Close drops
/// them. It also owns the display switch the graphics page's resolution panel asks for.
class CGUI_Option : public CGameWindowBase {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_OPTION, .passes = gui_passes::All};
    enum Page : int32_t { kEasy = 0, kHigh = 1, kCommunity = 2, kEtc = 3 };
    static constexpr int32_t kBaseWidth = 308;
    static constexpr int32_t kBaseHeight = 323;

    explicit CGUI_Option(COptionHost& host) : m_pHost(&host) {}
    ~CGUI_Option() override = default;
    CGUI_Option(const CGUI_Option&) = delete;
    CGUI_Option& operator=(const CGUI_Option&) = delete;

    void SetHost(COptionHost& host) { m_pHost = &host; }
    COptionHost& Host() { return *m_pHost; }

    // The window contract.
    void Create() override;
    void UpdateLayout(bool reset) override { Layout(reset); }
    void Open() override { Show(); }
    bool Close(bool) override {
        Close();
        return true;
    }
    void OnDraw() override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override { OnClick(x, y); }

    void Show();
    void Close();
    /// The edited copy becomes a copy of the live settings.
    void SaveSettings();
    void SelectTab(int32_t page);
    /// 1 when the click was taken.
    int32_t OnClick(int32_t x, int32_t y);
    /// Takes the edits over into the live settings, writes config.ini and closes.
    void Apply();
    bool Layout(bool recentre);

    /// The panel's Apply asks for the switch; the engine frame takes the request at its end.
    void RequestDisplaySwitch() { m_bDisplaySwitch = 1; }
    bool TakeDisplaySwitchRequest();
    /// Switches the window mode and the chosen screen mode. False when a full-screen switch failed: the
    /// previous mode then stands and nothing is saved.
    bool ChangeDisplayMode();
    /// The end of the engine frame: when a switch was asked for, runs it and lets the host set GL up again.
    void RunPendingDisplaySwitch();

    /// The copy the pages edit.
    COptionSettings& Edited() { return m_Edited; }
    /// The live settings with the three unsaved values beside them.
    COptionSettings LiveBlock();
    bool IsLiveBlendOn() { return m_pHost->LiveSettings().m_bInterfaceBlend != 0; }
    int32_t CurrentPage() const { return m_nPage; }
    /// The text the window shows after a display switch failed; empty otherwise.

    uint8_t m_bDisplaySwitch = 0;
    CGUIWindow m_TitleOverlay;
    CGUIWindow m_TitleStrip;
    CLogInButton m_Close;
    CLogInButton m_Apply;
    std::array<CLogInButton, 4> m_Tab;
    CImageButton m_TabStrip;
    CStaticText m_Title;
    /// A display switch that failed says so here until the next switch or the next opening.
    COption_Easy m_Easy{*this};
    COption_High m_High{*this};
    COption_Community m_Community{*this};
    COption_Etc m_Etc{*this};

private:
    void PlaceParts(int32_t titleTop);
    void StoreLiveBlock(const COptionSettings& block);
    void ClearPendingLeftClick();
    bool SwitchFullScreen(int32_t width, int32_t height);

    COptionHost* m_pHost;
    COptionSettings m_Edited;
    /// The block as SaveSettings loaded it: Apply takes over only what the pages changed since.
    /// The two unsaved values of the live record the window keeps itself (the PvP flag is the host's).
    uint8_t m_bLiveResolutionPanel = 0;
    uint8_t m_bLiveRebuildInfoBox = 0;
    int32_t m_nPage = kEasy;
};
