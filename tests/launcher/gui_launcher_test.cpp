#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>

#include "launcher/launcher_main.h"
#include "tests/launcher/gui_test_helpers.h"
#include "tests/launcher/loopback_server.h"
#include "tests/support/checked_access.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_process_list.h"
#include "tests/support/patience.h"
#include "tests/support/recording_message_box.h"
#include "tests/support/recording_process_spawner.h"
#include "tests/support/recording_url_opener.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using launchertest::CountNear;

using launchertest::kWhite;
constexpr const char* kArticlePrefix = "https://www.example.test/news/article/";
constexpr const char* kUpToDate = "Client is up to date! - Version 1247";

std::string FeedJson(int items) {
    std::string body = "[";
    for (int i = 0; i < items; ++i) {
        if (i) body += ",";
        body +=
            R"({"_id":"id)" + std::to_string(i) + R"(","title":"News )" + std::to_string(i + 1) +
            R"(","slug":"news )" + std::to_string(i + 1) +
            R"(","tag":"event","content":"Server maintenance is planned; the launcher brings the game up to date before it starts.","createDate":"2023-11-0)" +
            std::to_string(i + 5) + R"(T08:00:00Z"})";
    }
    return body + "]";
}

// Holds the server's answers to one path until released, so a test can look at the window meanwhile.
class Gate {
public:
    void Arm() {
        std::lock_guard lock(m_lock);
        m_closed = true;
    }
    void Release() {
        {
            std::lock_guard lock(m_lock);
            m_closed = false;
        }
        m_cv.notify_all();
    }
    void Wait() {
        std::unique_lock lock(m_lock);
        m_cv.wait(lock, [this] { return !m_closed; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    bool m_closed = false;
};

class GuiLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display";
        // SDL's software renderer draws into the window itself: the pixels read back are the window's, and
        // no GL driver is loaded and unloaded with every window (its allocations would read as leaks).
        setenv("SDL_RENDER_DRIVER", "software", 0);
        launchertest::HoldSdlVideo();
        server.Serve("/update.html", "[ORVIK]\r\n");
        server.Serve("/ClientFiles/", launchertest::ListingPage("/", {}));
        server.Serve("/news.json", FeedJson(3));
        server.OnRequest([this](const std::string& path) {
            if (path == "/update.html") gate.Wait();
            if (path == "/news.json") feedGate.Wait();
        });
        fs::create_directories(temp.path() / "install");
    }
    void TearDown() override {
        gate.Release();
        feedGate.Release();
        app.reset();
    }

    tellwyn::LauncherOptions Options() {
        tellwyn::LauncherOptions o;
        o.update.baseUrl = server.BaseUrl();
        o.update.installDir = temp.path() / "install";
        o.update.configPath = temp.path() / "config/Kivo/Orvik/config.ini";
        o.update.oldConfigPath = temp.path() / "config/PVLMK/Orvik/config.ini";
        o.update.logPath = temp.path() / "config/Kivo/Orvik/Tellwyn.log";
        o.update.statusPause = 0ms;
        o.update.exitProcess = [](int) {};
        o.news.feedUrl = server.BaseUrl() + "news.json";
        o.news.articlePrefix = kArticlePrefix;
        // The feed server answers at once: only a machine's load could hold a transfer, and it must not
        // fail the feed.
        o.news.limits = tellwyn::HttpLimits{testsupport::kPatience, testsupport::kPatience, 1u << 20};
        o.registerUrl = "https://www.example.test/register";
        o.clientProgram = "corvane";
        o.fonts = tellwyn::FindFontFiles();
        // Room for the whole window, whatever the display's size.
        o.screenArea = SDL_Rect{0, 0, 1600, 1000};
        return o;
    }

    void Launch(tellwyn::LauncherOptions options) {
        app = std::make_unique<tellwyn::CLauncherApp>(std::move(options));
        ASSERT_TRUE(app->Init());
        // SDL drops what was queued before a new window is mapped; events are pushed once it shows.
        FrameUntil([] { return false; }, 100ms);
    }
    void Launch() { Launch(Options()); }

    bool FrameUntil(const std::function<bool()>& done,
                    std::chrono::milliseconds timeout = testsupport::kPatience) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            if (!app->RunFrame()) return done();
        }
        return done();
    }
    bool Ready() {
        return FrameUntil([this] {
            return app->NewsBox()->FeedLoaded() &&
                   app->Updater()->UpdateState() == tellwyn::kUpdateFinished &&
                   app->DisplayText() == kUpToDate;
        });
    }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void Click(int x, int y) {
        for (const bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(app->Context().window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            Push(e);
        }
    }
    void Move(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(app->Context().window);
        e.motion.x = x;
        e.motion.y = y;
        Push(e);
    }
    void Wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = SDL_GetWindowID(app->Context().window);
        e.wheel.y = y;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        Push(e);
    }
    std::string CardTitles() {
        std::string titles;
        for (int i = 0; i < 2; ++i) {
            const auto* item = app->NewsBox()->Card(i).Item();
            titles += (i ? "|" : "") + (item ? item->title : std::string("<none>"));
        }
        return titles;
    }

    testsupport::TempDir temp;
    launchertest::LoopbackHttpServer server;
    Gate gate;
    Gate feedGate;
    testsupport::RecordingMessageBox boxes;
    testsupport::RecordingUrlOpener opener;
    testsupport::FakeProcessList processes;  // no client runs
    std::unique_ptr<tellwyn::CLauncherApp> app;
};

TEST_F(GuiLauncherTest, ScreenshotShowsBackgroundButtonsNewsAndStatus) {
    Launch();
    ASSERT_TRUE(Ready()) << app->DisplayText();
    EXPECT_EQ(CardTitles(), "News 1|News 2");
    app->RenderFrame();
    SDL_Surface* shot = launchertest::ReadRenderer(app->Context().renderer, 800, 800);
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    const fs::path png = temp.path() / "launcher_screenshot.png";
    EXPECT_EQ(IMG_SavePNG(shot, png.c_str()), 0);
    std::printf("screenshot: %s\n", png.c_str());

    // The background covers the whole window: nothing of the red clear colour shows.
    EXPECT_EQ(CountNear(shot, SDL_Rect{0, 0, 800, 800}, SDL_Color{255, 0, 0, 255}, 30), 0);
    const auto pixel = [&](int x, int y) {
        SDL_Color c{};
        SDL_GetRGBA(static_cast<const Uint32*>(shot->pixels)[y * (shot->pitch / 4) + x], shot->format, &c.r,
                    &c.g, &c.b, &c.a);
        return c;
    };
    const SDL_Color background = pixel(30, 400);
    EXPECT_GT(background.b, background.r);
    // Each button's plate differs from the background around it, and carries its word.
    for (const int x : {68, 299, 534}) {
        const SDL_Color plate = pixel(x + 12, 622 + 60);
        EXPECT_NE(std::tie(plate.r, plate.g, plate.b), std::tie(background.r, background.g, background.b));
        EXPECT_GT(CountNear(shot, SDL_Rect{x + 30, 622 + 15, 145, 45}, SDL_Color{0xFF, 0xF4, 0xD6, 255}, 40),
                  40)
            << x;
    }
    // Two news titles in white, and the status line at (28, 758).
    for (const int y : {191 + 50, 191 + 200})
        EXPECT_GT(CountNear(shot, SDL_Rect{420, y + 25, 280, 18}, kWhite, 60), 30) << y;
    EXPECT_GT(CountNear(shot, SDL_Rect{28, 758, 300, 16}, kWhite, 60), 40);
    EXPECT_EQ(CountNear(shot, SDL_Rect{28, 740, 300, 16}, kWhite, 60), 0);
    SDL_FreeSurface(shot);
}

TEST_F(GuiLauncherTest, StartRunsTheClientOnlyOnceTheUpdateHasFinished) {
    testsupport::RecordingProcessSpawner spawner;
    gate.Arm();
    Launch();
    FrameUntil([] { return false; }, 300ms);
    ASSERT_EQ(app->Updater()->UpdateState(), tellwyn::kUpdateNotFinished);
    Click(150, 660);
    EXPECT_TRUE(app->RunFrame());
    EXPECT_TRUE(spawner.starts().empty());
    EXPECT_FALSE(app->QuitRequested());

    gate.Release();
    ASSERT_TRUE(Ready());
    Click(150, 660);
    EXPECT_FALSE(app->RunFrame());
    EXPECT_TRUE(app->QuitRequested());
    EXPECT_EQ(app->ExitCode(), 0);
    const auto starts = spawner.starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].program, (temp.path() / "install" / "corvane").string());
    EXPECT_TRUE(starts[0].args.empty());
    EXPECT_EQ(starts[0].options.working_directory, (temp.path() / "install").string());
    EXPECT_EQ(spawner.detached(), std::vector<pid_t>{starts[0].pid});
}

TEST_F(GuiLauncherTest, FailedStartShowsAnErrorAndAFakeClientStarts) {
    Launch();
    ASSERT_TRUE(Ready());
    Click(150, 660);
    EXPECT_TRUE(app->RunFrame());
    EXPECT_FALSE(app->QuitRequested());
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");

    // A fake client in the launcher folder: started for real, without a shell or arguments.
    const fs::path marker = temp.path() / "started.txt";
    const fs::path client =
        temp.Write("install/corvane", "#!/bin/sh\necho \"$#:$(pwd)\" > '" + marker.string() + "'\n");
    fs::permissions(client, fs::perms::owner_all);
    Click(150, 660);
    EXPECT_FALSE(app->RunFrame());
    EXPECT_TRUE(app->QuitRequested());
    testsupport::WaitUntil([&] { return !temp.Read("started.txt").empty(); });
    EXPECT_EQ(temp.Read("started.txt"), "0:" + fs::canonical(temp.path() / "install").string() + "\n");
}

TEST_F(GuiLauncherTest, CloseAndTheQuitEventEndTheLoop) {
    Launch();
    Click(600, 650);
    EXPECT_FALSE(app->RunFrame());
    EXPECT_EQ(app->ExitCode(), 0);

    app.reset();
    Launch();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(app->RunFrame());
    EXPECT_TRUE(app->QuitRequested());
}

TEST_F(GuiLauncherTest, ReupdateStartsOneFurtherRun) {
    Launch();
    ASSERT_TRUE(Ready());
    EXPECT_EQ(server.CountRequests("/update.html"), 1u);

    gate.Arm();
    Click(750, 750);
    ASSERT_TRUE(FrameUntil([this] { return server.CountRequests("/update.html") == 2; }));
    // A click while that run is going is ignored.
    Click(750, 750);
    app->RunFrame();
    gate.Release();
    // The reupdate run takes every patch above 1000 as due, and reports that version.
    ASSERT_TRUE(FrameUntil([this] { return app->DisplayText() == "Client is up to date! - Version 1000"; }));
    FrameUntil([] { return false; }, 300ms);
    EXPECT_EQ(server.CountRequests("/update.html"), 2u);
}

TEST_F(GuiLauncherTest, WheelScrollsAndACardClickOpensTheArticle) {
    Launch();
    ASSERT_TRUE(FrameUntil([this] { return app->NewsBox()->FeedLoaded(); }));
    EXPECT_EQ(CardTitles(), "News 1|News 2");
    Move(550, 400);
    Wheel(-1);
    app->RunFrame();
    EXPECT_EQ(CardTitles(), "News 2|News 3");
    EXPECT_EQ(app->ScrollBar()->Position(), 1);
    // The wheel away from the box scrolls nothing.
    Move(100, 100);
    Wheel(1);
    app->RunFrame();
    EXPECT_EQ(CardTitles(), "News 2|News 3");

    Click(550, 191 + 200 + 90);
    app->RunFrame();
    EXPECT_EQ(opener.urls(), std::vector<std::string>{std::string(kArticlePrefix) + "news%203"});
    Click(400, 650);  // Register
    app->RunFrame();
    EXPECT_EQ(testsupport::Last(opener.urls()), "https://www.example.test/register");
    EXPECT_EQ(boxes.count(), 0u);
}

// Where no program can open a page (xdg-open without a browser, or no xdg-open at all), the window says
// so in its status line for a while, in one line that names the page; no box, nothing on the terminal.
TEST_F(GuiLauncherTest, APageNoBrowserCouldOpenIsNamedInTheStatusLineForAWhile) {
    testsupport::ManualClock clock;
    testsupport::ScopedClock useClock(clock);
    Launch();
    ASSERT_TRUE(Ready());
    const std::string notOpened = tellwyn::kPageNotOpenedText;
    const auto statusLineWhite = [this] {
        app->RenderFrame();
        SDL_Surface* shot = launchertest::ReadRenderer(app->Context().renderer, 800, 800);
        // Right of where the status ends: only the longer line reaches there.
        const int count = shot ? CountNear(shot, SDL_Rect{300, 758, 300, 16}, kWhite, 60) : -1;
        SDL_FreeSurface(shot);
        return count;
    };
    EXPECT_EQ(statusLineWhite(), 0);

    // Handed to the opener, which later finds no program for it.
    Click(400, 650);
    app->RunFrame();
    EXPECT_EQ(app->ShownLine(), kUpToDate);
    opener.FailLater("https://www.example.test/register");
    app->RunFrame();
    EXPECT_EQ(app->ShownLine(), notOpened + "https://www.example.test/register");
    EXPECT_GT(statusLineWhite(), 40);
    clock.Advance(std::chrono::milliseconds(tellwyn::kPageNotOpenedMs - 1));
    app->RunFrame();
    EXPECT_EQ(app->ShownLine(), notOpened + "https://www.example.test/register");
    clock.Advance(1ms);
    app->RunFrame();
    EXPECT_EQ(app->ShownLine(), kUpToDate);
    EXPECT_EQ(statusLineWhite(), 0);

    // Refused at once: a news card's article, the same way.
    opener.SetResult(false);
    Click(550, 191 + 50 + 90);
    app->RunFrame();
    EXPECT_EQ(app->ShownLine(), notOpened + kArticlePrefix + "news%201");
    EXPECT_EQ(app->DisplayText(), kUpToDate);
    EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(GuiLauncherTest, OnAScreenSmallerThanTheWindowAllOfItIsShownScaledDown) {
    tellwyn::LauncherOptions options = Options();
    // A 1366 x 768 screen: the window is placed and drawn there as 768 x 768.
    options.screenArea = SDL_Rect{0, 0, 1366, 768};
    Launch(std::move(options));
    ASSERT_TRUE(Ready());
    SDL_Window* window = app->Context().window;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 768);
    EXPECT_EQ(h, 768);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, 1366);
    EXPECT_LE(y + h, 768);

    app->RenderFrame();
    SDL_Surface* shot = launchertest::ReadRenderer(app->Context().renderer, 768, 768);
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    const fs::path png = temp.path() / "launcher_scaled.png";
    EXPECT_EQ(IMG_SavePNG(shot, png.c_str()), 0);
    std::printf("screenshot: %s\n", png.c_str());
    // All of the layout at 96 %: no red of the clear colour, the status line at the bottom, the Reupdate
    // button in the lower right corner and the Start button's word.
    EXPECT_EQ(CountNear(shot, SDL_Rect{0, 0, 768, 768}, SDL_Color{255, 0, 0, 255}, 30), 0);
    EXPECT_GT(CountNear(shot, SDL_Rect{27, 727, 288, 16}, kWhite, 90), 40);
    EXPECT_GT(CountNear(shot, SDL_Rect{690, 692, 60, 60}, SDL_Color{0xF3, 0xD2, 0x7A, 255}, 50), 40);
    EXPECT_GT(CountNear(shot, SDL_Rect{95, 611, 140, 43}, SDL_Color{0xFF, 0xF4, 0xD6, 255}, 40), 40);
    SDL_FreeSurface(shot);

    // Clicks are read in the layout's own pixels: (700, 600) of the window is (729, 625) there, on Close.
    Click(700, 600);
    EXPECT_FALSE(app->RunFrame());
    EXPECT_TRUE(app->QuitRequested());
}

TEST_F(GuiLauncherTest, FeedsOfEverySizeAndAMissingFeed) {
    const std::string fail = tellwyn::kNewsFailureTitle;
    const struct {
        const char* name;
        std::string body;
        int status;
        std::string cards;
    } cases[] = {
        {"no items", "[]", 200, fail + "|" + fail},
        {"one item", FeedJson(1), 200, "News 1|" + fail},
        {"three items", FeedJson(3), 200, "News 1|News 2"},
        {"not found", "<html>404</html>", 404, fail + "|" + fail},
    };
    for (const auto& c : cases) {
        server.Serve("/news.json", c.body, c.status);
        Launch();
        ASSERT_TRUE(FrameUntil([this] { return app->NewsBox()->FeedLoaded(); })) << c.name;
        EXPECT_EQ(CardTitles(), c.cards) << c.name;
        FrameUntil([this] { return app->Updater()->UpdateState() == tellwyn::kUpdateFinished; });
        app.reset();
    }
}

TEST_F(GuiLauncherTest, AFeedThatHasNotComeHoldsNeitherTheWindowNorTheCards) {
    // The feed server holds its answer until the window has been looked at, however long a loaded
    // machine takes to show it; then the feed fails.
    feedGate.Arm();
    server.Serve("/news.json", "<html>404</html>", 404);
    const auto start = std::chrono::steady_clock::now();
    Launch();
    app->RunFrame();
    const auto shown = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(app->NewsBox()->FeedLoaded());
    EXPECT_LT(shown, testsupport::kPatience);
    EXPECT_EQ(CardTitles(), "<none>|<none>");
    feedGate.Release();
    ASSERT_TRUE(FrameUntil([this] { return app->NewsBox()->FeedLoaded(); }));
    EXPECT_EQ(CardTitles(), std::string(tellwyn::kNewsFailureTitle) + "|" + tellwyn::kNewsFailureTitle);
    FrameUntil([this] { return app->Updater()->UpdateState() == tellwyn::kUpdateFinished; });
}

}  // namespace
