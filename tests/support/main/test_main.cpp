#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/game_random.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/single_object.h"
#include "platform/url_opener.h"

namespace {

// A test that wants a process list, a page opened or a box answered says so with its own fake; what every
// test may reach is harmless: boxes never wait (not even when the program is run by hand on a desktop), no
// process of the machine is seen, no browser starts.
class NoProcesses : public platform::ProcessLister {
public:
    std::vector<platform::ProcessInfo> List() override { return {}; }
};

class NoBrowser : public platform::UrlOpener {
public:
    bool Open(const std::string& url) override {
        const std::string page = platform::UrlWithoutCredentials(url);
        std::fprintf(stderr, "[OpenUrl] a test opens no page: %s\n", page.c_str());
        m_failed.push_back(page);
        return false;
    }
    std::vector<std::string> TakeFailedPages() override { return std::exchange(m_failed, {}); }

private:
    std::vector<std::string> m_failed;
};

}  // namespace

int main(int argc, char** argv) {
    platform::RealClock clock;
    platform::LoggingMessageBox messageBox;
    platform::PosixProcessSpawner spawner;
    NoProcesses lister;
    NoBrowser urlOpener;
    platform::GameRandom random;
    CScopedInstall<platform::Clock> installClock(clock);
    CScopedInstall<platform::MessageBox> installMessageBox(messageBox);
    CScopedInstall<platform::ProcessSpawner> installSpawner(spawner);
    CScopedInstall<platform::ProcessLister> installLister(lister);
    CScopedInstall<platform::UrlOpener> installUrlOpener(urlOpener);
    CScopedInstall<platform::GameRandom> installRandom(random);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
