#pragma once

// The game client program from its first screen to its exit, driven through the X server like a player,
// against the test server's world on loopback and the demo data set: the fixture, the waits every step
// shares and the pictures' colours. The steps of each family of windows are in a file of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shared_counter.h"
#include "tests/e2e/demo_screens.h"
#include "tests/e2e/game_client_run.h"
#include "tests/e2e/x_driver.h"
#include "tests/support/temp_dir.h"
#include "tools/testserver/client_requests.h"
#include "tools/testserver/test_server.h"
#include "tools/testserver/world_script.h"

namespace e2e {

using namespace std::chrono_literals;
using Layout = DemoLayout;
inline constexpr int kWidth = Layout::kWidth;
inline constexpr int kHeight = Layout::kHeight;

// Lower-case letters and digits only: the driver types them key by key. Unlike the account name, so a
// leaked password is told apart from the account in the logs.
inline constexpr const char* kAccount = "demo";
inline constexpr const char* kPassword = "e2esecret7";
/// The new guild's password, digits as a guild password is: no log may hold it either.
inline constexpr const char* kGuildPassword = "7391";
/// The world script's step: the server moves its world on at this pace, whatever the client's frames.
inline constexpr auto kStep = 400ms;

/// How long a wait may last: until at least `time` has passed and the client has drawn at least `frames`
/// frames since it began, so that neither a busy machine (slow frames) nor a quick one (frames of little
/// game time) cuts it short. A client that draws nothing for a minute ends every wait.
struct Patience {
    std::chrono::milliseconds time;
    uint64_t frames;
};
/// What a step waits for: its window, a server's answer, a picture. A minute and as many frames as a
/// client held to a few frames a second draws in it: a wait ends as soon as what it waits for shows.
inline constexpr Patience kPatience{60s, 180};
/// One try of several (a click on a creature that walks): short, the next try follows.
inline constexpr Patience kGlance{4s, 12};

/// Where the item windows hang at the road's screen size, which the layout does not scale: the bag at the
/// right edge and the inventory beside it, both 64 pixels down, the warehouse left of the inventory.
struct ItemsLayout {
    static constexpr int kBagWidth = 221, kInventoryWidth = 253, kWareHouseWidth = 254, kTop = 64;
    static constexpr int kBagLeft = kWidth - kBagWidth;
    static constexpr int kInvLeft = kBagLeft - kInventoryWidth;
    static constexpr int kBankLeft = kInvLeft - kWareHouseWidth;
    static constexpr Area kBag{kBagLeft, kTop, kBagWidth, 367};
    static constexpr Area kInventory{kInvLeft, kTop, kInventoryWidth, 367};
    /// A cell of the bag's page: six 33-pixel cells a row from (4, 27) in the bag.
    static constexpr Area BagCell(int n) {
        return {kBagLeft + 4 + 33 * (n % 6), kTop + 27 + 33 * (n / 6), 33, 33};
    }
};

/// The bag at its place: its gold edge down its left side below its page tabs, which stand 23 high along
/// its top.
inline double BagEdgeShare(const Picture& p) {
    constexpr int kTabs = 23;
    return ArtShare(
        p, Area{ItemsLayout::kBagLeft, ItemsLayout::kTop + kTabs, 1, ItemsLayout::kBag.height - kTabs},
        datagen::kFrameGold);
}
inline bool BagShown(const Picture& p) {
    return BagEdgeShare(p) > 0.9;
}
inline bool BagGone(const Picture& p) {
    return BagEdgeShare(p) < 0.3;
}

/// The NPC service window, 254 x 368 centred on the screen: its service buttons 230 x 21 from (12, 170) in
/// it, one every 26 pixels. The merchant offers her store, her refines, her repairs, her talk and
/// "Cancel."; the chieftain his treasure door, his lottery, the guild register, his buff and "Cancel.".
struct NpcLayout {
    static constexpr int kLeft = (kWidth - 254) / 2, kTop = (kHeight - 368) / 2;
    static constexpr Area kWindow{kLeft, kTop, 254, 368};
    static constexpr int kButtonX = kLeft + 12 + 115;
    static constexpr Area Button(int n) { return {kLeft + 12, kTop + 170 + 26 * n, 230, 21}; }
    static constexpr int ButtonY(int n) { return kTop + 170 + 26 * n + 10; }
    enum MerchantService { kStore, kRefine, kRepair, kChat };
    enum ChieftainService { kTreasure, kLottery, kGuild, kBuff };
};

/// The windows an NPC's service opens left of the inventory (the refine, lottery and treasure windows):
/// 254 wide, 64 down, their close buttons in the same top-right corner.
struct ServiceLayout {
    static constexpr int kLeft = ItemsLayout::kInvLeft - 254, kTop = ItemsLayout::kTop;
    static constexpr int kCloseX = kLeft + 254 - 42 + 21, kCloseY = kTop + 2 + 9;
    /// A 33-pixel cell of a grid whose top left is (x, y) in the window, by column and row.
    static constexpr Area Cell(int x, int y, int column = 0, int row = 0) {
        return {kLeft + x + 33 * column, kTop + y + 33 * row, 33, 33};
    }
};

/// The message box in the middle of the screen, 254 wide, 139 high and more for long texts. Its buttons are
/// 77 x 20: a question's Yes 47 and No 131 pixels in, 74 down; a notice's OK 87 in, 74 down in a box of
/// one or two lines and lower below a longer text.
struct MessageLayout {
    static constexpr Area kBox{kWidth / 2 - 127, kHeight / 2 - 69, 254, 139};
    static constexpr Area kYes{kBox.left + 47, kBox.top + 74, 77, 20};
    static constexpr Area kNo{kBox.left + 131, kBox.top + 74, 77, 20};
    static constexpr Area kOk{kBox.left + 87, kBox.top + 74, 77, 20};
    /// The rows the OK button's top may take below a text of any length.
    static constexpr int kOkLowest = kBox.top + 74 + 200;
    static constexpr int CentreX(Area a) { return a.left + a.width / 2; }
    static constexpr int CentreY(Area a) { return a.top + a.height / 2; }
};

/// A question in the message box: its Yes and No buttons at their places.
inline bool QuestionShown(const Picture& p) {
    return ButtonAt(p, MessageLayout::kYes) && ButtonAt(p, MessageLayout::kNo);
}
/// A notice in the message box: the top row of its OK button, -1 when none stands in the box.
inline int NoticeOkTop(const Picture& p) {
    for (int top = MessageLayout::kOk.top; top <= MessageLayout::kOkLowest; ++top)
        if (ButtonAt(p,
                     Area{MessageLayout::kOk.left, top, MessageLayout::kOk.width, MessageLayout::kOk.height}))
            return top;
    return -1;
}

/// Lines of a log that report a fault (a sanitizer's report, a line that names an error or a failure), each
/// once without its record number, at most 20.
std::string FaultLines(const std::string& log);

/// The pixels of the picture that `is` picks: how many, the topmost row and the centre.
struct PixelSet {
    int count = 0;
    int top = 0;
    long sumX = 0, sumY = 0;
    int CentreX() const { return count ? static_cast<int>(sumX / count) : -1; }
    int CentreY() const { return count ? static_cast<int>(sumY / count) : -1; }
};

using ColourTest = bool (*)(int r, int g, int b);
using Ready = std::function<bool(const Picture&)>;

PixelSet FindPixels(const Picture& p, Area a, ColourTest is);
PixelSet FindPixels(const Picture& p, ColourTest is);
/// The lines of text of a colour in the area: bands of rows with some pixels of it, at least 4 rows high.
int TextLines(const Picture& p, Area a, ColourTest is);

/// The world's part of the screen at the road's size: right of the item-buff strip (whose copper ring is
/// the wolf's colour), below the gauges, above the chat box and the tool bar.
inline constexpr Area kWorldView{40, 60, kWidth - 40, kHeight - 60 - 180};

// Colours of the demo data set as lighting leaves them: the wolf's rust fur, the slime's violet, the
// avatars' blue cloth, the white and the yellow of text and the red fill of a creature's HP bar.
inline bool IsWolfFur(int r, int g, int b) {
    return r > 110 && r - g > 60 && g - b > 30 && g > 55;
}
/// The boar's chestnut hide: red over a green and blue alike, darker than the HP bar's red and the icons'.
inline bool IsBoar(int r, int g, int b) {
    return r > 90 && r < 230 && r - g > 45 && g > 40 && g < 120 && std::abs(g - b) < 25;
}
inline bool IsSlime(int r, int g, int b) {
    return b > 110 && b > r && r - g > 35 && b - g > 70;
}
/// The marsh wisp's teal: a textured morph body, found on nothing else of the world.
inline bool IsWisp(int r, int g, int b) {
    return g > 120 && b > 110 && g - r > 60 && b - r > 50;
}
inline bool IsCloth(int r, int g, int b) {
    return b > 90 && b - r > 50 && b - g > 30;
}
/// Cloth drawn whole: a fading body blends the grass into it and turns lighter.
inline bool IsSolidCloth(int r, int g, int b) {
    return IsCloth(r, g, b) && g < 110;
}
inline bool IsWhiteText(int r, int g, int b) {
    return r > 200 && g > 200 && b > 200;
}
inline bool IsYellowText(int r, int g, int b) {
    return r > 200 && g > 200 && b < 100;
}
/// The demo icons: the sword's blade and the potion's red.
inline bool IsSwordBlade(int r, int g, int b) {
    return r > 190 && g > 190 && b > 200 && b - r > 4;
}
inline bool IsPotionRed(int r, int g, int b) {
    return r > 170 && g < 60 && b > 40 && b < 90;
}
/// The demo scroll's parchment.
inline bool IsScrollParchment(int r, int g, int b) {
    return r > 200 && g > 185 && b > 120 && b < 175;
}
/// The NPC window's service buttons, in any of their three looks.
inline bool IsNpcButton(int r, int g, int b) {
    return r < 100 && b >= 75 && b - r >= 35 && b - g >= 30;
}
/// The chieftain's plum robe, redder than it is blue (the slime's violet is bluer).
inline bool IsChieftainRobe(int r, int g, int b) {
    return r > 80 && r > b + 8 && b - g > 40 && r - g > 50;
}
/// The demo icons of the services: the tempered sword's golden blade, the copper ring, the shield's red,
/// the coat's green and the chieftain's blessing.
inline bool IsTemperedBlade(int r, int g, int b) {
    return r > 215 && g > 170 && g < 225 && b < 110;
}
inline bool IsRingCopper(int r, int g, int b) {
    return r > 190 && g > 110 && g < 170 && b < 90;
}
inline bool IsShieldRed(int r, int g, int b) {
    return r > 130 && r < 170 && g < 60 && b < 60;
}
inline bool IsCoatGreen(int r, int g, int b) {
    return std::abs(r - 70) <= 12 && std::abs(g - 140) <= 12 && std::abs(b - 90) <= 12;
}
inline bool IsBlessing(int r, int g, int b) {
    return std::abs(r - 170) <= 14 && std::abs(g - 60) <= 14 && std::abs(b - 150) <= 14;
}

/// How wide the own avatar's name plate is: the white text over its head, in the middle of the window.
int OwnPlateWidth(const Picture& p);
/// The longest row of HP-bar red inside the bar's dark frame: the filled part of the bar over the targeted
/// creature.
int HPBarLength(const Picture& p);
/// The other avatar walks right of the own one, which the camera keeps in the middle of the window: its
/// cloth there, and over its head a balloon, the speaker's name in yellow over the line in white. (A name
/// plate alone is one line of one colour.)
bool BalloonOverOther(const Picture& p);

class GameRoadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void StartServer(uint16_t port);
    void StopServer();
    /// Starts the client with a frame counter the waits read; ORVIK_FRAME_FLOOR_MS of the test's own
    /// environment reaches it, so the road can be run against a client held to a few frames a second.
    void StartClient();

    /// Frames the client has drawn so far.
    uint64_t Frames() const { return m_pFrames ? m_pFrames->Load() : 0; }
    /// Waits until the client has drawn `frames` more frames (what the driver does after each input); a
    /// client that stopped drawing fails the step.
    void WaitFrames(int frames);
    /// Waits at least `gap` and at least two frames: the space between two looks that must agree.
    void Gap(std::chrono::milliseconds gap) {
        Until([] { return false; }, Patience{gap, 2});
    }
    /// Polls `done` until it holds or the patience runs out; whether it held.
    bool Until(const std::function<bool()>& done, Patience patience);
    /// The pixels of the colour in the area once two looks a world step apart find them (at least 50) at
    /// the same place: a held creature that the client still walks to the end of its last step is clicked
    /// where it stops. The last look's when the patience runs out first.
    PixelSet Settled(Area where, ColourTest is, Patience patience);

    /// The picture once `ready` holds for it, looked at after each frame the client draws, saved as the
    /// named artefact; the last one seen when it never did (the caller's checks then say what is wrong,
    /// naming it with Saw).
    Picture Shot(const std::string& name, const Ready& ready, Patience patience = kPatience);
    /// As Shot, and the picture's brightness holds between two looks two frames and 300 ms apart: a fade
    /// in or out is over.
    Picture Steady(const std::string& name, const Ready& ready, Patience patience = kPatience);
    /// " (the last picture: <file>)", for a failure that a shot of that name saw.
    std::string Saw(const std::string& name) const;
    /// Waits until the server has received `count` requests of the type; otherwise the step fails with
    /// `failure` and the picture of that moment, saved and named.
    bool Received(uint16_t type, size_t count, const std::string& failure, Patience patience = kPatience);

    /// A new screen: drawn, and clearly not the one before.
    Picture NextScreen(const std::string& name, const Picture& before);
    /// The server selection once its panel shows (start-up loading comes first).
    Picture ServerSelection(const std::string& name);
    Picture ToLogin(const Picture& selection);
    void TypeLogon();
    /// Ring log, trace log and the program's own output: no sanitizer report, no password, no error line; the
    /// network day log and the GL report in the state folder. With everyEndOwn, no end of a connection was a
    /// lost one.
    void CheckLogs(bool everyEndOwn = true);

    // The steps of the world, by family of windows (road_item_steps.cpp, road_character_steps.cpp,
    // road_community_steps.cpp) and in the world itself (road_world_steps.cpp).
    Picture PortalStep(const Picture& before);
    void PickupStep();
    void PotionUseStep();
    void EntryDraughtStep();
    void VillageMonstersStep();
    void ItemBagStep(const Picture& before);
    void InventoryWareHouseStep(const Picture& before);
    void BarterStep();
    /// Clicks an NPC found by the colour it wears in the area until its service window shows; the picture
    /// then.
    Picture OpenNpcServices(const std::string& name, ColourTest wears, Area where);
    Picture OpenMerchantServices(const std::string& name);
    Picture OpenChieftainServices(const std::string& name);
    static bool NpcWindowShown(const Picture& p);
    /// Waits for a message box over `before`, clicks its OK and waits until it has gone; the picture with
    /// the box.
    Picture ConfirmMessage(const std::string& name, const Picture& before);
    /// A line typed into the chat box after a slash, then an empty Enter that ends the chat input.
    void ChatCommand(const std::string& line);
    /// The last request of a type the server received, read by its row; false when none came or its bytes
    /// do not hold the row's fields exactly.
    template <uint16_t Type>
    bool LastRequest(CSRequest<Type>& out) {
        const std::vector<testserver::ClientMessage> received = m_server->GetReceived();
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->type == Type) return testserver::ReadClientRequest<Type>(*it, out);
        return false;
    }
    void StoreStep(const Picture& before);
    void RepairStep(const Picture& before);
    void RepairScrollStep(const Picture& before);
    void RepairWornSword(const std::string& prefix, const Picture& open, int repairs);
    void OwnStandStep(const Picture& before);
    void QuickSlotStep(const Picture& before);
    void OtherStandStep(const Picture& before);
    void RefineStep(const Picture& before);
    void LotteryStep(const Picture& before);
    void TreasureStep(const Picture& before);

    /// A click on a creature of the colour, found in the area, makes it the target: the picture once its
    /// full HP bar shows.
    Picture Attack(ColourTest creature, const std::string& name, Area where = {0, 0, kWidth, kHeight});
    void SkillBookStep(const Picture& before);
    void CharacterPageStep(const Picture& before);
    void DuelStep();
    void FightAcceptedDuel(const std::string& prefix, const Picture& before, bool strikeBack);
    void DuelChallengeStep();
    void MinimapStep();

    void ChatStep(const Picture& chatLine);
    void ChatHistoryStep();
    void PartyFriendStep(const Picture& before);
    void QuestStep(const Picture& before);
    void QuizStep(const Picture& before);
    void NameChangeStep(const Picture& before);
    void GuildStep(const Picture& before);
    void NpcBuffStep(const Picture& before);
    void HelpStep(const Picture& before);

    testsupport::TempDir m_dir;
    std::filesystem::path m_game;
    std::filesystem::path m_artefacts;
    std::unique_ptr<XDriver> m_x;
    std::unique_ptr<testserver::TestServer> m_server;
    std::unique_ptr<testserver::WorldScript> m_world;
    std::unique_ptr<platform::SharedCounter> m_pFrames;
    uint16_t m_port = 0;
    GameClientRun m_client;
};

}  // namespace e2e
