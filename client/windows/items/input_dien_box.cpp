/*
 * Lets the player type an amount of Dien and hands it to the owner, and keeps the warehouse
 * password in memory. A click goes from OnLButtonUp to one of the three handlers, and these end in
 * Finish, which writes the mode and amount through the bound pointers and hides the box. The owner
 * therefore has to call Bind before it can learn a result. The password holder is separate and
 * shares no state with the amount box.
 */
#include "client/windows/items/input_dien_box.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "client/base/text_ids.h"
#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "platform/text_format.h"

namespace {

// The digit limit is the same constant TypedAmount checks against, so what can be typed and what
// is accepted change together.
constexpr NumberEntryLook kDienLook{.width = CInputDienBox::kWidth,
                                    .height = CInputDienBox::kHeight,
                                    .frameTexture = "warehouse_money02.shd",
                                    .backTexture = "warehouse_money01.shd",
                                    .textureWidth = 1016,
                                    .editLeft = 49,
                                    .digits = CInputDienBox::kMaxDigits,
                                    .grouped = true,
                                    .startText = "0",
                                    .actions = 2};

}  // namespace

CInputDienBox::CInputDienBox() : CNumberEntryBox(kDienLook) {}

void CInputDienBox::Create(int32_t x, int32_t y) {
    // The owner puts its own words in before it opens the box.
    m_Title.SetTextID(394);
    m_ActionLabels[0].SetTextID(kTextOK);
    m_ActionLabels[1].SetTextID(kTextCancel);
    BuildAt(x, y);
}

void CInputDienBox::SetTexts(const std::string& title, const std::string& first, const std::string& second) {
    m_Title.SetText(title);
    m_ActionLabels[0].SetText(first);
    m_ActionLabels[1].SetText(second);
}

// Writes to the host's console line, not to this box's own edit text. Without a console line
// nothing happens.
void CInputDienBox::SetInputAmount(uint64_t amount) {
    if (CConsoleInput* line = GetGUIHost().GetConsoleInput())
        line->SetString(platform::FormatText("%I64u", amount));
}

uint64_t CInputDienBox::TypedAmount() const {
    // Eight digits at most; anything else the line let through reads as no amount.
    const std::string& text = EditBox().GetText();
    // The length is checked before the conversion, so the largest result is 99999999 and strtoull
    // cannot overflow. A text such as "12a" gives 0, not 12.
    if (text.empty() || text.size() > static_cast<size_t>(kMaxDigits) ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::strtoull(text.c_str(), nullptr, 10);
}

// Either pointer may be unbound, and its value is then dropped. Bound variables belong to the
// owner and must outlive their use here.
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

// The second button delivers the typed amount too, so the owner must decide by the mode and not by
// whether the amount is 0.
void CInputDienBox::OnCancel() {
    Finish(kSecond, TypedAmount());
}

bool CInputDienBox::OnLButtonUp(int32_t x, int32_t y) {
    if (!m_bShow) return false;
    switch (HitPart(x, y)) {
        case kClosePart:
            OnClose();
            return true;
        case kFirstAction:
            OnOK();
            return true;
        case kSecondAction:
            OnCancel();
            return true;
        case kEditPart:
            FocusEdit();
            return true;
        case kNoPart:
            break;
    }
    return false;
}

void CInputDienBox::OnDraw() {
    UpdateLayout(0, 0);
    DrawEntry();
}

// A variable that is set but empty counts as not set and gives the built-in default.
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

// Growing to the present capacity does not reallocate, so the overwrite covers the very buffer
// that held the text.
void CInputPasswordBox::Wipe() {
    // Overwrite the whole buffer, not only the characters in use, before it is let go.
    m_strPassword.resize(m_strPassword.capacity());
    std::fill(m_strPassword.begin(), m_strPassword.end(), '\0');
    // Writes through a volatile pointer have to be carried out, while a plain fill of a string
    // about to be cleared may be optimised away.
    volatile char* p = m_strPassword.data();
    for (size_t i = 0; i < m_strPassword.size(); ++i) p[i] = '\0';
    m_strPassword.clear();
}

// The old text is wiped first because assigning a longer one may free the old buffer with its
// content still in it.
void CInputPasswordBox::SetPassword(const std::string& password) {
    Wipe();
    m_strPassword = password;
}

bool CInputPasswordBox::Matches(const std::string& password) const {
    return m_strPassword == password;
}
