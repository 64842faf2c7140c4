/*
 * Runs the options window around one edited copy of the settings. Show fills m_Edited from the
 * live block, the pages change that copy (the Etc page through a second copy of its own), and
 * Apply compares it with the live block, triggers the side effects, stores it, writes the config
 * and ends in Close. OnDraw begins with a layout pass so the parts follow a drag. A display switch
 * runs apart from this: a request flag is set, and RunPendingDisplaySwitch later takes it and
 * changes the mode.
 */
#include "client/windows/option/gui_option.h"

#include "client/fx/sound_admin.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_window_id.h"
#include "client/gui/mouse_message.h"
#include "platform/string_table.h"

namespace {

constexpr const char* kCloseTexture = "close.shd";

// Halves rounded toward minus infinity, also for a window wider than the screen.
int32_t FloorHalf(int32_t v) {
    // For -5 this gives -((5 + 1) / 2) = -3, where -5 / 2 would give -2; for -4 it gives -(5 / 2)
    // = -2.
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

}  // namespace

COptionSettings CGUI_Option::LiveBlock() {
    COptionSettings block;
    // The cast limits the assignment to the base part, so the three values kept elsewhere are
    // filled in one by one. The result is a snapshot: changing it leaves the live settings alone.
    static_cast<CConfigSettings&>(block) = m_pHost->LiveSettings();
    block.m_bResolutionPanel = m_bLiveResolutionPanel;
    block.m_bPvP = m_pHost->GetPvPFlag() ? 1 : 0;
    block.m_bRebuildInfoBox = m_bLiveRebuildInfoBox;
    return block;
}

// Assigning to the live settings drops the fields that only COptionSettings has, so two of them go
// into members here. The PvP flag is not stored: Apply hands it to the host through ChangePPK.
void CGUI_Option::StoreLiveBlock(const COptionSettings& block) {
    m_pHost->LiveSettings() = block;
    m_bLiveResolutionPanel = block.m_bResolutionPanel;
    m_bLiveRebuildInfoBox = block.m_bRebuildInfoBox;
}

// Copies from the live block into m_Edited, not the other way, so edits not yet applied are lost.
// It writes no file.
void CGUI_Option::SaveSettings() {
    m_Edited = LiveBlock();
}

void CGUI_Option::Create() {
    m_bDisplaySwitch = 0;
    const GUIState& s = GetGUIHost().State();
    // Centres the unscaled size: on a 1024 x 768 screen x is (1024 - 308) / 2 = 358 and y is (768
    // - 323) / 2 = 222. Layout(true) centres the scaled size instead.
    m_nX = (s.width - kBaseWidth) / 2;
    m_nY = (s.height - kBaseHeight) / 2;

    m_TitleStrip.SetTexID(option_ui::kPageTexture);
    // Source rects are four times the base size: 308 x 22 becomes 1232 x 88, and the 60 x 25 Apply
    // button reads 240 x 100.
    m_TitleStrip.SetUVRect(0, 0, 1232, 88);
    m_TitleStrip.EnableAlpha();
    m_TitleStrip.SetAlpha(option_ui::kFrameAlpha);
    m_TitleOverlay.SetTexID(option_ui::kOverlayTexture);
    m_TitleOverlay.SetUVRect(0, 0, 1232, 88);
    m_Title.SetText(LoadTextStringCopy(633));

    m_Close.SetTexID(kCloseTexture);
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    option_ui::BindButton(m_Apply, 672, 1292, 672, 1392, 672, 1492, 240, 100, LoadTextStringCopy(566));
    // The tabs serve as hit areas; OnDraw paints the whole row from m_TabStrip.
    for (CLogInButton& tab : m_Tab) option_ui::BindPiece(tab, 0, 0, 308, 72, "");
    m_TabStrip.SetTexID(option_ui::kPageTexture);
    // One picture of the whole row per page, at 1692, 1760, 1828 and 1896. The index is the Page
    // value that OnDraw passes to DrawImage, so both orders must match.
    for (int32_t i = 0; i < 4; ++i) m_TabStrip.SetImageRect(i, 0, 1692 + 68 * i, 1232, 68);
    // Their over and pressed looks show only while the routing finds this window under the mouse.
    m_Close.SetOwnerID(WINDOW_OPTION);
    m_Apply.SetOwnerID(WINDOW_OPTION);
    for (CLogInButton& tab : m_Tab) tab.SetOwnerID(WINDOW_OPTION);
    PlaceParts(0);

    m_Easy.Create(m_nX, m_nY);
    m_High.Create(m_nX, m_nY);
    m_Community.Create(m_nX, m_nY);
    m_Etc.Create(m_nX, m_nY);
    SaveSettings();
}

// Works from m_nX and m_nY, so callers set those first. titleTop moves only the title text down,
// in base units.
void CGUI_Option::PlaceParts(int32_t titleTop) {
    const int32_t w = ScaleX(kBaseWidth);
    for (CGUIWindow* piece : {&m_TitleStrip, &m_TitleOverlay}) {
        piece->SetPos(m_nX, m_nY);
        piece->SetSize(w, ScaleY(22));
    }
    m_Title.SetRect(static_cast<float>(m_nX), static_cast<float>(m_nY + ScaleY(static_cast<float>(titleTop))),
                    static_cast<float>(w), static_cast<float>(ScaleY(22)));
    const int32_t closeW = ScaleX(42);
    // Placed back from the scaled right edge, so the button ends flush with the title strip
    // however the scaling rounds.
    m_Close.SetRect(static_cast<float>(m_nX + w - closeW), static_cast<float>(m_nY + ScaleY(2)),
                    static_cast<float>(closeW), static_cast<float>(ScaleY(18)));
    option_ui::Place(m_Apply, m_nX, m_nY, 235, 279, 60, 25);
    for (int32_t i = 0; i < 4; ++i)
        option_ui::Place(m_Tab[static_cast<size_t>(i)], m_nX, m_nY, 77 * i, 23, 77, 18);
    m_TabStrip.SetRect(static_cast<float>(m_nX), static_cast<float>(m_nY + ScaleY(23)), static_cast<float>(w),
                       static_cast<float>(ScaleY(17)));
    SetDragArea(w, ScaleY(340), w - FloorScaleX(42), ScaleY(22));
}

// Returns true when the parts were placed again. Without recentring that happens only if
// FollowDrag reports true. Hidden pages are moved as well, so SelectTab needs no layout.
bool CGUI_Option::Layout(bool recentre) {
    if (recentre) {
        const GUIState& s = GetGUIHost().State();
        m_nX = FloorHalf(s.width - FloorScaleX(kBaseWidth));
        m_nY = FloorHalf(s.height - FloorScaleY(kBaseHeight));
    } else if (!FollowDrag()) {
        return false;
    }
    PlaceParts(1);
    m_Easy.Layout(m_nX, m_nY);
    m_High.Layout(m_nX, m_nY);
    m_Community.Layout(m_nX, m_nY);
    m_Etc.Layout(m_nX, m_nY);
    return true;
}

// Replaces the current mouse message with a move at (-1, -1), so the click that opened or closed
// the window is not found there by a later reader.
void CGUI_Option::ClearPendingLeftClick() {
    GetMouseMessage().SetMessage(SEL_MOUSEMOVE, -1, -1, true, false);
}

void CGUI_Option::Show() {
    if (m_pHost->IsExitWindowShown()) return;
    m_pHost->SetOptionButtonPressed(true);
    GetGUIHost().PushMenu(WINDOW_OPTION);
    m_bShow = true;
    SaveSettings();
    // m_nPage outlives a close, so the window can reopen on this page without SelectTab.
    // SaveSettings has to run first, because the page copies m_Edited.
    if (m_nPage == kEtc) m_Etc.LoadSettings();
    ClearPendingLeftClick();
}

void CGUI_Option::Close() {
    m_bShow = false;
    m_pHost->SetOptionButtonPressed(false);
    GetGUIHost().PopMenu(WINDOW_OPTION);
    ClearPendingLeftClick();
}

void CGUI_Option::SelectTab(int32_t page) {
    m_nPage = page;
    // This page edits its own copy, so it is refreshed here to start from what the other pages
    // have changed in m_Edited.
    if (page == kEtc) m_Etc.LoadSettings();
}

bool CGUI_Option::HitTest(int32_t x, int32_t y) {
    return x >= m_nX && x < m_nX + ScaleX(kBaseWidth) && y >= m_nY && y < m_nY + ScaleY(kBaseHeight);
}

// Tabs, close and Apply are asked before the page, and the first hit ends the search.
int32_t CGUI_Option::OnClick(int32_t x, int32_t y) {
    for (int32_t i = 0; i < 4; ++i) {
        if (m_Tab[static_cast<size_t>(i)].HitTest(x, y)) {
            SelectTab(i);
            return 1;
        }
    }
    if (m_Close.HitTest(x, y)) {
        m_Close.SetClick();
        Close();
        return 1;
    }
    // While the graphics page's panel is open, Apply takes no click and the page gets it instead.
    // OnDraw hides the button under the same condition, so the two tests must stay alike.
    if (!(m_nPage == kHigh && m_High.IsPanelOpen()) && m_Apply.HitTest(x, y)) {
        m_Apply.SetClick();
        Apply();
        return 1;
    }
    switch (m_nPage) {
        case kEasy:
            return m_Easy.OnClick(x, y) ? 1 : 0;
        case kHigh:
            // Any click that reaches the graphics page makes the settings the user's own.
            m_Edited.m_nEasyConfig = 3;
            return m_High.OnClick(x, y) ? 1 : 0;
        case kCommunity:
            return m_Community.OnClick(x, y) ? 1 : 0;
        case kEtc:
            return m_Etc.OnClick(x, y) ? 1 : 0;
        default:
            return 0;
    }
}

void CGUI_Option::Apply() {
    fx::CSoundAdmin* sound = m_pHost->SoundAdmin();
    // A snapshot from before the store, so the comparisons below still see the old values.
    const COptionSettings live = LiveBlock();
    if (m_nPage == kEasy) {
        // Writes the preset's values again, so a preset loaded from the live settings is applied
        // in full even if no button was pressed; 3 keeps the individual values.
        m_Easy.SetPreset(m_Edited.m_nEasyConfig);
        if (m_Edited.m_bMp3 != live.m_bMp3 && sound) sound->EnableBgm(m_Edited.m_bMp3 != 0);
        if (m_Edited.m_bWave != live.m_bWave && sound)
            sound->GetEffectSound().ChangeSetting(m_Edited.m_bWave != 0);
        if (m_Edited.m_bNaturalSound != live.m_bNaturalSound) m_pHost->StopAvatarLoopSound();
    }
    // Has to precede the PvP comparison and the store, or this page's switches would miss both.
    if (m_nPage == kEtc) m_Edited = m_Etc.m_Settings;
    if (m_Edited.m_bPvP != live.m_bPvP) m_pHost->ChangePPK(m_Edited.m_bPvP != 0);

    // The copy is taken over whole: what changed in the live block meanwhile goes back to the copy's value.
    StoreLiveBlock(m_Edited);
    m_pHost->WriteConfig(m_pHost->LiveSettings());
    // A one-time request raised by the time-stamp switch. It is served after the store, when the
    // live settings already hold the new choice.
    if (m_bLiveRebuildInfoBox) {
        m_bLiveRebuildInfoBox = 0;
        m_pHost->RebuildInfoBox();
    }
    Close();
}

void CGUI_Option::OnDraw() {
    Layout(false);
    if (IsLiveBlendOn()) {
        m_TitleStrip.DrawAlpha();
        m_TitleOverlay.DrawAlpha();
    } else {
        // Without blending the strip is drawn opaque and the overlay left out. The old alpha is
        // put back for the next blended draw.
        const float alpha = m_TitleStrip.m_fAlpha;
        m_TitleStrip.m_fAlpha = 1.0f;
        m_TitleStrip.Draw();
        m_TitleStrip.m_fAlpha = alpha;
    }
    switch (m_nPage) {
        case kEasy:
            m_Easy.OnDraw();
            break;
        case kHigh:
            m_High.OnDraw();
            break;
        case kCommunity:
            m_Community.OnDraw();
            break;
        case kEtc:
            m_Etc.OnDraw();
            break;
        default:
            break;
    }
    m_TabStrip.DrawImage(m_nPage);
    m_Title.DrawText(1);
    const GUIState& s = GetGUIHost().State();
    m_Close.Update(s.mouseX, s.mouseY);
    if (!(m_nPage == kHigh && m_High.IsPanelOpen())) {
        m_Apply.Update(s.mouseX, s.mouseY);
        m_Apply.m_Label.DrawText(1);
    }
}

bool CGUI_Option::TakeDisplaySwitchRequest() {
    if (!m_bDisplaySwitch) return false;
    // Clearing on the first read makes several requests before the frame's end count as one, and a
    // failed switch is not retried every frame.
    m_bDisplaySwitch = 0;
    return true;
}

void CGUI_Option::RunPendingDisplaySwitch() {
    if (!TakeDisplaySwitchRequest()) return;
    ChangeDisplayMode();
    // Called whether or not the switch succeeded.
    m_pHost->AfterDisplaySwitch();
}

bool CGUI_Option::SwitchFullScreen(int32_t width, int32_t height) {
    CConfigSettings& live = m_pHost->LiveSettings();
    COptionDisplay* display = m_pHost->Display();
    if (!display) return false;
    if (display->ChangeDisplayMode(width, height, live.m_nBpp, live.m_nHz)) return true;
    // The widest listed mode, then the narrowest, each without a refresh rate.
    const std::vector<platform::DisplayMode> modes = m_pHost->DisplayModes();
    if (modes.empty()) return false;
    // Each try is written to the live settings first, so after a failure they hold the narrowest
    // mode. With a single listed mode, both tries use it.
    for (const platform::DisplayMode* mode : {&modes.back(), &modes.front()}) {
        live.m_nWidth = mode->width;
        live.m_nHeight = mode->height;
        live.m_nBpp = mode->bitsPerPixel;
        if (display->ChangeDisplayMode(mode->width, mode->height, mode->bitsPerPixel, 0)) return true;
    }
    return false;
}

bool CGUI_Option::ChangeDisplayMode() {
    CConfigSettings& live = m_pHost->LiveSettings();
    const bool fullScreenActive = m_pHost->FullScreenActive() != 0;
    bool switched = true;
    const std::vector<platform::DisplayMode> modes = m_pHost->DisplayModes();
    const int32_t index = live.m_nResolutionIndex;
    // With five modes, index 2 takes the size of the third; -1 or 5 keeps the stored size. Colour
    // depth and refresh rate are not taken from the list.
    if (index >= 0 && static_cast<size_t>(index) < modes.size()) {
        live.m_nWidth = modes[static_cast<size_t>(index)].width;
        live.m_nHeight = modes[static_cast<size_t>(index)].height;
    }
    // Uses up the choice, so a later switch does not apply it again; the config is written with
    // -1.
    live.m_nResolutionIndex = -1;
    COptionDisplay* display = m_pHost->Display();

    if (fullScreenActive) {
        // Three refusals leave the window as it is; the settings, with the last mode tried, are still saved.
        switched = SwitchFullScreen(live.m_nWidth, live.m_nHeight);
        // A successful switch implies a display, so no null test is needed. The size is read again
        // because a fallback mode may have replaced it.
        if (switched) display->SetBounds(0, 0, live.m_nWidth, live.m_nHeight);
    } else {
        // The second restore runs only if the first one is refused.
        const bool restored = display && (display->RestoreDisplayMode() || display->RestoreDisplayMode());
        // The window manager adds the caption; the client area takes the size.
        if (restored) display->SetBounds(0, 28, live.m_nWidth, live.m_nHeight);
    }
    m_pHost->WriteConfig(live);
    return switched;
}
