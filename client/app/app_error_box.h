#pragma once

#include "client/base/rgba.h"
#include "client/gui/game_window.h"
#include "client/session/error_msg_wnd.h"

/// The client's one message box as the in-game window manager draws and routes it: every call goes to the
/// error window the globals built, the same box the other states draw.
class CAppErrorBox : public IErrorBox {
public:
    bool IsShow() override { return GetErrorMsgWnd().IsShow(); }
    bool HitTest(int32_t x, int32_t y) override { return GetErrorMsgWnd().HitTest(x, y); }
    bool OnLButtonUp(int32_t x, int32_t y) override { return GetErrorMsgWnd().OnLButtonUp(x, y); }
    void OnDraw() override { GetErrorMsgWnd().OnDraw(); }
    bool Close() override { return GetErrorMsgWnd().Close(); }
    bool IsCriticalMsg() override { return GetErrorMsgWnd().IsCriticalMsg(); }
    void Show(int32_t stringID, int32_t boxType) override { GetErrorMsgWnd().Show(stringID, boxType); }
    void ShowText(const std::string& text, int32_t boxType) override {
        GetErrorMsgWnd().ShowText(text, boxType);
    }
    void ShowTextEx(int32_t line, const std::string& text, const Rgba& rgba, int32_t boxType) override {
        GetErrorMsgWnd().ShowTextEx(line, text, rgba[0], rgba[1], rgba[2], rgba[3], boxType);
    }
};
