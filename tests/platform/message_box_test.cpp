/*
 * Checks which button a message box answers with, when a real box may appear, and how the
 * recording replacement behaves. Environment variables decide whether a modal box is possible, so
 * the tests set them through a scoped helper that puts the old values back. Calls to
 * ShowMessageBox go to the box installed at that moment, and installs nest: leaving a scope brings
 * back the one before.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/single_object.h"
#include "tests/support/checked_access.h"
#include "tests/support/recording_message_box.h"

namespace {

using testsupport::RecordingMessageBox;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied because the pointer from getenv
    // may not survive the setenv or unsetenv that follows.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty m_old means the variable did not exist, which differs from existing with an empty
    // value. Nested scopes on one name undo in reverse order.
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Held as a pointer, not copied, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(MessageBoxAnswers, DefaultAndEscapeButtonPerType) {
    struct Case {
        unsigned int type;
        int enter;
        int escape;
    };
    // A default button the type does not have falls back to the first: MB_OK with MB_DEFBUTTON2
    // still gives IDOK. The unknown type 0xE is answered like MB_OK.
    const Case cases[] = {
        {MB_OK, IDOK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK, IDOK},
        {MB_OKCANCEL, IDOK, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION, IDCANCEL, IDCANCEL},
        {MB_YESNO, IDYES, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, IDNO, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY, IDABORT},
        {0xE, IDOK, IDOK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::DefaultButton(c.type), c.enter) << std::hex << c.type;
        EXPECT_EQ(platform::EscapeButton(c.type), c.escape) << std::hex << c.type;
    }
}

TEST(MessageBoxBuiltin, NeverModalInCiOrWhenDisabledOrWithoutDisplay) {
    // With a display named and no video driver set, the later blocks each add a single reason to
    // refuse.
    ScopedEnv display("DISPLAY", ":99");
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    {
        ScopedEnv ci("CI", "true");
        ScopedEnv no_modal("ORVIK_NO_MODAL", nullptr);
        EXPECT_FALSE(platform::CanShowModalBox());
    }
    {
        ScopedEnv ci("CI", nullptr);
        ScopedEnv no_modal("ORVIK_NO_MODAL", "1");
        EXPECT_FALSE(platform::CanShowModalBox());
    }
    ScopedEnv ci("CI", nullptr);
    ScopedEnv no_modal("ORVIK_NO_MODAL", nullptr);
    EXPECT_TRUE(platform::CanShowModalBox());
    {
        ScopedEnv dummy("SDL_VIDEODRIVER", "dummy");
        EXPECT_FALSE(platform::CanShowModalBox());
    }
    // WAYLAND_DISPLAY is already unset, so now no display is left at all.
    ScopedEnv no_display("DISPLAY", nullptr);
    EXPECT_FALSE(platform::CanShowModalBox());
}

TEST(MessageBoxBuiltin, AnswersTheDefaultButtonWithoutWaiting) {
    // Rules out a modal box, so the call below returns at once instead of waiting for a click.
    ScopedEnv ci("CI", "1");
    platform::DesktopMessageBox desktop;
    CScopedInstall<platform::MessageBox> installDesktop(desktop);
    testing::internal::CaptureStderr();
    int answer =
        platform::ShowMessageBox("Dateien 파일 \"quoted\" %s %n", "Warning", MB_YESNO | MB_DEFBUTTON2);
    std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDNO);
    EXPECT_NE(logged.find("Warning"), std::string::npos);
    // The text reaches the log as it is, never as a format.
    EXPECT_NE(logged.find("Dateien 파일 \"quoted\" %s %n"), std::string::npos);
}

TEST(RecordingMessageBoxTest, RecordsAnswersFromTheQueueAndRestoresThePreviousBox) {
    platform::MessageBox* before = &platform::GetMessageBox();
    {
        RecordingMessageBox outer;
        {
            RecordingMessageBox inner;
            inner.QueueAnswer(IDCANCEL);
            // Takes the only queued answer. The next two fall back to the default button: the
            // second box gives IDCANCEL through MB_DEFBUTTON2, the third IDOK.
            EXPECT_EQ(platform::ShowMessageBox("first", "Error", MB_OKCANCEL), IDCANCEL);
            EXPECT_EQ(platform::ShowMessageBox("second", "Error", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
            EXPECT_EQ(platform::ShowMessageBox("third", "Error", MB_OKCANCEL), IDOK);
            ASSERT_EQ(inner.count(), 3u);
            EXPECT_EQ(testsupport::Nth(inner.boxes(), 1).type, MB_OKCANCEL | MB_DEFBUTTON2);
            EXPECT_EQ(outer.count(), 0u);
        }
        EXPECT_EQ(&platform::GetMessageBox(), &outer);
    }
    EXPECT_EQ(&platform::GetMessageBox(), before);
}

TEST(RecordingMessageBoxTest, HookSeesEachBoxAndWorkerThreadsAreRecorded) {
    RecordingMessageBox boxes;
    int hooked = 0;
    boxes.OnShow([&](const RecordingMessageBox::Box& box) {
        // The workers use another caption, so only the main thread writes this plain int.
        if (box.caption == "hook") ++hooked;
    });
    platform::ShowMessageBox("x", "hook");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) platform::ShowMessageBox("from a worker", "Error");
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(hooked, 1);
    // One box from the main thread plus 4 threads of 50 makes 201; a lost record would lower the
    // count.
    EXPECT_EQ(boxes.count(), 201u);
}

}  // namespace
