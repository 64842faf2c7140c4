#pragma once

#include <cstdint>
#include <string>

#include "client/gui/button.h"
#include "client/windows/items/number_entry_box.h"

/// The small box in which the player types an amount of Dien. It does not act on the amount: its buttons
/// write a result mode (100 close, 101 first button, 102 second button) and the amount into the owner's
/// variables and close it; the owner reads them and acts.
class CInputDienBox : public CNumberEntryBox {
public:
    static constexpr int16_t kClosed = 100;
    static constexpr int16_t kFirst = 101;
    static constexpr int16_t kSecond = 102;
    static constexpr int32_t kMaxDigits = 8;
    static constexpr int32_t kWidth = 254;
    static constexpr int32_t kHeight = 98;

    CInputDienBox();

    void Create(int32_t x, int32_t y);
    void Bind(int16_t* mode, uint64_t* amount) {
        m_pMode = mode;
        m_pAmount = amount;
    }
    void SetTexts(const std::string& title, const std::string& first, const std::string& second);
    /// Shows from the next draw while the edit box has the focus.
    void SetInputAmount(uint64_t amount);
    void Open() { ShowEntry(); }
    void Close() { HideEntry(); }
    void OnDraw();
    /// True when the click was used.
    bool OnLButtonUp(int32_t x, int32_t y);
    void OnClose();
    void OnOK();
    void OnCancel();
    /// The chat actions that lose the keyboard when the edit box is clicked.
    void SetChat(IChatActions* chat) { m_pChat = chat; }
    void FocusEdit() { FocusEntry(m_pChat); }

    /// The typed amount (0 for an empty text).
    uint64_t TypedAmount() const;
    CLogInButton& FirstButton() { return ActionButton(0); }
    CLogInButton& SecondButton() { return ActionButton(1); }
    std::string Title() { return m_Title.GetText(); }
    std::string FirstLabel() { return m_ActionLabels[0].GetText(); }
    std::string SecondLabel() { return m_ActionLabels[1].GetText(); }

private:
    void Finish(int16_t mode, uint64_t amount);

    int16_t* m_pMode = nullptr;
    uint64_t* m_pAmount = nullptr;
    IChatActions* m_pChat = nullptr;
};

/// The operator's default for the warehouse password: ORVIK_WAREHOUSE_PASSWORD, else "5094".
std::string DefaultWarehousePassword();

/// Keeps the warehouse password of the bank answer. Nothing shows it, logs it or writes it; it is wiped
/// when replaced and when the box goes.
class CInputPasswordBox {
public:
    explicit CInputPasswordBox(std::string initial = DefaultWarehousePassword());
    virtual ~CInputPasswordBox();
    CInputPasswordBox(const CInputPasswordBox&) = delete;
    CInputPasswordBox& operator=(const CInputPasswordBox&) = delete;

    void SetPassword(const std::string& password);
    /// Whether the kept password is this one; the text itself never leaves the box.
    bool Matches(const std::string& password) const;
    bool IsEmpty() const { return m_strPassword.empty(); }

private:
    void Wipe();

    std::string m_strPassword;
};
