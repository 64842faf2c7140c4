/*
 * Checks how the platform services get into their process-wide slots, one CSingleObject per
 * service type, and how they leave them. ProgramBuiltins and HeadlessBuiltins fill slots when
 * constructed; the first test compares snapshots taken before, during and after a ProgramBuiltins
 * object's life to show that the earlier pointers come back. The death test empties one slot at a
 * time and calls through it, expecting an abort that names the service.
 */
#include "platform/builtins.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::Clock;
using platform::GameRandom;
using platform::MessageBox;
using platform::ProcessLister;
using platform::ProcessSpawner;
using platform::UrlOpener;

// The slots the program's start-up fills, as the test's main left them.
struct Slots {
    // The initialisers read the slots when a Slots object is constructed, so each object is a
    // snapshot and the place where it is declared matters.
    Clock* clock = CSingleObject<Clock>::Installed();
    MessageBox* messageBox = CSingleObject<MessageBox>::Installed();
    ProcessSpawner* spawner = CSingleObject<ProcessSpawner>::Installed();
    ProcessLister* lister = CSingleObject<ProcessLister>::Installed();
    UrlOpener* urlOpener = CSingleObject<UrlOpener>::Installed();
    GameRandom* random = CSingleObject<GameRandom>::Installed();
};

TEST(PlatformBuiltins, ProgramInstallsEveryServiceForItsLifetime) {
    const Slots before;
    {
        platform::ProgramBuiltins program;
        const Slots during;
        EXPECT_NE(dynamic_cast<platform::RealClock*>(during.clock), nullptr);
        // The cast shows the kind of clock, and this comparison shows that it is a newly installed
        // object and not one that was there already.
        EXPECT_NE(during.clock, before.clock);
        EXPECT_NE(dynamic_cast<platform::DesktopMessageBox*>(during.messageBox), nullptr);
        EXPECT_NE(dynamic_cast<platform::PosixProcessSpawner*>(during.spawner), nullptr);
        EXPECT_NE(dynamic_cast<platform::ProcProcessLister*>(during.lister), nullptr);
        EXPECT_NE(dynamic_cast<platform::XdgUrlOpener*>(during.urlOpener), nullptr);
        EXPECT_NE(during.random, before.random);
    }
    // Taken after the inner block has destroyed the program object, which is what puts the earlier
    // pointers back.
    const Slots after;
    EXPECT_EQ(after.clock, before.clock);
    EXPECT_EQ(after.messageBox, before.messageBox);
    EXPECT_EQ(after.spawner, before.spawner);
    EXPECT_EQ(after.lister, before.lister);
    EXPECT_EQ(after.urlOpener, before.urlOpener);
    EXPECT_EQ(after.random, before.random);
}

TEST(PlatformBuiltins, HeadlessBoxesAreLoggedAndNothingStarts) {
    const Clock* before = CSingleObject<Clock>::Installed();
    // The headless set also uses the real clock, but its message box is the logging one in place
    // of the desktop one.
    platform::HeadlessBuiltins headless;
    EXPECT_NE(dynamic_cast<platform::RealClock*>(CSingleObject<Clock>::Installed()), nullptr);
    EXPECT_NE(CSingleObject<Clock>::Installed(), before);
    EXPECT_NE(dynamic_cast<platform::LoggingMessageBox*>(CSingleObject<MessageBox>::Installed()), nullptr);
    EXPECT_TRUE(CSingleObject<GameRandom>::IsInstalled());
}

using PlatformBuiltinsDeathTest = ::testing::Test;

// Nothing is built in: a program that reaches a service it never installed stops at once and the message
// names the service, instead of a box popping up or a program starting behind a test's back.
TEST_F(PlatformBuiltinsDeathTest, AServiceNobodyInstalledAbortsAndNamesIt) {
    // In this style the test program is run again for each death check. The slot is emptied in
    // that child process only, so the parent's services stay installed for the next case and for
    // other tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* service;
        std::function<void()> uninstallAndUse;
    };
    // Installing a null pointer empties a slot. Most cases then go through the free function that
    // callers use, so the check is seen to happen on that path too.
    const Case cases[] = {
        {"platform::Clock",
         [] {
             CSingleObject<Clock>::Install(nullptr);
             platform::GetTickCount();
         }},
        {"platform::MessageBox",
         [] {
             CSingleObject<MessageBox>::Install(nullptr);
             platform::ShowMessageBox("text", "caption");
         }},
        {"platform::ProcessSpawner",
         [] {
             CSingleObject<ProcessSpawner>::Install(nullptr);
             platform::GetProcessSpawner().Detach(1);
         }},
        {"platform::ProcessLister",
         [] {
             CSingleObject<ProcessLister>::Install(nullptr);
             platform::IsProcessRunning("corvane");
         }},
        {"platform::UrlOpener",
         [] {
             CSingleObject<UrlOpener>::Install(nullptr);
             platform::OpenUrl("https://example.org/");
         }},
        {"platform::GameRandom",
         [] {
             CSingleObject<GameRandom>::Install(nullptr);
             game_rand();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        // The pattern wants the general message first and the service name after it, so an abort
        // for some other reason or for the wrong service does not pass.
        EXPECT_DEATH(c.uninstallAndUse(), std::string("used before it was installed.*") + c.service);
    }
}

}  // namespace
