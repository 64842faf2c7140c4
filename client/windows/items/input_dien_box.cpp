#include "client/windows/items/input_dien_box.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "client/base/config_settings.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/place.h"
#include "client/windows/hot_key_actions.h"
#include "platform/text_format.h"

namespace {

constexpr int32_t kFocusDigitsDien = 100;
constexpr int32_t kFocusTextDien = 101;

CConsoleInput* LineDien() {
    return GetGUIHost().GetConsoleInput();
}

}  // namespace

void CInputDienBox::Create(int32_t x, int32_t y) {
    m_nX = x;
    m_nY = y;
    m_Frame.SetTexID("warehouse_money02.shd");
    m_BackFrame.SetTexID("warehouse_money01.shd");
    m_BackFrame.EnableAlpha();
    m_BackFrame.SetAlpha(m_fAlpha);
    m_Close.SetTexID("close.shd");
    m_Close.SetButtonRect(0, 0, 0, 72, 0, 144, 168, 72);
    for (CLogInButton* button : {&m_First, &m_Second}) {
        button->SetTexID("warehouse_money02.shd");
        button->SetButtonRect(324, 260, 0, 392, 308, 392, 308, 80);
    }
    // The owner puts its own words in before it opens the box.
    m_Title.SetTextID(394);
    m_FirstLabel.SetTextID(467);
    m_SecondLabel.SetTextID(468);
    m_Edit = GUIEditBox(kMaxDigits);
    m_Edit.SetFocus(false, kFocusTextDien);
    m_Edit.SetNumberOnly(true);
    m_Edit.SetNumberFormat(true);
    Layout();
}

void CInputDienBox::SetTexts(const std::string& title, const std::string& first, const std::string& second) {
    m_Title.SetText(title);
    m_FirstLabel.SetText(first);
    m_SecondLabel.SetText(second);
}

void CInputDienBox::SetInputAmount(uint64_t amount) {
    if (CConsoleInput* line = LineDien()) line->SetString(platform::FormatText("%I64u", amount));
}

bool CInputDienBox::UpdateLayout(int32_t x, int32_t y) {
    if (!MoveOrFollowDrag(x, y)) return false;
    Layout();
    return true;
}

void CInputDienBox::Layout() {
    ScaleFrame(kWidth, kHeight);
    for (CGUIWindow* frame : {&m_Frame, &m_BackFrame}) {
        frame->SetTexRect(0, 0, 1016, 392);
        PlaceAt(*frame, m_nX, m_nY, m_nWidth, m_nHeight);
    }
    PlaceAt(m_Title, m_nX + ScaleX(4), m_nY + ScaleY(3), ScaleX(247), ScaleY(20));
    const int32_t closeX = ScaleX(kWidth) - FloorScaleX(42);
    PlaceAt(m_Close, m_nX + closeX, m_nY + ScaleY(2), ScaleX(42), ScaleY(18));
    for (auto [button, label, left] :
         {std::tuple{&m_First, &m_FirstLabel, 81}, {&m_Second, &m_SecondLabel, 159}}) {
        PlaceAt(*button, m_nX + ScaleX(static_cast<float>(left)), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
        PlaceAt(*label, m_nX + ScaleX(static_cast<float>(left)), m_nY + ScaleY(65), ScaleX(77), ScaleY(20));
    }
    PlaceAt(m_Edit, m_nX + ScaleX(49), m_nY + ScaleY(45), ScaleX(170), ScaleY(18));
    SetDragArea(closeX, ScaleY(22));
}

void CInputDienBox::LimitInput() {
    if (CConsoleInput* line = LineDien()) {
        line->ClearText();
        line->SetInputLimit(kMaxDigits, true);
    }
    m_Edit.SetText("0");
    m_Edit.SetFocus(true, kFocusDigitsDien);
}

void CInputDienBox::Open() {
    m_bShow = 1;
    LimitInput();
    GetGUIHost().SetMouseMessage(7);
}

void CInputDienBox::Close() {
    m_bShow = 0;
    m_Edit.SetFocus(false, kFocusTextDien);
    GetGUIHost().SetMouseMessage(7);
}

void CInputDienBox::FocusEdit() {
    if (m_pChat) m_pChat->SetChatInput(false);
    LimitInput();
}

uint64_t CInputDienBox::TypedAmount() const {
    // Eight digits at most; anything else the line let through reads as no amount.
    const std::string& text = m_Edit.GetText();
    if (text.empty() || text.size() > static_cast<size_t>(kMaxDigits) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::strtoull(text.c_str(), nullptr, 10);
}

void CInputDienBox::Finish(int16_t mode, uint64_t amount) {
    if (m_pMode) *m_pMode = mode;
    if (m_pAmount) *m_pAmount = amount;
    Close();
}

void CInputDienBox::OnClose() {
    Finish(kClosed, 0);
}

void CInputDienBox::OnOK() {
    Finish(kFirst, TypedAmount());
}

void CInputDienBox::OnCancel() {
    Finish(kSecond, TypedAmount());
}

bool CInputDienBox::OnLButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    if (m_Close.CheckClick(x, y)) {
        OnClose();
        return true;
    }
    if (m_First.CheckClick(x, y)) {
        OnOK();
        return true;
    }
    if (m_Second.CheckClick(x, y)) {
        OnCancel();
        return true;
    }
    if (m_Edit.HitTest(x, y)) {
        FocusEdit();
        return true;
    }
    return false;
}

void CInputDienBox::OnDraw() {
    UpdateLayout(0, 0);
    if (GetConfigSettings().m_bInterfaceBlend) {
        m_BackFrame.DrawAlpha();
        m_Frame.DrawAlpha();
    } else {
        m_BackFrame.Draw();
    }
    m_Title.DrawText(1);
    const GUIState& state = GetGUIHost().State();
    m_Close.Update(state.mouseX, state.mouseY);
    m_First.Update(state.mouseX, state.mouseY);
    m_FirstLabel.DrawText(1);
    m_Second.Update(state.mouseX, state.mouseY);
    m_SecondLabel.DrawText(1);
    if (m_Edit.HasFocus()) {
        if (CConsoleInput* line = LineDien()) {
            line->SetNumberOnly(true);
            m_Edit.SetText(line->GetInputText());
        }
    }
    m_Edit.Update(2, -1);
}

std::string DefaultWarehousePassword() {
    const char* set = std::getenv("ORVIK_WAREHOUSE_PASSWORD");
    return set && *set ? std::string(set) : std::string("5094");
}

CInputPasswordBox::CInputPasswordBox(std::string initial) : m_strPassword(std::move(initial)) {
    std::fill(initial.begin(), initial.end(), '\0');
}

CInputPasswordBox::~CInputPasswordBox() {
    Wipe();
}

void CInputPasswordBox::Wipe() {
    // Overwrite the whole buffer, not only the characters in use, before it is let go.
    m_strPassword.resize(m_strPassword.capacity());
    std::fill(m_strPassword.begin(), m_strPassword.end(), '\0');
    volatile char* p = m_strPassword.data();
    for (size_t i = 0; i < m_strPassword.size(); ++i) p[i] = '\0';
    m_strPassword.clear();
}

void CInputPasswordBox::SetPassword(const std::string& password) {
    Wipe();
    m_strPassword = password;
}

bool CInputPasswordBox::Matches(const std::string& password) const {
    return m_strPassword == password;
}
