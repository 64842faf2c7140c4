#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/engine/draw_text.h"
#include "client/engine/frame.h"
#include "client/gui/gui_host.h"
#include "tests/support/recording_engine_host.h"

namespace guitest {

/// A host with a fixed-width text measurer (7 px a byte, 12 px high, "X" padding included in
/// MeasureText) that records every action the toolkit asks of the windows above it.
class FakeHost : public CGUIHost {
public:
    static constexpr int32_t kCharWidth = 7;
    static constexpr int32_t kTextHeight = 12;

    TextSize MeasureText(std::string_view text) override {
        return {static_cast<int32_t>(text.size() + 2) * kCharWidth, kTextHeight};
    }
    int32_t TextWidth(std::string_view text) override {
        return static_cast<int32_t>(text.size()) * kCharWidth;
    }
    int32_t LineHeight() override { return 15; }
    void PushMenu(int32_t id) override { calls.push_back("push " + std::to_string(id)); }
    void PopMenu(int32_t id) override { calls.push_back("pop " + std::to_string(id)); }
    void ResponseBarter(bool accept) override { calls.push_back(accept ? "barter yes" : "barter no"); }
    void CancelBarter() override { calls.push_back("barter cancel"); }
    void LeaveWorldAfterDisconnect() override { calls.push_back("leave world"); }
    void AnswerGuildQuestion(int32_t purpose, bool accept) override {
        calls.push_back("guild " + std::to_string(purpose) + (accept ? " yes" : " no"));
    }
    bool RouteEnteredLine(const std::string& line) override {
        entered.push_back(line);
        return routeTakes;
    }
    CTextureBank* GameTextureBank() override { return gameBank; }
    CTextureBank* FrontEndTextureBank() override { return frontBank; }
    CConsoleInput* GetConsoleInput() override { return input; }
    bool IsWindowShown(int32_t id) override {
        for (int32_t s : shown)
            if (s == id) return true;
        return false;
    }

    /// Sets the screen as the application does on a resize.
    void SetScreen(int32_t w, int32_t h) {
        m_State.width = w;
        m_State.height = h;
        m_State.scaleX = static_cast<float>(w) / 1360.0f;
        m_State.scaleY = static_cast<float>(h) / 768.0f;
    }

    std::vector<std::string> calls;
    std::vector<std::string> entered;
    bool routeTakes = false;
    CTextureBank* gameBank = nullptr;
    CTextureBank* frontBank = nullptr;
    CConsoleInput* input = nullptr;
    /// The window ids IsWindowShown answers true for.
    std::vector<int32_t> shown;
};

/// The fake host installed and a frame clock whose step the test sets.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() : m_hostScope(host), m_frameScope(frame), m_textScope(text) {}
    void Step(float seconds) { frame.m_fFrameStep = seconds; }

    testsupport::ScopedRecordingEngineHost engineHost;
    FakeHost host;
    CFrame frame;
    gDrawText text;

private:
    ScopedGUIHost m_hostScope;
    CScopedInstall<CFrame> m_frameScope;
    CScopedInstall<gDrawText> m_textScope;
};

}  // namespace guitest
