#pragma once

#include "client/gui/console_input.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"

/// The widget toolkit's way to the application: screen, scales, mouse, state and settings read from the
/// application object as they are at each call, and the answers of the question box.
class CAppGUIHost : public CGUIHost {
public:
    const GUIState& State() override;
    void SetMouseMessage(int32_t type) override;
    void SetInterfaceHidden(bool hidden) override;
    CConsoleInput* GetConsoleInput() override;
    CTextureBank* FrontEndTextureBank() override;
    CTextureBank* GameTextureBank() override;
    TextSize MeasureText(std::string_view text) override;
    int32_t LineHeight() override;
    int32_t TextWidth(std::string_view text) override;
    void ResponseBarter(bool accept) override;
    void CancelBarter() override;
    void LeaveWorldAfterDisconnect() override;
    void AnswerGuildQuestion(int32_t purpose, bool accept) override;
    void PushMenu(int32_t windowID) override;
    void PopMenu(int32_t windowID) override;
    bool IsWindowShown(int32_t windowID) override;
    bool RouteEnteredLine(const std::string& line) override;
    void EndOnDrawError() override;

private:
    GUIState m_State;
};

/// What the mouse message record asks of the application: the own avatar's concept, the scene engine's
/// world press flags and the chat box of its window manager.
class CAppMouseMessageHost : public IMouseMessageHost {
public:
    int32_t AvatarState() override;
    void SetWorldPress(bool right) override;
    bool IsMouseOverChatBox() override;
    void SetChatInputOff() override;
};
