#pragma once

#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/single_object.h"
#include "platform/url_opener.h"

namespace platform {

/// The operating-system services a program (the client, the launcher, the tools) reaches through the
/// platform: the clock, the message box, the process spawner and lister, the URL opener and the game's
/// random generator. Built first in `main`, it installs each behind its slot for the program's lifetime;
/// nothing is built in, so a program that uses one of them without this aborts and names the missing one.
class ProgramBuiltins {
public:
    ProgramBuiltins() = default;
    ProgramBuiltins(const ProgramBuiltins&) = delete;
    ProgramBuiltins& operator=(const ProgramBuiltins&) = delete;

private:
    RealClock m_Clock;
    DesktopMessageBox m_MessageBox;
    PosixProcessSpawner m_Spawner;
    ProcProcessLister m_Lister;
    XdgUrlOpener m_UrlOpener;
    GameRandom m_Random;
    CScopedInstall<Clock> m_InstallClock{m_Clock};
    CScopedInstall<MessageBox> m_InstallMessageBox{m_MessageBox};
    CScopedInstall<ProcessSpawner> m_InstallSpawner{m_Spawner};
    CScopedInstall<ProcessLister> m_InstallLister{m_Lister};
    CScopedInstall<UrlOpener> m_InstallUrlOpener{m_UrlOpener};
    CScopedInstall<GameRandom> m_InstallRandom{m_Random};
};

/// What a fuzz target installs: the clock, boxes that are logged, never shown, and the game's random
/// generator. A fuzzed input that would start a program or open a page reaches an empty slot and aborts,
/// which is a finding.
class HeadlessBuiltins {
public:
    HeadlessBuiltins() = default;
    HeadlessBuiltins(const HeadlessBuiltins&) = delete;
    HeadlessBuiltins& operator=(const HeadlessBuiltins&) = delete;

private:
    RealClock m_Clock;
    LoggingMessageBox m_MessageBox;
    GameRandom m_Random;
    CScopedInstall<Clock> m_InstallClock{m_Clock};
    CScopedInstall<MessageBox> m_InstallMessageBox{m_MessageBox};
    CScopedInstall<GameRandom> m_InstallRandom{m_Random};
};

}  // namespace platform
