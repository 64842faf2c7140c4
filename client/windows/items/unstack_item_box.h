#pragma once

#include <cstdint>
#include <string>

#include "client/gui/game_window.h"
#include "client/gui/window_record.h"
#include "client/windows/items/number_entry_box.h"
#include "client/windows/window_roles.h"

class GUI_MainGame;

/// The small box in which the player splits a stack: how many pieces come off, sent to the server with the
/// stack's TempUUID. The bag opens it on Shift with a stack on the cursor and takes it down with itself.
class CUnstackItemBox : public CGameWindow,
                        public CNumberEntryBox,
                        public IEnterConsumer,
                        public IUnstackBox,
                        public ITextFieldOwner {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_PART_UNSTACKBOX, .enter = EnterStep::UnstackBox};
    static constexpr int32_t kWidth = 176;
    static constexpr int32_t kHeight = 98;

    explicit CUnstackItemBox(GUI_MainGame& main);

    // CGameWindow and IUnstackBox: the bag's draw and click passes reach it.
    void Create() override { CreateAt(m_nX, m_nY); }
    bool IsShow() override { return CNumberEntryBox::IsShow(); }
    bool HitTest(int32_t x, int32_t y) override { return CNumberEntryBox::HitTest(x, y); }
    void Open() override { Show(); }
    bool Close(bool keep) override;
    void OnDraw() override;
    void OnLButtonUp(int32_t x, int32_t y) override { Click(x, y); }

    // IEnterConsumer: Enter of the text-input line confirms while the box is shown.
    bool WaitsForLine() override { return IsShow(); }
    bool TakeLine(const std::string& line) override;

    // ITextFieldOwner: the count box.
    bool HasKeyboard() override { return IsShow() && CountBox().HasFocus(); }
    GUIEditBox* KeyboardBox() override { return &CountBox(); }

    // IUnstackBox.
    void CreateAt(int32_t x, int32_t y) override;
    // The box lays itself out at a position; the window's own reset keeps its meaning.
    using CGameWindow::UpdateLayout;
    bool UpdateLayout(int32_t x, int32_t y) override { return CNumberEntryBox::UpdateLayout(x, y); }
    void SetStack(int16_t tempUUID, int16_t count) override;
    void Show() override { ShowEntry(); }
    bool Click(int32_t x, int32_t y) override;

    void OnOK();
    void FocusCountInput();
    void RequestUnstack(int16_t count);
    int16_t StackTempUUID() const { return m_nTempUUID; }
    int16_t StackCount() const { return m_nCount; }
    GUIEditBox& CountBox() { return EditBox(); }
    CLogInButton& ConfirmButton() { return ActionButton(0); }
    const CStaticText& Title() const { return TitleText(); }
    const CStaticText& ConfirmLabel() const { return ActionLabel(0); }

private:
    GUI_MainGame& m_Main;
    int16_t m_nTempUUID = -1;
    int16_t m_nCount = -1;
};
