#pragma once

#include "client/gui/gui_host.h"

/// The widget toolkit's way to the application: screen, scales, mouse, state and settings read from the
/// application object as they are at each call, and the answers of the question box.
class CAppGUIHost : public CGUIHost {
public:
    const GUIState& State() override;
    void SetMouseMessage(int32_t type) override;
    void SetInterfaceHidden(bool hidden) override;
    CConsoleInput* GetConsoleInput() override;
    void LeaveWorldAfterDisconnect() override;
};
