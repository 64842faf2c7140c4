// A slider that fails while it draws, in the application with its own GUI host: the failure stays inside
// the slider, its line goes to the ring log, and the program ends after the frame with the code of a
// drawing fault instead of carrying on or ending as a success.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "client/app/exit_codes.h"
#include "client/base/client_log.h"
#include "client/gui/gui_host.h"
#include "client/gui/slider_button.h"
#include "tests/client/app/app_fixture.h"

// A namespace of its own: the test program compiles several test files as one unit.
namespace sliderdrawfailure {

using namespace clienttest;

/// A slider whose drawing fails the way an allocation or a broken text would, by throwing.
class FailingSlider : public CSliderButton {
protected:
    void DrawSlider(int32_t /*look*/) override { throw std::runtime_error("the slider cannot be drawn"); }
};

class SliderDrawFailureTest : public AppTest {
protected:
    SliderDrawFailureTest() : AppTest(Display::kNone) {}

    void SetUp() override {
        AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_ringLog = m_folders->root() / "ring.txt";
        GetClientLog().Close();
        ASSERT_TRUE(GetClientLog().Open(m_ringLog.string()));
        m_slider.SetRect(100, 100, 200, 20);
    }
    std::string RingLog() const {
        std::ifstream in(m_ringLog, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_ringLog;
    FailingSlider m_slider;
};

TEST_F(SliderDrawFailureTest, TheFailureIsLoggedAndTheApplicationIsToldToEndWithTheSceneFaultCode) {
    ASSERT_EQ(m_app->m_nExitCode, 0);
    ASSERT_FALSE(m_app->m_bExit);
    // Drawn through the widget's frame update as a window draws it: nothing leaves the slider.
    EXPECT_NO_THROW(m_slider.Update(0, 0));
    EXPECT_NE(RingLog().find("CSliderButton::OnDraw() encountered an error"), std::string::npos);
    EXPECT_EQ(m_app->m_nExitCode, kExitSceneFault);
    EXPECT_TRUE(m_app->m_bExit) << "the application ends after this frame";
}

// The loop's own end: the frame finishes and the process ends with the scene-fault code, as the message
// loop ends it.
TEST_F(SliderDrawFailureTest, DeathTestTheProgramEndsAfterTheFrameWithTheSceneFaultCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            m_slider.Update(0, 0);
            m_app->Frame();
            if (m_app->m_bExit) m_app->Exit();
            std::exit(0);
        },
        ::testing::ExitedWithCode(kExitSceneFault), "");
}

}  // namespace sliderdrawfailure
