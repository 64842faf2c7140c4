/*
 * Drives the application's F12 screenshot from the key press to the files on disk. A test queues
 * the key in the application's key state, runs frames with Step, and then lists the Screen folder
 * under the test's own root. One test decodes every file it finds and compares its size with the
 * screen; the other runs after a codec load that fails.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "client/engine/jpeg_library.h"
#include "platform/bounded_reader.h"
#include "platform/string_table.h"
#include "tests/client/app/app_fixture.h"

namespace clienttest {
namespace {

class ScreenshotKey : public AppTest {
protected:
    void PressF12() {
        m_app->m_KeyState.OnKeyDown(VK_F12);
        m_app->m_KeyState.NextFrame();
    }
    std::vector<std::filesystem::path> Shots() const {
        std::vector<std::filesystem::path> out;
        const auto screen = m_folders->root() / "Screen";
        // directory_iterator throws on a missing folder, so a folder that was never made counts as
        // no shots.
        if (std::filesystem::exists(screen))
            for (const auto& e : std::filesystem::directory_iterator(screen)) out.push_back(e.path());
        return out;
    }
};

TEST_F(ScreenshotKey, F12WritesAJpegOfTheScreenAndSameSecondShotsKeepBothFiles) {
    if (!LoadJpegLibrary()) GTEST_SKIP() << "no JPEG codec";
    ASSERT_TRUE(platform::InstallEmbeddedStringTable());  // the file names come from texts 644 and 645
    // On a whole second: two steps of 0.1 come to 0.2, so both shots fall within it.
    m_clock->SetUtcTime(2026, 5, 6, 7, 8, 9, 0);
    PressF12();
    Step(0.1);
    EXPECT_FALSE(m_app->m_KeyState.IsKeyMessage(VK_F12));  // the key message is consumed
    PressF12();
    Step(0.1);
    const auto shots = Shots();
    ASSERT_EQ(shots.size(), 2u);
    for (const auto& shot : shots) {
        platform::FileBytes file;
        ASSERT_TRUE(file.Load(shot));
        JpegImage image;
        ASSERT_TRUE(JpegDecode(file.Bytes(), image));
        EXPECT_EQ(image.width, m_app->m_nWidth);
        EXPECT_EQ(image.height, m_app->m_nHeight);
    }
    FreeJpegLibrary();
}

TEST_F(ScreenshotKey, WithoutTheCodecF12WritesNothingAndTheFrameGoesOn) {
    EXPECT_FALSE(LoadJpegLibrary("libturbojpeg-missing.so.0"));
    PressF12();
    Step(0.1);
    Step(0.1);
    EXPECT_TRUE(Shots().empty());
    EXPECT_EQ(m_app->m_bExit, 0);
}

}  // namespace
}  // namespace clienttest
