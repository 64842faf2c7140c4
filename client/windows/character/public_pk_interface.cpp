/*
 * Draws the rows of a running duel's participants at the right edge of the screen and the growing
 * banner that marks its start and end. The rows share one set of images and one text object: a row
 * call moves them to its y, draws them and leaves them there, so nothing about a row is
 * remembered. The banner does keep state: a Show call copies the chosen banner and restarts its
 * timers, and the frame hook then steps it until its time has passed. Init has to run before the
 * first draw, because it loads the textures and sets the x all rows use.
 */
#include "client/windows/character/public_pk_interface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/session/client_session.h"
#include "client/session/game_client.h"
#include "client/windows/character/minimap_canvas.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "netlib/saturating.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

int32_t BlockPp(float coordinate) {
    return coordinate == 0.0f ? 0 : SaturatingCast<int32_t>(std::fabs(coordinate / 100.0f));
}

}  // namespace

const CPublicPkInterface::Banner CPublicPkInterface::kStart{"start.shd", 0, 0, 153, 38, kStartSeconds};
// The three results are cut from one picture and differ by their top row: 0, 47 and 94.
const CPublicPkInterface::Banner CPublicPkInterface::kWin{"pk_end.shd", 0, 0, 137, 46, kEndSeconds};
const CPublicPkInterface::Banner CPublicPkInterface::kLoss{"pk_end.shd", 0, 47, 178, 47, kEndSeconds};
const CPublicPkInterface::Banner CPublicPkInterface::kTie{"pk_end.shd", 0, 94, 206, 47, kEndSeconds};

// The main window keeps a bare pointer to this object as its frame hook. The destructor takes it
// back, so the main window must outlive the object.
CPublicPkInterface::CPublicPkInterface(GUI_MainGame& main) : m_Main(main) {
    main.SetHook(FrameHook::DuelBanner, this);
}

CPublicPkInterface::~CPublicPkInterface() {
    m_Main.SetHook(FrameHook::DuelBanner, nullptr);
}

void CPublicPkInterface::Init() {
    m_Title.SetTexID("party_title.shd");
    m_Line.SetTexID("party_line.shd");
    m_Line2.SetTexID("party_line2.shd");
    m_Flag.SetTexID("pk_flag.shd");
    m_HPGauge.SetTexID("party_hp_gage.shd");
    m_HPLight.SetTexID("party_hp_light.shd");
    // Of the row images only these two are drawn with DrawAlpha, so only they get the blend of
    // 0.7.
    for (CGUIWindow* w : {&m_Line, &m_HPLight}) {
        w->EnableAlpha();
        w->SetAlpha(m_fAlpha);
    }
    m_Title.SetUVRect(0, 0, kWidth, 22);
    m_Line.SetUVRect(0, 0, kWidth, 22);
    m_Line2.SetUVRect(0, 0, kWidth, 22);
    m_Flag.SetUVRect(0, 0, 10, 15);
    m_HPGauge.SetUVRect(0, 0, kBarWidth, 18);
    m_HPLight.SetUVRect(0, 0, kBarWidth, 4);
    m_BannerImage.SetTexID(kStart.texture);
    m_BannerImage.EnableAlpha();
    // This only gives the banner a valid content. Nothing shows until a Show call sets the active
    // flag.
    m_Banner = kStart;
    SetLayout();
}

// The rows hang on the right edge: on a screen 1024 wide x is 1024 - 173 = 851. It has to be
// called again when the screen width changes, as the rows read the stored x.
void CPublicPkInterface::SetLayout() {
    m_nX = GetGUIHost().State().width - kWidth;
    m_nY = 0;
}

int32_t CPublicPkInterface::GaugeWidth(float hp, float maxHP) {
    // Comparisons with NaN are false: such values are not positive and draw nothing.
    if (!(hp > 0.0f) || !(maxHP > 0.0f) || !std::isfinite(hp) || !std::isfinite(maxHP)) return 0;
    // The ratio is capped before scaling, so HP above the maximum fills the bar and no more. With
    // 50 of 200 HP it is 0.25 * 169 = 42.25, drawn as 42; 1 of 200 gives 0.845 and therefore 0,
    // which DrawRow treats as no gauge.
    return std::min(kBarWidth, static_cast<int32_t>(std::min(1.0f, hp / maxHP) * kBarWidth));
}

std::string CPublicPkInterface::PositionText(const CPkMemberSlot& slot) {
    const int32_t x = BlockPp(slot.data.m_vPos.x), z = BlockPp(slot.data.m_vPos.z);
    return platform::FormatText("%s  X:%d  Z:%d", MapPlaceName(slot.data.m_nZoneID, x, z), x, z);
}

void CPublicPkInterface::DrawOpponentRow(CPkMemberSlot& slot, int32_t y) {
    DrawRow(slot, y, true);
}

void CPublicPkInterface::DrawOwnMemberRow(CPkMemberSlot& slot, int32_t y) {
    DrawRow(slot, y, false);
}

// Later parts are drawn over earlier ones: the lines, the gauge, the flag with its count, the
// name. Since m_Text serves both count and name, each must be drawn before the next SetText.
void CPublicPkInterface::DrawRow(CPkMemberSlot& slot, int32_t y, bool opponent) {
    const int32_t x = m_nX;
    PlaceAt(m_Line, x, y, kWidth, 22);
    PlaceAt(m_Line2, x, y, kWidth, 22);
    m_Line.DrawAlpha();
    m_Line2.Draw();
    const int32_t filled = GaugeWidth(slot.data.m_fHP, slot.data.m_fMaxHP);
    if (filled > 0) {
        PlaceAt(m_HPGauge, x + 2, y + 7, filled, 8);
        PlaceAt(m_HPLight, x + 2, y + 6, filled, 4);
        m_HPGauge.Draw();
        m_HPLight.DrawAlpha();
    }
    // An opponent's flag needs a positive value, while an own member's flag also shows for a
    // negative one.
    if (opponent ? slot.value > 0 : slot.value != 0) {
        PlaceAt(m_Flag, x + 4, y + 3, 12, 16);
        m_Flag.Draw();
        PlaceAt(m_Text, x + 12, y + 6, 36, 14);
        m_Text.SetText(
            platform::FormatText(LoadTextStringCopy(kTextTimes), static_cast<int32_t>(slot.value)));
        m_Text.DrawText(0);
    }
    PlaceAt(m_Text, x + 48, y + 6, kWidth - 48, 14);
    m_Text.SetText(static_cast<const char*>(slot.member.m_strName));
    m_Text.DrawText(0);
    if (!opponent) return;
    const GUIState& state = GetGUIHost().State();
    // m_Line2 still lies where this call placed it, so the test covers exactly this row.
    if (!m_Line2.HitTest(state.mouseX, state.mouseY)) return;
    m_Tooltip.SetText(PositionText(slot), true);
    const int32_t width = m_Tooltip.GetSize()[0];
    int32_t tx = state.mouseX - 20;
    // Keeps the tooltip 20 pixels off the right edge: on a screen 800 wide, a tooltip of 150 with
    // the mouse at 790 moves from 770 to 630.
    if (tx + width > state.width - 20) tx = state.width - 20 - width;
    m_Tooltip.SetPos(tx, y - 25);
    m_Tooltip.Draw(0, Rgba::kWhite.data());
}

// A banner still running is replaced at once, and the new one gets its first step in this same
// call.
void CPublicPkInterface::StartBanner(const Banner& banner) {
    m_Banner = banner;
    m_BannerImage.SetTexID(banner.texture);
    DrawBanner(true);
}

void CPublicPkInterface::DrawBanner(bool start) {
    if (start) {
        m_bBannerActive = true;
        m_fShowTimer = 0.0f;
        m_fScale = kFirstScale;
        m_fStepTimer = 0.0f;
    } else if (!m_bBannerActive) {
        return;
    }
    const float dt = GetFrame().GetFrameStep();
    m_fShowTimer += dt;
    // The first step counts its frame time too, so the end test comes before any drawing.
    if (m_fShowTimer >= m_Banner.seconds) {
        m_bBannerActive = false;
        m_fShowTimer = 0.0f;
        return;
    }
    const GUIState& state = GetGUIHost().State();
    m_nBannerW = static_cast<int32_t>(static_cast<float>(m_Banner.w) * m_fScale);
    m_nBannerH = static_cast<int32_t>(static_cast<float>(m_Banner.h) * m_fScale);
    m_BannerImage.SetUVRect(m_Banner.x, m_Banner.y, m_Banner.w, m_Banner.h);
    PlaceAt(m_BannerImage, state.width / 2 - m_nBannerW / 2, state.height / 2 - m_nBannerH / 2, m_nBannerW,
            m_nBannerH);
    // While the banner is smaller than its full size it is also transparent to the same degree.
    m_BannerImage.SetAlpha(std::min(1.0f, m_fScale));
    m_BannerImage.DrawAlpha();
    m_fStepTimer += dt;
    if (m_fStepTimer >= kStepSeconds) {
        m_fStepTimer = 0.0f;
        // The scale grows after drawing, so the first picture appears at 0.1. It then goes to 0.6
        // and 1.1 and stays there, which leaves the start banner 168 wide instead of 153.
        if (m_fScale < 1.0f) m_fScale += kScaleStep;
    }
}
