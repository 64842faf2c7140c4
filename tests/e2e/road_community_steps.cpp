// The road's community windows: the chat box and its history, the party and the friend list, the quest
// window and its tracker, and the merchant's quiz.
#include <algorithm>
#include <cmath>
#include <string>

#include "tests/e2e/game_road.h"
#include "tools/datagen/demo_ids.h"

namespace e2e {

namespace {

bool IsPartyGauge(int r, int g, int b) {
    return r > 180 && g < 70 && b < 70;
}
bool IsWhisperButton(int r, int g, int b) {
    return r > 40 && r < 80 && g > 120 && g < 160 && b > 150 && b < 190;
}

// The quest window docked left of the bag and the inventory on the 1024 x 768 window, 64 below the top, at
// its base size; the tracker at the left edge, 90 below the top.
constexpr int kQuestLeft = ItemsLayout::kInvLeft - 422;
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

}  // namespace

/// The chat box: the other avatar's line of "06-chat-line" is in it; Enter, "hello" and Enter send the
/// line, which shows as the own line and then as the other avatar's echo; a party line without a party
/// is refused in the chat box and sends nothing. Ends with the chat input off.
void GameRoadTest::ChatStep(const e2e::Picture& chatLine) {
    constexpr uint16_t kChatRequest = 2002;
    constexpr uint16_t kPartyChatRequest = 2027;
    // The message area above the input line at the bottom left, four lines high.
    const Area messages{0, kHeight - 61 - 130, 300, 130};
    EXPECT_GE(FindPixels(chatLine, messages, IsWhiteText).count, 30)
        << "the other avatar's line is not in the chat box";

    const e2e::Picture before = m_x->Grab();
    m_x->Key("Return");
    m_x->Type("hello");
    m_x->Key("Return");
    ASSERT_TRUE(Received(kChatRequest, 1, "the typed line did not reach the server"));
    const auto changed = [&](const e2e::Picture& from, double share) {
        return [&, share](const e2e::Picture& p) { return ChangedShare(p, from, messages) > share; };
    };
    const e2e::Picture own = Shot("07f-chat-own-line", changed(before, 0.01));
    EXPECT_GT(ChangedShare(own, before, messages), 0.01)
        << "the own line is not in the chat box" << Saw("07f-chat-own-line");
    // The echo comes from the world after the own line: two lines more than before the own one was typed.
    const int linesBefore = TextLines(before, messages, IsWhiteText);
    const auto echoed = [&](const e2e::Picture& p) {
        return TextLines(p, messages, IsWhiteText) >= linesBefore + 2;
    };
    const e2e::Picture echo = Shot("07f-chat-echo", echoed);
    EXPECT_TRUE(echoed(echo)) << "the own line and the echo do not both show" << Saw("07f-chat-echo");

    // Party chat outside a party: the refusal in the party's orange, no request.
    const auto isPartyOrange = [](int r, int g, int b) { return r > 200 && g > 100 && g < 170 && b < 120; };
    const int orangeBefore = FindPixels(echo, messages, isPartyOrange).count;
    m_x->Key("slash");
    m_x->Type("partytalk team");
    m_x->Key("Return");
    const e2e::Picture refused = Shot("07f-party-refused", [&](const e2e::Picture& p) {
        return FindPixels(p, messages, isPartyOrange).count > orangeBefore + 20;
    });
    EXPECT_GT(FindPixels(refused, messages, isPartyOrange).count, orangeBefore + 20)
        << "no \"You are not a member of a party.\" line" << Saw("07f-party-refused");
    // Nothing went out for it, however long the server is given to hear it.
    Gap(300ms);
    EXPECT_EQ(m_server->CountReceived(kPartyChatRequest), 0u);
    EXPECT_EQ(m_world->PartyChatCount(), 0);
    EXPECT_EQ(m_server->CountReceived(kChatRequest), 1u);
    // An empty Enter ends the chat input, so the hot keys of the steps after this one work.
    m_x->Key("Return");
}

/// The chat box's own parts: Enter gives its message box the keyboard, Up and Down bring the last line
/// sent back from the history, a click on the Party tab presses that tab and one on the Normal tab the
/// normal one again; the title bar drags the window away and back; Esc ends the input and empties the
/// box. Nothing is sent; ends as it began (chat input off, normal mode, the window in its place, a pixel
/// higher), the mouse over the title bar.
void GameRoadTest::ChatHistoryStep() {
    constexpr uint16_t kChatRequest = 2002;
    // The message box in the input row below the message area, right of the whisper-name box.
    const Area messageBox{100, kHeight - 61, 200, 24};
    const e2e::Picture before = m_x->Grab();
    const int emptyWhite = FindPixels(before, messageBox, IsWhiteText).count;
    const size_t sent = m_server->CountReceived(kChatRequest);
    m_x->Key("Return");
    m_x->Key("Up");
    m_x->Key("Down");
    const auto recalled = [&](const e2e::Picture& p) {
        return FindPixels(p, messageBox, IsWhiteText).count > emptyWhite + 30;
    };
    const e2e::Picture history = Shot("07o-chat-history", recalled);
    EXPECT_TRUE(recalled(history)) << "Up brought no line back into the message box"
                                   << Saw("07o-chat-history");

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
    EXPECT_GT(FindPixels(history, normalTab, isPressedFace).count, 40)
        << "the Normal tab is not pressed" << Saw("07o-chat-history");
    m_x->Click(partyX, tabY);
    // The mouse has left the Normal tab: only the current mode keeps a tab pressed.
    const e2e::Picture party = Shot("07o-chat-party-tab", [&](const e2e::Picture& p) {
        return FindPixels(p, normalTab, isTabFace).count > 40;
    });
    EXPECT_GT(FindPixels(party, partyTab, isPressedFace).count, 40)
        << "the Party tab is not pressed" << Saw("07o-chat-party-tab");
    EXPECT_GT(FindPixels(party, normalTab, isTabFace).count, 40)
        << "the Normal tab is still pressed" << Saw("07o-chat-party-tab");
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
    EXPECT_TRUE(tabAt(moved, normalX + 120, tabY - 80))
        << "the chat box did not follow the title bar" << Saw("07o-chat-moved");
    m_x->Drag(titleX + 120, tabY - 80, titleX, tabY);
    const e2e::Picture back = Shot("07o-chat-moved-back", [&](const e2e::Picture& p) {
        return tabAt(p, normalX, tabY - 1) || tabAt(p, normalX, tabY);
    });
    EXPECT_TRUE(tabAt(back, normalX, tabY - 1) || tabAt(back, normalX, tabY))
        << "the chat box is not back" << Saw("07o-chat-moved-back");

    m_x->Key("Escape");
    const e2e::Picture ended = Shot("07o-chat-input-off", [&](const e2e::Picture& p) {
        return FindPixels(p, messageBox, IsWhiteText).count <= emptyWhite + 5;
    });
    EXPECT_LE(FindPixels(ended, messageBox, IsWhiteText).count, emptyWhite + 5)
        << "the box was not emptied" << Saw("07o-chat-input-off");
    Gap(300ms);
    EXPECT_EQ(m_server->CountReceived(kChatRequest), sent) << "a recalled line was sent";
}

/// The party and the friend list: "/party Tamsin" invites the other avatar, the world accepts and the
/// party window shows the two members' HP gauges at the right edge, each at its own level; its leave button
/// and the question's OK leave the party again and the window closes. "/friend Tamsin" lists the other
/// avatar, which the world accepts; the friend list (B) shows it online and closes again. Afterwards the
/// client's friend list holds Tamsin (the world keeps no list).
void GameRoadTest::PartyFriendStep(const e2e::Picture& before) {
    constexpr uint16_t kInviteRequest = 5001;
    constexpr uint16_t kLeaveRequest = 5003;
    constexpr uint16_t kFriendInsertRequest = 7004;
    // Two members: the window is 25 + 3 x 23 high, its bottom 104 above the screen's, at the right edge.
    constexpr int kPartyHeight = 25 + 3 * 23;
    const Area party{kWidth - 173, kHeight - 104 - kPartyHeight, 173, kPartyHeight};
    const int gaugeBefore = FindPixels(before, party, IsPartyGauge).count;
    ChatCommand("party Tamsin");
    ASSERT_TRUE(Received(kInviteRequest, 1, "the invitation did not reach the server"));
    const auto twoGauges = [&](const e2e::Picture& p) {
        return FindPixels(p, party, IsPartyGauge).count > gaugeBefore + 2 * 60;
    };
    const e2e::Picture joined = Shot("07m-party-of-two", twoGauges);
    EXPECT_TRUE(twoGauges(joined)) << "the party window does not show two members" << Saw("07m-party-of-two");
    // Each line starts with its member's level: the own avatar's "Lv. 50" above the other's "Lv. 12". One
    // level for both would draw the same text in both lines, pixel for pixel.
    int levelsDiffer = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 6; x < 46; ++x) {
            const uint8_t* own = joined.At(party.left + x, party.top + 23 + y);
            const uint8_t* other = joined.At(party.left + x, party.top + 2 * 23 + y);
            levelsDiffer += IsWhiteText(own[0], own[1], own[2]) != IsWhiteText(other[0], other[1], other[2]);
        }
    EXPECT_GT(levelsDiffer, 10) << "both members show the same level" << Saw("07m-party-of-two");
    // A second look: the window lies whole on the screen, its close button's mark in the button's middle at
    // the right edge, and each member's gauge runs clear of the line's words (no gauge red inside the box
    // around the level and the name).
    const PixelSet closeMark = FindPixels(joined, Area{kWidth - 42, party.top + 3, 42, 18}, IsPartyGauge);
    EXPECT_GT(closeMark.count, 20) << "no close button" << Saw("07m-party-of-two");
    EXPECT_NEAR(closeMark.CentreX(), kWidth - 21, 2) << "the close button is cut" << Saw("07m-party-of-two");
    for (int line = 1; line <= 2; ++line) {
        const Area row{party.left + 6, party.top + 23 * line, 173 - 6, 22};
        Area words{row.left + row.width, row.top + row.height, 0, 0};
        int right = row.left, bottom = row.top;
        for (int y = row.top; y < row.top + row.height; ++y)
            for (int x = row.left; x < row.left + row.width; ++x) {
                const uint8_t* p = joined.At(x, y);
                if (!IsWhiteText(p[0], p[1], p[2])) continue;
                words.left = std::min(words.left, x);
                words.top = std::min(words.top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        words.width = right - words.left;
        words.height = bottom - words.top;
        ASSERT_GT(words.width, 0) << "no words in line " << line << Saw("07m-party-of-two");
        EXPECT_EQ(FindPixels(joined, words, IsPartyGauge).count, 0)
            << "a gauge runs through the words of line " << line << Saw("07m-party-of-two");
    }

    // Leave: the button below the lines, then OK in the party's own question box (centred).
    m_x->Click(party.left + 48, party.top + 3 * 23 + 2 + 12);
    const e2e::Picture question = Shot("07m-party-leave-question", QuestionShown);
    ASSERT_TRUE(QuestionShown(question))
        << "the leave button asked no question" << Saw("07m-party-leave-question");
    m_x->Click(MessageLayout::CentreX(MessageLayout::kYes), MessageLayout::CentreY(MessageLayout::kYes));
    ASSERT_TRUE(Received(kLeaveRequest, 1, "leaving did not reach the server"));
    const e2e::Picture left =
        Shot("07m-party-left", [&](const e2e::Picture& p) { return !twoGauges(p) && !QuestionShown(p); });
    EXPECT_FALSE(twoGauges(left)) << "the party window is still open" << Saw("07m-party-left");
    EXPECT_FALSE(QuestionShown(left)) << "the question stayed" << Saw("07m-party-left");
    EXPECT_EQ(m_world->PartyLeaves(), 1);

    // A friend: listed by the world, shown online (its whisper button) in the friend list.
    ChatCommand("friend Tamsin");
    ASSERT_TRUE(Received(kFriendInsertRequest, 1, "the friend insert did not arrive"));
    EXPECT_EQ(m_world->FriendInserts(), 1);
    const Area firstRow{(kWidth - 223) / 2 + 223 - 52, (kHeight - 434) / 2 + 74, 20, 20};
    m_x->Key("b");
    const e2e::Picture listed = Shot("07m-friend-listed", [&](const e2e::Picture& p) {
        return FindPixels(p, firstRow, IsWhisperButton).count > 100;
    });
    EXPECT_GT(FindPixels(listed, firstRow, IsWhisperButton).count, 100)
        << "no online friend in the list" << Saw("07m-friend-listed");
    m_x->Key("b");
    const e2e::Picture closed = Shot("07m-friend-list-closed", [&](const e2e::Picture& p) {
        return FindPixels(p, firstRow, IsWhisperButton).count < 20;
    });
    EXPECT_LT(FindPixels(closed, firstRow, IsWhisperButton).count, 20)
        << "the friend list is still open" << Saw("07m-friend-list-closed");
}

void GameRoadTest::QuestStep(const e2e::Picture& before) {
    // A wolf that falls counts for the wolf quest, and the count goes to the client. The road's fight ends
    // with the own avatar struck down before the wolf falls: the world fells the wolf of the new entry, which
    // is gone from the world after this step.
    if (m_world->WolfKills() < 1) m_world->FellWolf();
    ASSERT_GE(m_world->WolfKills(), 1) << "no wolf fell for the wolf quest";
    // The count went out with the fall: frames that dispatch the server's messages have taken it.
    WaitFrames(3);
    const auto more = [&](const e2e::Picture& p, Area a, ColourTest is, int extra) {
        return FindPixels(p, a, is).count > FindPixels(before, a, is).count + extra;
    };
    const Area questArea{kQuestLeft, kQuestTop, 422, 368};
    m_x->Key("5");
    const auto windowShown = [&](const e2e::Picture& p) { return WindowAt(p, questArea); };
    const auto windowGone = [&](const e2e::Picture& p) { return NoWindowAt(p, questArea); };
    const e2e::Picture window = Shot("07r-quest-window", windowShown);
    EXPECT_TRUE(windowShown(window)) << "the '5' key opened no quest window" << Saw("07r-quest-window");
    // The wolf quest's row: its yellow first line, then the green kill line.
    m_x->Click(kQuestRowX, kQuestRowY);
    // Counted against the open window without a row chosen: the own avatar's green name may lie under it.
    const auto described = [&](const e2e::Picture& p) {
        const auto added = [&](ColourTest is) {
            return FindPixels(p, kQuestDescription, is).count >
                   FindPixels(window, kQuestDescription, is).count + 20;
        };
        return added(IsQuestYellow) && added(IsQuestGreen);
    };
    const e2e::Picture description = Shot("07r-quest-description", described);
    EXPECT_TRUE(described(description))
        << "the quest's coloured lines are not shown" << Saw("07r-quest-description");

    // "Open Tracker", then the quest window closes: the tracker floats at the left edge with the quest's
    // yellow title and its white kill line, "Grey Wolf: 1/3".
    m_x->Click(kOpenTrackerX, kOpenTrackerY);
    m_x->Key("5");
    const auto tracked = [&](const e2e::Picture& p) {
        return more(p, kTrackerText, IsQuestYellow, 20) && more(p, kTrackerText, IsQuestWhite, 20) &&
               windowGone(p);
    };
    const e2e::Picture tracker = Shot("07r-tracker", tracked);
    EXPECT_TRUE(tracked(tracker)) << "the tracker does not show the wolf quest" << Saw("07r-tracker");

    // The tracker closes by the same button; nothing of the quest stays on the screen.
    m_x->Key("5");
    m_x->Click(kOpenTrackerX, kOpenTrackerY);
    m_x->Key("5");
    const auto gone = [&](const e2e::Picture& p) {
        return !more(p, kTrackerText, IsQuestYellow, 20) && windowGone(p);
    };
    const e2e::Picture closed = Shot("07r-quest-closed", gone);
    EXPECT_TRUE(gone(closed)) << "the quest window or the tracker is still shown" << Saw("07r-quest-closed");
}

/// The merchant talks: a click on her opens the NPC service window, whose "Chat." opens the village
/// quiz. The answer "The wolf" reaches the server as a quiz answer, the NPC's reply
/// shows in the quiz's message box and the reward's line in the chat box; the reply's OK ends the talk.
/// Every window is closed again; the own avatar has 50 experience more.
void GameRoadTest::QuizStep(const e2e::Picture& before) {
    constexpr uint16_t kQuizRequest = 3011;
    // The NPC window and the quiz are 254 x 368 in the middle; the message box 254 x 139 in the middle.
    constexpr int kLeft = (kWidth - 254) / 2, kTop = (kHeight - 368) / 2;
    const Area window{kLeft, kTop, 254, 368};
    const Area answers{kLeft + 12, kTop + 250, 230, 21};
    const Area messages{0, kHeight - 61 - 130, 300, 130};
    const auto boxShown = [](const e2e::Picture& p) { return NoticeOkTop(p) >= 0; };
    const auto quizShown = [&](const e2e::Picture& p) {
        return FindPixels(p, answers, IsQuizButton).count > 500;
    };

    ASSERT_TRUE(NoWindowAt(before, window)) << "a window stands where the NPC window opens";
    const e2e::Picture open = OpenMerchantServices("07s-npc-window");
    ASSERT_TRUE(NpcWindowShown(open))
        << "clicking the merchant opened no NPC window" << Saw("07s-npc-window");

    const size_t asked = m_server->CountReceived(kQuizRequest);
    m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(NpcLayout::kChat));
    const e2e::Picture quiz = Shot("07s-quiz", quizShown);
    ASSERT_TRUE(quizShown(quiz)) << "\"Chat.\" opened no quiz" << Saw("07s-quiz");
    const int greenBefore = FindPixels(quiz, messages, IsRewardGreen).count;

    m_x->Click(answers.left + 115, answers.top + 10);
    Received(kQuizRequest, asked + 1, "the answer did not reach the server");
    EXPECT_EQ(m_world->QuizAnswers(), 1);
    const auto replied = [&](const e2e::Picture& p) {
        return !quizShown(p) && FindPixels(p, messages, IsRewardGreen).count > greenBefore + 20 &&
               boxShown(p);
    };
    const e2e::Picture reply = Shot("07s-quiz-message-box", replied);
    EXPECT_FALSE(quizShown(reply)) << "the reply's message box does not stand in for the quiz"
                                   << Saw("07s-quiz-message-box");
    EXPECT_GT(FindPixels(reply, messages, IsRewardGreen).count, greenBefore + 20)
        << "no \"You have received 50 experience.\" line" << Saw("07s-quiz-message-box");
    const int okTop = NoticeOkTop(reply);
    ASSERT_GE(okTop, 0) << "no message box" << Saw("07s-quiz-message-box");

    // The talk is over when its message box has gone and neither the quiz nor the service window took its
    // place.
    const auto talkOver = [&](const e2e::Picture& p) {
        return !boxShown(p) && !quizShown(p) && !NpcWindowShown(p);
    };
    m_x->Click(MessageLayout::CentreX(MessageLayout::kOk), okTop + MessageLayout::kOk.height / 2);
    const e2e::Picture closed = Shot("07s-quiz-closed", talkOver);
    EXPECT_TRUE(talkOver(closed)) << "the talk did not end" << Saw("07s-quiz-closed");
}

/// The bag's scroll of renaming, right-clicked with the inventory open, opens the name change with the
/// keyboard in its box: "Aldricson" and Enter send the new name with the scroll. The world renames: the
/// plate over the own avatar names it wider, a green system line tells it and the scroll is spent. The
/// inventory closes again; the own avatar is "Aldricson" from here on.
void GameRoadTest::NameChangeStep(const Picture& before) {
    constexpr uint16_t kRenameRequest = 1017;
    const Area window{(kWidth - 176) / 2, (kHeight - 98) / 2, 176, 98};
    const Area scrollCell = ItemsLayout::BagCell(16);
    const auto isSeal = [](int r, int g, int b) {
        return std::abs(r - 50) <= 14 && std::abs(g - 80) <= 14 && std::abs(b - 200) <= 14;
    };
    const auto isSuccessLine = [](int r, int g, int b) {
        return std::abs(r - 155) <= 14 && std::abs(g - 214) <= 14 && std::abs(b - 165) <= 14;
    };
    const Area infoLines{230, 0, 600, 70};
    const int plateBefore = OwnPlateWidth(before);
    ASSERT_GT(plateBefore, 0) << "no name plate over the own avatar";

    m_x->Key("3");
    const auto scrollShown = [&](const Picture& p) { return FindPixels(p, scrollCell, isSeal).count >= 20; };
    const Picture open = Shot("07zb-rename-scroll", scrollShown);
    ASSERT_TRUE(scrollShown(open)) << "no scroll of renaming in the bag's cell 16"
                                   << Saw("07zb-rename-scroll");
    m_x->RightClick(scrollCell.left + 16, scrollCell.top + 16);
    const auto windowShown = [&](const Picture& p) { return WindowAt(p, window); };
    const Picture asked = Shot("07zb-rename-window", windowShown);
    ASSERT_TRUE(windowShown(asked)) << "the scroll opened no name change" << Saw("07zb-rename-window");
    EXPECT_TRUE(scrollShown(asked)) << "the scroll left the bag before the rename"
                                    << Saw("07zb-rename-window");

    // The newest system line stands at the bottom of the box; the lines above it may share its colour
    // (a refine's success), so the bottom rows must change and show it.
    const Area newestLines{infoLines.left, 36, infoLines.width, 30};
    const auto successLine = [&](const Picture& p) {
        return FindPixels(p, newestLines, isSuccessLine).count > 20 &&
               ChangedShare(p, asked, newestLines) > 0.02;
    };
    m_x->Type("Aldricson");
    m_x->Key("Return");
    ASSERT_TRUE(Received(kRenameRequest, 1, "the new name did not reach the server"));
    CSRequest<kRenameRequest> rename;
    ASSERT_TRUE(LastRequest(rename));
    EXPECT_EQ(std::string(static_cast<const char*>(rename.newName)), "Aldricson");
    EXPECT_EQ(rename.value, testserver::WorldScript::kRenameScrollUUID);
    const auto renamed = [&](const Picture& p) {
        return !windowShown(p) && !scrollShown(p) && OwnPlateWidth(p) > plateBefore + 10 && successLine(p);
    };
    const Picture after = Shot("07zb-renamed", renamed);
    EXPECT_FALSE(windowShown(after)) << "the name change stayed open" << Saw("07zb-renamed");
    EXPECT_FALSE(scrollShown(after)) << "the scroll was not spent" << Saw("07zb-renamed");
    EXPECT_GT(OwnPlateWidth(after), plateBefore + 10)
        << "the plate does not name the new name" << Saw("07zb-renamed");
    EXPECT_TRUE(successLine(after)) << "no \"Success! Name changed\" line" << Saw("07zb-renamed");
    EXPECT_EQ(m_world->OwnName(), "Aldricson");

    m_x->Key("3");
    const Picture closed = Shot("07zb-rename-closed", BagGone);
    EXPECT_TRUE(BagGone(closed)) << "the inventory stayed open" << Saw("07zb-rename-closed");
}

/// The chieftain's "Create a guild" opens the guild creation window: "Greenwardens" in the name box, Tab,
/// "7391" in the password box (shown as stars) and Create send the name and the password. The world founds
/// it: the box tells so, and the plate over the own avatar carries the guild's name. The password is in
/// no log (checked with the others at the end).
void GameRoadTest::GuildStep(const Picture& before) {
    constexpr uint16_t kGuildCreateRequest = 5201;
    constexpr int kLeft = (kWidth - 223) / 2, kTop = (kHeight - 377) / 2;
    const Area window{kLeft, kTop, 223, 377};
    const Area nameBox{kLeft + 20, kTop + 80, 183, 20};
    const Area passwordBox{kLeft + 20, kTop + 150, 183, 20};
    const Area create{kLeft + 20, kTop + 377 - 40, 77, 20};
    const int plateBefore = OwnPlateWidth(m_x->Grab());
    ASSERT_TRUE(NoWindowAt(before, window)) << "a window stands where the guild creation opens";
    ASSERT_TRUE(NpcWindowShown(OpenChieftainServices("07zc-npc-services")))
        << "clicking the chieftain opened no service window" << Saw("07zc-npc-services");
    m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(NpcLayout::kGuild));
    const auto open = [&](const Picture& p) { return WindowAt(p, window) && !NpcWindowShown(p); };
    const Picture shown = Shot("07zc-guild-create", open);
    ASSERT_TRUE(open(shown)) << "\"Create a guild\" opened no guild creation window"
                             << Saw("07zc-guild-create");

    m_x->Click(nameBox.left + nameBox.width / 2, nameBox.top + nameBox.height / 2);
    m_x->Type("Greenwardens");
    m_x->Key("Tab");
    m_x->Type("7391");
    // The boxes' small text is drawn light over their grey.
    const auto isLight = [](int r, int g, int b) { return r > 150 && g > 150 && b > 150; };
    const auto typed = [&](const Picture& p) {
        return FindPixels(p, nameBox, isLight).count >= 60 && FindPixels(p, passwordBox, isLight).count >= 10;
    };
    const Picture filled = Shot("07zc-guild-typed", typed);
    ASSERT_TRUE(typed(filled)) << "the name or the password does not show" << Saw("07zc-guild-typed");
    m_x->Click(create.left + create.width / 2, create.top + create.height / 2);
    ASSERT_TRUE(Received(kGuildCreateRequest, 1, "Create sent no request"));
    CSRequest<kGuildCreateRequest> found;
    ASSERT_TRUE(LastRequest(found));
    EXPECT_EQ(std::string(static_cast<const char*>(found.guildName)), "Greenwardens");
    EXPECT_EQ(std::string(static_cast<const char*>(found.text)), kGuildPassword);
    ConfirmMessage("07zc-guild-founded", filled);
    const auto named = [&](const Picture& p) { return !open(p) && OwnPlateWidth(p) > plateBefore + 10; };
    const Picture after = Shot("07zc-guild-plate", named);
    EXPECT_TRUE(named(after)) << "the window stayed, or the plate does not carry the guild"
                              << Saw("07zc-guild-plate");
    EXPECT_EQ(m_world->GuildsFounded(), 1);
}

/// The chieftain's "NPC Buff Lvl 3 1500 dien" asks for his buff with his id: the world takes the price
/// and the buff's icon joins the strip at the top left. The service window closes.
void GameRoadTest::NpcBuffStep(const Picture& before) {
    constexpr uint16_t kNpcBuffRequest = 3016;
    const Area strip{5, 99, 32, 5 * 34};
    ASSERT_LT(FindPixels(before, strip, IsBlessing).count, 50) << "a blessing shows before the chieftain's";
    const uint64_t gold = m_world->OwnGold();
    ASSERT_TRUE(NpcWindowShown(OpenChieftainServices("07zd-npc-services")))
        << "clicking the chieftain opened no service window" << Saw("07zd-npc-services");
    m_x->Click(NpcLayout::kButtonX, NpcLayout::ButtonY(NpcLayout::kBuff));
    ASSERT_TRUE(Received(kNpcBuffRequest, 1, "the buff service sent no request"));
    CSRequest<kNpcBuffRequest> buff;
    ASSERT_TRUE(LastRequest(buff));
    EXPECT_EQ(buff.buff, demo::kChieftainNpc);
    const auto blessed = [&](const Picture& p) {
        return FindPixels(p, strip, IsBlessing).count > 150 && !NpcWindowShown(p);
    };
    const Picture after = Shot("07zd-blessing", blessed);
    EXPECT_TRUE(blessed(after)) << "no blessing on the strip, or the service window stayed"
                                << Saw("07zd-blessing");
    EXPECT_EQ(m_world->NpcBuffs(), 1);
    EXPECT_EQ(m_world->OwnGold(), gold - 3 * demo::kNpcBuffBandPrice);
}

/// F11 opens the help window in the top-left corner, its two pictures one over the other with their gold
/// edges and key caps; F11 again closes it.
void GameRoadTest::HelpStep(const Picture& before) {
    const auto isEdge = [](int r, int g, int b) {
        return std::abs(r - 178) <= 10 && std::abs(g - 150) <= 10 && std::abs(b - 92) <= 10;
    };
    const auto isKeyCap = [](int r, int g, int b) {
        return std::abs(r - 214) <= 10 && std::abs(g - 206) <= 10 && std::abs(b - 186) <= 10;
    };
    // The left edge of both pictures, and the key caps of the upper and of the lower one.
    const Area edge{0, 30, 3, 630};
    const Area upperKeys{20, 36, 60, 470};
    const Area lowerKeys{20, 512 + 8, 60, 130};
    const auto shown = [&](const Picture& p) {
        return FindPixels(p, edge, isEdge).count > 1500 && FindPixels(p, upperKeys, isKeyCap).count > 1000 &&
               FindPixels(p, lowerKeys, isKeyCap).count > 200;
    };
    ASSERT_FALSE(shown(before)) << "a help window shows before F11";
    m_x->Key("F11");
    const Picture help = Shot("07ze-help", shown);
    EXPECT_TRUE(shown(help)) << "F11 opened no help window with both pictures" << Saw("07ze-help");
    m_x->Key("F11");
    const Picture closed = Shot(
        "07ze-help-closed", [&](const Picture& p) { return FindPixels(p, upperKeys, isKeyCap).count < 100; });
    EXPECT_LT(FindPixels(closed, upperKeys, isKeyCap).count, 100)
        << "F11 again left the help window open" << Saw("07ze-help-closed");
}

}  // namespace e2e
