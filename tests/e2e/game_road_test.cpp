// The game client program from its first screen to its exit, driven through the X server like a player:
// server selection, login, avatar selection, loading, the world, the exit window and back, against the test
// server's world on loopback and the demo data set.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/demo_screens.h"
#include "tests/e2e/game_client_run.h"
#include "tests/e2e/x_driver.h"
#include "tests/support/temp_dir.h"
#include "tools/datagen/demo_data_set.h"
#include "tools/datagen/demo_ids.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

namespace {

using namespace std::chrono_literals;
using e2e::Area;
using e2e::ChangedShare;
using e2e::NonUniformShare;
namespace fs = std::filesystem;
using e2e::ArtShare;
using e2e::BoxOverPanel;
using e2e::Differs;
using e2e::IsScreen;
using e2e::kPanelShown;
using e2e::PanelShare;
using Layout = e2e::DemoLayout;
constexpr int kWidth = Layout::kWidth;
constexpr int kHeight = Layout::kHeight;

// Lower-case letters and digits only: the driver types them key by key. Unlike the account name, so a
// leaked password is told apart from the account in the logs.
constexpr const char* kAccount = "demo";
constexpr const char* kPassword = "e2esecret7";
constexpr auto kStep = 400ms;

constexpr uint16_t kLogonRequest = 1002;
constexpr uint16_t kEnterSessionRequest = 1007;
constexpr uint16_t kLeaveSessionRequest = 1008;
constexpr uint16_t kAttackRequest = 2012;
constexpr uint16_t kRevivalRequest = 1009;
constexpr uint16_t kBornAgainRequest = 1011;
constexpr uint16_t kReLocateItemRequest = 2013;
constexpr uint16_t kTakeoffRequest = 2005;
constexpr uint16_t kDepositRequest = 3004;
constexpr uint16_t kBuyItemRequest = 2008;
constexpr uint16_t kSellItemRequest = 2009;

/// Where the item windows hang at the road's screen size, which the layout does not scale: the bag at the
/// right edge and the inventory beside it, both 64 pixels down, the warehouse left of the inventory.
struct ItemsLayout {
    static constexpr int kBagWidth = 221, kInventoryWidth = 253, kWareHouseWidth = 254, kTop = 64;
    static constexpr int kBagLeft = kWidth - kBagWidth;
    static constexpr int kInvLeft = kBagLeft - kInventoryWidth;
    static constexpr int kBankLeft = kInvLeft - kWareHouseWidth;
    static constexpr Area kBag{kBagLeft, kTop, kBagWidth, 367};
    /// A cell of the bag's page: six 33-pixel cells a row from (4, 27) in the bag.
    static constexpr Area BagCell(int n) {
        return {kBagLeft + 4 + 33 * (n % 6), kTop + 27 + 33 * (n / 6), 33, 33};
    }
};

/// The NPC service window, centred on the screen: its service buttons 230 x 21 from (12, 170) in it, one
/// every 26 pixels. The merchant offers her store, her repairs and "Cancel.".
struct NpcLayout {
    static constexpr int kLeft = (kWidth - 254) / 2, kTop = (kHeight - 368) / 2;
    static constexpr int kButtonX = kLeft + 12 + 115;
    static constexpr Area kButtons{kLeft + 12, kTop + 170, 230, 3 * 26};
    static constexpr int ButtonY(int n) { return kTop + 170 + 26 * n + 10; }
};

/// Lines of a log that report a fault (a sanitizer's report, a line that names an error or a failure), each
/// once without its record number, at most 20.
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

/// The pixels of the picture that `is` picks: how many, the topmost row and the centre.
struct PixelSet {
    int count = 0;
    int top = 0;
    long sumX = 0, sumY = 0;
    int CentreX() const { return count ? static_cast<int>(sumX / count) : -1; }
    int CentreY() const { return count ? static_cast<int>(sumY / count) : -1; }
};

using ColourTest = bool (*)(int r, int g, int b);

PixelSet FindPixels(const e2e::Picture& p, Area a, ColourTest is) {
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

PixelSet FindPixels(const e2e::Picture& p, ColourTest is) {
    return FindPixels(p, Area{0, 0, p.width, p.height}, is);
}

// Colours of the demo data set as lighting leaves them: the wolf's rust fur, the slime's violet, the
// avatars' blue cloth, the white and the yellow of text and the red fill of a creature's HP bar.
bool IsWolfFur(int r, int g, int b) {
    return r > 110 && r - g > 60 && g - b > 30 && g > 55;
}
bool IsSlime(int r, int g, int b) {
    return b > 110 && b > r && r - g > 35 && b - g > 70;
}
/// The marsh wisp's teal: a textured morph body, found on nothing else of the world.
bool IsWisp(int r, int g, int b) {
    return g > 120 && b > 110 && g - r > 60 && b - r > 50;
}
bool IsCloth(int r, int g, int b) {
    return b > 90 && b - r > 50 && b - g > 30;
}
/// Cloth drawn whole: a fading body blends the grass into it and turns lighter.
bool IsSolidCloth(int r, int g, int b) {
    return IsCloth(r, g, b) && g < 110;
}
bool IsWhiteText(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}
/// How wide the own avatar's name plate is: the white text over its head, in the middle of the window.
int OwnPlateWidth(const e2e::Picture& p) {
    const Area plate{kWidth / 2 - 60, kHeight / 2 - 160, 90, 50};
    int left = plate.left + plate.width, right = -1;
    for (int y = plate.top; y < plate.top + plate.height; ++y)
        for (int x = plate.left; x < plate.left + plate.width; ++x) {
            const uint8_t* px = p.At(x, y);
            if (!IsWhiteText(px[0], px[1], px[2])) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    return right < left ? 0 : right - left + 1;
}
bool IsYellowText(int r, int g, int b) {
    return r > 200 && g > 200 && b < 100;
}
/// The demo icons: the sword's blade and the potion's red.
bool IsSwordBlade(int r, int g, int b) {
    return r > 190 && g > 190 && b > 200 && b - r > 4;
}
/// The NPC window's service buttons, in any of their three looks.
bool IsNpcButton(int r, int g, int b) {
    return r < 100 && b >= 75 && b - r >= 35 && b - g >= 30;
}
/// The repair tool's brown handle (the sword's is darker in blue).
bool IsRepairToolHandle(int r, int g, int b) {
    return std::abs(r - 150) < 15 && std::abs(g - 100) < 15 && std::abs(b - 60) < 15;
}
/// The item lines of the information box.
/// The green of the information lines that tell a purchase or a sale.
bool IsInfoLineGreen(int r, int g, int b) {
    return r < 90 && g > 170 && b < 90;
}
bool IsItemLineGreen(int r, int g, int b) {
    return r > 120 && r < 185 && g > 185 && b > 130 && b < 195;
}
bool IsPotionRed(int r, int g, int b) {
    return r > 170 && g < 60 && b > 40 && b < 90;
}
/// The demo ring's copper.
bool IsRingColour(int r, int g, int b) {
    return r > 190 && g > 110 && g < 170 && b < 90;
}
bool IsHPBarFill(int r, int g, int b) {
    return std::abs(r - 209) <= 12 && g <= 50 && b <= 20;
}

/// The longest row of HP-bar red in the picture: the filled part of the bar over the targeted creature.
int HPBarLength(const e2e::Picture& p) {
    int longest = 0;
    for (int y = 0; y < p.height; ++y) {
        int run = 0;
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            run = IsHPBarFill(c[0], c[1], c[2]) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

/// The other avatar walks right of the own one, which the camera keeps in the middle of the window: its
/// cloth there, and over its head a balloon, the speaker's name in yellow over the line in white. (A name
/// plate alone is one line of one colour.)
bool BalloonOverOther(const e2e::Picture& p) {
    const PixelSet other = FindPixels(p, Area{kWidth / 2 + 100, 0, kWidth / 2 - 100, kHeight}, IsCloth);
    if (other.count < 50) return false;
    const Area overHead{other.CentreX() - 110, other.top - 110, 220, 90};
    return FindPixels(p, overHead, IsYellowText).count >= 10 &&
           FindPixels(p, overHead, IsWhiteText).count >= 30;
}

class GameRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (the test script starts Xvfb)";
        std::string error;
        m_x = e2e::XDriver::Open(&error);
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

    void TearDown() override {
        if (m_client.Pid() > 0) m_client.WaitForExit(0ms);
        StopServer();
    }

    void StartServer(uint16_t port) {
        m_server = std::make_unique<testserver::TestServer>(port);
        testserver::WorldSettings settings;
        settings.account = kAccount;
        settings.password = kPassword;
        settings.step = kStep;
        m_world = std::make_unique<testserver::WorldScript>(*m_server, settings);
        m_server->SetOnMessage([this](const testserver::ClientMessage& m) { m_world->OnRequest(m); });
        m_port = m_server->GetPort();
    }

    void StopServer() {
        if (m_server) m_server->SetOnMessage({});
        m_world.reset();
        m_server.reset();
    }

    void StartClient() {
        const std::map<std::string, std::string> env = {
            {"ORVIK_CONFIG_DIR", (m_dir.path() / "config").string()},
            {"ORVIK_STATE_DIR", (m_dir.path() / "state").string()},
            {"ORVIK_GAME_PORT", std::to_string(m_port)},
            {"ORVIK_PROFILE", "1"},
            {"ORVIK_NO_MODAL", "1"},
            // No file server here: the data-file check meets a closed port and must leave the screens usable.
            {"ORVIK_UPDATE_URL", "http://127.0.0.1:1/"},
        };
        ASSERT_TRUE(m_client.Start(ORVIK_CORVANE_PATH, m_game, env, m_artefacts / "client-output.txt"));
        ASSERT_TRUE(m_x->FindWindowOf(m_client.Pid(), 30s)) << "the client showed no window";
        ASSERT_EQ(m_x->Width(), kWidth);
        ASSERT_EQ(m_x->Height(), kHeight);
    }

    /// The picture once `ready` holds for it, saved as the named artefact; the last one tried when it never
    /// did (the caller's checks then say what is wrong).
    e2e::Picture Shot(const std::string& name, const std::function<bool(const e2e::Picture&)>& ready,
                      std::chrono::milliseconds timeout = 20s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        e2e::Picture p = m_x->Grab();
        while (!ready(p) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(100ms);
            p = m_x->Grab();
        }
        EXPECT_TRUE(e2e::SavePng(p, m_artefacts / (name + ".png"))) << name;
        return p;
    }

    /// A new screen: drawn, and clearly not the one before.
    e2e::Picture NextScreen(const std::string& name, const e2e::Picture& before) {
        // Screens fade out and in through black: the new one is what shows once that is over.
        const auto shown = [&](const e2e::Picture& p) { return IsScreen(p) && Differs(p, before); };
        Shot(name, shown);
        std::this_thread::sleep_for(1500ms);
        e2e::Picture p = Shot(name, shown);
        EXPECT_TRUE(IsScreen(p)) << name << " is blank";
        EXPECT_TRUE(Differs(p, before)) << name << " shows the screen before it";
        return p;
    }

    /// The server selection once its panel shows (start-up loading comes first).
    e2e::Picture ServerSelection(const std::string& name) {
        const auto shown = e2e::ShowsServerSelection;
        const e2e::Picture p = Shot(name, shown, 60s);
        EXPECT_TRUE(shown(p)) << name << " shows no server selection";
        return p;
    }

    e2e::Picture ToLogin(const e2e::Picture& selection) {
        const auto shown = e2e::ShowsLogin;
        // The panel can show a few frames before the screen takes clicks, under a slow build: a click that
        // went nowhere is made again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            m_x->Click(Layout::kGroupX, Layout::kGroupY);
            std::this_thread::sleep_for(500ms);
            m_x->Click(Layout::kChannelX, Layout::kChannelY);
            if (shown(Shot("02-login", shown, 8s))) break;
        }
        // The login fades in.
        std::this_thread::sleep_for(600ms);
        const e2e::Picture p = Shot("02-login", shown);
        EXPECT_TRUE(shown(p)) << "no login screen";
        EXPECT_TRUE(Differs(p, selection)) << "the login screen looks like the server selection";
        return p;
    }

    /// A frame or more between the fields: the login reads Tab and Return once per frame.
    void TypeLogon() {
        m_x->Type(kAccount);
        std::this_thread::sleep_for(400ms);
        m_x->Key("Tab");
        std::this_thread::sleep_for(400ms);
        m_x->Type(kPassword);
        std::this_thread::sleep_for(400ms);
        m_x->Key("Return");
    }

    /// Ring log, trace log and the program's own output: no sanitizer report, no password, no error line.
    void CheckLogs() {
        const std::string ring = e2e::ReadWholeFile(m_dir.path() / "state" / "log_client.txt");
        const std::string trace = e2e::ReadWholeFile(m_game / "profile.txt");
        const std::string output = e2e::ReadWholeFile(m_artefacts / "client-output.txt");
        EXPECT_FALSE(trace.empty()) << "the trace log was not written";
        for (const auto& [name, text] :
             {std::pair{"ring log", &ring}, {"trace log", &trace}, {"output", &output}}) {
            EXPECT_EQ(text->find(kPassword), std::string::npos) << "the password is in the " << name;
            EXPECT_EQ(FaultLines(*text), "") << "fault lines in the " << name;
        }
        fs::copy_file(m_dir.path() / "state" / "log_client.txt", m_artefacts / "log_client.txt",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(m_game / "profile.txt", m_artefacts / "profile.txt",
                      fs::copy_options::overwrite_existing);
    }

    /// The bag, opened with the inventory's key: the potion stack dragged from cell 1 to cell 7 reaches the
    /// server as a relocation and shows there with its count, the sword staying in cell 0; dragged back and
    /// the bag closed, the world is as it was.
    void ItemBagStep(const e2e::Picture& before) {
        const auto cell = [](int n) { return ItemsLayout::BagCell(n); };
        const auto centre = [&](int n) { return std::pair{cell(n).left + 16, cell(n).top + 16}; };
        const auto has = [](const e2e::Picture& p, Area a, ColourTest is) {
            return FindPixels(p, a, is).count >= 20;
        };
        const Area bag = ItemsLayout::kBag;
        m_x->Key("3");
        const e2e::Picture open = Shot("07e-bag-open", [&](const e2e::Picture& p) {
            return has(p, cell(0), IsSwordBlade) && has(p, cell(1), IsPotionRed);
        });
        ASSERT_TRUE(has(open, cell(0), IsSwordBlade)) << "no sword in the bag's cell 0";
        ASSERT_TRUE(has(open, cell(1), IsPotionRed)) << "no potion in the bag's cell 1";

        const int before2013 = m_world->BagRelocations();
        auto [fromX, fromY] = centre(1);
        auto [toX, toY] = centre(7);
        m_x->Click(fromX, fromY);
        std::this_thread::sleep_for(300ms);
        m_x->Click(toX, toY);
        ASSERT_TRUE(m_server->WaitForReceived(kReLocateItemRequest, 1, 10s))
            << "no relocation reached the server";
        const auto moved = [&](const e2e::Picture& p) {
            // The stack's count shows in white at the new cell's top left corner (its label is lower right).
            const Area count{cell(7).left, cell(7).top, 12, 14};
            return has(p, cell(7), IsPotionRed) && !has(p, cell(1), IsPotionRed) &&
                   FindPixels(p, count, IsWhiteText).count >= 6;
        };
        const e2e::Picture after = Shot("07e-potion-moved", moved);
        EXPECT_TRUE(moved(after)) << "the potion and its count do not show in cell 7";
        EXPECT_TRUE(has(after, cell(0), IsSwordBlade)) << "the sword left cell 0";
        EXPECT_EQ(m_world->BagRelocations(), before2013 + 1);
        EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagPotionUUID), 1007);

        // Back where it came from, and the bag closed with the inventory.
        m_x->Click(toX, toY);
        std::this_thread::sleep_for(300ms);
        m_x->Click(fromX, fromY);
        ASSERT_TRUE(m_server->WaitForReceived(kReLocateItemRequest, 2, 10s))
            << "the potion was not moved back";
        EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagPotionUUID), 1001);
        m_x->Key("3");
        const e2e::Picture closed =
            Shot("07e-bag-closed", [&](const e2e::Picture& p) { return !has(p, cell(0), IsSwordBlade); });
        EXPECT_FALSE(has(closed, cell(0), IsSwordBlade)) << "the bag did not close";
        EXPECT_LT(ChangedShare(closed, before, bag), 0.5) << "the bag's corner does not look as before";
    }

    /// The inventory with the hot key 3: the ring worn in its second ring cell is dragged into the bag
    /// (taken off on the server), then the warehouse opens from the inventory's button and the ring is
    /// dragged into its first tab, where it shows once the server's answer came. The windows close again.
    void InventoryWareHouseStep(const e2e::Picture& before) {
        constexpr int kInvLeft = ItemsLayout::kInvLeft, kTop = ItemsLayout::kTop;
        constexpr int kRingCellX = kInvLeft + 206 + 16, kRingCellY = kTop + 178 + 16;
        // The bag's first free cell: the sword and the potions hold cells 0 and 1.
        constexpr Area kFreeBagCell = ItemsLayout::BagCell(2);
        constexpr int kBagCellX = kFreeBagCell.left + 16, kBagCellY = kFreeBagCell.top + 16;
        constexpr int kWareHouseButtonX = kInvLeft + 189 + 10, kWareHouseButtonY = kTop + 300 + 10;
        constexpr int kBankCellX = ItemsLayout::kBankLeft + 19 + 16, kBankCellY = kTop + 50 + 16;
        const Area ringCell{kRingCellX - 14, kRingCellY - 14, 28, 28};
        const Area bagCell{kBagCellX - 14, kBagCellY - 14, 28, 28};
        const Area bankCell{kBankCellX - 14, kBankCellY - 14, 28, 28};
        const auto ringIn = [](const Area& a) {
            return [a](const e2e::Picture& p) { return FindPixels(p, a, IsRingColour).count > 40; };
        };

        m_x->Key("3");
        const e2e::Picture open = Shot("07h-inventory", ringIn(ringCell));
        EXPECT_TRUE(ringIn(ringCell)(open)) << "no ring in the ring cell of the inventory";
        EXPECT_TRUE(Differs(open, before));
        m_x->Click(kRingCellX, kRingCellY);
        std::this_thread::sleep_for(kStep);
        m_x->Click(kBagCellX, kBagCellY);
        EXPECT_TRUE(m_server->WaitForReceived(kTakeoffRequest, 1, 10s))
            << "the take-off did not reach the server";
        const e2e::Picture inBag = Shot("07h-ring-in-bag", [&](const e2e::Picture& p) {
            return ringIn(bagCell)(p) && !ringIn(ringCell)(p);
        });
        EXPECT_TRUE(ringIn(bagCell)(inBag)) << "the ring is not in the bag";
        EXPECT_FALSE(ringIn(ringCell)(inBag)) << "the ring cell is not empty";

        m_x->Click(kWareHouseButtonX, kWareHouseButtonY);
        std::this_thread::sleep_for(kStep);
        m_x->Click(kBagCellX, kBagCellY);
        std::this_thread::sleep_for(kStep);
        m_x->Click(kBankCellX, kBankCellY);
        EXPECT_TRUE(m_server->WaitForReceived(kDepositRequest, 1, 10s))
            << "the deposit did not reach the server";
        const e2e::Picture stored = Shot("07h-ring-in-warehouse", ringIn(bankCell));
        EXPECT_TRUE(ringIn(bankCell)(stored)) << "the ring does not show in the warehouse's first tab";
        EXPECT_FALSE(ringIn(bagCell)(stored)) << "the ring still shows in the bag";

        // The inventory's hot key closes it with the warehouse and the bag.
        m_x->Key("3");
        const e2e::Picture closed = Shot(
            "07h-closed", [&](const e2e::Picture& p) { return !ringIn(bankCell)(p) && !ringIn(bagCell)(p); });
        EXPECT_FALSE(ringIn(bankCell)(closed)) << "the warehouse is still open";
    }

    /// A barter the other avatar asks for: OK in the question box opens the barter window with the bag's
    /// potion stack offered in the partner's half; the own stack is offered, Ready and Agree are pressed,
    /// and the completion brings the same stack back into its bag cell. The completion notice and the
    /// inventory are closed again; the bag is as it was.
    void BarterStep() {
        constexpr uint16_t kResponseBarter = 4002, kDealing = 4004, kDealSign = 4005;
        constexpr int kLeft = ItemsLayout::kInvLeft - 223, kTop = ItemsLayout::kTop;
        // The question box in the middle of the screen, its first button (OK) at the left.
        constexpr int kQuestionOkX = kWidth / 2 - 127 + 47 + 38, kQuestionOkY = kHeight / 2 - 69 + 74 + 10;
        const Area ownCell{kLeft + 14 + 4, kTop + 63 + 4, 25, 25};
        const Area partnerCell{kLeft + 14 + 4, kTop + 314 + 4, 25, 25};
        const Area bagCell = ItemsLayout::BagCell(1);
        const Area question{kWidth / 2 - 127, kHeight / 2 - 69, 254, 139};
        const auto potionIn = [](const Area& a) {
            return [a](const e2e::Picture& p) { return FindPixels(p, a, IsPotionRed).count >= 20; };
        };
        // The partner's offer is drawn greyed until the own signature: its potion is a dark red.
        const auto isGreyedPotion = [](int r, int g, int b) { return r > 60 && r > g + 30 && r > b + 30; };
        const auto offeredToMe = [&](const e2e::Picture& p) {
            return FindPixels(p, partnerCell, isGreyedPotion).count >= 20;
        };

        const e2e::Picture before = m_x->Grab();
        m_world->AskForBarter();
        const e2e::Picture asked = Shot("07l-barter-question", [&](const e2e::Picture& p) {
            return ChangedShare(p, before, question) > 0.2;
        });
        ASSERT_GT(ChangedShare(asked, before, question), 0.2) << "no barter question";
        m_x->Click(kQuestionOkX, kQuestionOkY);
        ASSERT_TRUE(m_server->WaitForReceived(kResponseBarter, 1, 10s)) << "the question was not answered";
        // The skill book opens with the barter over its lower half; its key closes it.
        m_x->Key("2");
        const e2e::Picture open = Shot("07l-barter-open", offeredToMe);
        ASSERT_TRUE(offeredToMe(open)) << "the partner's potion does not show";
        ASSERT_TRUE(potionIn(bagCell)(open)) << "the bag's potion stack is not in cell 1";

        m_x->Click(bagCell.left + 16, bagCell.top + 16);
        std::this_thread::sleep_for(kStep);
        m_x->Click(ownCell.left + 12, ownCell.top + 12);
        const e2e::Picture offered = Shot("07l-barter-offered", potionIn(ownCell));
        EXPECT_TRUE(potionIn(ownCell)(offered)) << "the offered potion is not in the own half";
        m_x->Click(kLeft + 173 + 19, kTop + 196 + 10);
        ASSERT_TRUE(m_server->WaitForReceived(kDealing, 1, 10s)) << "Ready sent no offer";
        std::this_thread::sleep_for(kStep);
        m_x->Click(kLeft + 173 + 19, kTop + 447 + 10);
        ASSERT_TRUE(m_server->WaitForReceived(kDealSign, 1, 10s)) << "Agree sent no signature";
        const e2e::Picture done = Shot("07l-barter-done", [&](const e2e::Picture& p) {
            return potionIn(bagCell)(p) && !offeredToMe(p);
        });
        EXPECT_TRUE(potionIn(bagCell)(done)) << "the traded potion is not in the bag";
        EXPECT_FALSE(offeredToMe(done)) << "the barter window is still open";
        EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagPotionUUID), 1001);

        // Escape closes the completion notice, the inventory's key the inventory and the bag.
        m_x->Key("Escape");
        std::this_thread::sleep_for(300ms);
        m_x->Key("3");
        const e2e::Picture closed =
            Shot("07l-barter-closed", [&](const e2e::Picture& p) { return !potionIn(bagCell)(p); });
        EXPECT_FALSE(potionIn(bagCell)(closed)) << "the inventory did not close";
    }

    /// The other avatar challenges the own one: OK in the duel window's question box sends the answer and
    /// opens the bet page left of the inventory; the world starts the duel, which closes the page and the
    /// inventory, and ends it in the own avatar's win: the win banner stands in the middle of the screen
    /// until it goes. Nothing was staked; every window the duel opened is closed again.
    void DuelStep() {
        constexpr uint16_t kDuelResponse = 5102;
        const e2e::Picture before = m_x->Grab();
        m_world->ChallengeOwnAvatar();
        const e2e::Picture asked = Shot("07p-duel-question", [&](const e2e::Picture& p) {
            return ChangedShare(p, before, kDuelQuestion) > 0.2;
        });
        ASSERT_GT(ChangedShare(asked, before, kDuelQuestion), 0.2) << "no duel question";
        m_x->Click(kWidth / 2 - 127 + 47 + 38, kHeight / 2 - 69 + 139 - 65 + 10);
        ASSERT_TRUE(m_server->WaitForReceived(kDuelResponse, 1, 10s)) << "the challenge was not answered";
        FightAcceptedDuel("07p", before);
    }

    // Where the duel shows itself: the bet page left of the inventory, the question box in the middle, and
    // the win banner's magenta, drawn whole at its full size, over the middle.
    static constexpr Area kBetPage{ItemsLayout::kInvLeft - 223, ItemsLayout::kTop, 223, 412};
    static constexpr Area kDuelQuestion{kWidth / 2 - 127, kHeight / 2 - 69, 254, 139};
    static bool WinBannerShown(const e2e::Picture& p) {
        const auto isWinBanner = [](int r, int g, int b) { return r > 180 && g < 100 && b > 150; };
        return FindPixels(p, Area{kWidth / 2 - 90, kHeight / 2 - 40, 180, 80}, isWinBanner).count > 2000;
    }

    /// An accepted duel from its answer on: the bet page opens over `before`, the world starts the duel,
    /// which closes the page, and ends it in the own avatar's win; the banner stands until it goes.
    void FightAcceptedDuel(const std::string& prefix, const e2e::Picture& before) {
        const e2e::Picture open = Shot(prefix + "-duel-bet-page", [&](const e2e::Picture& p) {
            return ChangedShare(p, before, kBetPage) > 0.3;
        });
        EXPECT_GT(ChangedShare(open, before, kBetPage), 0.3) << "no bet page";
        const e2e::Picture won = Shot(prefix + "-duel-won", WinBannerShown, 20s);
        EXPECT_TRUE(WinBannerShown(won)) << "no win banner";
        EXPECT_LT(ChangedShare(won, before, kBetPage), 0.3) << "the bet page is still open";
        const e2e::Picture over = Shot(
            prefix + "-duel-over", [](const e2e::Picture& p) { return !WinBannerShown(p); }, 20s);
        EXPECT_FALSE(WinBannerShown(over)) << "the win banner stays";
    }

    /// The own avatar challenges the other one: a Shift+click on it opens the actions menu beside the
    /// pointer, whose duel button asks in the duel window's question box; OK sends the challenge, the world
    /// accepts it, the bet page opens, and the duel ends in the own avatar's win as before. The menu closed
    /// itself and every window the duel opened is closed again; the own avatar is in its win state again,
    /// and the other avatar, held still while it was clicked, paces on.
    void DuelChallengeStep() {
        constexpr uint16_t kDuelRequest = 5101;
        // The menu's buttons: a grey with a bluer cast, in a column 50 pixels right of the pointer and from
        // 100 above it; the duel button is the fourth, 121 pixels below the menu's top.
        const auto isActionButton = [](int r, int g, int b) {
            return std::abs(r - g) <= 4 && b - r >= 34 && b - r <= 46 && r >= 60 && r <= 165;
        };
        const auto menuAt = [&](int x, int y) { return Area{x + 50, y - 100, 32, 220}; };

        // The other avatar paces right of the own one, which the camera keeps in the middle (as for the
        // balloon over it), below the minimap; nothing else there wears cloth. Held, it stops where its
        // walk ends.
        m_world->HoldOtherAvatar(true);
        const Area pacingGround{kWidth / 2 + 100, 200, kWidth / 2 - 100, kHeight - 200 - 180};
        const auto findOther = [&](const e2e::Picture& p) { return FindPixels(p, pacingGround, IsCloth); };
        // The client walks the held avatar to the end of its last step at its own frame rate: on a busy
        // machine that takes longer than the server's hold. A click before it stands still lands on the
        // ground and walks the own avatar away, so wait until two pictures a step apart agree on its place.
        const auto settled = [&]() {
            PixelSet last = findOther(m_x->Grab());
            const auto end = std::chrono::steady_clock::now() + 20s;
            while (std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(kStep);
                const PixelSet now = findOther(m_x->Grab());
                if (now.count >= 50 && last.count >= 50 && std::abs(now.CentreX() - last.CentreX()) <= 2 &&
                    std::abs(now.CentreY() - last.CentreY()) <= 2)
                    return now;
                last = now;
            }
            return last;
        };
        const e2e::Picture before = m_x->Grab();
        const size_t asked = m_server->CountReceived(kDuelRequest);
        bool menuShown = false;
        int x = 0, y = 0;
        PixelSet other;
        for (int attempt = 0; attempt < 4 && !menuShown; ++attempt) {
            other = settled();
            if (other.count < 50) break;
            x = other.CentreX(), y = other.CentreY() + 10 * attempt;
            m_x->ClickHolding("Shift_L", x, y);
            const e2e::Picture menu = Shot(
                "07v-duel-actions-menu",
                [&](const e2e::Picture& p) {
                    return FindPixels(p, menuAt(x, y), isActionButton).count > 2000;
                },
                3s);
            menuShown = FindPixels(menu, menuAt(x, y), isActionButton).count > 2000;
        }
        m_world->HoldOtherAvatar(false);
        // What the search saw, for whoever reads the artefacts.
        if (!menuShown) e2e::SavePng(m_x->Grab(), m_artefacts / "07v-other-not-found.png");
        ASSERT_TRUE(menuShown) << "a Shift+click on the other avatar opened no actions menu (" << other.count
                               << " pixels of its cloth found, last click at " << x << ", " << y << ")";

        m_x->Click(x + 50 + 16, y - 100 + 121 + 16);
        const e2e::Picture challenge = Shot("07v-duel-challenge-question", [&](const e2e::Picture& p) {
            return ChangedShare(p, before, kDuelQuestion) > 0.2;
        });
        ASSERT_GT(ChangedShare(challenge, before, kDuelQuestion), 0.2) << "the duel button asked no question";
        EXPECT_LT(FindPixels(challenge, menuAt(x, y), isActionButton).count, 200)
            << "the actions menu is still open";
        m_x->Click(kWidth / 2 - 127 + 47 + 38, kHeight / 2 - 69 + 74 + 10);
        ASSERT_TRUE(m_server->WaitForReceived(kDuelRequest, asked + 1, 10s))
            << "the challenge did not reach the server";
        FightAcceptedDuel("07v", before);
    }

    /// Clicks the merchant left of the own avatar until her service window shows; the picture then.
    e2e::Picture OpenMerchantServices(const std::string& name) {
        e2e::Picture open = m_x->Grab();
        for (int attempt = 0; attempt < 4 && !NpcWindowShown(open); ++attempt) {
            const PixelSet merchant =
                FindPixels(m_x->Grab(), Area{kWidth / 2 - 420, kHeight / 2 - 250, 380, 400}, IsSolidCloth);
            if (merchant.count < 30) break;
            m_x->Click(merchant.CentreX(), merchant.CentreY() + 10 * attempt);
            open = Shot(name, NpcWindowShown, 5s);
        }
        return open;
    }
    static bool NpcWindowShown(const e2e::Picture& p) {
        return FindPixels(p, NpcLayout::kButtons, IsNpcButton).count > 3000;
    }

    /// A click on the merchant left of the own avatar opens her service window; its "Trade goods" opens her
    /// store beside the inventory.
    /// The draught, on the store's Potions tab, is bought with Ctrl+click: the purchase reaches the server
    /// and its answer puts the draught in the bag's free cell 2. Lifted from there and dropped on the
    /// store's goods it is sold back, and the close button closes the store with the inventory. The bag is
    /// as it was, less the draught's price and plus its share in gold.
    void StoreStep(const e2e::Picture& before) {
        constexpr int kStoreLeft = ItemsLayout::kBankLeft, kTop = ItemsLayout::kTop;
        const Area store{kStoreLeft, kTop, 254, 356};
        // One row of three tabs (Armor, Weapon, Potions) 38 pixels down; the goods from (19, 72).
        constexpr int kPotionsTabX = kStoreLeft + 18 + 2 * 54 + 26, kPotionsTabY = kTop + 38 + 11;
        constexpr int kGoodsX = kStoreLeft + 19 + 16, kGoodsY = kTop + 72 + 16;
        constexpr int kCloseX = kStoreLeft + 254 - 42 + 21, kCloseY = kTop + 2 + 9;
        const Area boughtCell = ItemsLayout::BagCell(2);
        const auto potionIn = [](const Area& a) {
            return [a](const e2e::Picture& p) { return FindPixels(p, a, IsPotionRed).count >= 20; };
        };
        const auto storeShown = [&](const e2e::Picture& p) { return ChangedShare(p, before, store) > 0.5; };

        // The merchant's blue cloth, left of the own avatar in the middle; her first service is the store.
        ASSERT_TRUE(NpcWindowShown(OpenMerchantServices("07k-npc-services")))
            << "clicking the merchant opened no service window";
        m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(0));
        const e2e::Picture open = Shot("07k-store-open", storeShown, 5s);
        ASSERT_TRUE(storeShown(open)) << "the merchant's store service opened no store";

        m_x->Click(kPotionsTabX, kPotionsTabY);
        const e2e::Picture potions =
            Shot("07k-store-potions", potionIn(Area{kGoodsX - 14, kGoodsY - 14, 28, 28}));
        EXPECT_TRUE(potionIn(Area{kGoodsX - 14, kGoodsY - 14, 28, 28})(potions)) << "no draught on the tab";
        // Under the pointer the draught shows its tooltip: the dark box with the name in yellow.
        m_x->MoveTo(kGoodsX, kGoodsY);
        const auto tooltip = [&](const e2e::Picture& p) {
            return FindPixels(p, Area{kGoodsX + 10, kGoodsY + 10, 230, 50}, IsYellowText).count >= 10;
        };
        EXPECT_TRUE(tooltip(Shot("07k-draught-tooltip", tooltip, 5s))) << "no tooltip over the draught";
        const int purchases = m_world->StorePurchases();
        // The purchase is told in green among the information lines at the top: "You buy Healing Draught."
        const Area infoLines{230, 0, 600, 70};
        const int linesBefore = FindPixels(m_x->Grab(), infoLines, IsInfoLineGreen).count;
        m_x->ClickHolding("Control_L", kGoodsX, kGoodsY);
        EXPECT_TRUE(m_server->WaitForReceived(kBuyItemRequest, 1, 10s))
            << "the purchase did not reach the server";
        const auto told = [&](const e2e::Picture& p) {
            return FindPixels(p, infoLines, IsInfoLineGreen).count > linesBefore + 40;
        };
        const e2e::Picture bought = Shot(
            "07k-draught-bought", [&](const e2e::Picture& p) { return potionIn(boughtCell)(p) && told(p); });
        EXPECT_TRUE(potionIn(boughtCell)(bought)) << "the bought draught is not in the bag's cell 2";
        EXPECT_TRUE(told(bought)) << "no information line tells the purchase";
        EXPECT_EQ(m_world->StorePurchases(), purchases + 1);

        // Over the bag's cell 2 the bought draught shows its tooltip, kept inside the screen's right edge.
        const int cellX = boughtCell.left + 16, cellY = boughtCell.top + 16;
        const Area tipName{std::min(cellX, kWidth - 270), cellY + 10, 260, 45};
        const int yellowBefore = FindPixels(bought, tipName, IsYellowText).count;
        m_x->MoveTo(cellX, cellY);
        const auto bagTooltip = [&](const e2e::Picture& p) {
            return FindPixels(p, tipName, IsYellowText).count >= yellowBefore + 10;
        };
        EXPECT_TRUE(bagTooltip(Shot("07k-bought-tooltip", bagTooltip, 5s)))
            << "no tooltip over the bought draught";

        // Sold back: lifted from the bag and dropped on the goods.
        m_x->Click(boughtCell.left + 16, boughtCell.top + 16);
        std::this_thread::sleep_for(kStep);
        m_x->Click(kGoodsX + 66, kGoodsY + 99);
        EXPECT_TRUE(m_server->WaitForReceived(kSellItemRequest, 1, 10s))
            << "the sale did not reach the server";
        const e2e::Picture sold =
            Shot("07k-draught-sold", [&](const e2e::Picture& p) { return !potionIn(boughtCell)(p); });
        EXPECT_FALSE(potionIn(boughtCell)(sold)) << "the sold draught is still in the bag";

        m_x->Click(kCloseX, kCloseY);
        const e2e::Picture closed = Shot(
            "07k-store-closed", [&](const e2e::Picture& p) { return ChangedShare(p, before, store) < 0.5; });
        EXPECT_LT(ChangedShare(closed, before, store), 0.5) << "the store did not close";
        EXPECT_LT(ChangedShare(closed, before, ItemsLayout::kBag), 0.5) << "the bag did not close with it";
    }

    /// The merchant's "Repair items" turns the repair tool on and opens the inventory. Over the worn sword
    /// on the weapon cell (60 of 100) the pointer is the turning repair tool; a click sends the repair,
    /// which the world answers with the sword whole and the gold as it was, and the information box names
    /// the repair. Closing the inventory ends the tool. The equipped sword is 100 of 100 from here on.
    void RepairStep(const e2e::Picture& before);
    /// The bag's repair scroll, right-clicked with the inventory open, is used as a quick-slot use; the
    /// server's answer spends it and turns the repair tool on without a merchant. Over the sword on the
    /// weapon cell the pointer is the turning tool, and it stays so while the player waits; a click repairs
    /// the sword and the information box names the repair. Closing the inventory ends the tool.
    void RepairScrollStep(const e2e::Picture& before);
    /// With the repair tool on and the inventory open on `open`: the pointer over the worn sword of the
    /// weapon cell turns into the tool, a click sends the road's `repairs`-th repair, the answer's line
    /// shows, and the inventory's key closes the inventory and the tool.
    void RepairWornSword(const std::string& prefix, const e2e::Picture& before, const e2e::Picture& open,
                         int repairs);
    /// The own stand with its hot key M, beside the inventory: its name box takes "Wares" and Enter; the
    /// bag's potion stack dropped on its first cell asks for a price, 120 and OK put it up (the server
    /// answers with the goods, less the fee of 4). V opens the sale: the stand shows the goods and the
    /// shop's name. V again closes the sale and the stand; M reopens it, the goods go back onto the bag's
    /// cell 1 and M closes the stand with the inventory. The bag is as it was; the gold is 4 less and the
    /// shop keeps its name.
    void OwnStandStep(const e2e::Picture& before) {
        constexpr uint16_t kItemToGoods = 2028, kGoodsToItem = 2030, kSetShopName = 2035;
        constexpr int kStandLeft = ItemsLayout::kInvLeft - 225, kTop = ItemsLayout::kTop;
        const Area stand{kStandLeft, kTop, 225, 215};
        const Area goodsCell{kStandLeft + 14 + 4, kTop + 69 + 4, 25, 25};
        const Area nameLabel{kStandLeft + 16, kTop + 38, 160, 18};
        const Area bagCell = ItemsLayout::BagCell(1);
        constexpr int kOkX = kStandLeft + 81 + 38, kOkY = kTop + 215 + 65 + 10;
        const auto potionIn = [](const Area& a) {
            return [a](const e2e::Picture& p) { return FindPixels(p, a, IsPotionRed).count >= 20; };
        };
        const auto standShown = [&](const e2e::Picture& p) { return ChangedShare(p, before, stand) > 0.5; };

        m_x->Key("m");
        const e2e::Picture open = Shot("07t-stand-open", standShown);
        ASSERT_TRUE(standShown(open)) << "M opened no stand";
        ASSERT_TRUE(potionIn(bagCell)(open)) << "the bag's potion stack is not in cell 1";

        m_x->Click(kStandLeft + 16 + 40, kTop + 44 + 9);
        std::this_thread::sleep_for(kStep);
        m_x->Type("Wares");
        m_x->Key("Return");
        ASSERT_TRUE(m_server->WaitForReceived(kSetShopName, 1, 10s)) << "the shop name did not go out";
        EXPECT_EQ(m_world->StandShopName(), "Wares");

        m_x->Click(bagCell.left + 16, bagCell.top + 16);
        std::this_thread::sleep_for(kStep);
        m_x->Click(goodsCell.left + 12, goodsCell.top + 12);
        std::this_thread::sleep_for(kStep);
        m_x->Type("120");
        const Area priceBox{kStandLeft, kTop + 215, 254, 98};
        const e2e::Picture price = Shot(
            "07t-stand-price", [&](const e2e::Picture& p) { return ChangedShare(p, open, priceBox) > 0.3; });
        EXPECT_GT(ChangedShare(price, open, priceBox), 0.3) << "no price box under the stand";
        m_x->Click(kOkX, kOkY);
        ASSERT_TRUE(m_server->WaitForReceived(kItemToGoods, 1, 10s)) << "the potion was not put up";
        const e2e::Picture onSale = Shot("07t-stand-goods", [&](const e2e::Picture& p) {
            return potionIn(goodsCell)(p) && !potionIn(bagCell)(p);
        });
        EXPECT_TRUE(potionIn(goodsCell)(onSale)) << "the potion does not show on the stand";
        EXPECT_FALSE(potionIn(bagCell)(onSale)) << "the potion is still in the bag";

        const auto named = [&](const e2e::Picture& p) {
            return FindPixels(p, nameLabel, IsWhiteText).count >= 15;
        };
        m_x->Key("v");
        const e2e::Picture sale = Shot("07t-sale-open", named, 5s);
        EXPECT_TRUE(named(sale)) << "the stand shows no shop name";
        EXPECT_TRUE(potionIn(goodsCell)(sale)) << "the goods left the stand";

        // Standing up closes the sale and the stand. The key stands up a seated avatar only: on a busy
        // machine the sit-down motion can outlast the pause, so a refused press is made again.
        const auto saleClosed = [&](const e2e::Picture& p) { return !potionIn(goodsCell)(p); };
        e2e::Picture closedSale;
        for (int press = 0; press < 3 && (closedSale.Empty() || !saleClosed(closedSale)); ++press) {
            std::this_thread::sleep_for(1s);
            m_x->Key("v");
            closedSale = Shot("07t-sale-closed", saleClosed, 5s);
        }
        EXPECT_FALSE(potionIn(goodsCell)(closedSale)) << "the stand did not close with the sale";

        m_x->Key("m");
        const e2e::Picture again = Shot("07t-stand-again", potionIn(goodsCell));
        ASSERT_TRUE(potionIn(goodsCell)(again)) << "the goods are not on the reopened stand";
        m_x->Click(goodsCell.left + 12, goodsCell.top + 12);
        std::this_thread::sleep_for(kStep);
        m_x->Click(bagCell.left + 16, bagCell.top + 16);
        ASSERT_TRUE(m_server->WaitForReceived(kGoodsToItem, 1, 10s)) << "the goods were not taken back";
        const e2e::Picture back = Shot("07t-taken-back", [&](const e2e::Picture& p) {
            return potionIn(bagCell)(p) && !potionIn(goodsCell)(p);
        });
        EXPECT_TRUE(potionIn(bagCell)(back)) << "the potion is not back in the bag";
        EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagPotionUUID), 1001);

        m_x->Key("m");
        const e2e::Picture closed = Shot(
            "07t-stand-closed", [&](const e2e::Picture& p) { return ChangedShare(p, before, stand) < 0.5; });
        EXPECT_LT(ChangedShare(closed, before, stand), 0.5) << "the stand did not close";
        EXPECT_LT(ChangedShare(closed, before, ItemsLayout::kBag), 0.5) << "the bag did not close with it";
    }

    /// Clicks the creature of that colour where it is until it is the target (its HP bar shows, full);
    /// the picture then. A creature that walked off the click's point is clicked again where it is now.
    e2e::Picture Attack(ColourTest creature, const std::string& name) {
        const auto targeted = [](const e2e::Picture& p) { return HPBarLength(p) >= 90; };
        e2e::Picture p = m_x->Grab();
        for (int attempt = 0; attempt < 4 && !targeted(p); ++attempt) {
            const PixelSet where = FindPixels(p, creature);
            if (where.count == 0) break;
            m_x->Click(where.CentreX(), where.CentreY());
            p = Shot(name, targeted, 5s);
        }
        return p;
    }

    /// The skill book opens with its hot key and shows the entry's two skills; the second is dragged to
    /// cell 4 and the server hears of it; Q with the skill bar shown makes the first the skill in use, which
    /// the bar frames. Book and bar are closed again.
    void SkillBookStep(const e2e::Picture& before);
    /// The chat box: the other avatar's line of "06-chat-line" is in it; Enter, "hello" and Enter send the
    /// line, which shows as the own line and then as the other avatar's echo; a party line without a party
    /// is refused in the chat box and sends nothing. Ends with the chat input off.
    void ChatStep(const e2e::Picture& chatLine) {
        constexpr uint16_t kChatRequest = 2002;
        constexpr uint16_t kPartyChatRequest = 2027;
        // The message area above the input line at the bottom left, four lines high.
        const Area messages{0, kHeight - 61 - 130, 300, 130};
        EXPECT_GE(FindPixels(chatLine, messages, IsWhiteText).count, 30)
            << "the other avatar's line is not in the chat box";

        const e2e::Picture before = m_x->Grab();
        m_x->Key("Return");
        std::this_thread::sleep_for(300ms);
        m_x->Type("hello");
        std::this_thread::sleep_for(300ms);
        m_x->Key("Return");
        ASSERT_TRUE(m_server->WaitForReceived(kChatRequest, 1, 10s))
            << "the typed line did not reach the server";
        const auto changed = [&](const e2e::Picture& from, double share) {
            return [&, share](const e2e::Picture& p) { return ChangedShare(p, from, messages) > share; };
        };
        const e2e::Picture own = Shot("07f-chat-own-line", changed(before, 0.01));
        EXPECT_GT(ChangedShare(own, before, messages), 0.01) << "the own line is not in the chat box";
        std::this_thread::sleep_for(1s);
        const e2e::Picture echo = Shot("07f-chat-echo", changed(before, 0.01));
        EXPECT_GE(FindPixels(echo, messages, IsWhiteText).count,
                  FindPixels(chatLine, messages, IsWhiteText).count)
            << "the own line and the echo do not both show";

        // Party chat outside a party: the refusal in the party's orange, no request.
        const auto isPartyOrange = [](int r, int g, int b) {
            return r > 200 && g > 100 && g < 170 && b < 120;
        };
        const int orangeBefore = FindPixels(echo, messages, isPartyOrange).count;
        m_x->Key("slash");
        m_x->Type("partytalk team");
        std::this_thread::sleep_for(300ms);
        m_x->Key("Return");
        const e2e::Picture refused = Shot("07f-party-refused", [&](const e2e::Picture& p) {
            return FindPixels(p, messages, isPartyOrange).count > orangeBefore + 20;
        });
        EXPECT_GT(FindPixels(refused, messages, isPartyOrange).count, orangeBefore + 20)
            << "no \"You are not a member of a party.\" line";
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(m_server->CountReceived(kPartyChatRequest), 0u);
        EXPECT_EQ(m_world->PartyChatCount(), 0);
        EXPECT_EQ(m_server->CountReceived(kChatRequest), 1u);
        // An empty Enter ends the chat input, so the hot keys of the steps after this one work.
        m_x->Key("Return");
        std::this_thread::sleep_for(300ms);
    }
    void CharacterPageStep(const e2e::Picture& before);
    /// The chat box's own parts: Enter gives its message box the keyboard, Up and Down bring the last line
    /// sent back from the history, a click on the Party tab presses that tab and one on the Normal tab the
    /// normal one again; the title bar drags the window away and back; Esc ends the input and empties the
    /// box. Nothing is sent; ends as it began (chat input off, normal mode, the window in its place, a pixel
    /// higher), the mouse over the title bar.
    void ChatHistoryStep() {
        constexpr uint16_t kChatRequest = 2002;
        // The message box in the input row below the message area, right of the whisper-name box.
        const Area messageBox{100, kHeight - 61, 200, 24};
        const e2e::Picture before = m_x->Grab();
        const int emptyWhite = FindPixels(before, messageBox, IsWhiteText).count;
        const size_t sent = m_server->CountReceived(kChatRequest);
        m_x->Key("Return");
        std::this_thread::sleep_for(300ms);
        m_x->Key("Up");
        m_x->Key("Down");
        const auto recalled = [&](const e2e::Picture& p) {
            return FindPixels(p, messageBox, IsWhiteText).count > emptyWhite + 30;
        };
        const e2e::Picture history = Shot("07o-chat-history", recalled);
        EXPECT_TRUE(recalled(history)) << "Up brought no line back into the message box";

        // The tabs sit on the header above the message area, 47 pixels wide from x = 14: the Party tab
        // (the third) is found by its normal face from below.
        const auto isTabFace = [](int r, int g, int b) {
            return std::abs(r - 62) < 14 && std::abs(g - 84) < 14 && std::abs(b - 128) < 14;
        };
        const auto isPressedFace = [](int r, int g, int b) {
            return std::abs(r - 40) < 14 && std::abs(g - 54) < 14 && std::abs(b - 86) < 14;
        };
        const int partyX = 14 + 2 * 47 + 23, normalX = 14 + 23;
        int tabY = -1;
        for (int y = kHeight - 61 - 40; y > kHeight - 61 - 260 && tabY < 0; --y)
            if (isTabFace(history.At(partyX, y)[0], history.At(partyX, y)[1], history.At(partyX, y)[2]))
                tabY = y - 4;
        ASSERT_GT(tabY, 0) << "no Party tab on the chat box's header";
        const Area partyTab{partyX - 15, tabY - 2, 30, 6}, normalTab{normalX - 15, tabY - 2, 30, 6};
        EXPECT_GT(FindPixels(history, normalTab, isPressedFace).count, 40) << "the Normal tab is not pressed";
        m_x->Click(partyX, tabY);
        // The mouse has left the Normal tab: only the current mode keeps a tab pressed.
        const e2e::Picture party = Shot("07o-chat-party-tab", [&](const e2e::Picture& p) {
            return FindPixels(p, normalTab, isTabFace).count > 40;
        });
        EXPECT_GT(FindPixels(party, partyTab, isPressedFace).count, 40) << "the Party tab is not pressed";
        EXPECT_GT(FindPixels(party, normalTab, isTabFace).count, 40) << "the Normal tab is still pressed";
        m_x->Click(normalX, tabY);

        // The title bar, right of the tabs, moves the window with the mouse; dragged back it returns (the
        // lowest place a move allows is a pixel above where the window starts).
        const int titleX = 14 + 4 * 47 + 14 + 30;
        const auto tabAt = [&](const e2e::Picture& p, int x, int y) {
            return FindPixels(p, Area{x - 15, y - 2, 30, 6}, isPressedFace).count > 40;
        };
        m_x->Drag(titleX, tabY, titleX + 120, tabY - 80);
        const e2e::Picture moved =
            Shot("07o-chat-moved", [&](const e2e::Picture& p) { return tabAt(p, normalX + 120, tabY - 80); });
        EXPECT_TRUE(tabAt(moved, normalX + 120, tabY - 80)) << "the chat box did not follow the title bar";
        m_x->Drag(titleX + 120, tabY - 80, titleX, tabY);
        const e2e::Picture back = Shot("07o-chat-moved-back", [&](const e2e::Picture& p) {
            return tabAt(p, normalX, tabY - 1) || tabAt(p, normalX, tabY);
        });
        EXPECT_TRUE(tabAt(back, normalX, tabY - 1) || tabAt(back, normalX, tabY))
            << "the chat box is not back";

        m_x->Key("Escape");
        const e2e::Picture ended = Shot("07o-chat-input-off", [&](const e2e::Picture& p) {
            return FindPixels(p, messageBox, IsWhiteText).count <= emptyWhite + 5;
        });
        EXPECT_LE(FindPixels(ended, messageBox, IsWhiteText).count, emptyWhite + 5)
            << "the box was not emptied";
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(m_server->CountReceived(kChatRequest), sent) << "a recalled line was sent";
    }

    /// The party and the friend list: "/party Tamsin" invites the other avatar, the world accepts and the
    /// party window shows the two members' HP gauges at the right edge; its leave button and the question's
    /// OK leave the party again and the window closes. "/friend Tamsin" lists the other avatar, which the
    /// world accepts; the friend list (B) shows it online and closes again. Afterwards the client's friend
    /// list holds Tamsin (the world keeps no list).
    void PartyFriendStep(const e2e::Picture& before);
    /// The bag's scroll, dragged from its cell 5 onto the tool bar's first quick slot, reaches the server
    /// as a quick-slot move and shows in the slot; F1 uses it: the server hears the use, its answer puts
    /// the scroll's buff on the strip at the top left. The world then lets the buff run out and the strip
    /// is empty again. The inventory is closed again; the scroll is spent (gone from bag and quick slot).
    void QuickSlotStep(const e2e::Picture& before);
    void QuestStep(const e2e::Picture& before);
    /// The guard near the own avatar talks: a click on him opens the NPC service window, whose "Chat."
    /// opens the village quiz. The answer "The wolf" reaches the server as a quiz answer, the NPC's reply
    /// shows in the quiz's message box and the reward's line in the chat box; the reply's OK ends the talk.
    /// Every window is closed again; the own avatar has 50 experience more.
    void QuizStep(const e2e::Picture& before);

    /// The minimap has been open since the world was entered: its frame stands as a diamond in the top-right
    /// corner and the own dot sits where the start point falls on it. Nothing is opened or moved.
    void MinimapStep() {
        // The frame's turned square: its left corner 190 pixels left of the screen's right edge and 110 below
        // its top, the 128-pixel picture's sides running at 45 degrees (the road's screen is not scaled).
        const double kDiagonal = 0.70710678;
        const auto onScreen = [&](double fx, double fy) {
            return std::pair<int, int>{static_cast<int>(kWidth - 190 + kDiagonal * (fx + fy) + 0.5),
                                       static_cast<int>(110 + kDiagonal * (fy - fx) + 0.5)};
        };
        // The dot of a block: its share of the map's tiles plus one, z counted up from the picture's foot.
        const int blockX = static_cast<int>(demo::kStartX / 100),
                  blockZ = static_cast<int>(-demo::kStartZ / 100);
        const int dotX = 128 * blockX / (demo::kMapTiles + 1),
                  dotY = 128 - 128 * blockZ / (demo::kMapTiles + 1);
        const auto [x, y] = onScreen(dotX - 2, dotY - 2);
        const Area around{x - 6, y - 6, 13, 13};
        const auto isDot = [](int r, int g, int b) {
            return r > 235 && g < 70 && g > 15 && b > 55 && b < 105;
        };
        const auto isFrame = [](int r, int g, int b) {
            return std::abs(r - 178) < 10 && std::abs(g - 150) < 10 && std::abs(b - 92) < 10;
        };
        const Area diamond{kWidth - 190, 20, 185, 185};
        const auto shown = [&](const e2e::Picture& p) {
            return FindPixels(p, around, isDot).count >= 6 && FindPixels(p, diamond, isFrame).count > 300;
        };
        const e2e::Picture p = Shot("07q-minimap-start", shown, 5s);
        EXPECT_GE(FindPixels(p, around, isDot).count, 6)
            << "no own dot at the start point near " << x << "," << y;
        EXPECT_GT(FindPixels(p, diamond, isFrame).count, 300) << "no minimap frame";
        // The frame's corners: the left one at the turned square's origin, the right one 181 pixels on.
        const auto [leftX, leftY] = onScreen(2, 2);
        const auto [rightX, rightY] = onScreen(126, 126);
        EXPECT_GT(FindPixels(p, Area{leftX - 3, leftY - 3, 7, 7}, isFrame).count, 0) << "the left corner";
        EXPECT_GT(FindPixels(p, Area{rightX - 3, rightY - 3, 7, 7}, isFrame).count, 0) << "the right corner";
    }

    testsupport::TempDir m_dir;
    fs::path m_game;
    fs::path m_artefacts;
    std::unique_ptr<e2e::XDriver> m_x;
    std::unique_ptr<testserver::TestServer> m_server;
    std::unique_ptr<testserver::WorldScript> m_world;
    uint16_t m_port = 0;
    e2e::GameClientRun m_client;
};

bool IsPartyGauge(int r, int g, int b) {
    return r > 180 && g < 70 && b < 70;
}
bool IsWhisperButton(int r, int g, int b) {
    return r > 40 && r < 80 && g > 120 && g < 160 && b > 150 && b < 190;
}

/// The demo scroll's parchment, and the strip's picture of the scroll's buff slot.
bool IsScrollParchment(int r, int g, int b) {
    return r > 200 && g > 185 && b > 120 && b < 175;
}
bool IsScrollBuff(int r, int g, int b) {
    return std::abs(r - 130) <= 20 && std::abs(g - 160) <= 20 && b > 200;
}

void GameRoadTest::QuickSlotStep(const e2e::Picture& before) {
    constexpr uint16_t kMoveQuickSlotRequest = 3009, kUseQuickSlotRequest = 3010;
    // The bar's six slots are centred under the screen; the first of them 464 pixels into it.
    constexpr int kBarLeft = (kWidth - 727) / 2;
    constexpr Area kQuickCell{kBarLeft + 464, kHeight - 40 + 5, 32, 32};
    // The strip's first row, under the gauges and the clock.
    constexpr Area kStripRow{5, 99, 32, 32};
    const Area bagCell = ItemsLayout::BagCell(5);
    const auto scrollIn = [](const Area& a) {
        return [a](const e2e::Picture& p) { return FindPixels(p, a, IsScrollParchment).count >= 40; };
    };
    const auto buffShown = [&](const e2e::Picture& p) {
        return FindPixels(p, kStripRow, IsScrollBuff).count >= 200;
    };
    ASSERT_FALSE(buffShown(before)) << "a buff shows on the strip before the scroll was used";

    m_x->Key("3");
    const e2e::Picture open = Shot("07j-bag-scroll", scrollIn(bagCell));
    ASSERT_TRUE(scrollIn(bagCell)(open)) << "no scroll in the bag's cell 5";
    const int moves = m_world->QuickSlotMoves();
    m_x->Click(bagCell.left + 16, bagCell.top + 16);
    std::this_thread::sleep_for(kStep);
    m_x->Click(kQuickCell.left + 16, kQuickCell.top + 16);
    ASSERT_TRUE(m_server->WaitForReceived(kMoveQuickSlotRequest, 1, 10s))
        << "the move did not reach the server";
    const e2e::Picture placed = Shot("07j-scroll-on-quick-slot", [&](const e2e::Picture& p) {
        return scrollIn(kQuickCell)(p) && !scrollIn(bagCell)(p);
    });
    EXPECT_TRUE(scrollIn(kQuickCell)(placed)) << "the scroll does not show in the first quick slot";
    EXPECT_FALSE(scrollIn(bagCell)(placed)) << "the scroll still shows in the bag";
    EXPECT_EQ(m_world->QuickSlotMoves(), moves + 1);
    EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagScrollUUID), 901);
    m_x->Key("3");
    const e2e::Picture closed = Shot("07j-inventory-closed", [&](const e2e::Picture& p) {
        return ChangedShare(p, before, ItemsLayout::kBag) < 0.5;
    });
    EXPECT_LT(ChangedShare(closed, before, ItemsLayout::kBag), 0.5) << "the inventory did not close";

    const int uses = m_world->QuickSlotUses();
    m_x->Key("F1");
    ASSERT_TRUE(m_server->WaitForReceived(kUseQuickSlotRequest, 1, 10s)) << "F1 sent no quick-slot use";
    const e2e::Picture used = Shot(
        "07j-buff-strip", [&](const e2e::Picture& p) { return buffShown(p) && !scrollIn(kQuickCell)(p); });
    EXPECT_TRUE(buffShown(used)) << "the strip does not show the scroll's buff";
    EXPECT_FALSE(scrollIn(kQuickCell)(used)) << "the used scroll still shows in the quick slot";
    EXPECT_EQ(m_world->QuickSlotUses(), uses + 1);
    EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kBagScrollUUID), -1) << "the scroll was not spent";

    m_world->ExpireScrollBuff();
    const e2e::Picture ended = Shot("07j-buff-ended", [&](const e2e::Picture& p) { return !buffShown(p); });
    EXPECT_FALSE(buffShown(ended)) << "the buff stays on the strip after it ran out";
}

namespace {
// The inventory, and its weapon cell left in it below the middle; the window dims the world behind it.
constexpr Area kInventoryArea{ItemsLayout::kInvLeft, ItemsLayout::kTop, ItemsLayout::kInventoryWidth, 367};
constexpr Area kWeaponCell{ItemsLayout::kInvLeft, ItemsLayout::kTop + 120, 120, 120};
}  // namespace

void GameRoadTest::RepairStep(const e2e::Picture& before) {
    const auto swordShown = [&](const e2e::Picture& p) {
        return ChangedShare(p, before, kInventoryArea) > 0.5 &&
               FindPixels(p, kWeaponCell, IsSwordBlade).count >= 20;
    };
    ASSERT_TRUE(NpcWindowShown(OpenMerchantServices("07u-npc-services")))
        << "clicking the merchant opened no service window";
    m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(1));
    const e2e::Picture open = Shot("07u-repair-inventory", swordShown);
    ASSERT_TRUE(swordShown(open)) << "the repair service opened no inventory with the worn sword";
    EXPECT_FALSE(NpcWindowShown(open)) << "the service window stayed open";
    RepairWornSword("07u", before, open, 1);
}

void GameRoadTest::RepairScrollStep(const e2e::Picture& before) {
    constexpr uint16_t kUseQuickSlotRequest = 3010;
    // The merchant's repair came first and keeps its place as the road's first repair; the world then wears
    // the sword down again, as a fight would, so that the scroll has something to mend.
    m_world->WearSword();
    const Area scrollCell = ItemsLayout::BagCell(9);
    const auto scrollShown = [&](const e2e::Picture& p) {
        return FindPixels(p, scrollCell, IsScrollParchment).count >= 40;
    };
    const auto ready = [&](const e2e::Picture& p) {
        return ChangedShare(p, before, kInventoryArea) > 0.5 && scrollShown(p) &&
               FindPixels(p, kWeaponCell, IsSwordBlade).count >= 20;
    };
    m_x->Key("3");
    const e2e::Picture open = Shot("07w-bag-repair-scroll", ready);
    ASSERT_TRUE(ready(open)) << "no inventory with the worn sword and the repair scroll in the bag's cell 9";

    const int uses = m_world->QuickSlotUses();
    m_x->RightClick(scrollCell.left + 16, scrollCell.top + 16);
    // The quick-slot step sent the road's first use.
    ASSERT_TRUE(m_server->WaitForReceived(kUseQuickSlotRequest, 2, 10s))
        << "the right click on the scroll sent no use";
    const e2e::Picture used = Shot("07w-scroll-used", [&](const e2e::Picture& p) { return !scrollShown(p); });
    EXPECT_FALSE(scrollShown(used)) << "the used repair scroll still shows in the bag";
    EXPECT_EQ(m_world->QuickSlotUses(), uses + 1);
    EXPECT_EQ(m_world->BagIndexOf(testserver::WorldScript::kRepairScrollUUID), -1)
        << "the scroll was not spent";
    RepairWornSword("07w", before, used, 2);
}

void GameRoadTest::RepairWornSword(const std::string& prefix, const e2e::Picture& before,
                                   const e2e::Picture& open, int repairs) {
    constexpr uint16_t kRepairRequest = 2022;
    const Area infoLines{230, 0, 600, 70};
    const PixelSet sword = FindPixels(open, kWeaponCell, IsSwordBlade);
    const Area tool{sword.CentreX() - 28, sword.CentreY() - 28, 64, 64};
    const int handleBefore = FindPixels(open, tool, IsRepairToolHandle).count;
    const auto toolShown = [&](const e2e::Picture& p) {
        return FindPixels(p, tool, IsRepairToolHandle).count > handleBefore + 60;
    };
    m_x->MoveTo(sword.CentreX(), sword.CentreY());
    const e2e::Picture cursor = Shot(prefix + "-repair-cursor", toolShown, 5s);
    EXPECT_TRUE(toolShown(cursor)) << "the pointer over the sword is not the repair tool";
    // Left alone, the tool turns on to its next picture and stays: frames went by with it on.
    const auto turned = [&](const e2e::Picture& p) {
        return toolShown(p) && ChangedShare(p, cursor, tool) > 0.05;
    };
    const e2e::Picture held = Shot(prefix + "-repair-cursor-turned", turned, 5s);
    EXPECT_TRUE(turned(held)) << "the repair tool did not turn, or went away while the player waited";

    const int linesBefore = FindPixels(held, infoLines, IsItemLineGreen).count;
    const int done = m_world->Repairs();
    m_x->Click(sword.CentreX(), sword.CentreY());
    ASSERT_TRUE(m_server->WaitForReceived(kRepairRequest, repairs, 10s))
        << "the repair did not reach the server";
    const auto named = [&](const e2e::Picture& p) {
        return FindPixels(p, infoLines, IsItemLineGreen).count > linesBefore + 15;
    };
    const e2e::Picture repaired = Shot(prefix + "-repaired", named, 5s);
    EXPECT_TRUE(named(repaired)) << "no information line names the repair";
    EXPECT_EQ(m_world->Repairs(), done + 1);

    // The inventory's key closes it with the bag, and the tool with them.
    const auto inventoryShown = [&](const e2e::Picture& p) {
        return ChangedShare(p, before, kInventoryArea) > 0.5;
    };
    m_x->Key("3");
    const e2e::Picture closed =
        Shot(prefix + "-closed", [&](const e2e::Picture& p) { return !inventoryShown(p); });
    EXPECT_FALSE(inventoryShown(closed)) << "the inventory did not close";
    EXPECT_LT(FindPixels(closed, tool, IsRepairToolHandle).count, handleBefore + 60)
        << "the repair tool outlived the inventory";
}

// The quest window docked at the right edge of the 1024 x 768 window, 64 below the top, at its base size;
// the tracker at the left edge, 90 below the top.
constexpr int kQuestLeft = kWidth - 422;
constexpr int kQuestTop = 64;
constexpr int kQuestRowX = kQuestLeft + 12 + 70, kQuestRowY = kQuestTop + 62 + 10;
constexpr int kOpenTrackerX = kQuestLeft + 12 + 70, kOpenTrackerY = kQuestTop + 340 + 11;
const Area kQuestDescription{kQuestLeft + 170, kQuestTop + 60, 235, 280};
const Area kTrackerText{0, 90 + 20, 200, 40};

bool IsQuestYellow(int r, int g, int b) {
    return r > 200 && g > 185 && b < 130;
}
bool IsQuestGreen(int r, int g, int b) {
    return r < 100 && g > 180 && b < 100;
}
bool IsQuestWhite(int r, int g, int b) {
    return r > 220 && g > 220 && b > 220;
}
// The quest window's gilt edge.
bool IsQuestEdge(int r, int g, int b) {
    return r > 160 && r < 195 && g > 135 && g < 165 && b > 75 && b < 110;
}

void GameRoadTest::QuestStep(const e2e::Picture& before) {
    // A wolf that falls counts for the wolf quest, and the count goes to the client. The road's fight ends
    // with the own avatar struck down before the wolf falls: the world fells the wolf of the new entry, which
    // is gone from the world after this step.
    if (m_world->WolfKills() < 1) m_world->FellWolf();
    ASSERT_GE(m_world->WolfKills(), 1) << "no wolf fell for the wolf quest";
    std::this_thread::sleep_for(1s);
    const auto more = [&](const e2e::Picture& p, Area a, ColourTest is, int extra) {
        return FindPixels(p, a, is).count > FindPixels(before, a, is).count + extra;
    };
    const Area questArea{kQuestLeft, kQuestTop, 422, 368};
    m_x->Key("5");
    const auto windowShown = [&](const e2e::Picture& p) { return more(p, questArea, IsQuestEdge, 500); };
    const e2e::Picture window = Shot("07r-quest-window", windowShown);
    EXPECT_TRUE(windowShown(window)) << "the '5' key opened no quest window";
    // The wolf quest's row: its yellow first line, then the green kill line.
    m_x->Click(kQuestRowX, kQuestRowY);
    const auto described = [&](const e2e::Picture& p) {
        return more(p, kQuestDescription, IsQuestYellow, 20) && more(p, kQuestDescription, IsQuestGreen, 20);
    };
    const e2e::Picture description = Shot("07r-quest-description", described);
    EXPECT_TRUE(described(description)) << "the quest's coloured lines are not shown";

    // "Open Tracker", then the quest window closes: the tracker floats at the left edge with the quest's
    // yellow title and its white kill line, "Grey Wolf: 1/3".
    m_x->Click(kOpenTrackerX, kOpenTrackerY);
    std::this_thread::sleep_for(300ms);
    m_x->Key("5");
    const auto tracked = [&](const e2e::Picture& p) {
        return more(p, kTrackerText, IsQuestYellow, 20) && more(p, kTrackerText, IsQuestWhite, 20) &&
               !windowShown(p);
    };
    const e2e::Picture tracker = Shot("07r-tracker", tracked);
    EXPECT_TRUE(tracked(tracker)) << "the tracker does not show the wolf quest";

    // The tracker closes by the same button; nothing of the quest stays on the screen.
    m_x->Key("5");
    std::this_thread::sleep_for(300ms);
    m_x->Click(kOpenTrackerX, kOpenTrackerY);
    std::this_thread::sleep_for(300ms);
    m_x->Key("5");
    const auto gone = [&](const e2e::Picture& p) {
        return !more(p, kTrackerText, IsQuestYellow, 20) && !windowShown(p);
    };
    const e2e::Picture closed = Shot("07r-quest-closed", gone);
    EXPECT_TRUE(gone(closed)) << "the quest window or the tracker is still shown";
}

/// The guard's armour, grey as lighting leaves it (whiter text and the blade are brighter).
bool IsGuardMetal(int r, int g, int b) {
    return r > 95 && r < 200 && std::abs(r - g) < 14 && b >= g && b - r < 30;
}
/// The quiz's answer buttons in their normal and hover looks: greens the grass does not have.
bool IsQuizButton(int r, int g, int b) {
    const auto near = [&](int R, int G, int B) {
        return std::abs(r - R) <= 10 && std::abs(g - G) <= 10 && std::abs(b - B) <= 10;
    };
    return near(50, 110, 70) || near(80, 150, 100);
}
/// The reward's line in the chat box.
bool IsRewardGreen(int r, int g, int b) {
    return g > 200 && r < 80 && b < 80;
}

void GameRoadTest::QuizStep(const e2e::Picture& before) {
    constexpr uint16_t kQuizRequest = 3011;
    // The NPC window and the quiz are 254 x 368 in the middle; the message box 254 x 139 in the middle.
    constexpr int kLeft = (kWidth - 254) / 2, kTop = (kHeight - 368) / 2;
    const Area window{kLeft, kTop, 254, 368};
    const Area answers{kLeft + 12, kTop + 250, 230, 21};
    constexpr int kChatX = kLeft + 12 + 115, kChatY = kTop + 170 + 10;
    constexpr int kOKX = kWidth / 2 - 127 + 87 + 38, kOKY = kHeight / 2 - 69 + 74 + 10;
    const Area messages{0, kHeight - 61 - 130, 300, 130};
    const auto windowShown = [&](const e2e::Picture& p) { return ChangedShare(p, before, window) > 0.5; };
    const auto quizShown = [&](const e2e::Picture& p) {
        return FindPixels(p, answers, IsQuizButton).count > 500;
    };

    e2e::Picture open = m_x->Grab();
    for (int attempt = 0; attempt < 4 && !windowShown(open); ++attempt) {
        const PixelSet guard = FindPixels(m_x->Grab(), Area{0, 70, kWidth, kHeight - 70 - 180}, IsGuardMetal);
        if (guard.count < 30) break;
        m_x->Click(guard.CentreX(), guard.CentreY() + 10 * attempt);
        open = Shot("07s-npc-window", windowShown, 5s);
    }
    ASSERT_TRUE(windowShown(open)) << "clicking the guard opened no NPC window";

    const size_t asked = m_server->CountReceived(kQuizRequest);
    m_x->Click(kChatX, kChatY);
    const e2e::Picture quiz = Shot("07s-quiz", quizShown);
    ASSERT_TRUE(quizShown(quiz)) << "\"Chat.\" opened no quiz";
    const int greenBefore = FindPixels(quiz, messages, IsRewardGreen).count;

    m_x->Click(answers.left + 115, answers.top + 10);
    EXPECT_TRUE(m_server->WaitForReceived(kQuizRequest, asked + 1, 10s))
        << "the answer did not reach the server";
    EXPECT_EQ(m_world->QuizAnswers(), 1);
    const auto replied = [&](const e2e::Picture& p) {
        return !quizShown(p) && FindPixels(p, messages, IsRewardGreen).count > greenBefore + 20;
    };
    const e2e::Picture reply = Shot("07s-quiz-message-box", replied);
    EXPECT_FALSE(quizShown(reply)) << "the reply's message box does not stand in for the quiz";
    EXPECT_GT(FindPixels(reply, messages, IsRewardGreen).count, greenBefore + 20)
        << "no \"You have received 50 experience.\" line";
    EXPECT_GT(ChangedShare(reply, before, Area{kWidth / 2 - 127, kHeight / 2 - 69, 254, 139}), 0.3)
        << "no message box";

    m_x->Click(kOKX, kOKY);
    const e2e::Picture closed =
        Shot("07s-quiz-closed", [&](const e2e::Picture& p) { return ChangedShare(p, before, window) < 0.3; });
    EXPECT_LT(ChangedShare(closed, before, window), 0.3) << "the talk did not end";
}

void GameRoadTest::PartyFriendStep(const e2e::Picture& before) {
    constexpr uint16_t kInviteRequest = 5001;
    constexpr uint16_t kLeaveRequest = 5003;
    constexpr uint16_t kFriendInsertRequest = 7004;
    // Two members: the window is 25 + 3 x 23 high, its bottom 104 above the screen's, at the right edge.
    constexpr int kPartyHeight = 25 + 3 * 23;
    const Area party{kWidth - 173, kHeight - 104 - kPartyHeight, 173, kPartyHeight};
    const auto type = [&](const std::string& line) {
        m_x->Key("slash");
        m_x->Type(line);
        std::this_thread::sleep_for(300ms);
        m_x->Key("Return");
        std::this_thread::sleep_for(300ms);
        // An empty Enter ends the chat input again, so the hot keys work.
        m_x->Key("Return");
        std::this_thread::sleep_for(300ms);
    };
    const int gaugeBefore = FindPixels(before, party, IsPartyGauge).count;
    type("party Tamsin");
    ASSERT_TRUE(m_server->WaitForReceived(kInviteRequest, 1, 10s))
        << "the invitation did not reach the server";
    const auto twoGauges = [&](const e2e::Picture& p) {
        return FindPixels(p, party, IsPartyGauge).count > gaugeBefore + 2 * 60;
    };
    const e2e::Picture joined = Shot("07m-party-of-two", twoGauges);
    EXPECT_TRUE(twoGauges(joined)) << "the party window does not show two members";

    // Leave: the button below the lines, then OK in the party's own question box (centred).
    m_x->Click(party.left + 48, party.top + 3 * 23 + 2 + 12);
    std::this_thread::sleep_for(500ms);
    Shot("07m-party-leave-question", [&](const e2e::Picture& p) { return Differs(p, joined); });
    m_x->Click(kWidth / 2 - 127 + 47 + 38, kHeight / 2 - 69 + 139 - 65 + 10);
    ASSERT_TRUE(m_server->WaitForReceived(kLeaveRequest, 1, 10s)) << "leaving did not reach the server";
    const e2e::Picture left =
        Shot("07m-party-left", [&](const e2e::Picture& p) { return !twoGauges(p) && Differs(p, joined); });
    EXPECT_FALSE(twoGauges(left)) << "the party window is still open";
    EXPECT_EQ(m_world->PartyLeaves(), 1);

    // A friend: listed by the world, shown online (its whisper button) in the friend list.
    type("friend Tamsin");
    ASSERT_TRUE(m_server->WaitForReceived(kFriendInsertRequest, 1, 10s))
        << "the friend insert did not arrive";
    EXPECT_EQ(m_world->FriendInserts(), 1);
    const Area firstRow{(kWidth - 223) / 2 + 223 - 52, (kHeight - 434) / 2 + 74, 20, 20};
    m_x->Key("b");
    const e2e::Picture listed = Shot("07m-friend-listed", [&](const e2e::Picture& p) {
        return FindPixels(p, firstRow, IsWhisperButton).count > 100;
    });
    EXPECT_GT(FindPixels(listed, firstRow, IsWhisperButton).count, 100) << "no online friend in the list";
    m_x->Key("b");
    const e2e::Picture closed = Shot("07m-friend-list-closed", [&](const e2e::Picture& p) {
        return FindPixels(p, firstRow, IsWhisperButton).count < 20;
    });
    EXPECT_LT(FindPixels(closed, firstRow, IsWhisperButton).count, 20) << "the friend list is still open";
}

// The skill book at its default place on the 1024 x 768 window: the sword's page is the first row of
// cells, right of the page tabs; the skill bar stands right of the middle, above the bottom.
constexpr int kBookCellLeft = kWidth - 221 - 253 - 224 + 32;
constexpr int kBookCellTop = 215 + 64 + 24;
constexpr int kBarLeft = (kWidth - 727) / 2 + 21 * 32 + 24;
constexpr int kBarTop = kHeight - 40 - 2 * 32;
constexpr uint16_t kReLocateSkillRequest = 6001;
constexpr uint16_t kChooseSkillRequest = 6002;

Area BookCell(int cell) {
    return Area{kBookCellLeft + cell * 32 + 4, kBookCellTop + 4, 24, 24};
}
bool IsSlashIcon(int r, int g, int b) {
    return r > 220 && g > 170 && g < 230 && b < 100;
}
bool IsThrustIcon(int r, int g, int b) {
    return r < 100 && g > 170 && b > 220;
}
bool IsFrameWhite(int r, int g, int b) {
    return r > 245 && g > 245 && b > 245;
}

void GameRoadTest::SkillBookStep(const e2e::Picture& before) {
    const auto bothIcons = [](const e2e::Picture& p) {
        return FindPixels(p, BookCell(1), IsSlashIcon).count > 100 &&
               FindPixels(p, BookCell(2), IsThrustIcon).count > 100;
    };
    m_x->Key("2");
    const e2e::Picture book = Shot("07g-skill-book", bothIcons);
    ASSERT_TRUE(bothIcons(book))
        << "the skill book does not show the slash in cell 1 and the thrust in cell 2";
    EXPECT_TRUE(Differs(book, before));

    // A click lifts the thrust, a second one puts it down on cell 4.
    m_x->Click(BookCell(2).left + 12, BookCell(2).top + 12);
    std::this_thread::sleep_for(kStep);
    m_x->Click(BookCell(4).left + 12, BookCell(4).top + 12);
    ASSERT_TRUE(m_server->WaitForReceived(kReLocateSkillRequest, 1, 10s))
        << "no relocation of the skill reached the server";
    const testserver::WorldScript::SkillRelocation moved = m_world->LastSkillRelocation();
    EXPECT_EQ(moved.tempUUID, testserver::WorldScript::kThrustSkillUUID);
    EXPECT_EQ(moved.destination, 104);
    EXPECT_EQ(m_world->SkillRelocations(), 1);
    const auto movedThere = [](const e2e::Picture& p) {
        return FindPixels(p, BookCell(4), IsThrustIcon).count > 100 &&
               FindPixels(p, BookCell(2), IsThrustIcon).count == 0;
    };
    const e2e::Picture after = Shot("07g-skill-moved", movedThere);
    EXPECT_TRUE(movedThere(after)) << "the thrust is not shown in cell 4";
    EXPECT_GT(FindPixels(after, BookCell(1), IsSlashIcon).count, 100) << "the slash left its cell";

    // The bar lists both sword skills, the slash first; nothing is framed before a choice.
    const Area barFirst{kBarLeft, kBarTop, 32, 32};
    const Area barSecond{kBarLeft, kBarTop + 32, 32, 32};
    const auto barShown = [&](const e2e::Picture& p) {
        return FindPixels(p, barFirst, IsSlashIcon).count > 100 &&
               FindPixels(p, barSecond, IsThrustIcon).count > 100;
    };
    m_x->Key("Tab");
    const e2e::Picture bar = Shot("07g-skill-bar", barShown);
    ASSERT_TRUE(barShown(bar)) << "no skill bar with the two sword skills";
    const Area firstEdge{kBarLeft, kBarTop, 2, 32};
    EXPECT_LT(FindPixels(bar, firstEdge, IsFrameWhite).count, 10) << "a skill is framed before any choice";

    // Q chooses the first listed skill; the bar closes and, opened again, frames it. The bar ignores a
    // close in its first ten frames: the keys wait for them.
    constexpr auto kTenFrames = 3s;
    std::this_thread::sleep_for(kTenFrames);
    m_x->Key("q");
    ASSERT_TRUE(m_server->WaitForReceived(kChooseSkillRequest, 1, 10s))
        << "the choice did not reach the server";
    Shot(
        "07g-skill-chosen", [&](const e2e::Picture& p) { return !barShown(p); }, 5s);
    m_x->Key("Tab");
    const auto framed = [&](const e2e::Picture& p) {
        return barShown(p) && FindPixels(p, firstEdge, IsFrameWhite).count > 40;
    };
    const e2e::Picture chosen = Shot("07g-skill-bar-chosen", framed);
    EXPECT_TRUE(framed(chosen)) << "the skill in use is not framed on the bar";

    // Both windows close again: the bar after its first frames, the book with its hot key.
    std::this_thread::sleep_for(kTenFrames);
    m_x->Key("Tab");
    m_x->Key("2");
    const e2e::Picture closed = Shot("07g-skills-closed", [&](const e2e::Picture& p) {
        return !barShown(p) && FindPixels(p, BookCell(4), IsThrustIcon).count == 0;
    });
    EXPECT_EQ(FindPixels(closed, BookCell(4), IsThrustIcon).count, 0) << "the skill book stayed open";
    EXPECT_FALSE(barShown(closed)) << "the skill bar stayed open";
}

// The character page at its default place on the 1024 x 768 window, its first "+" button and the free
// points; the HP gauge in the top-left corner.
constexpr int kPageLeft = kWidth - 254 - 221 - 253;
constexpr int kPageTop = 64;
constexpr Area kPowerPlus{kPageLeft + 91, kPageTop + 125, 16, 16};
constexpr Area kFreePoints{kPageLeft + 180, kPageTop + 104, 40, 16};
constexpr Area kHPBarStart{35, 8, 10, 10};
constexpr Area kHPBarEnd{35 + 193 - 12, 8, 10, 10};
constexpr uint16_t kIncParameterRequest = 3003;

bool IsGaugeRed(int r, int g, int b) {
    return r > 150 && g < 40 && b < 40;
}

void GameRoadTest::CharacterPageStep(const e2e::Picture& before) {
    // Born again with two thirds of its HP: the gauge's fill stops short of the bar's end.
    EXPECT_GT(FindPixels(before, kHPBarStart, IsGaugeRed).count, 20) << "no HP gauge";
    EXPECT_EQ(FindPixels(before, kHPBarEnd, IsGaugeRed).count, 0) << "the HP gauge is full after the fight";

    m_x->Key("1");
    const e2e::Picture page = Shot("07i-character-page", [&](const e2e::Picture& p) {
        return ChangedShare(p, before, kFreePoints) > 0.05;
    });
    EXPECT_GT(ChangedShare(page, before, kFreePoints), 0.05) << "no character page";
    m_x->Click(kPowerPlus.left + kPowerPlus.width / 2, kPowerPlus.top + kPowerPlus.height / 2);
    std::this_thread::sleep_for(kStep);
    const e2e::Picture box = Shot("07i-point-box", [&](const e2e::Picture& p) { return Differs(p, page); });
    m_x->Key("Return");
    ASSERT_TRUE(m_server->WaitForReceived(kIncParameterRequest, 1, 10s))
        << "no stat raise reached the server";
    EXPECT_EQ(m_world->StatRaises(), 1);
    // The free points drop from 2 to 1 with the server's answer.
    const auto raised = [&](const e2e::Picture& p) { return ChangedShare(p, box, kFreePoints) > 0.02; };
    const e2e::Picture after = Shot("07i-stat-raised", raised);
    EXPECT_TRUE(raised(after)) << "the page does not show the point spent";

    m_x->Key("1");
    const e2e::Picture closed = Shot("07i-character-page-closed", [&](const e2e::Picture& p) {
        return ChangedShare(p, after, kFreePoints) > 0.05;
    });
    EXPECT_GT(ChangedShare(closed, after, kFreePoints), 0.05) << "the character page stayed open";
}

TEST_F(GameRoadTest, PlaysFromServerSelectionIntoTheWorldAndQuitsThroughTheExitWindow) {
    StartClient();
    const e2e::Picture selection = ServerSelection("01-server-selection");
    const e2e::Picture login = ToLogin(selection);

    TypeLogon();
    ASSERT_TRUE(m_server->WaitForReceived(kLogonRequest, 1, 20s)) << "no logon reached the server";
    const e2e::Picture avatars = NextScreen("03-avatar-selection", login);

    m_x->Click(Layout::kSlotX, Layout::kSlotY);
    m_x->Click(Layout::BoardEnterX(), Layout::kBoardEnterY);
    const e2e::Picture loading =
        Shot("04-loading", [&](const e2e::Picture& p) { return IsScreen(p) && Differs(p, avatars); });
    EXPECT_TRUE(IsScreen(loading));
    ASSERT_TRUE(m_server->WaitForReceived(kEnterSessionRequest, 1, 40s))
        << "the client did not enter the world";
    std::this_thread::sleep_for(1s);
    const e2e::Picture world = Shot("05-in-world", IsScreen);
    EXPECT_TRUE(IsScreen(world));
    EXPECT_TRUE(Differs(world, avatars)) << "the world looks like the avatar selection";
    ASSERT_TRUE(m_world->InWorld());

    // The other avatar says its line on the world's second step: its balloon stands over its head.
    std::this_thread::sleep_for(kStep * testserver::WorldScript::kLineStep);
    const e2e::Picture chat = Shot("06-chat-line", BalloonOverOther);
    EXPECT_TRUE(BalloonOverOther(chat)) << "no chat balloon over the other avatar's head";

    // The slime comes into scope on the world's third step, left of the own avatar and ahead of it; the
    // wolf has walked right of it and ahead since the entry.
    const auto bothMonsters = [](const e2e::Picture& p) {
        return FindPixels(p, IsSlime).count > 100 && FindPixels(p, IsWolfFur).count > 100 &&
               FindPixels(p, IsWisp).count > 100;
    };
    const e2e::Picture monster = Shot("07-monster-in-scope", bothMonsters);
    const PixelSet slime = FindPixels(monster, IsSlime);
    EXPECT_GT(slime.count, 100) << "no slime on the screen";
    EXPECT_LT(slime.CentreX(), kWidth / 2) << "the slime is not left of the own avatar";
    const PixelSet wolf = FindPixels(monster, IsWolfFur);
    ASSERT_GT(wolf.count, 100) << "no wolf on the screen";
    EXPECT_GT(wolf.CentreX(), kWidth / 2) << "the wolf is not right of the own avatar";
    EXPECT_LT(wolf.CentreY(), kHeight / 2) << "the wolf is not ahead of the own avatar";
    // The wisp hovers left of the start, its morph body in its own picture's teal.
    const PixelSet wisp = FindPixels(monster, IsWisp);
    EXPECT_GT(wisp.count, 100) << "no textured wisp on the screen";
    EXPECT_LT(wisp.CentreX(), kWidth / 2) << "the wisp is not left of the own avatar";

    // A click on the wolf makes it the target: its name plate shows its HP bar, full; the own avatar walks
    // up to it and strikes, the server answers with the wolf's lower HP and the bar is shorter.
    const e2e::Picture fight = Attack(IsWolfFur, "07a-wolf-targeted");
    const int full = HPBarLength(fight);
    ASSERT_GE(full, 90) << "no full HP bar over the targeted wolf";
    ASSERT_TRUE(m_server->WaitForReceived(kAttackRequest, 1, 40s)) << "no blow reached the server";
    const auto shorter = [&](const e2e::Picture& p) {
        const int now = HPBarLength(p);
        return now > 0 && now < full - 10;
    };
    const e2e::Picture hit = Shot("07b-wolf-hit", shorter);
    EXPECT_TRUE(shorter(hit)) << "the wolf's HP bar is " << HPBarLength(hit) << " pixels after the blow, "
                              << full << " before";
    EXPECT_LT(m_world->MonsterHP(testserver::WorldScript::kWolfID), demo::kWolfMaxHP);

    // A blow of the wolf fells the own avatar, which the camera keeps in the middle: it lies down and
    // fades, then asks to be born again and stands up at the start.
    const Area middle{kWidth / 2 - 60, kHeight / 2 - 150, 120, 200};
    const auto standing = [&](const e2e::Picture& p) {
        const PixelSet body = FindPixels(p, middle, IsSolidCloth);
        return body.count > 600 && body.top < kHeight / 2 - 60;
    };
    ASSERT_TRUE(standing(hit)) << "the own avatar is not standing before the blow";
    m_world->StrikeOwnAvatar();
    const e2e::Picture down = Shot("07c-struck-down", [&](const e2e::Picture& p) { return !standing(p); });
    EXPECT_FALSE(standing(down)) << "the struck avatar still stands";
    ASSERT_TRUE(m_server->WaitForReceived(kRevivalRequest, 1, 30s)) << "no revival request";
    ASSERT_TRUE(m_server->WaitForReceived(kBornAgainRequest, 1, 10s)) << "the world was not entered again";
    // Standing comes first; the world's things come back with the scope the re-entry asks for.
    const e2e::Picture up = Shot("07d-standing-again", [&](const e2e::Picture& p) {
        return standing(p) && FindPixels(p, IsWisp).count > 100;
    });
    EXPECT_TRUE(standing(up)) << "the revived avatar does not stand";
    // Where the revival put it, the start: the wisp hovers in view again, left of it.
    const PixelSet wispAgain = FindPixels(up, IsWisp);
    EXPECT_GT(wispAgain.count, 100) << "the revived avatar is not back at the start";
    EXPECT_LT(wispAgain.CentreX(), kWidth / 2);
    ItemBagStep(up);
    ChatStep(chat);
    SkillBookStep(up);
    CharacterPageStep(up);
    InventoryWareHouseStep(up);
    BarterStep();
    ChatHistoryStep();
    StoreStep(up);
    PartyFriendStep(up);
    QuickSlotStep(up);
    RepairStep(up);
    RepairScrollStep(up);
    QuestStep(up);
    QuizStep(up);
    MinimapStep();
    OwnStandStep(up);
    // The won duel leaves the own avatar in its win state until it moves again: the steps that need it
    // idle (the stand's seat) come before.
    DuelStep();
    DuelChallengeStep();

    // The exit window covers a small part of the world: its own area must change.
    const Area exitArea{Layout::kExitLeft, Layout::kExitTop, 114, 198};
    const auto openExitWindow = [&](const std::string& name, const e2e::Picture& before) {
        m_x->Key("0");
        const e2e::Picture shown =
            Shot(name, [&](const e2e::Picture& p) { return ChangedShare(p, before, exitArea) > 0.05; });
        EXPECT_GT(ChangedShare(shown, before, exitArea), 0.05) << "no exit window";
        return shown;
    };

    // Back to the avatar selection; the second avatar enters, and the plate over the own avatar names it.
    const e2e::Picture toAvatars = openExitWindow("08-exit-window", up);
    m_x->Click(Layout::kExitX, Layout::ExitRowY(2));
    ASSERT_TRUE(m_server->WaitForReceived(kLeaveSessionRequest, 1, 20s)) << "the session was not left";
    NextScreen("09-avatar-selection-again", toAvatars);
    m_x->Click(Layout::kSlot2X, Layout::kSlotY);
    m_x->Click(Layout::BoardEnterX(2), Layout::kBoardEnterY);
    ASSERT_TRUE(m_server->WaitForReceived(kEnterSessionRequest, 2, 40s))
        << "the second avatar did not enter the world";
    std::this_thread::sleep_for(2s);
    const e2e::Picture second = Shot("10-second-avatar-in-world", IsScreen);
    const int firstPlate = OwnPlateWidth(world);
    ASSERT_GT(firstPlate, 0) << "no name plate over the first avatar";
    const int secondPlate = OwnPlateWidth(second);
    EXPECT_GT(secondPlate, 0) << "no name plate over the second avatar";
    EXPECT_LT(secondPlate, firstPlate - 4)
        << "the plate still names the first avatar (\"Aldric\", not \"Sefa\")";

    const e2e::Picture exitWindow = openExitWindow("11-exit-window", second);
    m_x->Click(Layout::kExitX, Layout::ExitRowY(1));
    ASSERT_TRUE(m_server->WaitForReceived(kLeaveSessionRequest, 2, 20s)) << "the session was not left";
    const e2e::Picture again = ServerSelection("12-server-selection-again");
    EXPECT_TRUE(Differs(again, exitWindow));

    m_x->Click(Layout::kSelExitX, Layout::kSelExitY);
    // The exit flag ends the program with 0; a quit message would give 1.
    EXPECT_EQ(m_client.WaitForExit(30s), 0);
    CheckLogs();
}

TEST_F(GameRoadTest, ShowsTheConnectionFailureWhenTheServerIsGoneAndLogsOnOnceItIsBack) {
    StartClient();
    const e2e::Picture selection = ServerSelection("01-server-selection");
    const e2e::Picture login = ToLogin(selection);

    const uint16_t port = m_port;
    StopServer();
    TypeLogon();
    const e2e::Picture failure = NextScreen("03-connection-failure", login);
    // The message box is drawn over the login panel: where they overlap its frame shows, blended over the
    // panel, and none of the panel's own colour is left.
    EXPECT_LT(PanelShare(failure, Layout::kBoxOverLogin), 0.05) << "the login panel covers the message box";
    EXPECT_GT(ArtShare(failure, Layout::kBoxOverLogin, BoxOverPanel()), 0.5)
        << "no message box over the panel";

    // The message box closes with its OK button and the login screen takes the next try.
    m_x->Click(Layout::kBoxOkX, Layout::kBoxOkY);
    const e2e::Picture back = NextScreen("04-login-again", failure);
    EXPECT_GT(PanelShare(back, Layout::kLoginPanel), kPanelShown) << "not the login screen";
    StartServer(port);
    // A try that still met the old connection's end shows the failure again: it is closed and tried anew.
    bool loggedOn = false;
    for (int attempt = 0; attempt < 3 && !loggedOn; ++attempt) {
        if (attempt > 0) m_x->Click(Layout::kBoxOkX, Layout::kBoxOkY);
        TypeLogon();
        loggedOn = m_server->WaitForReceived(kLogonRequest, 1, 12s);
    }
    ASSERT_TRUE(loggedOn) << "no logon after the server came back";
    NextScreen("05-avatar-selection", back);

    CheckLogs();
}

}  // namespace
