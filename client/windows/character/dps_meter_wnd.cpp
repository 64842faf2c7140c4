/*
 * Adds up the own avatar's damage on each training target and draws it as one line of text per
 * target. AddDamage starts or extends a line, and LineText turns its total and time span into a
 * rate when the line is drawn. OnDraw ends with Update, which marks lines idle and closes the
 * meter off the duel map. An idle line keeps its figures on screen in a dimmer colour until the
 * next hit starts it afresh.
 */
#include "client/windows/character/dps_meter_wnd.h"

#include <cmath>

#include "client/base/config_settings.h"
#include "client/base/rgba.h"
#include "client/engine/draw_text.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/items/inventory_window.h"
#include "netlib/saturating.h"
#include "platform/text_format.h"

namespace {

// The suffix is a whole format string: the finished damage text goes in at its %s, and null leaves
// that text as it is. The colour called active is used while the line counts, after once it has
// gone idle.
struct MeterLineLook {
    const char* suffix;
    Rgba active;
    Rgba after;
};
// Indexed by template ID minus kFirstTemplate, so the order must follow the template IDs: entry 0
// belongs to 5102 and entry 4 to 5106.
constexpr MeterLineLook kMeterLines[CDPSMeterWnd::kLines] = {
    {nullptr, {175, 175, 175, 255}, {135, 135, 135, 255}},
    {"%s Yelba", {222, 70, 35, 255}, {166, 50, 26, 255}},
    {"%s Tar", {222, 222, 222, 255}, {159, 159, 159, 255}},
    {"%s Ohra", {35, 70, 222, 255}, {26, 50, 166, 255}},
    {"%s Mir", {255, 122, 25, 255}, {213, 90, 0, 255}},
};
// The bag window beside the inventory, which the meter stands left of.
constexpr int32_t kMeterCarryBoxWidth = 221;
// Past this a float no longer holds whole numbers apart, and far past any blow.
constexpr double kMeterLargestHit = 9.0e15;

void ClearMouseMessageDps() {
    GetMouseMessage().Clear();
}

}  // namespace

CDPSMeterWnd::CDPSMeterWnd(GUI_MainGame& main)
    : CGameWindowBase({.width = 1016, .height = 671}), m_Main(main) {}

CDPSMeterWnd::~CDPSMeterWnd() = default;

// Also runs on every layout update, so a meter that was dragged goes back to its starting place
// beside the inventory.
void CDPSMeterWnd::Create() {
    const GUIState& state = GetGUIHost().State();
    ScaleFrame(kWidth, kHeight);
    m_nX = state.width - ScaleX(CInventoryWindow::kWidth) - ScaleX(kMeterCarryBoxWidth) - m_nWidth;
    m_nY = ScaleY(64);
    m_Back1.SetTexID("dpsm_back1.shd");
    m_Back1.SetUVRect(0, 0, 1016, 671);
    m_Back1.EnableAlpha();
    m_Back1.SetAlpha(m_fAlpha);
    m_Back2.SetTexID("dpsm_back2.shd");
    m_Back2.SetUVRect(0, 0, 1016, 671);
    m_CloseButton.SetTexID("close.shd");
    m_CloseButton.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    m_CloseButton.SetOwnerID(WINDOW_DPSMETER);
    m_CloseButton.SetNormal();
    // Stops short of the right end of the title strip, which holds the close button.
    SetDragArea(m_nWidth - ScaleX(42), ScaleY(22));
    Place();
}

void CDPSMeterWnd::Place() {
    PlaceAt(m_Back1, m_nX, m_nY, m_nWidth, m_nHeight);
    // Placed even when blending is off and only the other layer is drawn, because HitTest asks
    // this one.
    PlaceAt(m_Back2, m_nX, m_nY, m_nWidth, m_nHeight);
    m_CloseButton.SetRect(static_cast<float>(m_nX + m_nWidth - FloorScaleX(42)),
                          static_cast<float>(m_nY + ScaleY(2)), static_cast<float>(ScaleX(42)),
                          static_cast<float>(ScaleY(18)));
}

void CDPSMeterWnd::Show() {
    if (m_Main.IsShown(WINDOW_EXIT)) return;
    m_Main.MenuProc().PushMenu(WINDOW_DPSMETER);
    m_bShow = 1;
    ClearMouseMessageDps();
}

// Clears the totals as well as hiding the window, so the next avatar's first hit begins a new
// span.
void CDPSMeterWnd::StartFromAvatar() {
    m_Lines.fill(DPSLine{});
    Close(false);
}

bool CDPSMeterWnd::Close(bool /*keep*/) {
    m_bShow = 0;
    m_Main.MenuProc().RemoveMenu(WINDOW_DPSMETER);
    ClearMouseMessageDps();
    return true;
}

bool CDPSMeterWnd::HitTest(int32_t x, int32_t y) {
    return m_bShow && m_Back2.HitTest(x, y);
}

bool CDPSMeterWnd::LButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    // Tested before the window body, which contains the button; a click anywhere else on the body
    // is still taken, so it does not reach what lies behind.
    if (m_CloseButton.HitTest(x, y)) {
        Close(false);
        return true;
    }
    return HitTest(x, y);
}

void CDPSMeterWnd::AddDamage(int32_t monsterTemplateID, float damage) {
    const int32_t k = monsterTemplateID - kFirstTemplate;
    if (k < 0 || k >= kLines) return;
    // A report that is no number, or no blow any target could take, says nothing about the damage dealt.
    if (!std::isfinite(damage) || std::fabs(static_cast<double>(damage)) > kMeterLargestHit) return;
    // Drops the fraction, so 12.9 counts as 12. The range check above must stay ahead of this
    // cast, as converting an infinite or too large float to an integer is undefined.
    const auto amount = static_cast<int64_t>(damage);
    DPSLine& line = m_Lines[static_cast<size_t>(k)];
    const COLEDateTime now = COLEDateTime::GetTickCount();
    // Stamped for running and new lines alike. On a new line it equals firstHit, so a single hit
    // spans 0 seconds.
    line.lastHit = now;
    if (line.active) {
        // Holds at the largest value instead of wrapping to a negative total.
        line.total = SaturatingAdd<int64_t>(line.total, amount);
        return;
    }
    line.active = true;
    line.firstHit = now;
    // Assigned, not added: this is where the finished run's total is discarded.
    line.total = amount;
}

int64_t CDPSMeterWnd::LineSeconds(int32_t k) const {
    const DPSLine& line = m_Lines[static_cast<size_t>(k)];
    // A wall clock set back between two hits would give a span below zero, which no time shown can be.
    const double span = (line.lastHit - line.firstHit).GetTotalSeconds();
    return span > 0.0 ? static_cast<int64_t>(span) : 0;
}

std::string CDPSMeterWnd::LineText(int32_t k) const {
    const DPSLine& line = m_Lines[static_cast<size_t>(k)];
    const int64_t seconds = LineSeconds(k);
    // A span of 0 seconds would divide by zero, so the total itself serves as the rate. A total of
    // 900 over 3 seconds shows 300.000, and 900 from one hit also shows 900.000.
    const double dps = seconds > 0 ? static_cast<double>(line.total) / static_cast<double>(seconds)
                                   : static_cast<double>(line.total);
    const std::string text = platform::FormatText("DPS: %.3f (Total dmg: %I64d) (Time: %.f)", dps, line.total,
                                                  static_cast<double>(seconds));
    const char* suffix = kMeterLines[k].suffix;
    return suffix ? platform::FormatText(suffix, text) : text;
}

Rgba CDPSMeterWnd::LineColour(int32_t k) const {
    return m_Lines[static_cast<size_t>(k)].active ? kMeterLines[k].active : kMeterLines[k].after;
}

// The idle wait is measured from lastHit without changing it, so it never lowers a finished line's
// rate. With a last hit at second 5, the line still counts at second 7 and goes idle at second 8.
void CDPSMeterWnd::Update() {
    const COLEDateTime now = COLEDateTime::GetTickCount();
    for (DPSLine& line : m_Lines)
        if (line.active && (now - line.lastHit).GetTotalSeconds() > kIdleSeconds) line.active = false;
    if (GetGameClient().GetWorldID() != kDuelWorld) Close(false);
}

void CDPSMeterWnd::OnDraw() {
    if (!m_bShow) return;
    // The layers and the close button hold absolute positions, so a drag has to place them again
    // before they are drawn or hit tested.
    if (FollowDrag()) Place();
    const bool blend = GetConfigSettings().m_bInterfaceBlend;
    if (blend) {
        m_Back1.DrawAlpha();
        m_Back2.Draw();
    } else {
        m_Back1.Draw();
    }
    const GUIState& state = GetGUIHost().State();
    m_CloseButton.Update(state.mouseX, state.mouseY);
    for (int32_t k = 0; k < kLines; ++k) {
        const Rgba colour = LineColour(k);
        const float left = static_cast<float>(m_nX + ScaleX(13));
        const float top = static_cast<float>(m_nY + ScaleY(48) + ScaleY(15) * k);
        GetDrawText().DrawStringInRect(LineText(k), left, top, left + 80.0f, top + 25.0f, colour.data(),
                                       nullptr, nullptr, 0);
    }
    // Runs after the lines are drawn, so a line that goes idle now changes colour on the next
    // frame.
    Update();
}
