/*
 * Draws a draggable hourglass for a running duel, with the opponents and the player's own row
 * listed under it. Show reads the duel's length and notes the clock; from then on OnDraw drives
 * everything in a fixed order: SetLayout follows a drag, Update turns clock steps into sand
 * heights, and DrawMembers paints the list. Update places the sand from the window position, so
 * the layout has to run first. The list hangs on the duel panel's x, not on the hourglass, and
 * dragging the hourglass does not move it.
 */
#include "client/windows/character/pk_timer.h"

#include <algorithm>

#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/character_windows.h"
#include "client/session/community_windows.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/character/public_pk_interface.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "netlib/priv_data.h"
#include "platform/clock.h"
#include "platform/string_table.h"

namespace {

constexpr int32_t kListTopPt = 200;
constexpr int32_t kRowPt = 23;

}  // namespace

CPk_Timer::CPk_Timer(GUI_MainGame& main) : m_Main(main) {}

// The four pieces are cut from one sheet, side by side: the frame at 0, the upper sand at 36, the
// lower at 62 and the stream at 88. The sand cuts are 36 high, the same as kGauge; Update slides
// its cuts within these columns, so the x values there must match the ones here.
void CPk_Timer::Init() {
    for (CGUIWindow* w : {&m_Frame, &m_Upper, &m_Lower, &m_Stream}) {
        w->SetTexID("pk_timer.shd");
        w->EnableAlpha();
        w->SetAlpha(m_fAlpha);
    }
    m_Frame.SetUVRect(0, 0, kWidth, kHeight);
    m_Upper.SetUVRect(36, 0, 26, 36);
    m_Lower.SetUVRect(62, 0, 26, 36);
    m_Stream.SetUVRect(88, 0, 6, 36);
    SetDragArea(kWidth, kHeight, kWidth, kHeight);
    SetLayout(true);
}

// With byDefault the window goes back to its place left of the minimap: on a screen 1024 wide, x
// is 1024 - 136 - 36 - 55 = 797. Otherwise the pieces are only placed again when a drag has moved
// the window.
void CPk_Timer::SetLayout(bool byDefault) {
    if (byDefault) {
        m_nX = GetGUIHost().State().width - kMinimapWidth - kWidth - 55;
        m_nY = 3;
    } else if (!FollowDrag()) {
        return;
    }
    PlaceAt(m_Frame, m_nX, m_nY, kWidth, kHeight);
    PlaceAt(m_Upper, m_nX + 4, m_nY + 7, 26, 36);
    PlaceAt(m_Lower, m_nX + 4, m_nY + 46, 26, 36);
    PlaceAt(m_Stream, m_nX + 17, m_nY + 46, 6, 36);
}

void CPk_Timer::Show() {
    // A second call during a duel is ignored, so the countdown is not started over.
    if (m_Main.IsShown(WINDOW_EXIT) || m_bShow) return;
    m_Main.MenuProc().PushMenu(WINDOW_PKTIMER);
    m_bShow = true;
    IDuelRoster& duel = m_Main.RoleOf<IDuelRoster>(WINDOW_PKINTERFACE);
    duel.Public().ShowStartBanner();
    GetMouseMessage().Clear();
    const int16_t minutes = duel.GetDuration();
    m_fDuration = static_cast<float>(minutes) * 60.0f;
    const platform::SystemTime now = platform::GetLocalTime();
    // Update measures from this minute and second, so the first step counts from the moment of
    // showing.
    m_nLastMinute = now.wMinute;
    m_nLastSecond = now.wSecond;
    // The time left stays 0 until the first clock step, which keeps the stream undrawn until then.
    m_fElapsed = m_fRemaining = 0.0f;
    m_nUpper = 0;
    m_nLower = static_cast<int32_t>(kGauge);
}

void CPk_Timer::CloseTimer() {
    m_Main.MenuProc().RemoveMenu(WINDOW_PKTIMER);
    m_bShow = false;
    GetMouseMessage().Clear();
}

void CPk_Timer::Update() {
    // The sand runs with the steps of the wall clock's minute and second seen while the hourglass is drawn:
    // time not drawn is lost, and a gap of minutes counts as one.
    const platform::SystemTime now = platform::GetLocalTime();
    // Frames within the same second leave the sand as it was.
    if (now.wMinute == m_nLastMinute && now.wSecond == m_nLastSecond) return;
    int32_t step = now.wSecond - m_nLastSecond;
    // The second falls back when the minute turns, and the 60 makes up for it: from second 58 to
    // second 1 is 1 - 58 + 60 = 3.
    if (now.wMinute != m_nLastMinute) {
        step += 60;
        m_nLastMinute = now.wMinute;
    }
    m_nLastSecond = now.wSecond;
    m_fElapsed += static_cast<float>(step);
    m_fRemaining = m_fDuration - m_fElapsed;
    // A wall clock set back can leave more time than the duel has; the sand never stands above full.
    const float f = m_fRemaining > 0.0f && m_fDuration > 0.0f
                        ? std::min(m_fRemaining / m_fDuration * kGauge, kGauge)
                        : 0.0f;
    const float e = kGauge - f;
    m_nUpper = static_cast<int32_t>(f);
    m_nLower = static_cast<int32_t>(e);
    const int32_t fi = m_nUpper, ei = m_nLower;
    // The upper sand sinks with its bottom edge at rest, while the lower grows up from a fixed
    // base. With 150 of 300 seconds left both heights are 18: the upper piece covers y + 26 to y +
    // 45 and the lower y + 62 to y + 81. The texture cuts move by the same amounts, so the picture
    // is cropped and not squeezed.
    PlaceAt(m_Upper, m_nX + 5, m_nY + 8 + ei, 26, fi + 1);
    m_Upper.SetUVRect(36, ei, 26, fi + 1);
    PlaceAt(m_Lower, m_nX + 5, m_nY + 80 - ei, 26, ei + 1);
    m_Lower.SetUVRect(62, 36 - ei, 26, ei + 1);
    PlaceAt(m_Stream, m_nX + 15, m_nY + 44, 6, fi);
    m_Stream.SetUVRect(88, 36 - fi, 6, fi);
}

void CPk_Timer::OnDraw() {
    if (!m_bShow) return;
    SetLayout(false);
    Update();
    m_Frame.DrawAlpha();
    m_Upper.DrawAlpha();
    m_Lower.DrawAlpha();
    if (m_fRemaining > 0.0f) m_Stream.DrawAlpha();
    DrawMembers();
}

void CPk_Timer::DrawMembers() {
    // Cleared first, so that each early return below leaves -1 for "no own row".
    m_nOwnRowY = -1;
    IDuelRoster& duel = m_Main.RoleOf<IDuelRoster>(WINDOW_PKINTERFACE);
    CPublicPkInterface& panel = duel.Public();
    const int32_t px = panel.X();
    PlaceAt(panel.TitleImage(), px, kListTopPt, CPublicPkInterface::kWidth, 22);
    panel.TitleImage().Draw();
    PlaceAt(m_Label, px + 75, kListTopPt + 7, 90, 14);
    m_Label.SetText(LoadTextStringCopy(kTextEnemy));
    m_Label.DrawText(0);
    int32_t rowY = kListTopPt + kRowPt;
    for (int32_t i = 0; i < IDuelRoster::kSlots; ++i) {
        CPkMemberSlot& slot = duel.OpponentSlot(i);
        // Unused slots take up no row, so the list closes up. With two opponents rowY ends at 223
        // + 2 * 23 = 269, the friend title stands at 276 and the own row at 299.
        if (!slot.used) continue;
        panel.DrawOpponentRow(slot, rowY);
        rowY += kRowPt;
    }
    m_nFriendTitleY = rowY + 7;
    // The same title image and label serve both headings; each must be drawn before it is moved
    // on.
    PlaceAt(panel.TitleImage(), px, m_nFriendTitleY, CPublicPkInterface::kWidth, 22);
    panel.TitleImage().Draw();
    PlaceAt(m_Label, px + 75, rowY + 14, 90, 14);
    m_Label.SetText(LoadTextStringCopy(kTextFriend));
    m_Label.DrawText(0);
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    // In a party, or without an avatar, the list ends at the friend heading.
    if (!me || m_Main.Families().Party().IsInParty()) return;
    CPkMemberSlot& own = duel.OwnSlot(0);
    // Without private data the slot keeps its earlier HP. HP and maximum are refreshed even when
    // the slot is unused and no row follows.
    if (const TPrivData* data = GetSessionHost().GetAvatarPrivData(me)) own.data.m_fHP = data->GetHP();
    own.data.m_fMaxHP = m_Main.Families().AvatarInfo().GetMaxHP();
    if (!own.used) return;
    m_nOwnRowY = rowY + 30;
    panel.DrawOwnMemberRow(own, m_nOwnRowY);
}
