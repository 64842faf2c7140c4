/*
 * Keeps the player's PvP flag and animates the sign for it. SetPPK changes the flag here and in
 * the avatar's record, SendPPKState reports it, and ChangePPK and TurnOffForDuel do both. OnDraw
 * calls Advance once a frame, which moves the timers and picks the look: a blinking sign while the
 * flag is on, then an off sign that stands and fades out.
 */
#include "client/windows/character/player_kill.h"

#include <algorithm>

#include "client/base/chat_type.h"
#include "client/base/monotonic_clock.h"
#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "netlib/priv_data.h"
#include "netlib/world_records.h"
#include "platform/string_table.h"

// The last PvP time starts at the moment of creation, so until a first hit is noted the time since
// then is what callers measure.
CPlayerKill::CPlayerKill(GUI_MainGame& main) : m_Main(main), m_fLastPvpTime(MonotonicSeconds()) {}

void CPlayerKill::Create() {
    m_OnImage.SetTexID("pk_on_image.shd");
    m_OnSign[0].SetTexID("pk_on_sign_ani_1.shd");
    m_OnSign[1].SetTexID("pk_on_sign_ani_2.shd");
    m_OffImage.SetTexID("pk_off_image.shd");
    m_OffSign.SetTexID("pk_off_sign.shd");
    for (CGUIWindow* w : {&m_OnImage, &m_OffImage}) w->SetUVRect(0, 0, 64, 64);
    for (CGUIWindow* w : {&m_OnSign[0], &m_OnSign[1], &m_OffSign}) w->SetUVRect(0, 0, 128, 32);
    // Only the off images are blended, since they are the ones that fade.
    for (CGUIWindow* w : {&m_OffImage, &m_OffSign}) w->EnableAlpha();
    SetPosition();
}

void CPlayerKill::SetPosition() {
    m_nX = GetGUIHost().State().width - 128 - 130;
    m_nY = 10;
    for (CGUIWindow* w : {&m_OnImage, &m_OffImage}) PlaceAt(*w, m_nX, m_nY, 64, 64);
    // The signs are twice as wide and half as high as the 64 x 64 image, so -32 and +16 centre
    // them on it.
    for (CGUIWindow* w : {&m_OnSign[0], &m_OnSign[1], &m_OffSign}) PlaceAt(*w, m_nX - 32, m_nY + 16, 128, 32);
}

void CPlayerKill::Show() {
    m_Main.MenuProc().PushMenu(WINDOW_PLAYERKILL);
    m_bShow = true;
    GetMouseMessage().Clear();
}

TPrivData* CPlayerKill::OwnPrivData() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
}

// Changes the local state only; the server hears nothing until SendPPKState. Without an avatar
// just the member is set.
void CPlayerKill::SetPPK(uint8_t value) {
    m_bPPKState = value;
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    if (TAvatar* record = me ? me->GetTAvatar() : nullptr) record->SetPPKState(value != 0);
}

bool CPlayerKill::SendPPKState() {
    uint8_t flag = m_bPPKState;
    GetGameClient().CS_PPK_State(flag);
    return true;
}

// The flag is set first because SendPPKState reads it from the member. CanChangePPK is not asked
// here, so a caller that wants its limits must ask beforehand.
void CPlayerKill::ChangePPK(bool on) {
    SetPPK(on ? 1 : 0);
    SendPPKState();
}

// Sends no report. Clearing m_bChanged also drops an off sign that is still showing, so no fade
// follows.
void CPlayerKill::ResetPPK() {
    SetPPK(0);
    m_bChanged = 0;
    m_fAlpha = 1.0f;
    m_fOffTimer = m_fFadeTimer = 0.0f;
}

void CPlayerKill::TurnOffForDuel() {
    m_bPPKState = 0;
    GetSessionHost().AddChatLine(ChatType::kSystem, LoadTextStringCopy(kTextPvPOffForDuel), Rgba::kGreen, "");
    SetPPK(0);
    SendPPKState();
}

void CPlayerKill::SetLastPvpTime() {
    m_fLastPvpTime = MonotonicSeconds();
}

// A busy duel window is reported ahead of a low level. Missing private data counts as too low a
// level.
int32_t CPlayerKill::CanChangePPK() {
    if (m_Main.Families().PkInterface().IsBusy()) return 2;
    const TPrivData* own = OwnPrivData();
    if (!own || own->GetLevel() < kMinLevel) return 1;
    return 0;
}

CPlayerKill::Look CPlayerKill::Advance(float dt) {
    // The timers stand still while the sign is hidden, so an interrupted fade goes on from where
    // it stopped.
    if (CanChangePPK() != 0) return Look::Nothing;
    if (m_bPPKState) {
        m_fBlinkTimer += dt;
        if (m_fBlinkTimer > kBlinkSeconds) {
            m_fBlinkTimer = 0.0f;
            ++m_nBlinkCount;
        }
        // Remembers that the flag was on; this is what lets the off sign appear once it goes off.
        // The timers are zeroed so that each switch-off starts a full display.
        m_bChanged = 1;
        m_fAlpha = 1.0f;
        m_fOffTimer = m_fFadeTimer = 0.0f;
        return Look::On;
    }
    if (!m_bChanged) return Look::Nothing;
    // The off sign stands at full alpha up to 4 seconds, then fades for 4 more. One second into
    // the fade alpha is 1 - 1 / 4 = 0.75. Past the end m_bChanged is cleared, and the sign stays
    // away until the flag has been on again.
    m_fOffTimer += dt;
    if (m_fOffTimer <= kSteadySeconds) {
        m_fAlpha = 1.0f;
        return Look::Off;
    }
    m_fFadeTimer += dt;
    if (m_fFadeTimer > kFadeSeconds) {
        m_bChanged = 0;
        m_fOffTimer = m_fFadeTimer = 0.0f;
        m_fAlpha = 1.0f;
        return Look::Nothing;
    }
    // The fade follows the time since it began, so it lasts as long at any frame rate and ends at 0.
    m_fAlpha = std::max(0.0f, 1.0f - m_fFadeTimer / kFadeSeconds);
    return Look::Off;
}

void CPlayerKill::OnDraw() {
    // Advance adds the frame's time on each call, so a second call in one frame would run the
    // blink and the fade too fast.
    switch (Advance(GetFrame().GetFrameStep())) {
        case Look::On:
            m_OnImage.Draw();
            m_OnSign[static_cast<size_t>(BlinkFrame())].Draw();
            return;
        case Look::Off:
            for (CGUIWindow* w : {&m_OffImage, &m_OffSign}) {
                w->SetAlpha(m_fAlpha);
                w->DrawAlpha();
            }
            return;
        case Look::Nothing:
            return;
    }
}
