/*
 * Draws the strip of buttons and slots along the bottom of the game screen and the avatar's gauges
 * at its top left, and turns mouse clicks on them into requests to the keyboard object or to other
 * windows. Create sets textures and tips once and then only recomputes positions from the screen
 * size. Each frame OnDraw pulls fresh values from the other windows (health, potions, weapon,
 * skill, quest reward) instead of being told of changes, and keeps the last image or text shown so
 * that it reloads one only when it differs. OnDraw also advances the quest blink and notice
 * timers, so they move only while the bar is drawn.
 */
#include "client/windows/character/main_tool_bar.h"

#include <algorithm>

#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/engine/avatar_resource.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/gui/place.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/character/wepon_pop_list.h"
#include "client/windows/gui_main_game.h"
#include "client/windows/window_roles.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/skill_entity.h"
#include "client/world/skill_prop.h"
#include "netlib/item_records.h"
#include "netlib/priv_data.h"
#include "netlib/saturating.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

namespace {

// In button order: the header's button constants index this array, kWindowTips and m_WindowButtons
// alike, so a button moved in one has to move in all of them.
constexpr std::array<const char*, CMainToolBar::kWindowButtons> kWindowImages{
    "avatarinfo_bt.shd", "skill_bt.shd",  "inv_bt.shd",   "party_bt.shd", "quest_bt.shd", "map_bt.shd",
    "chat_bt.shd",       "option_bt.shd", "guild_bt.shd", "ext_bt.shd",   "run_bt.shd",   "trade_bt.shd"};
// Indexed by the slot constants. The entries of the weapon and skill slots are used again later,
// as the picture those slots fall back to when they have nothing to show.
constexpr std::array<const char*, CMainToolBar::kSmallButtons> kSmallImages{"hp_slot.shd",
                                                                            "Mp_slot.shd",
                                                                            "main_tool_quick_slot.shd",
                                                                            "main_tool_quick_slot.shd",
                                                                            "main_tool_quick_slot.shd",
                                                                            "main_tool_quick_slot.shd",
                                                                            "main_tool_quick_slot.shd",
                                                                            "main_tool_quick_slot.shd",
                                                                            "main_tool_quick_slot.shd",
                                                                            "main_tool_quick_slot.shd"};
// Left edges in unscaled units from the first window button. Twelve window buttons of 32 end at
// 384, so the potion slots start after a gap of 8; the same gap stands before the quick slots (456
// to 464) and before the weapon slot (656 to 664).
constexpr std::array<int32_t, CMainToolBar::kSmallButtons> kBarSmallX{392, 424, 464, 496, 528,
                                                                      560, 592, 624, 664, 696};
// String-table ids in button order. They are not one unbroken run (the ninth is 811, and 32 is
// skipped), so an id cannot be worked out from the index.
constexpr std::array<int32_t, CMainToolBar::kWindowButtons> kWindowTips{22, 23, 24,  25, 26, 27,
                                                                        28, 29, 811, 30, 31, 33};
constexpr int32_t kBarButtonSize = 32;
// The gauge block's corner is used as it stands on any screen size, whereas the frame's size and
// the rows' offsets go through ScaleX and ScaleY.
constexpr int32_t kBarGaugeX = 5;
constexpr int32_t kBarGaugeY = 7;
constexpr Rgba kHPColour{196, 0, 0, 255};
constexpr Rgba kMPColour{0, 88, 208, 255};
constexpr Rgba kSPColour{176, 205, 208, 255};
/// The text renderer's mode for a line centred in its rectangle with its glyphs' outline under it.
constexpr int32_t kOutlinedCentred = 6;
constexpr Rgba kExpColour{204, 187, 121, 255};

// A text is placed by its rectangle alone: its size is its right and bottom edges, not a width and height.
void PlaceBarText(CStaticText& text, int32_t x, int32_t y, int32_t width, int32_t height) {
    text.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                 static_cast<float>(height));
}

}  // namespace

// With 150 of 200 and a bar of 193 the fill is 0.75 * 193 = 144.75 wide. Only the current value is
// clamped; the maximum is reported as it came in.
ToolBarGauge CalcToolBarGauge(float current, float maximum, float barWidth) {
    ToolBarGauge g;
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are crossed.
    const float shown = std::clamp(current, 0.0f, std::max(maximum, 0.0f));
    g.current = SaturatingCast<int32_t>(shown);
    g.maximum = SaturatingCast<int32_t>(maximum);
    // The test for 0 also keeps a maximum of 0 out of the division; the width then stays 0.
    if (shown != 0 && maximum != 0) g.width = shown / maximum * barWidth;
    return g;
}

ToolBarExpGauge CalcToolBarExpGauge(uint64_t exp, int64_t requirement, int16_t level, float barWidth) {
    ToolBarExpGauge g;
    // Leaves before the cast: a negative requirement turned into an unsigned number would become a
    // huge one.
    if (requirement <= 0) return g;
    const uint64_t need = static_cast<uint64_t>(requirement);
    const uint64_t have = std::min(exp, need);
    // The division is done in double because a float holds only about seven digits, too few for
    // large experience totals; just the ratio is narrowed.
    const float ratio = static_cast<float>(static_cast<double>(have) / static_cast<double>(need));
    g.percent = ratio * 100.0f;
    if (have == 0) return g;
    // Only the width is forced full at the last level. The percent keeps the real ratio, so a full
    // bar can stand beside a text of less than 100.
    g.width = level == CMainToolBar::kLastLevel ? barWidth : ratio * barWidth;
    return g;
}

CMainToolBar::CMainToolBar(GUI_MainGame& main) : m_Main(main) {}

int32_t CMainToolBar::WindowButtonTipID(int32_t i) {
    return i >= 0 && i < kWindowButtons ? kWindowTips[static_cast<size_t>(i)] : 0;
}

// The mouse comes first: a look other than normal from LookFor is final, and the window's state is
// asked for only when the mouse has no effect on the button.
int32_t CMainToolBar::WindowButtonLook(int32_t i, int32_t mouseX, int32_t mouseY) {
    CLogInButton& b = WindowButton(i);
    const int32_t look = b.LookFor(mouseX, mouseY);
    if (look != CLogInButton::kNormal) return look;
    // The window manager is asked whether a button's window is open rather than the window telling the
    // bar, so the look cannot fall out of step with the window, whatever opened or closed it.
    bool pressed = b.m_nState == 2;
    switch (i) {
        case kAvatarButton:
            pressed = pressed || m_Main.IsShown(WINDOW_AVATARINFO);
            break;
        case kSkillButton:
            pressed = pressed || m_Main.IsShown(WINDOW_SKILLINVENTORY);
            break;
        case kInventoryButton:
            pressed = pressed || m_Main.IsShown(WINDOW_INVENTORY);
            break;
        case kQuestButton:
            // The two flags are compared, not joined, so the blink shows in both cases: with the
            // window closed it flashes the button to pressed, with the window open it flashes it
            // to normal. The button's own state is left out here.
            pressed = m_Main.IsShown(WINDOW_QUEST) != m_bQuestBlinkOn;
            break;
        case kMapButton:
            pressed = pressed || m_Main.IsShown(WINDOW_MAPINFO);
            break;
        case kChatButton:
            pressed = pressed || m_Main.IsShown(WINDOW_CHATBOX);
            break;
        default:
            break;
    }
    return pressed ? CLogInButton::kPressed : look;
}

// On a screen 1024 wide, a mouse at 1000 gives x = 1025, which passes the edge with any tip, so
// the tip moves to 1024 less the scaled 100. The height does not depend on the mouse.
GUIPoint CMainToolBar::TipPoint(int32_t mouseX, int32_t tipWidth) const {
    const GUIState& s = GetGUIHost().State();
    int32_t x = mouseX + kTipOffset;
    if (x + tipWidth > s.width) x = s.width - FloorScaleX(100);
    return {x, s.height - FloorScaleY(27)};
}

// At most one tip is drawn for a row: once a button has matched, the rest only get their delay
// reset. The index returned is that of the first button under the mouse, or -1 when there is none
// or something is held on the cursor.
int32_t CMainToolBar::DrawButtonTips(CLogInButton* buttons, int32_t count) {
    const GUIState& s = GetGUIHost().State();
    const bool holding = m_Main.Item().IsHolding();
    int32_t shown = -1;
    for (int32_t i = 0; i < count; ++i) {
        HelpMsg& tip = buttons[i].m_HelpMsg;
        // Resetting the delay on each frame the mouse is elsewhere makes a tip wait its full time
        // again when the mouse comes back.
        if (holding || shown >= 0 || !buttons[i].HitTest(s.mouseX, s.mouseY)) {
            tip.ResetDelay();
            continue;
        }
        const GUIPoint at = TipPoint(s.mouseX, tip.GetSize()[0]);
        tip.SetPos(at.x, at.y);
        tip.Draw(0, nullptr);
        shown = i;
    }
    return shown;
}

CMainToolBar::~CMainToolBar() {
    m_Main.UninstallToolBar(this);
}

void CMainToolBar::Init() {
    for (int32_t i = 0; i < kWindowButtons; ++i) {
        CLogInButton& b = WindowButton(i);
        b.SetTexID(kWindowImages[static_cast<size_t>(i)]);
        // Normal, mouse-over and pressed looks are the texture's top three quarters.
        b.SetNormalUV(0.0f, 0.75f, 1.0f, 1.0f);
        b.SetOverUV(0.0f, 0.5f, 1.0f, 0.75f);
        b.SetClickUV(0.0f, 0.25f, 1.0f, 0.5f);
        b.SetNormal();
        b.m_HelpMsg.SetTextID(WindowButtonTipID(i), true);
    }
    for (int32_t i = 0; i < kSmallButtons; ++i) {
        CLogInButton& b = SmallButton(i);
        b.SetTexID(kSmallImages[static_cast<size_t>(i)]);
        // Slots show their whole picture in every look.
        b.SetNormalUV(0.0f, 0.0f, 1.0f, 1.0f);
        b.SetOverUV(0.0f, 0.0f, 1.0f, 1.0f);
        b.SetClickUV(0.0f, 0.0f, 1.0f, 1.0f);
        b.SetNormal();
    }
    m_SmallTips[kHPSlot] = LoadTextStringCopy(kTextHpPotionSlot);
    m_SmallTips[kMPSlot] = LoadTextStringCopy(kTextMpPotionSlot);
    m_SmallTips[kWeaponSlot] = LoadTextStringCopy(kTextWeapon);
    m_SmallTips[kSkillSlot] = LoadTextStringCopy(kTextSkillSlot);
    for (int32_t i : {kHPSlot, kMPSlot, kWeaponSlot, kSkillSlot})
        SmallButton(i).m_HelpMsg.SetText(m_SmallTips[static_cast<size_t>(i)], true);
    // Fills the entries for the quick slots, which the list above leaves out because their text
    // depends on what the cells hold.
    SetQuickSlotTips();
    m_GaugeFrame.SetTexID("char_gage_slot.shd");
    m_BarLight.SetTexID("skill_slot_light.shd");
    // A strip 1/256 of the texture's height (0.00390625), which DrawBar stretches over a bar's
    // width as its highlight.
    m_BarLight.SetUV(0.0f, 0.75f, 1.0f, 0.75390625f);
    m_BarLight.EnableAlpha();
    m_BarLight.SetAlpha(0.75f);
    for (CGUIWindow& piece : m_BarPieces) piece.SetTexID("main_tool_bar.shd");
    m_QuickFrame.SetTexID("quickslot.shd");
    m_BarText.SetColor(255, 255, 255);
    m_fNoticeTime = 0;
    // The portal, the watch and the buff display are set up before Layout runs at the end, because
    // Layout positions them.
    m_Main.Families().CashPortal().Create();
    m_Watch.Create();
    m_Main.Families().ItemBuff().Init();
    m_bInit = 1;
    Layout();
}

void CMainToolBar::Create() {
    if (!m_bInit)
        Init();
    else
        Layout();
}

// Everything is derived from the current screen size, so it can be run again after a change of
// resolution without leftovers from the last one.
void CMainToolBar::Layout() {
    const GUIState& s = GetGUIHost().State();
    m_nBarHeight = ScaleY(40);
    m_nBarTop = s.height - m_nBarHeight;
    // The two end pieces keep a width of 7 and the middle takes the rest: on a screen 1024 wide
    // that is 7 + 1010 + 7.
    PlaceAt(m_BarPieces[0], 0, m_nBarTop, 7, m_nBarHeight);
    PlaceAt(m_BarPieces[1], 7, m_nBarTop, s.width - 14, m_nBarHeight);
    PlaceAt(m_BarPieces[2], s.width - 7, m_nBarTop, 7, m_nBarHeight);
    // Centres the row of buttons as a block. At a scale of 1 on a screen 1024 wide the first
    // button starts at (1024 - 727) / 2 = 148.
    const int32_t x0 = (s.width - FloorScaleX(727)) / 2;
    const int32_t top = m_nBarTop + ScaleY(5);
    const int32_t w = ScaleX(kBarButtonSize), h = ScaleY(kBarButtonSize);
    for (int32_t i = 0; i < kWindowButtons; ++i)
        PlaceAt(WindowButton(i), x0 + ScaleX(i * kBarButtonSize), top, w, h);
    for (int32_t i = 0; i < kSmallButtons; ++i)
        PlaceAt(SmallButton(i), x0 + ScaleX(kBarSmallX[static_cast<size_t>(i)]), top, w, h);
    // The quick slots' grid lies under their buttons.
    m_Main.Families().QuickSlot().SetPosition(x0 + ScaleX(kBarSmallX[kFirstQuickSlot]) - ScaleX(2), top);
    PlaceAt(m_QuickFrame, x0 + ScaleX(476), m_nBarTop + ScaleY(25), ScaleX(177), ScaleY(10));
    PlaceAt(m_GaugeFrame, kBarGaugeX, kBarGaugeY, ScaleX(224), ScaleY(56));
    m_Main.Families().CashPortal().SetPosition(s.width - FloorScaleX(98), m_nBarTop - FloorScaleY(34));
    // The clock hangs just under the gauge frame, so its place follows the frame's scaled height
    // of 56.
    m_Watch.SetPosition(kBarGaugeX, kBarGaugeY + ScaleY(56) + 2);
    m_Main.Families().ItemBuff().Create();
}

int32_t CMainToolBar::BarWidth() const {
    return ScaleX(kBarWidth);
}

// Rows are 14 units apart and start 1 below the block's top, 30 in from its left. At a scale of 1,
// row 3 begins at x = 35 and y = 7 + 1 + 42 = 50.
GUIPoint CMainToolBar::BarCorner(int32_t row) const {
    return {kBarGaugeX + ScaleX(30), kBarGaugeY + ScaleY(1 + 14 * row)};
}

// The buttons are not asked one by one: the three pieces span the whole width, and the buttons lie
// inside their height (5 + 32 = 37 of 40).
bool CMainToolBar::HitTest(int32_t x, int32_t y) {
    for (CGUIWindow& piece : m_BarPieces)
        if (piece.HitTest(x, y)) return true;
    if (m_Main.Families().CashPortal().HitTest(x, y)) return true;
    return m_GaugeFrame.HitTest(x, y);
}

// The first area hit takes the click, in this order: window buttons, slots, the ki panel's apply
// button, the cash portal. False means the click fell on none of them, which includes the bare
// parts of the bar and the gauges.
bool CMainToolBar::LButtonUp(int32_t x, int32_t y) {
    GUI_Keyboard& keys = m_Main.Keyboard();
    for (int32_t i = 0; i < kWindowButtons; ++i) {
        if (!WindowButton(i).HitTest(x, y)) continue;
        if (i == kRunButton)
            keys.RequestRun();
        else if (i == kStoreButton)
            keys.RequestStore();
        else
            keys.RaiseDigit(i);
        GetGUIHost().SetMouseMessage(7);
        return true;
    }
    for (int32_t j = 0; j < kSmallButtons; ++j) {
        if (!SmallButton(j).HitTest(x, y)) continue;
        // The held skill has to be tested before the plain skill slot case further down, or a drop
        // would open the skill list instead.
        if (j == kSkillSlot && m_Main.Item().IsHolding())
            DropHeldSkill();
        else if (j == kHPSlot)
            keys.RequestHPPotion();
        else if (j == kMPSlot)
            keys.RequestMPPotion();
        else if (j == kWeaponSlot)
            keys.RequestWeaponList();
        else if (j == kSkillSlot)
            keys.RequestSkillList();
        else
            m_Main.Families().QuickSlot().OnClickSlot(j - kFirstQuickSlot);
        // A click may have changed what a cell holds, so the tips are brought up to date at once
        // and not at the next draw.
        if (j >= kFirstQuickSlot && j < kWeaponSlot) SetQuickSlotTips();
        GetGUIHost().SetMouseMessage(7);
        return true;
    }
    if (m_Main.Families().KiSystem().OnApplyClick(x, y)) return true;
    ICashPortal& portal = m_Main.Families().CashPortal();
    // A click inside the portal counts as taken whatever the portal then does with it.
    if (!portal.HitTest(x, y)) return false;
    portal.LButtonUp(x, y);
    return true;
}

// Any slot under the mouse takes the click, but only the quick slots act on it; a right click on
// the potion, weapon or skill slot is used up with no effect. The window buttons are not tested.
bool CMainToolBar::RButtonUp(int32_t x, int32_t y) {
    for (int32_t j = 0; j < kSmallButtons; ++j) {
        if (!SmallButton(j).HitTest(x, y)) continue;
        if (j >= kFirstQuickSlot && j < kWeaponSlot) {
            m_Main.Families().QuickSlot().UseSlot(j - kFirstQuickSlot);
            SetQuickSlotTips();
        }
        GetGUIHost().SetMouseMessage(7);
        return true;
    }
    return false;
}

// When a check fails, the skill simply stays on the cursor. When all pass, it goes back to the
// skill inventory and the cursor is emptied, whether or not the skill was found in the list and
// selected.
void CMainToolBar::DropHeldSkill() {
    GUIItem& cursor = m_Main.Item();
    const TSkill* held = cursor.GetHoldSkill();
    if (!held) return;
    const int32_t id = held->GetSkillID();
    const int32_t index = held->GetSkillIndex();
    // The index bounds matter for the next line, which reads the weapon's page from its hundreds.
    if (id <= 999999 || index < 100 || index > 1000) return;
    // Pages start at index 100 and weapon kinds at 11: index 345 is page 345 / 100 - 1 = 2, which
    // belongs to kind 13. A skill of another weapon than the active one is refused.
    if (index / 100 - 1 + 11 != GetSessionHost().GetActiveWeaponKind()) return;
    ISkillPopList& bar = m_Main.Families().SkillPopList();
    for (int32_t entry = 0; entry < bar.EntryCount(); ++entry) {
        const TSkill* listed = bar.Entry(entry);
        if (listed && listed->GetSkillID() == id) {
            bar.SelectSkill(entry);
            break;
        }
    }
    // Copied while the cursor still holds the skill, so that what is handed over does not depend
    // on the cursor's own object, which ResetItem clears.
    const TSkill copy = *held;
    m_Main.Families().SkillInventory().PushTSkill(copy);
    cursor.ResetItem();
}

// A cell whose id is no item id, or whose item has no template, falls back to its key's text. That
// lookup adds the cell number to the first id, so the key texts must stay consecutive in the
// string table.
void CMainToolBar::SetQuickSlotTips() {
    IQuickSlot& quick = m_Main.Families().QuickSlot();
    for (int32_t i = 0; i < IQuickSlot::kCells; ++i) {
        const int32_t id = quick.GetItemID(i);
        const CItemTemplate* t =
            GUIItem::IsItemID(id) ? GetGameData().m_ItemProp.GetItemTemplate(id) : nullptr;
        std::string text = t ? std::string(t->m_strName) : LoadTextStringCopy(kTextQuickSlotF1 + i);
        std::string& tip = m_SmallTips[static_cast<size_t>(kFirstQuickSlot + i)];
        // Asked every frame: the box is measured again only when its text changed.
        if (text == tip) continue;
        tip = std::move(text);
        SmallButton(kFirstQuickSlot + i).m_HelpMsg.SetText(tip, true);
    }
}

// Gives a reference into m_SmallTips, not a copy, so the text seen through it can change with the
// next refresh. The index is not checked and must lie in 0..9.
const std::string& CMainToolBar::SmallButtonTip(int32_t i) {
    if (i >= kFirstQuickSlot && i < kWeaponSlot) SetQuickSlotTips();
    return m_SmallTips[static_cast<size_t>(i)];
}

// There is one notice at a time: a new one replaces the text and restarts the timer. With a time
// of 0 or less it is set but not drawn, as IsNoticeShown tests the time.
void CMainToolBar::ShowNoticeText(int32_t stringID, float seconds) {
    m_strNotice = LoadTextStringCopy(stringID);
    m_fNoticeTime = seconds;
    m_fNoticeTimer = 0;
    // The box takes the text's size as measured with a letter's room on either side ("X%sX", which the
    // measure adds itself), in the middle of the screen.
    m_NoticeBox.SetText(m_strNotice, true);
    const TextSize size = GetGUIHost().MeasureText(m_strNotice);
    const GUIState& s = GetGUIHost().State();
    m_NoticeBox.SetSize(size.cx, size.cy);
    m_NoticeBox.SetPos((s.width - size.cx) / 2, (s.height - size.cy) / 2);
}

void CMainToolBar::AdvanceNotice(float seconds) {
    if (m_fNoticeTime <= 0) return;
    m_fNoticeTimer += seconds;
    // Setting the time to 0 is what hides the notice. The comparison is strict, so a notice of 3
    // seconds is still shown at exactly 3.0.
    if (m_fNoticeTimer > m_fNoticeTime) m_fNoticeTime = 0;
}

void CMainToolBar::SetRunButton(const std::string& texture) {
    m_strRunImage = texture;
    WindowButton(kRunButton).SetTexID(texture);
}

// WindowButtonLook has no window to ask about for this button, nor for the option button, so the
// state set here is all that can show it pressed while the mouse is away.
void CMainToolBar::SetMenuButtonPressed(bool pressed) {
    if (pressed)
        WindowButton(kMenuButton).SetClick();
    else
        WindowButton(kMenuButton).SetNormal();
}

void CMainToolBar::AdvanceQuestBlink(float seconds) {
    if (!m_Main.RoleOf<IQuestList>(WINDOW_QUEST).HasClaimableReward()) {
        // Nothing waits: the button shows again just whether the window is open.
        m_fQuestBlink = 0;
        m_bQuestBlinkOn = false;
        return;
    }
    // The timer restarts from 0 and drops what ran over, so the pace depends on the frame time:
    // with steps of 0.2 seconds the look turns over at 0.6.
    m_fQuestBlink += seconds;
    if (m_fQuestBlink <= kQuestBlinkSeconds) return;
    m_fQuestBlink = 0;
    m_bQuestBlinkOn = !m_bQuestBlinkOn;
}

void CMainToolBar::SetOptionButtonPressed(bool pressed) {
    if (pressed)
        WindowButton(kOptionButton).SetClick();
    else
        WindowButton(kOptionButton).SetNormal();
}

// The width comes out in screen pixels, because BarWidth is already scaled; DrawBar must not scale
// it again.
ToolBarGauge CMainToolBar::HPGauge() {
    IAvatarInfoWnd& info = m_Main.Families().AvatarInfo();
    return CalcToolBarGauge(info.GetHP(), info.GetMaxHP(), static_cast<float>(BarWidth()));
}

ToolBarGauge CMainToolBar::MPGauge() {
    IAvatarInfoWnd& info = m_Main.Families().AvatarInfo();
    return CalcToolBarGauge(info.GetMP(), info.GetMaxMP(), static_cast<float>(BarWidth()));
}

ToolBarGauge CMainToolBar::SPGauge() {
    IAvatarInfoWnd& info = m_Main.Families().AvatarInfo();
    return CalcToolBarGauge(info.GetSP(), info.GetMaxSP(), static_cast<float>(BarWidth()));
}

// The level is needed twice: to look up the experience it requires, and to recognise the last
// level, whose bar is shown full.
ToolBarExpGauge CMainToolBar::ExpGauge() {
    IAvatarInfoWnd& info = m_Main.Families().AvatarInfo();
    const int16_t level = info.GetLevel();
    return CalcToolBarExpGauge(info.GetExp(), GetGameData().GetAvatarResource().GetLevelValues(level), level,
                               static_cast<float>(BarWidth()));
}

// The order of the calls is the order of layers: the bar first, then buttons and slots, and the
// tips of the gauges and the notice near the end so that they lie on top.
void CMainToolBar::OnDraw() {
    const GUIState& s = GetGUIHost().State();
    for (CGUIWindow& piece : m_BarPieces) piece.Draw();
    for (int32_t i = 0; i < kWindowButtons; ++i)
        WindowButton(i).OnDraw(WindowButtonLook(i, s.mouseX, s.mouseY));
    for (int32_t j = 0; j < kWeaponSlot; ++j) SmallButton(j).Update(s.mouseX, s.mouseY);
    // Runs after the window buttons have been drawn, so a turn of the blink shows from the next
    // frame on.
    AdvanceQuestBlink(GetFrame().GetFrameStep());
    m_Main.Families().QuickSlot().OnDraw();
    m_QuickFrame.Draw();
    DrawPotionSlots();
    // The picture is settled before the slot's own Update on the next line, so that a change of
    // weapon is seen in the same frame. This is why the loop above stops short of the weapon slot.
    ShowWeaponImage();
    SmallButton(kWeaponSlot).Update(s.mouseX, s.mouseY);
    ShowSkillImage();
    m_nWindowTip = DrawButtonTips(m_WindowButtons.data(), kWindowButtons);
    m_Main.Families().CashPortal().OnDraw();
    // The weapon and skill slots show the reports of what they hold instead of a text.
    SetQuickSlotTips();
    m_nSmallTip = DrawButtonTips(m_SmallButtons.data(), kWeaponSlot);
    if (SmallButton(kWeaponSlot).HitTest(s.mouseX, s.mouseY))
        m_Main.Families().WeponPopList().UpdateWeaponTip();
    // The skill slot's tooltip is the skill in use while nothing is held.
    if (SmallButton(kSkillSlot).HitTest(s.mouseX, s.mouseY) && !m_Main.Item().IsHolding())
        m_Main.Families().SkillInventory().UpdateUseSkillTip();
    DrawGauges();
    // "/time" turns the clock off and on.
    if (m_bClockShown) UpdateClock();
    m_Main.Families().ItemBuff().OnDraw();
    DrawBarTips();
    AdvanceNotice(GetFrame().GetFrameStep());
    if (IsNoticeShown()) m_NoticeBox.Draw(1, Rgba::kWhite.data());
}

// Areas are 12 high but 14 apart, so the gaps between rows show no tip. At a scale of 1, row 0
// covers y 7 to 18, 19 and 20 belong to none, and row 1 starts at 21.
int32_t CMainToolBar::BarTipRowAt(int32_t x, int32_t y) const {
    for (int32_t row = 0; row < static_cast<int32_t>(m_BarTips.size()); ++row) {
        const int32_t top = kBarGaugeY + ScaleY(14 * row);
        if (x >= kBarGaugeX && x < kBarGaugeX + ScaleX(224) && y >= top && y < top + ScaleY(12)) return row;
    }
    return -1;
}

std::string CMainToolBar::BarTipText(int32_t row) {
    // The experience row has to leave before the labels are read, as kLabels covers only the three
    // rows above it.
    if (row == 3) return platform::FormatText("%s    %.2f %% ", "Exp.", ExpGauge().percent);
    static constexpr const char* kLabels[3] = {"HP", "MP", "Run Energy"};
    const ToolBarGauge g = row == 0 ? HPGauge() : row == 1 ? MPGauge() : SPGauge();
    return platform::FormatText("%s    %d / %d ", kLabels[std::clamp(row, 0, 2)], g.current, g.maximum);
}

void CMainToolBar::DrawBarTips() {
    const GUIState& s = GetGUIHost().State();
    m_nBarTip = BarTipRowAt(s.mouseX, s.mouseY);
    if (m_nBarTip < 0) return;
    HelpMsg& tip = m_BarTips[static_cast<size_t>(m_nBarTip)];
    // Built again on each frame the mouse stays, so the numbers in the tip follow the gauge.
    tip.SetText(BarTipText(m_nBarTip), true);
    tip.SetPos(s.mouseX + kTipOffset, s.mouseY);
    tip.Draw(0, nullptr);
}

std::string CMainToolBar::PotionCountText(int32_t kind) {
    ICarryBox& bag = m_Main.Families().CarryBox();
    const int32_t count = kind == 1 ? bag.GetHPPotionCount() : bag.GetMPPotionCount();
    return platform::FormatText("%d", count);
}

// The kinds are 1 for HP and 2 for MP, one more than the index into the icon and count arrays. The
// count is drawn after the icon, and also when there is no icon.
void CMainToolBar::DrawPotionSlots() {
    ICarryBox& bag = m_Main.Families().CarryBox();
    for (int32_t kind = 1; kind <= 2; ++kind) {
        const auto i = static_cast<size_t>(kind - 1);
        CLogInButton& slot = SmallButton(kind == 1 ? kHPSlot : kMPSlot);
        const GUIPoint pos = slot.GetRectPos(), size = slot.GetRectSize();
        const TItem* potion = bag.FindPotion(kind);
        const CItemTemplate* t =
            potion ? GetGameData().m_ItemProp.GetItemTemplate(potion->GetItemID()) : nullptr;
        if (t && !t->m_strIcon2.empty()) {
            CGUIWindow& icon = m_PotionIcons[i];
            icon.SetTexID(std::string(t->m_strIcon2));
            // Centres a picture of 26 in the slot of 32, which leaves a margin of 3 on each side
            // at a scale of 1.
            PlaceAt(icon, pos.x + (size.x - ScaleX(26)) / 2, pos.y + (size.y - ScaleY(26)) / 2, ScaleX(26),
                    ScaleY(26));
            icon.EnableAlpha();
            icon.SetAlpha(0.75f);
            icon.DrawAlpha();
        }
        CStaticText& text = m_PotionCounts[i];
        text.SetColor(255, 255, 255);
        text.SetText(PotionCountText(kind));
        PlaceBarText(text, pos.x, pos.y, size.x, size.y);
        text.DrawText(1);
    }
}

void CMainToolBar::UpdateClock() {
    m_Watch.Draw(GetFrame().GetCurrentDate());
}

int32_t CMainToolBar::WeaponImageKind() {
    const int32_t kind = m_Main.Families().Inventory().GetActiveWeaponKind();
    return GUIItem::IsWeaponKind(kind) ? kind : 0;
}

// With no avatar yet the class stays 0. If IconFrame finds no picture for the class and kind, the
// slot is treated as empty.
void CMainToolBar::ShowWeaponImage() {
    const int32_t kind = WeaponImageKind();
    int32_t avatarClass = 0;
    if (const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity())
        avatarClass = me->GetAvatarTemplateID();
    int32_t x = 0, y = 0;
    const bool framed = CWeponPopList::IconFrame(avatarClass, kind, x, y);
    const int32_t shown = framed ? kind : 0;
    // The texture is touched only when the kind shown changes. The member starts at 0, which
    // matches the empty picture set by Init.
    if (shown == m_nWeaponImage) return;
    m_nWeaponImage = shown;
    CLogInButton& slot = SmallButton(kWeaponSlot);
    if (framed) {
        slot.SetTexID("wepon_select_icon.shd");
        // The same frame of the sheet is given for all three looks, so the icon does not change
        // under the mouse. The empty picture below needs its full texture area set again, because
        // this call replaced it.
        slot.SetButtonRect(x, y, x, y, x, y, CWeponPopList::kIconPixels, CWeponPopList::kIconPixels);
    } else {
        slot.SetTexID(kSmallImages[kWeaponSlot]);
        slot.SetNormalUV(0.0f, 0.0f, 1.0f, 1.0f);
        slot.SetOverUV(0.0f, 0.0f, 1.0f, 1.0f);
        slot.SetClickUV(0.0f, 0.0f, 1.0f, 1.0f);
    }
    slot.SetNormal();
}

// Each check that fails returns the slot as it stands: empty (id 0, no cool-down) until the
// skill's template is found, and from then on with the icon but without the mask.
ToolBarSkillSlot CMainToolBar::SkillSlotState() {
    ToolBarSkillSlot slot;
    ISkillInventory& book = m_Main.Families().SkillInventory();
    IInventoryWindow& inventory = m_Main.Families().Inventory();
    CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    TPrivData* own = me ? GetSessionHost().GetAvatarPrivData(me) : nullptr;
    const int32_t kind = GetSessionHost().GetActiveWeaponKind();
    if (!own || !GUIItem::IsWeaponKind(kind)) return slot;
    // The chosen skill is stored per weapon, counted from kind 10: kind 13 reads entry 3. Indices
    // below 100 lie before the first page and count as no choice.
    const int16_t index = own->GetSelectSkillIndex(static_cast<int16_t>(kind - 10));
    if (index < 100 || inventory.IsEquipped(kind) != 1) return slot;
    const int32_t id = book.GetSkillIDAt(index);
    // The same pairing of pages and kinds as in DropHeldSkill: page 2 goes with kind 13.
    if (id <= 0 || book.GetSkillPage(id) + 11 != kind) return slot;
    const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(id);
    if (!t) return slot;
    slot.skillID = id;
    // A skill without a cool-down keeps its icon and leaves here, which also keeps 0 out of the
    // division below.
    if (t->m_fSkill_Time <= 0.0f) return slot;
    const TSkill* used = book.GetUseSkill();
    const CSkillEntity* entity = used ? GetGameClient().FindSkillEntity(used->GetTempUUID()) : nullptr;
    // A charge of 1.5 seconds out of 6 gives 0.25. With no skill in use, or no entity for it, the
    // share stays 0.
    if (entity) slot.cooldown = entity->m_fSkillCharge / t->m_fSkill_Time;
    return slot;
}

void CMainToolBar::ShowSkillImage() {
    const GUIState& s = GetGUIHost().State();
    const ToolBarSkillSlot state = SkillSlotState();
    const CSkillTemplate* t =
        state.skillID ? GetGameData().m_SkillProp.GetSkillTemplate(state.skillID) : nullptr;
    const std::string image = t ? std::string(t->m_strIcon) : kSmallImages[kSkillSlot];
    CLogInButton& slot = SmallButton(kSkillSlot);
    // Runs on each frame, so the texture is set only when the image name differs from the last
    // one.
    if (image != m_strSkillImage) {
        m_strSkillImage = image;
        slot.SetTexID(image);
    }
    slot.Update(s.mouseX, s.mouseY);
    const GUIPoint pos = slot.GetRectPos(), size = slot.GetRectSize();
    // The rectangle is taken from the slot each time, since Layout may have moved it, and the mask
    // is drawn after the slot so that it covers the icon.
    slot.SetCooldownRect(pos.x, pos.y, size.x, size.y);
    slot.SetCooldown(state.cooldown);
    slot.DrawCooldown();
}

// Builds a bar from back to front: a translucent black ground over the full width, the coloured
// fill, the highlight strip and the text.
void CMainToolBar::DrawBar(int32_t row, float width, const Rgba& colour, const std::string& text) {
    const GUIPoint corner = BarCorner(row);
    const int32_t h = ScaleY(10);
    m_Draw.FillRect(corner.x, corner.y, corner.x + BarWidth(), corner.y + h, 0, 0, 0, 100);
    // A fill narrower than one pixel is left out. FillRect takes the right and bottom edges, not a
    // width and height, hence the sums.
    if (width >= 1)
        m_Draw.FillRect(corner.x, corner.y, corner.x + SaturatingCast<int32_t>(width), corner.y + h,
                        colour[0], colour[1], colour[2], colour[3]);
    PlaceAt(m_BarLight, corner.x, corner.y, BarWidth(), 4);
    m_BarLight.DrawAlpha();
    m_BarText.SetText(text);
    // The text's rectangle is taller than the bar and starts 2 above it. At a scale of 1 it runs
    // from -2 to 12 around a bar from 0 to 10, so both have their middle at 5.
    PlaceBarText(m_BarText, corner.x, corner.y - 2, BarWidth(), ScaleY(14));
    // White, centred, over the glyphs' dark outline: the run energy's pale fill would swallow bare white.
    m_BarText.DrawText(kOutlinedCentred);
}

// The row numbers given here must match those in BarTipRowAt and BarTipText, or a gauge would show
// another one's tip.
void CMainToolBar::DrawGauges() {
    m_GaugeFrame.Draw();
    const auto pair = [](const ToolBarGauge& g) {
        return platform::FormatText("%d / %d", g.current, g.maximum);
    };
    const ToolBarGauge hp = HPGauge(), mp = MPGauge(), sp = SPGauge();
    DrawBar(0, hp.width, kHPColour, pair(hp));
    DrawBar(1, mp.width, kMPColour, pair(mp));
    DrawBar(2, sp.width, kSPColour, pair(sp));
    const ToolBarExpGauge exp = ExpGauge();
    DrawBar(3, exp.width, kExpColour,
            platform::FormatText("%.2f %% (LV. %d)", exp.percent, m_Main.Families().AvatarInfo().GetLevel()));
}
