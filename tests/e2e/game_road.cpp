#include "tests/e2e/game_road.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <thread>
#include <utility>

#include "tools/datagen/demo_data_set.h"

namespace e2e {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A client that draws no frame for this long has stopped: every wait ends.
constexpr auto kStall = 60s;
// How often a wait looks at the frame counter.
constexpr auto kPoll = 10ms;
// A wait that only a stalled client ends.
constexpr Patience kUntilStall{std::chrono::hours(24), UINT64_MAX};

/// The picture's mean brightness, 0 to 255.
double Brightness(const Picture& p) {
    if (p.Empty()) return 0.0;
    uint64_t sum = 0;
    for (uint8_t c : p.rgb) sum += c;
    return static_cast<double>(sum) / static_cast<double>(p.rgb.size());
}

}  // namespace

std::string FaultLines(const std::string& log) {
    static const std::regex number("^[[][0-9]+[]] ", std::regex::extended);
    std::set<std::string> seen;
    static const std::regex fault(
        "AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error|"
        "[Ee]rror|ERROR|[Ff]ail|could not|cannot",
        std::regex::extended);
    std::string found;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find_first_of("\n\r", start);
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        const std::string bare = std::regex_replace(line, number, "");
        if (std::regex_search(bare, fault) && seen.insert(bare).second && seen.size() <= 20)
            found += bare + "\n";
        start = end + 1;
    }
    return found;
}

PixelSet FindPixels(const Picture& p, Area a, ColourTest is) {
    PixelSet set;
    if (p.Empty()) return set;
    const int x0 = std::max(0, a.left), y0 = std::max(0, a.top);
    const int x1 = std::min(p.width, a.left + a.width), y1 = std::min(p.height, a.top + a.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            if (!is(c[0], c[1], c[2])) continue;
            if (set.count == 0) set.top = y;
            set.sumX += x, set.sumY += y;
            ++set.count;
        }
    return set;
}

PixelSet FindPixels(const Picture& p, ColourTest is) {
    return FindPixels(p, Area{0, 0, p.width, p.height}, is);
}

int TextLines(const Picture& p, Area a, ColourTest is) {
    int lines = 0, band = 0;
    for (int y = a.top; y <= a.top + a.height; ++y) {
        const bool inked = y < a.top + a.height && FindPixels(p, Area{a.left, y, a.width, 1}, is).count >= 3;
        if (inked) {
            ++band;
            continue;
        }
        if (band >= 4) ++lines;
        band = 0;
    }
    return lines;
}

int OwnPlateWidth(const Picture& p) {
    const Area plate{kWidth / 2 - 60, kHeight / 2 - 160, 90, 50};
    int left = plate.left + plate.width, right = -1;
    for (int y = plate.top; y < plate.top + plate.height; ++y)
        for (int x = plate.left; x < plate.left + plate.width; ++x) {
            const uint8_t* px = p.At(x, y);
            // The own avatar is named in green.
            if (px[0] > 80 || px[1] < 200 || px[2] > 80) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    return right < left ? 0 : right - left + 1;
}

int HPBarLength(const Picture& p) {
    // The bar is a box with a dark frame, its fill starting right inside the frame's left side. The tool
    // bar's HP gauge is a red only some 13 units away without that frame: the bar is told by its frame,
    // not by how near its red is.
    const auto near = [](const uint8_t* c, int r, int g, int b) {
        return std::abs(c[0] - r) <= 12 && std::abs(c[1] - g) <= 12 && std::abs(c[2] - b) <= 12;
    };
    const auto isFill = [](const uint8_t* c) {
        return std::abs(c[0] - 209) <= 12 && c[1] <= 50 && c[2] <= 20;
    };
    const auto isFrame = [&](const uint8_t* c) { return near(c, 31, 32, 45); };
    int longest = 0;
    for (int y = 1; y < p.height; ++y) {
        for (int x = 1; x < p.width;) {
            if (!isFill(p.At(x, y))) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < p.width && isFill(p.At(x, y))) ++x;
            const int run = x - start;
            // The fill's top row: the frame left of it and above its middle.
            if (isFrame(p.At(start - 1, y)) && isFrame(p.At(start + run / 2, y - 1)))
                longest = std::max(longest, run);
        }
    }
    return longest;
}

bool BalloonOverOther(const Picture& p) {
    const PixelSet other = FindPixels(p, Area{kWidth / 2 + 100, 0, kWidth / 2 - 100, kHeight}, IsCloth);
    if (other.count < 50) return false;
    const Area overHead{other.CentreX() - 110, other.top - 110, 220, 90};
    return FindPixels(p, overHead, IsYellowText).count >= 10 &&
           FindPixels(p, overHead, IsWhiteText).count >= 30;
}

void GameRoadTest::SetUp() {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the test script starts Xvfb)";
    std::string error;
    m_x = XDriver::Open(&error);
    ASSERT_TRUE(m_x) << error;

    m_game = m_dir.path() / "game";
    ASSERT_TRUE(datagen::WriteDemoDataSet(m_game, &error)) << error;
    fs::create_directories(m_dir.path() / "config");
    fs::create_directories(m_dir.path() / "state");
    m_dir.Write("config/config.ini",
                "[SCENE]\r\nversion=40519\r\nFullScreen=0\r\nwidth=" + std::to_string(kWidth) +
                    "\r\nheight=" + std::to_string(kHeight) + "\r\n");
    const char* binary = std::getenv("ORVIK_BINARY_DIR");
    m_artefacts = fs::path(binary ? binary : ".") / "e2e" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(m_artefacts);
    fs::create_directories(m_artefacts);
    StartServer(0);
}

void GameRoadTest::TearDown() {
    if (m_client.Pid() > 0) m_client.WaitForExit(0ms);
    StopServer();
}

void GameRoadTest::StartServer(uint16_t port) {
    m_server = std::make_unique<testserver::TestServer>(port);
    testserver::WorldSettings settings;
    settings.account = kAccount;
    settings.password = kPassword;
    settings.step = kStep;
    m_world = std::make_unique<testserver::WorldScript>(*m_server, settings);
    m_server->SetOnMessage([this](const testserver::ClientMessage& m) { m_world->OnRequest(m); });
    m_port = m_server->GetPort();
}

void GameRoadTest::StopServer() {
    if (m_server) m_server->SetOnMessage({});
    m_world.reset();
    m_server.reset();
}

void GameRoadTest::StartClient() {
    const fs::path frames = m_dir.path() / "frames";
    std::string error;
    m_pFrames = platform::SharedCounter::Map(frames, &error);
    ASSERT_TRUE(m_pFrames) << error;
    const std::map<std::string, std::string> env = {
        {"ORVIK_CONFIG_DIR", (m_dir.path() / "config").string()},
        {"ORVIK_STATE_DIR", (m_dir.path() / "state").string()},
        {"ORVIK_GAME_PORT", std::to_string(m_port)},
        {"ORVIK_PROFILE", "1"},
        {"ORVIK_NO_MODAL", "1"},
        {"ORVIK_FRAME_COUNTER", frames.string()},
        // No file server here: the data-file check meets a closed port and must leave the screens usable.
        {"ORVIK_UPDATE_URL", "http://127.0.0.1:1/"},
    };
    ASSERT_TRUE(m_client.Start(ORVIK_CORVANE_PATH, m_game, env, m_artefacts / "client-output.txt"));
    ASSERT_TRUE(m_x->FindWindowOf(m_client.Pid(), 60s)) << "the client showed no window";
    ASSERT_EQ(m_x->Width(), kWidth);
    ASSERT_EQ(m_x->Height(), kHeight);
    m_x->SetFrameWait([this](int frames) { WaitFrames(frames); });
}

bool GameRoadTest::Until(const std::function<bool()>& done, Patience patience) {
    const auto start = Clock::now();
    const uint64_t startFrames = Frames();
    uint64_t last = startFrames;
    auto lastAt = start;
    for (;;) {
        if (done()) return true;
        const auto now = Clock::now();
        const uint64_t frames = Frames();
        if (frames != last) last = frames, lastAt = now;
        if (now - start >= patience.time && frames - startFrames >= patience.frames) return false;
        if (now - lastAt >= kStall) return false;
        std::this_thread::sleep_for(kPoll);
    }
}

PixelSet GameRoadTest::Settled(Area where, ColourTest is, Patience patience) {
    PixelSet last = FindPixels(m_x->Grab(), where, is);
    PixelSet now = last;
    Until(
        [&] {
            Gap(kStep);
            now = FindPixels(m_x->Grab(), where, is);
            const bool still = now.count >= 50 && last.count >= 50 &&
                               std::abs(now.CentreX() - last.CentreX()) <= 2 &&
                               std::abs(now.CentreY() - last.CentreY()) <= 2;
            last = now;
            return still;
        },
        patience);
    return now;
}

void GameRoadTest::WaitFrames(int frames) {
    const uint64_t until = Frames() + static_cast<uint64_t>(frames);
    // An input that ends the program (its exit button) is followed by no frame.
    if (!Until([&] { return Frames() >= until || !m_client.Running(); }, kUntilStall))
        ADD_FAILURE() << "the client drew no frame for " << kStall.count() << " s after an input";
}

Picture GameRoadTest::Shot(const std::string& name, const Ready& ready, Patience patience) {
    Picture p = m_x->Grab();
    uint64_t seen = Frames();
    bool held = ready(p);
    // A new picture is looked at only once the client has drawn another frame.
    Until(
        [&] {
            if (held) return true;
            if (Frames() == seen) return false;
            seen = Frames();
            p = m_x->Grab();
            held = ready(p);
            return held;
        },
        patience);
    EXPECT_TRUE(SavePng(p, m_artefacts / (name + ".png"))) << name;
    return p;
}

Picture GameRoadTest::Steady(const std::string& name, const Ready& ready, Patience patience) {
    Picture before = Shot(name, ready, patience);
    Picture p = before;
    Until(
        [&] {
            Gap(300ms);
            p = m_x->Grab();
            // A fade moves the brightness of the whole picture; what walks or turns on it barely does.
            const bool still =
                ready(p) && std::abs(Brightness(p) - Brightness(before)) <= 0.02 * Brightness(before) + 0.5;
            before = p;
            return still;
        },
        patience);
    EXPECT_TRUE(SavePng(p, m_artefacts / (name + ".png"))) << name;
    return p;
}

std::string GameRoadTest::Saw(const std::string& name) const {
    return " (the last picture: " + (m_artefacts / (name + ".png")).string() + ")";
}

bool GameRoadTest::Received(uint16_t type, size_t count, const std::string& failure, Patience patience) {
    if (Until([&] { return m_server->WaitForReceived(type, count, 0ms); }, patience)) return true;
    const std::string name = "no-request-" + std::to_string(type) + "-" + std::to_string(count);
    SavePng(m_x->Grab(), m_artefacts / (name + ".png"));
    ADD_FAILURE() << failure << Saw(name);
    return false;
}

Picture GameRoadTest::NextScreen(const std::string& name, const Picture& before) {
    // Screens fade out and in through black: the new one is what shows once that is over.
    const auto shown = [&](const Picture& p) { return IsScreen(p) && Differs(p, before); };
    const Picture p = Steady(name, shown);
    EXPECT_TRUE(IsScreen(p)) << name << " is blank" << Saw(name);
    EXPECT_TRUE(Differs(p, before)) << name << " shows the screen before it" << Saw(name);
    return p;
}

Picture GameRoadTest::ServerSelection(const std::string& name) {
    const auto shown = ShowsServerSelection;
    // The start-up loading reads a texture file a frame: some 150 frames on the demo data.
    const Picture p = Shot(name, shown, Patience{60s, 400});
    EXPECT_TRUE(shown(p)) << name << " shows no server selection" << Saw(name);
    return p;
}

Picture GameRoadTest::ToLogin(const Picture& selection) {
    const auto shown = ShowsLogin;
    // The panel shows while the start-up loading still runs, and the screen takes clicks only once it is
    // over (many frames later on a slow machine): a click that went nowhere is made again.
    Until(
        [&] {
            m_x->Click(Layout::kGroupX, Layout::kGroupY);
            m_x->Click(Layout::kChannelX, Layout::kChannelY);
            return shown(Shot("02-login", shown, kGlance));
        },
        Patience{60s, 180});
    // The login fades in.
    const Picture p = Steady("02-login", shown);
    EXPECT_TRUE(shown(p)) << "no login screen" << Saw("02-login");
    EXPECT_TRUE(Differs(p, selection))
        << "the login screen looks like the server selection" << Saw("02-login");
    return p;
}

void GameRoadTest::TypeLogon() {
    // Account, Tab, password and the line end in one burst, as a fast typist or a paste sends them: the
    // program meets them all between two of its frames, and nothing of them may be lost.
    m_x->Type(std::string(kAccount) + "\t" + kPassword + "\n");
}

Picture GameRoadTest::OpenNpcServices(const std::string& name, ColourTest wears, Area where) {
    Picture open = m_x->Grab();
    for (int attempt = 0; attempt < 4 && !NpcWindowShown(open); ++attempt) {
        const PixelSet npc = FindPixels(m_x->Grab(), where, wears);
        if (npc.count < 30) break;
        m_x->Click(npc.CentreX(), npc.CentreY() + 10 * attempt);
        open = Shot(name, NpcWindowShown, kGlance);
    }
    return open;
}

Picture GameRoadTest::OpenMerchantServices(const std::string& name) {
    // Her blue cloth, left of the own avatar in the middle.
    return OpenNpcServices(name, IsSolidCloth, Area{kWidth / 2 - 420, kHeight / 2 - 250, 380, 400});
}

Picture GameRoadTest::OpenChieftainServices(const std::string& name) {
    // His plum robe is worn by no one else; the gauges at the top and the strip of buffs down the left
    // edge (whose pictures come in plum and pink) are left out.
    return OpenNpcServices(name, IsChieftainRobe, Area{40, 70, kWidth - 40, kHeight - 70 - 40});
}

bool GameRoadTest::NpcWindowShown(const Picture& p) {
    // Its frame and its first three buttons' faces at their places: the own avatar's and the NPCs' blue
    // cloth, which the camera keeps in the middle, is of the buttons' colours.
    if (!WindowAt(p, NpcLayout::kWindow)) return false;
    for (int n = 0; n < 3; ++n) {
        const Area button = NpcLayout::Button(n);
        if (FindPixels(p, button, IsNpcButton).count < button.width * button.height * 8 / 10) return false;
    }
    return true;
}

Picture GameRoadTest::ConfirmMessage(const std::string& name, const Picture& before) {
    // The box is its OK button at its place: the box's own frame is drawn at 70 per cent over the world,
    // whose colours it then takes.
    EXPECT_LT(NoticeOkTop(before), 0) << "a message box stands before the one awaited";
    const Picture box = Shot(name, [](const Picture& p) { return NoticeOkTop(p) >= 0; });
    const int okTop = NoticeOkTop(box);
    EXPECT_GE(okTop, 0) << "no message box with its OK button" << Saw(name);
    if (okTop < 0) return box;
    m_x->Click(MessageLayout::CentreX(MessageLayout::kOk), okTop + MessageLayout::kOk.height / 2);
    const Picture gone = Shot(name + "-gone", [](const Picture& p) { return NoticeOkTop(p) < 0; });
    EXPECT_LT(NoticeOkTop(gone), 0) << "the message box stayed" << Saw(name + "-gone");
    return box;
}

void GameRoadTest::ChatCommand(const std::string& line) {
    m_x->Key("slash");
    m_x->Type(line);
    m_x->Key("Return");
    // An empty Enter ends the chat input again, so the hot keys work.
    m_x->Key("Return");
}

void GameRoadTest::CheckLogs(bool everyEndOwn) {
    const std::string ring = ReadWholeFile(m_dir.path() / "state" / "log_client.txt");
    const std::string trace = ReadWholeFile(m_game / "profile.txt");
    const std::string output = ReadWholeFile(m_artefacts / "client-output.txt");
    EXPECT_FALSE(trace.empty()) << "the trace log was not written";
    // The network library's day log and the GL report are logs: in the state folder, none in the game folder.
    const fs::path state = m_dir.path() / "state";
    std::string network;
    std::error_code ec;
    for (const auto& day : fs::directory_iterator(state / "ORVIK_NETWORK_LOG", ec))
        network += ReadWholeFile(day.path());
    EXPECT_NE(network.find("ConnectToServer() : Success"), std::string::npos)
        << "no network day log in the state folder";
    EXPECT_TRUE(fs::exists(state / "gl_Info.txt")) << "no GL report in the state folder";
    EXPECT_FALSE(fs::exists(m_game / "ORVIK_NETWORK_LOG")) << "a network day log in the game folder";
    EXPECT_FALSE(fs::exists(m_game / "gl_Info.txt")) << "a GL report in the game folder";
    // The program ended its connections itself: no end of one is an abnormal one.
    if (everyEndOwn) {
        EXPECT_EQ(ring.find("EndGame()"), std::string::npos) << "the ring log tells of a lost connection";
    }
    EXPECT_EQ(network.find(kPassword), std::string::npos) << "the password is in the network day log";
    for (const auto& [name, text] :
         {std::pair{"ring log", &ring}, {"trace log", &trace}, {"output", &output}}) {
        EXPECT_EQ(text->find(kPassword), std::string::npos) << "the password is in the " << name;
        // Digits alone: a number of its own, not a part of a longer one, is what a leak would write.
        static const std::regex guildPassword(std::string("(^|[^0-9])") + kGuildPassword + "([^0-9]|$)",
                                              std::regex::extended);
        EXPECT_FALSE(std::regex_search(*text, guildPassword)) << "the guild's password is in the " << name;
        EXPECT_EQ(FaultLines(*text), "") << "fault lines in the " << name;
    }
    fs::copy_file(m_dir.path() / "state" / "log_client.txt", m_artefacts / "log_client.txt",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(m_game / "profile.txt", m_artefacts / "profile.txt", fs::copy_options::overwrite_existing);
}

}  // namespace e2e
