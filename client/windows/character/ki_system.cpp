/*
 * Lets the player shift points between the attack, defence and soul pools and sends the new
 * division to the server on request. Loading copies the avatar's stored values into m_Values and
 * m_Saved; moves then change only m_Values, and Apply sends them. Gauge heights are derived from
 * m_Values and m_fTotal, so CalcGauge must follow each change to either. While a change is unsent,
 * the apply button blinks.
 */
#include "client/windows/character/ki_system.h"

#include <algorithm>

#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"

namespace {

constexpr int32_t kKiWidth = 62;
constexpr int32_t kKiHeight = 76;
// These tables share one index order: attack, defence, soul, with apply last where there is a
// fourth entry. m_Values uses the same order.
constexpr const char* kKiGaugeImages[] = {"ki_gage_atk.shd", "ki_gage_def.shd", "ki_gage_mp.shd"};
constexpr const char* kKiButtonImages[] = {"ki_atk_bt.shd", "ki_def_bt.shd", "ki_mp_bt.shd", "ki_apply.shd"};
constexpr const char* kKiTips[] = {"Attack (U)", "Defense (I)", "Soul (O)", "Apply (P)"};
// Inside the 62 x 76 panel: three gauges of 10 x 30 over their buttons of 16 x 16, the apply button below.
constexpr int32_t kKiGaugeX[] = {8, 26, 44};
constexpr int32_t kKiGaugeTop = 6;
constexpr int32_t kKiGaugeW = 10;
constexpr int32_t kKiButtonTop = 38;
constexpr int32_t kKiButton = 16;
constexpr int32_t kKiApplyX = 8;
constexpr int32_t kKiApplyTop = 57;
constexpr int32_t kKiApplyW = 46;
constexpr int32_t kKiApplyH = 14;

}  // namespace

// Each height is the pool's share of the total on a scale of 0 to 30. Attack 10, defence 10 and
// soul 0 out of 20 give 15, 15 and 0.
std::array<int16_t, 3> CalcKiGauges(int16_t attack, int16_t defence, int16_t soul, float total) {
    std::array<int16_t, 3> heights{};
    // Written as a negated comparison so that a total that is not a number also yields empty
    // gauges, besides zero and negative ones.
    if (!(total > 0.0f)) return heights;
    const int16_t values[] = {attack, defence, soul};
    for (size_t i = 0; i < heights.size(); ++i) {
        if (values[i] <= 0) continue;
        const auto share = SaturatingCast<int32_t>(static_cast<float>(values[i]) / total * 30.0f);
        // A value above the total would exceed the gauge, so it is held at 30; the clamp also
        // makes the narrowing to 16 bits lossless.
        heights[i] = static_cast<int16_t>(std::clamp(share, 0, 30));
    }
    return heights;
}

CKiSystem::CKiSystem(GUI_MainGame& main) : m_Main(main) {}

CKiSystem::~CKiSystem() = default;

TPrivData* CKiSystem::OwnPrivData() {
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
}

// Takes unscaled coordinates inside the panel and turns them into screen ones, so m_nX and m_nY
// must be set before the first call.
void CKiSystem::Place(CGUIWindow& w, int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t px = m_nX + ScaleX(static_cast<float>(x)), py = m_nY + ScaleY(static_cast<float>(y));
    const int32_t pw = ScaleX(static_cast<float>(width)), ph = ScaleY(static_cast<float>(height));
    w.SetRect(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pw), static_cast<float>(ph));
    w.SetPos(px, py);
    w.SetSize(pw, ph);
}

void CKiSystem::Create() {
    const GUIState& s = GetGUIHost().State();
    // Anchors the panel to the bottom right corner. At scale 1 on an 800 x 600 screen it starts at
    // 734, 524, and its 62 units leave 4 free on the right.
    m_nX = s.width - FloorScaleX(66);
    m_nY = s.height - FloorScaleY(76);
    m_Back.SetTexID("ki_back.shd");
    m_Back.EnableAlpha();
    m_Back.SetAlpha(m_fAlpha);
    Place(m_Back, 0, 0, kKiWidth, kKiHeight);
    for (int32_t i = 0; i < kPools; ++i) {
        m_Gauges[static_cast<size_t>(i)].SetTexID(kKiGaugeImages[i]);
        Place(m_Gauges[static_cast<size_t>(i)], kKiGaugeX[i], kKiGaugeTop, kKiGaugeW, kGaugeMax);
        Button(i).SetTexID(kKiButtonImages[i]);
        // Three units left of the gauge centres the 16 wide button under the 10 wide gauge: for
        // the first pool both have their middle at 13.
        Place(Button(i), kKiGaugeX[i] - 3, kKiButtonTop, kKiButton, kKiButton);
    }
    Button(kApply).SetTexID(kKiButtonImages[kApply]);
    Place(Button(kApply), kKiApplyX, kKiApplyTop, kKiApplyW, kKiApplyH);
    for (int32_t i = 0; i <= kApply; ++i) {
        // Looks in horizontal quarters, as the tool bar's window buttons.
        Button(i).SetNormalUV(0.0f, 0.75f, 1.0f, 1.0f);
        Button(i).SetOverUV(0.0f, 0.5f, 1.0f, 0.75f);
        Button(i).SetClickUV(0.0f, 0.25f, 1.0f, 0.5f);
        m_Tips[static_cast<size_t>(i)].SetText(kKiTips[i], true);
    }
}

// Drops moves that were not applied, since loading overwrites m_Values. The gauges come second
// because they read what was loaded, and Create places the panel for the current screen size.
void CKiSystem::Refresh() {
    LoadReDivision();
    CalcGauge();
    Create();
}

void CKiSystem::Show() {
    m_Main.MenuProc().PushMenu(WINDOW_KISYSTEM);
    m_bShow = 1;
    LoadReDivision();
    CalcGauge();
    GetGUIHost().SetMouseMessage(7);
}

// Without an avatar or its data all three pools and the total are 0, which draws empty gauges.
void CKiSystem::LoadReDivision() {
    const TPrivData* p = OwnPrivData();
    m_Values = p ? std::array<int16_t, kPools>{p->GetAtkReDivision(), p->GetDefReDivision(),
                                               p->GetIntellectReDivision()}
                 : std::array<int16_t, kPools>{};
    m_Saved = m_Values;
    // Needs no update after a move, which takes one point from a pool and gives it to another,
    // leaving the sum unchanged.
    m_fTotal = static_cast<float>(m_Values[0] + m_Values[1] + m_Values[2]);
}

void CKiSystem::CalcGauge() {
    m_Heights = CalcKiGauges(m_Values[0], m_Values[1], m_Values[2], m_fTotal);
}

// Takes one point from the first pool that has any, trying second only when first is empty. With
// values 5, 0, 3, Move(0, 1, 2) skips the empty defence and gives 6, 0, 2. When both are empty
// nothing changes, so no pool is driven below 0.
void CKiSystem::Move(int32_t to, int32_t first, int32_t second) {
    for (int32_t from : {first, second}) {
        int16_t& source = m_Values[static_cast<size_t>(from)];
        if (source <= 0) continue;
        --source;
        ++m_Values[static_cast<size_t>(to)];
        break;
    }
    CalcGauge();
}

void CKiSystem::AddPoint(int32_t pool) {
    if (pool == kAttack)
        AddAttack();
    else if (pool == kDefence)
        AddDefence();
    else if (pool == kSoul)
        AddIntellect();
}

bool CKiSystem::Apply() {
    if (!IsChanged()) return false;
    GetGameClient().CS_UI_ResetKiSystem(m_Values[0], m_Values[1], m_Values[2]);
    // The division just sent becomes the saved one at once, without waiting for an answer.
    m_Saved = m_Values;
    return true;
}

// True means the button was hit, even when there was no change to send.
bool CKiSystem::OnApplyClick(int32_t x, int32_t y) {
    if (!Button(kApply).HitTest(x, y)) return false;
    Apply();
    GetGUIHost().SetMouseMessage(7);
    return true;
}

bool CKiSystem::HitTest(int32_t x, int32_t y) {
    return m_bShow && m_Back.HitTest(x, y);
}

bool CKiSystem::OnLButtonDown(int32_t x, int32_t y) {
    for (int32_t i = 0; i < kPools; ++i) {
        if (!Button(i).HitTest(x, y)) continue;
        AddPoint(i);
        return true;
    }
    return false;
}

// Flips the look at most once per call and drops any time left over, so a long frame does not
// cause a burst of flips. With nothing to apply both fields are reset, so the next change starts
// unlit with a full interval.
void CKiSystem::AdvanceBlink(float seconds) {
    if (!IsChanged()) {
        m_bBlink = 0;
        m_fBlinkTimer = 0.0f;
        return;
    }
    m_fBlinkTimer += seconds;
    if (m_fBlinkTimer > kBlinkSeconds) {
        m_fBlinkTimer = 0.0f;
        m_bBlink = m_bBlink ? 0 : 1;
    }
}

void CKiSystem::OnDraw() {
    if (!m_bShow) return;
    const GUIState& s = GetGUIHost().State();
    m_Back.DrawAlpha();
    for (int32_t i = 0; i < kPools; ++i)
        m_Gauges[static_cast<size_t>(i)].DrawGauge(static_cast<float>(GaugeHeight(i)), kGaugeMax);
    for (int32_t i = 0; i < kPools; ++i) Button(i).Update(s.mouseX, s.mouseY);
    // Advanced before the apply button is drawn, so a flip shows in the same frame.
    AdvanceBlink(GetFrame().GetFrameStep());
    if (IsChanged() && m_bBlink)
        Button(kApply).OnDraw(CLogInButton::kPressed);
    else
        Button(kApply).Update(s.mouseX, s.mouseY);
    // Tips are drawn last so that they lie over the panel and its buttons.
    for (int32_t i = 0; i <= kApply; ++i) {
        if (!Button(i).HitTest(s.mouseX, s.mouseY)) continue;
        int32_t x = s.mouseX + 15;
        // Near the right edge the tip stops following the mouse. At scale 1 on a width of 800, a
        // mouse at 600 puts it at 615, while one at 700 would reach 815 and puts it at 730.
        if (s.mouseX + 115 > s.width) x = s.width - FloorScaleX(70);
        HelpMsg& tip = m_Tips[static_cast<size_t>(i)];
        tip.SetPos(x, std::max(s.mouseY - 25, 0));
        tip.Draw(0, nullptr);
    }
}
