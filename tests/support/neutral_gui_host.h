#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/engine/draw_text.h"
#include "client/gui/gui_host.h"

namespace testsupport {

/// The toolkit without an application: it answers from m_State (a test sets it), measures text with the
/// installed text renderer and does nothing for the windows above, which a test without them needs.
class NeutralGUIHost : public CGUIHost {
public:
    const GUIState& State() override { return m_State; }
    void SetMouseMessage(int32_t type) override { m_State.mouseMessage = type; }
    void SetInterfaceHidden(bool hidden) override { m_State.interfaceHidden = hidden; }
    CTextureBank* FrontEndTextureBank() override { return nullptr; }
    CTextureBank* GameTextureBank() override { return nullptr; }
    CConsoleInput* GetConsoleInput() override { return nullptr; }
    TextSize MeasureText(std::string_view text) override {
        TextSize size;
        GetDrawText().GetPaddedTextExtent(text, size);
        return size;
    }
    int32_t LineHeight() override { return static_cast<int32_t>(GetDrawText().GetLineHeight()); }
    int32_t TextWidth(std::string_view text) override {
        TextSize size;
        GetDrawText().GetTextExtent(text, size);
        return size.cx;
    }
    void PushMenu(int32_t /*windowID*/) override {}
    void PopMenu(int32_t /*windowID*/) override {}
    bool IsWindowShown(int32_t /*windowID*/) override { return false; }
    void ResponseBarter(bool /*accept*/) override {}
    void CancelBarter() override {}
    void LeaveWorldAfterDisconnect() override {}
    void AnswerGuildQuestion(int32_t /*purpose*/, bool /*accept*/) override {}
    bool RouteEnteredLine(const std::string& /*line*/) override { return false; }
    void EndOnDrawError() override { m_bEndedOnDrawError = true; }

    GUIState m_State;
    bool m_bEndedOnDrawError = false;
};

}  // namespace testsupport
