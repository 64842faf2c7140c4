/*
 * Checks the skill_index functions, which turn a class, a skill id and a stored index into a page
 * and cell, and then the skill book and its bar, driven by clicks, keys, drawn frames and server
 * messages. An index is (page + 1) * 100 + cell, so 603 is page 5, cell 3. Learn only adds a skill
 * to the client's list; the book shows it after ResetItemList or PushTSkill. Requests travel to
 * the loopback server and answers come back through Apply, so a test waits for arrival before it
 * relies on a new request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/base/rgba.h"
#include "client/base/text_ids.h"
#include "client/world/skill_index.h"
#include "platform/string_table.h"
#include "platform/win_messages.h"
#include "tests/client/windows/skill_book_fixture.h"
#include "tests/support/checked_access.h"
#include "tests/support/fake_clock.h"
#include "tests/support/patience.h"

namespace skillbooktest {
namespace {

using privtest::MakeSkill;
using privtest::Msg;
using skill_index::SkillPlace;

// For an id of the own class the page is its second digit less one: 1300001 gives 2. Digit 0 gives
// -1, another class's id gives the shared page 4, and an own class outside 1 to 3 gives -1
// whatever the id. The result is not capped at page 5: 1999999 gives 8, so callers must check it
// before they use it as a page of the book.
TEST(SkillIndexTest, PagesOfIdsByClassAndWeaponDigit) {
    struct Case {
        int32_t ownClass;
        int32_t id;
        int32_t page;
    };
    const Case cases[] = {
        {1, 1000001, -1}, {1, 1100001, 0}, {1, 1200001, 1},  {1, 1300001, 2},  {1, 1400001, 3},
        {1, 1500001, 4},  {1, 1600001, 5}, {1, 1700001, 6},  {1, 1800001, 7},  {1, 1999999, 8},
        {2, 2100000, 0},  {2, 2400005, 3}, {3, 3600001, 5},  {3, 3000005, -1}, {1, 2100001, 4},
        {2, 1100001, 4},  {3, 2600001, 4}, {0, 1100001, -1}, {4, 4100001, -1}, {-1, 1100001, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skill_index::GetSkillPage(c.ownClass, c.id), c.page) << c.ownClass << " " << c.id;
}

TEST(SkillIndexTest, PlacesTakeTheSharedPageFromTheIndexAndRefuseWhatHasNoCell) {
    struct Case {
        int32_t ownClass;
        int32_t id;
        int32_t index;
        std::optional<SkillPlace> place;
    };
    // For a shared skill the index chooses between pages 4 and 5, so 603 is {5, 3} and 502 is {4,
    // 2}. For a weapon skill the index must agree with the id: kSpin belongs to page 1, so 204
    // fits and 304 does not. Cells run from 0 to 5, which is why 106 and 606 are refused.
    const Case cases[] = {
        {1, kForeign, 603, SkillPlace{5, 3}}, {1, kForeign, 502, SkillPlace{4, 2}},
        {1, kGeneral, 605, SkillPlace{5, 5}}, {1, kSpin, 204, SkillPlace{1, 4}},
        {1, kSpin, 304, std::nullopt},        {1, kSlash, 0, std::nullopt},
        {1, kSlash, 99, std::nullopt},        {1, kSlash, 106, std::nullopt},
        {1, kForeign, 606, std::nullopt},     {1, kForeign, 1000, std::nullopt},
        {1, kForeign, -5, std::nullopt},      {1, 1700001, 100, std::nullopt},
        {1, 1000001, 100, std::nullopt},      {0, kSlash, 100, std::nullopt},
        {1, 510001, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = skill_index::PlaceOfSkill(c.ownClass, c.id, c.index);
        EXPECT_EQ(got, c.place) << c.id << " at " << c.index;
    }
}

TEST(SkillIndexTest, DefaultSkillsAndBasicAttacks) {
    struct Case {
        int32_t ownClass;
        int32_t type;
        int32_t id;
    };
    // The id is class * 1000000 + (type - 10) * 100000, so class 2 with type 12 gives 2200000.
    // Types outside 11 to 14 and classes outside 1 to 3 give 0, meaning no default skill.
    const Case defaults[] = {{1, 10, 0},       {1, 11, 1100000}, {1, 14, 1400000}, {1, 15, 0},
                             {2, 12, 2200000}, {3, 13, 3300000}, {0, 11, 0},       {4, 11, 0}};
    for (const Case& c : defaults)
        EXPECT_EQ(skill_index::GetDefaultSkill(c.ownClass, c.type), c.id) << c.ownClass << " " << c.type;
    // The ids accepted here are whole multiples of 100000, even with digit 0 as in 3000000. Ending
    // in four zeros is not enough: 1230000 and 1150000 are ordinary skills.
    for (int32_t id : {1100000, 2400000, 3000000}) EXPECT_TRUE(skill_index::IsBasicAttack(id)) << id;
    for (int32_t id : {1230000, 1100001, 1150000}) EXPECT_FALSE(skill_index::IsBasicAttack(id)) << id;
}

// Places are {page, cell}. Pages 4 and 5 exchange skills in both directions, weapon pages keep
// theirs, and a move onto the same cell does not count as a move.
TEST(SkillIndexTest, MovesStayOnAPageOrGoBetweenTheLastTwo) {
    EXPECT_TRUE(skill_index::IsAllowedMove({2, 1}, {2, 4}));
    EXPECT_TRUE(skill_index::IsAllowedMove({4, 1}, {5, 0}));
    EXPECT_TRUE(skill_index::IsAllowedMove({5, 1}, {4, 0}));
    EXPECT_FALSE(skill_index::IsAllowedMove({2, 1}, {3, 1}));
    EXPECT_FALSE(skill_index::IsAllowedMove({0, 1}, {4, 1}));
    EXPECT_FALSE(skill_index::IsAllowedMove({2, 1}, {2, 1}));
}

TEST_F(SkillBookTest, PlacesSkillsByPageAndIndexAndRefusesHostileIndexesWithoutACrash) {
    Learn(1, kForeign, 603);
    Learn(2, kSpin, 204);
    Learn(3, kGeneral, 502);
    book.ResetItemList();
    EXPECT_EQ(CellID(5, 3), kForeign);
    EXPECT_EQ(CellID(1, 4), kSpin);
    EXPECT_EQ(CellID(4, 2), kGeneral);
    EXPECT_EQ(ErrorBoxes(kTextSkillErrorRelog), 0u);

    // A skill with no cell on its page is told once per rebuild and placed nowhere.
    int16_t uuid = 10;
    // 304 names another page than the id, 0 and 99 come before the first page, 606 has no such
    // cell, 1000 lies past the last page, and -5 is negative.
    for (int16_t index : {304, 0, 99, 606, 1000, -5}) {
        SCOPED_TRACE(index);
        main.Log().clear();
        Client().ClearSkillEntities();
        // A foreign skill takes its page from the index, so with 606 and 1000 only the index can
        // be the reason for the refusal.
        const int32_t id = index == 606 || index == 1000 ? kForeign : kSpin;
        Learn(++uuid, id, index);
        book.ResetItemList();
        // Index 0 and below is passed over in silence; 99 has no page either, but it is positive
        // and so is reported.
        const bool told = index > 0;
        EXPECT_EQ(ErrorBoxes(kTextSkillErrorRelog), told ? 1u : 0u);
        for (int32_t page = 0; page < SkillInventory::kPages; ++page)
            EXPECT_EQ(book.Page(page).GetItemCount(), 0) << page;
        // The push of a new skill refuses the same places with the same error.
        main.Log().clear();
        EXPECT_FALSE(book.PushTSkill(*Client().FindSkillEntity(uuid)->GetSkill()));
        EXPECT_EQ(ErrorBoxes(kTextSkillErrorRelog), told ? 1u : 0u);
    }
}

// PushTSkill places a skill without a rebuild. Both skills claim index 101, so whichever is pushed
// second finds the cell taken.
TEST_F(SkillBookTest, PushTSkillPlacesANewSkillAndRefusesATakenCell) {
    Learn(1, kSlash, 101);
    Learn(2, kThrust, 101);
    EXPECT_TRUE(book.PushTSkill(*Client().FindSkillEntity(1)->GetSkill()));
    EXPECT_EQ(CellID(0, 1), kSlash);
    EXPECT_FALSE(book.PushTSkill(*Client().FindSkillEntity(2)->GetSkill()));
    EXPECT_EQ(ErrorBoxes(kTextSkillErrorRelog), 1u);
    // Not a skill, or a digit-0 id: refused without a word.
    TSkill item = MakeSkill(3, 110001, 102);
    EXPECT_FALSE(book.PushTSkill(item));
    TSkill digitZero = MakeSkill(4, 1000001, 102);
    EXPECT_FALSE(book.PushTSkill(digitZero));
    // Still the one error from the taken cell, which shows that the last two refusals were silent.
    EXPECT_EQ(ErrorBoxes(kTextSkillErrorRelog), 1u);
}

TEST_F(SkillBookTest, MovesGoWithinAPageAndBetweenTheSharedPagesAndSendTheRelocation) {
    TSkill* slash = Learn(1, kSlash, 101);
    TSkill* general = Learn(2, kGeneral, 502);
    Learn(3, kSpin, 201);
    book.ResetItemList();

    // Drag goes through real clicks, so each move has to lift the skill first and then drop it on
    // the target cell.
    Drag({0, 1}, {0, 4});
    EXPECT_EQ(slash->GetSkillIndex(), 104);
    EXPECT_EQ(CellID(0, 4), kSlash);
    EXPECT_EQ(CellID(0, 1), 0);
    Drag({4, 2}, {5, 0});
    EXPECT_EQ(general->GetSkillIndex(), 600);
    EXPECT_EQ(CellID(5, 0), kGeneral);
    Drag({5, 0}, {4, 5});
    EXPECT_EQ(general->GetSkillIndex(), 505);
    EXPECT_FALSE(main.Item().IsHolding());
    // The order counts too: skill 2 was moved twice, to page 5 cell 0 (600) and then to page 4
    // cell 5 (505).
    const std::vector<std::pair<int16_t, int16_t>> expected = {{1, 104}, {2, 600}, {2, 505}};
    EXPECT_EQ(Relocations(3), expected);

    // Across weapon pages, or onto the shared page, the skill goes back where it was, unsent.
    Drag({1, 1}, {2, 1});
    Drag({1, 1}, {4, 0});
    EXPECT_EQ(CellID(1, 1), kSpin);
    EXPECT_FALSE(main.Item().IsHolding());
    // Relocations waits until everything sent has arrived, so a size of still 3 means that the two
    // refused moves sent nothing.
    EXPECT_EQ(Relocations(3).size(), 3u);
}

TEST_F(SkillBookTest, AnExchangeSendsOneRelocationAndSwapsBothIndexes) {
    TSkill* slash = Learn(1, kSlash, 101);
    TSkill* thrust = Learn(2, kThrust, 103);
    book.ResetItemList();
    Drag({0, 1}, {0, 3});
    EXPECT_EQ(slash->GetSkillIndex(), 103);
    EXPECT_EQ(thrust->GetSkillIndex(), 101);
    EXPECT_EQ(CellID(0, 3), kSlash);
    EXPECT_EQ(CellID(0, 1), kThrust);
    // Only the lifted skill is reported. The displaced one changes from 101's neighbour 103 to 101
    // on the client without a message of its own.
    const std::vector<std::pair<int16_t, int16_t>> expected = {{1, 103}};
    EXPECT_EQ(Relocations(1), expected);
}

TEST_F(SkillBookTest, TheSelectedSkillAndTheSkillInUseFollowTheirSkill) {
    Learn(1, kSlash, 101);
    Learn(2, kThrust, 103);
    Learn(3, kGeneral, 500);
    book.ResetItemList();
    // The selection and the skill in use are two separate records that hold an index, not a skill.
    // Each has to be rewritten when its skill moves, or it would name whatever lands in the old
    // cell.
    Own().SetSelectSkillIndex(1, 101);
    book.SetUseSkill(101);
    EXPECT_EQ(book.GetUseSkillID(), kSlash);
    EXPECT_EQ(OwnRecord().GetAppearanceElement(12), kSlash);

    Drag({0, 1}, {0, 5});
    EXPECT_EQ(Own().GetSelectSkillIndex(1), 105);
    EXPECT_EQ(book.GetUseSkillIndex(), 105);
    EXPECT_EQ(book.GetUseSkillID(), kSlash);
    // An exchange moves the selection with the selected skill.
    Drag({0, 3}, {0, 5});
    // Thrust was lifted from 103 and dropped on slash at 105. Slash was pushed back to 103 without
    // being held, and the selection still has to go with it.
    EXPECT_EQ(Own().GetSelectSkillIndex(1), 103);
    EXPECT_EQ(book.GetUseSkillID(), kSlash);
    // The skill in use of the shared page follows it too, though that page keeps no selection.
    book.SetUseSkill(500);
    Drag({4, 0}, {5, 2});
    EXPECT_EQ(book.GetUseSkillIndex(), 602);
    EXPECT_EQ(book.GetUseSkillID(), kGeneral);
    EXPECT_EQ(Own().GetSelectSkillIndex(1), 103);
    // No skill at the index in use: the weapon's basic attack.
    book.SetUseSkill(0);
    // Class 1 with weapon type 11 gives 1100000, the same id that GetDefaultSkill returns.
    EXPECT_EQ(book.GetUseSkillID(), 1100000);
    EXPECT_EQ(OwnRecord().GetAppearanceElement(12), 1100000);
}

TEST_F(SkillBookTest, SkillsLentToATradingBoxAreLockedGreyAndStayPut) {
    for (int32_t box : {8, 20, 22}) {
        SCOPED_TRACE(box);
        // Each pass learns TempUUID 1 again, so the entity of the pass before has to go first.
        Client().ClearSkillEntities();
        Learn(1, kSlash, 101);
        Entity(1).m_nKind = box;
        book.ResetItemList();
        // The barter's lent skills are locked only while the barter window is open.
        const bool locked = box != 8;
        EXPECT_EQ(book.Page(0).IsLocked(1), locked);
        const GUIPoint at = book.CellPoint(0, 1);
        // The click is tried in all three boxes. The barter's skill is not locked here and still
        // cannot be lifted, so the lock is not the only thing that holds a lent skill in place.
        book.LButtonUp(at.x, at.y);
        EXPECT_FALSE(main.Item().IsHolding());
        EXPECT_EQ(CellID(0, 1), kSlash);
    }
    // With the barter window open, its skill is locked too.
    Client().ClearSkillEntities();
    Learn(1, kSlash, 101);
    Entity(1).m_nKind = 8;
    // Opened before the rebuild, so that the rebuild already finds the barter window open.
    main.OpenWindow(WINDOW_BARTER);
    book.ResetItemList();
    EXPECT_TRUE(book.Page(0).IsLocked(1));
    main.Window(WINDOW_BARTER).Close(false);
}

TEST_F(SkillBookTest, OneDropWhilePendingAndTheAnswerClearsTheCellBeforeFreeingTheSkill) {
    Learn(7, kSlash, 101);
    book.ResetItemList();
    const GUIPoint at = book.CellPoint(0, 1);
    book.LButtonUp(at.x, at.y);
    ASSERT_TRUE(main.Item().IsHolding());
    book.DropSkill();
    EXPECT_TRUE(book.IsDropPending());
    Learn(8, kThrust, 102);
    book.ResetItemList();
    const GUIPoint second = book.CellPoint(0, 2);
    book.LButtonUp(second.x, second.y);
    book.DropSkill();
    // The refused skill stays on the cursor instead of being lost; CancelHeldSkill below puts it
    // back into cell 2.
    EXPECT_TRUE(main.Item().IsHolding()) << "a second throw-away while one is pending is ignored";
    ASSERT_TRUE(Received(kDropSkillRequest, 1));
    book.CancelHeldSkill();
    EXPECT_EQ(CellID(0, 2), kThrust);

    // The answer carries only the TempUUID, so the cell has to be found from the skill. Once the
    // entity is deleted, a cell that still showed it would refer to a freed record.
    Apply({Msg(kDropSkillAnswer, int16_t{7})});
    EXPECT_EQ(Client().GetSkillEntities().count(7), 0u);
    EXPECT_FALSE(book.IsDropPending());
    EXPECT_EQ(CellID(0, 1), 0);
    ASSERT_FALSE(avatarHost.info.empty());
    EXPECT_EQ(avatarHost.info.back().text, "You drop Skill.");
    const size_t lines = avatarHost.info.size();
    // An unknown TempUUID changes nothing.
    Apply({Msg(kDropSkillAnswer, int16_t{99})});
    EXPECT_EQ(avatarHost.info.size(), lines);
    EXPECT_EQ(CellID(0, 2), kThrust);
    // The ignored second throw-away sent nothing, so the one request is that of skill 7.
    EXPECT_EQ(Count(kDropSkillRequest), 1u);
}

// A throw-away whose answer never comes keeps the next one back only as long as a synchronous request
// waits for its reply.
TEST_F(SkillBookTest, AThrowAwayWithoutAnAnswerWaitsAsLongAsASynchronousRequestAndNoLonger) {
    testsupport::ManualClock clock;
    // Installed before the first throw-away, so that its wait starts and ends on the manual clock.
    testsupport::ScopedClock installClock(clock);
    Learn(7, kSlash, 101);
    Learn(8, kThrust, 102);
    book.ResetItemList();
    // An ASSERT inside a lambda leaves only the lambda, not the test, so the checks after each
    // call still run.
    const auto throwAway = [&](int cell) {
        const GUIPoint at = book.CellPoint(0, cell);
        book.LButtonUp(at.x, at.y);
        ASSERT_TRUE(main.Item().IsHolding());
        book.DropSkill();
    };
    throwAway(1);
    ASSERT_TRUE(book.IsDropPending());
    clock.Advance(CRequestWait::kPatience - std::chrono::milliseconds(1));
    EXPECT_TRUE(book.IsDropPending());
    book.CancelHeldSkill();
    throwAway(2);
    EXPECT_TRUE(main.Item().IsHolding()) << "thrown away while the first one still waits";
    // The second skill is still in hand after the refusal and must go back to its cell, or the
    // next throwAway could not lift it.
    book.CancelHeldSkill();
    // This last millisecond completes the patience. The wait is over at exactly kPatience, not
    // just after it.
    clock.Advance(std::chrono::milliseconds(1));
    ASSERT_FALSE(book.IsDropPending());
    throwAway(2);
    ASSERT_FALSE(main.Item().IsHolding());
    EXPECT_TRUE(book.IsDropPending());
    ASSERT_TRUE(server.WaitForReceived(kDropSkillRequest, 2, testsupport::kPatience));
}

TEST_F(SkillBookTest, ExperienceLevelsAnOrdinarySkillButNotAMultipleOfTenThousand) {
    // Both templates get the same goal and the same next skill, so only the id, 1230000 against
    // 1230001, can explain why one levels and the other does not.
    Template(kLevelled).m_nExpGoal = 50;
    Template(kLevelled).m_nNextSkillID = kLevelledNext;
    Template(kTenThousands).m_nExpGoal = 50;
    Template(kTenThousands).m_nNextSkillID = kLevelledNext;
    TSkill* levelled = Learn(1, kLevelled, 201);
    TSkill* tens = Learn(2, kTenThousands, 202);
    book.ResetItemList();
    Apply({Msg(kSkillExp, int16_t{1}, int32_t{20})});
    EXPECT_EQ(levelled->GetSkillExp(), 20);
    EXPECT_EQ(levelled->GetSkillID(), kLevelled);
    Apply({Msg(kSkillExp, int16_t{1}, int32_t{50}), Msg(kSkillExp, int16_t{2}, int32_t{60})});
    EXPECT_EQ(levelled->GetSkillID(), kLevelledNext);
    EXPECT_EQ(levelled->GetSkillExp(), 0);
    // The cell shows the new id without a rebuild by the test.
    EXPECT_EQ(CellID(1, 1), kLevelledNext);
    EXPECT_EQ(tens->GetSkillID(), kTenThousands);
    // The other skill keeps counting past its goal of 50 and is not set back to 0.
    EXPECT_EQ(tens->GetSkillExp(), 60);
    size_t lines = 0;
    for (const auto& line : avatarHost.chat)
        lines += line.type == 7 && line.text.find("Skill") != std::string::npos;
    // Three experience messages were applied, and only the level-up wrote a line.
    EXPECT_EQ(lines, 1u);
}

TEST_F(SkillBookTest, ChargeGrowsByTheFrameTimeUpToTheTemplatesTime) {
    Template(kSlash).m_fSkill_Time = 2.0f;
    Learn(1, kSlash, 101);
    Learn(2, kThrust, 102);
    Learn(3, kSpin, 201);
    // The skill in the upgrade window gets a charge time as well, so its box alone can be what
    // keeps its charge at 0.
    Template(kSpin).m_fSkill_Time = 2.0f;
    Entity(3).m_nKind = 22;
    struct Step {
        float seconds;
        float charge;
        bool charged;
    };
    // The charges add up to 0.5 and 1.5; the third step would reach 2.5 but stops at the
    // template's 2.0. The skill counts as charged only once it is full, and further frames leave
    // it there.
    for (const Step& s :
         {Step{0.5f, 0.5f, false}, Step{1.0f, 1.5f, false}, Step{1.0f, 2.0f, true}, Step{5.0f, 2.0f, true}}) {
        // There is no ResetItemList in this test: charge is kept on the client's entities, whether
        // or not a cell shows them.
        book.UpdateSkillCharge(s.seconds);
        EXPECT_FLOAT_EQ(Entity(1).m_fSkillCharge, s.charge);
        EXPECT_EQ(Entity(1).IsCharged(), s.charged);
    }
    EXPECT_FLOAT_EQ(Entity(2).m_fSkillCharge, 0.0f) << "no charge time, no charge";
    EXPECT_FLOAT_EQ(Entity(3).m_fSkillCharge, 0.0f) << "a skill in the upgrade window does not charge";
}

TEST_F(SkillBookTest, TheBarListsTheWeaponPageWithoutGapsAndSkipsSkillsHeldElsewhere) {
    Learn(1, kSlash, 100);
    Learn(2, kThrust, 103);
    Learn(4, 1100003, 104);
    AddSkill(1100003, "Staked");
    Entity(4).m_nKind = 20;
    Learn(5, kSpin, 200);
    book.ResetItemList();
    EXPECT_EQ(bar.CurrentPage(), 0);
    // Cells 0 and 3 become entries 0 and 1, so an entry number is not a cell number. The staked
    // skill in cell 4 is left out.
    ASSERT_EQ(bar.EntryCount(), 2);
    EXPECT_EQ(bar.Entry(0)->GetSkillID(), kSlash);
    EXPECT_EQ(bar.Entry(1)->GetSkillID(), kThrust);
    EXPECT_EQ(bar.Entry(2), nullptr);
    // Setting the field tells nobody, so the list is rebuilt by hand. Weapon type 12 selects page
    // 1.
    avatarHost.activeWeapon = 12;
    bar.SetViewList();
    ASSERT_EQ(bar.EntryCount(), 1);
    EXPECT_EQ(bar.Entry(0)->GetSkillID(), kSpin);
}

TEST_F(SkillBookTest, QChoosesTheFirstListedSkillWithTheBarHiddenAndWDoesNothingPastTheList) {
    Learn(1, kSlash, 103);
    book.ResetItemList();
    ASSERT_FALSE(bar.IsShow());
    // W stands for the second entry, and only one skill is listed. The key is consumed all the
    // same, and the single request counted after Q shows that W sent none.
    PressKey('W');
    EXPECT_TRUE(bar.ProcessKey()) << "the key is taken";
    PressKey('Q');
    EXPECT_TRUE(bar.ProcessKey());
    ASSERT_TRUE(Received(kChooseSkill, 1));
    EXPECT_EQ(Count(kChooseSkill), 1u);
    // The session's host of this test keeps the skill in use itself; the application's hands it to the book.
    EXPECT_EQ(avatarHost.m_nUseSkill, 103);
    EXPECT_EQ(Own().GetSelectSkillIndex(1), 103);
    PressKey('A');
    EXPECT_FALSE(bar.ProcessKey());
}

TEST_F(SkillBookTest, TheBarRefusesBelowTheRequiredLevelAndInABarterOrDuel) {
    Learn(1, kSlash, 100);
    book.ResetItemList();
    Template(kSlash).m_nReqLevel = 21;
    bar.SelectSkill(0);
    ASSERT_FALSE(avatarHost.info.empty());
    EXPECT_EQ(avatarHost.info.back().text, "You must be at least level 21 to use Skill.");
    EXPECT_EQ(avatarHost.info.back().colour, (Rgba{253, 90, 90, 255}));
    EXPECT_EQ(testsupport::Last(avatarHost.sounds), "error.wav");
    // Brought below the own level of 20, so the level can no longer be the reason for the refusals
    // that follow.
    Template(kSlash).m_nReqLevel = 1;
    for (int32_t window : {WINDOW_BARTER, WINDOW_PKINTERFACE}) {
        SCOPED_TRACE(window);
        main.OpenWindow(window);
        const size_t chat = avatarHost.chat.size();
        bar.SelectSkill(0);
        ASSERT_EQ(avatarHost.chat.size(), chat + 1);
        EXPECT_EQ(avatarHost.chat.back().type, 7);
        EXPECT_EQ(avatarHost.chat.back().text, "You may not convert that skill.");
        main.Window(window).Close(false);
    }
    EXPECT_EQ(Count(kChooseSkill), 0u);
    // A skill without a template is refused with the error sound alone.
    Client().ClearSkillEntities();
    // This id has no template, yet the bar lists the skill, so SelectSkill has to cope with an
    // entry whose template is null.
    Learn(2, 1100009, 101);
    book.ResetItemList();
    ASSERT_EQ(bar.EntryCount(), 1);
    avatarHost.sounds.clear();
    bar.SelectSkill(0);
    EXPECT_EQ(avatarHost.sounds, std::vector<std::string>{"error.wav"});
    EXPECT_EQ(Count(kChooseSkill), 0u);
}

// The own level is 20: a skill that asks for exactly that level is chosen, one level more is refused.
TEST_F(SkillBookTest, TheBarChoosesASkillFromExactlyItsRequiredLevelOn) {
    struct Case {
        int16_t required;
        bool chosen;
    };
    Learn(1, kSlash, 100);
    book.ResetItemList();
    ASSERT_EQ(bar.EntryCount(), 1);
    // The running total of requests expected, 1, 2 and again 2 after the three cases.
    size_t chosen = 0;
    for (const Case& c : {Case{19, true}, Case{20, true}, Case{21, false}}) {
        SCOPED_TRACE(c.required);
        Template(kSlash).m_nReqLevel = c.required;
        avatarHost.info.clear();
        avatarHost.sounds.clear();
        bar.SelectSkill(0);
        chosen += c.chosen;
        // Without this wait, a request still on its way would look like a refusal.
        ASSERT_TRUE(AllSentArrived());
        EXPECT_EQ(Count(kChooseSkill), chosen);
        EXPECT_EQ(avatarHost.info.empty(), c.chosen);
        EXPECT_EQ(avatarHost.sounds.empty(), c.chosen);
    }
}

TEST_F(SkillBookTest, TabTwiceWithinTenFramesLeavesTheBarOpen) {
    PressKey(VK_TAB);
    main.Keyboard().Process();
    ASSERT_TRUE(bar.IsShow());
    // The bar counts its own drawn frames. After 3 the second Tab is swallowed; 10 more bring the
    // count past the limit, and the next Tab closes the bar.
    for (int frame = 0; frame < 3; ++frame) bar.OnDraw();
    PressKey(VK_TAB);
    main.Keyboard().Process();
    EXPECT_TRUE(bar.IsShow());
    for (int frame = 0; frame < 10; ++frame) bar.OnDraw();
    PressKey(VK_TAB);
    main.Keyboard().Process();
    EXPECT_FALSE(bar.IsShow());
}

TEST_F(SkillBookTest, CloseIsRefusedWhileSomethingIsHeld) {
    Learn(1, kSlash, 101);
    book.ResetItemList();
    const GUIPoint at = book.CellPoint(0, 1);
    book.LButtonUp(at.x, at.y);
    ASSERT_TRUE(main.Item().IsHolding());
    // Closing now would leave the lifted skill on the cursor with its book gone, so Close returns
    // false and the book stays open.
    EXPECT_FALSE(book.Close(false));
    EXPECT_TRUE(book.IsShow());
    main.Item().RestoreItem();
    EXPECT_EQ(CellID(0, 1), kSlash) << "the book takes its held skill back";
    EXPECT_TRUE(book.Close(false));
    // Closing a book that is already closed succeeds as well.
    EXPECT_TRUE(book.Close(false));
}

TEST_F(SkillBookTest, FreeCellsAndIndexesForSkillsAboutToArrive) {
    Learn(1, kSlash, 100);
    Learn(2, kThrust, 101);
    Learn(3, kForeign, 502);
    book.ResetItemList();
    // Cells 0 and 1 are taken, so 2 is the first free one. FindEmptyCell returns a cell, while
    // GetEmptySkillIndex below returns a full index.
    EXPECT_EQ(book.FindEmptyCell(kSlash), 2);
    EXPECT_EQ(book.FindEmptyCell(1000001), -1) << "a digit-0 id has no page";
    const GUIPoint free4 = book.CellPoint(0, 4);
    const GUIPoint taken = book.CellPoint(0, 1);
    EXPECT_EQ(book.GetEmptySkillIndex(free4.x, free4.y, kThrust), 104);
    EXPECT_EQ(book.GetEmptySkillIndex(taken.x, taken.y, kThrust), 102) << "the page's first free cell";
    // The point lies over no cell, so the search falls back to the skill's own page. A foreign
    // skill starts at page 4, whose cell 0 is free: 500.
    EXPECT_EQ(book.GetEmptySkillIndex(-1, -1, kForeign), 500);
    // Fills the rest of page 0: n = 2 gives TempUUID 12 at index 102, and so on up to the last
    // cell.
    for (int16_t n = 2; n < SkillInventory::kCells; ++n) Learn(static_cast<int16_t>(10 + n), kSlash, 100 + n);
    book.ResetItemList();
    EXPECT_EQ(book.GetEmptySkillIndex(free4.x, free4.y, kThrust), -1) << "a full page";
    struct Case {
        int32_t index;
        int32_t id;
    };
    // An empty cell (503) and an index without a page both give -1, unlike GetCellID, which gives
    // 0 for an empty cell.
    for (const Case& c : {Case{100, kSlash}, Case{101, kThrust}, Case{502, kForeign}, Case{503, -1},
                          Case{99, -1}, Case{0, -1}, Case{-100, -1}, Case{1000, -1}})
        EXPECT_EQ(book.GetSkillIDAt(c.index), c.id) << c.index;
    // Index and TempUUID are both needed. The second call finds the cell already empty and returns
    // false.
    EXPECT_TRUE(book.RemoveSkillByUUID(502, 3));
    EXPECT_EQ(book.GetSkillIDAt(502), -1);
    EXPECT_FALSE(book.RemoveSkillByUUID(502, 3));
    EXPECT_FALSE(book.RemoveSkillByUUID(50, 1)) << "an index with no page";
}

TEST_F(SkillBookTest, ASkillBackFromATradingBoxReturnsUnlockedToItsCell) {
    TSkill* slash = Learn(1, kSlash, 103);
    book.ResetItemList();
    // Puts the skill in its cell as lent to box 22, locked from the start.
    ASSERT_TRUE(book.PushSkillLocked(slash, 22));
    EXPECT_TRUE(book.Page(0).IsLocked(3));
    // The upgrade window hands it back through the cursor.
    ASSERT_TRUE(main.Item().HoldItem(22, 0, kSlash, nullptr, slash));
    const GUIPoint at = book.CellPoint(0, 0);
    // The click is over cell 0, but the skill goes to cell 3, because its own index, 103, decides
    // where a returned skill belongs.
    book.LButtonUp(at.x, at.y);
    EXPECT_FALSE(main.Item().IsHolding());
    EXPECT_FALSE(book.Page(0).IsLocked(3));
    EXPECT_EQ(CellID(0, 3), kSlash);
    EXPECT_EQ(Entity(1).m_nKind, SkillInventory::kBoxID);
}

TEST_F(SkillBookTest, TheToolbarSlotTipNamesTheSkillInUseButNotABasicAttack) {
    TSkill* slash = Learn(1, kSlash, 101);
    book.ResetItemList();
    // Index 0 has no cell, so the skill in use falls back to the basic attack, for which no tip is
    // shown.
    book.SetUseSkill(0);
    main.Item().SetReportID(0, 0, nullptr, nullptr);
    book.UpdateUseSkillTip();
    EXPECT_EQ(main.Item().GetReportID(), -1);
    book.SetUseSkill(101);
    book.UpdateUseSkillTip();
    // The tip appears in two places, the item report's id and the book's own report, and both have
    // to name the same skill.
    EXPECT_EQ(main.Item().GetReportID(), kSlash);
    EXPECT_EQ(book.Report().GetSkillID(), kSlash);
    // Kind 12: title, experience and effect only.
    EXPECT_EQ(testsupport::Nth(book.Report().Lines(), 1).value, "0 / 0");
    // Nothing while something is held.
    main.Item().SetReportID(0, 0, nullptr, nullptr);
    ASSERT_TRUE(main.Item().HoldItem(9, 0, kSlash, nullptr, slash));
    book.UpdateUseSkillTip();
    EXPECT_EQ(main.Item().GetReportID(), -1);
    main.Item().ResetItem();
}

TEST_F(SkillBookTest, TheTitleBarDragsTheBookAndItsCellsFollow) {
    Learn(1, kSlash, 101);
    book.ResetItemList();
    const GUIPoint origin = book.Origin();
    const GUIPoint cell = book.Page(0).GetCellPos(1);
    guiHost.m_State.leftButtonDown = true;
    guiHost.m_State.mouseMessage = SEL_LEFTMOUSEDOWN;
    guiHost.m_State.mouseX = origin.x + 20;
    guiHost.m_State.mouseY = origin.y + 5;
    // The book reads the mouse while it draws, so each OnDraw stands for one frame of the drag.
    // This one takes hold of the title bar at (20, 5) from the corner.
    book.OnDraw();
    guiHost.m_State.mouseMessage = 7;
    guiHost.m_State.mouseX = origin.x + 20 - 100;
    // The button is still down and the message has changed, so only the position moves: 100 to the
    // left and 40 down from where the bar was gripped.
    guiHost.m_State.mouseY = origin.y + 5 + 40;
    book.OnDraw();
    EXPECT_EQ(book.Origin().x, origin.x - 100);
    EXPECT_EQ(book.Origin().y, origin.y + 40);
    EXPECT_EQ(book.Page(0).GetCellPos(1).x, cell.x - 100);
    EXPECT_EQ(book.Page(0).GetCellPos(1).y, cell.y + 40);
    guiHost.m_State.leftButtonDown = false;
}

TEST_F(SkillBookTest, AFreedRecordMakesTheBookAndBarRebuildBeforeTheyUseIt) {
    Learn(1, kSlash, 100);
    book.ResetItemList();
    bar.Show();
    ASSERT_EQ(bar.EntryCount(), 1);
    // Frees the records while the book and the bar still list them. Both must notice this before
    // they read an entry, or they would touch freed memory.
    Client().ClearSkillEntities();
    // The bar's draw finds its record gone; it and the book it lists from rebuild.
    bar.OnDraw();
    EXPECT_EQ(bar.EntryCount(), 0);
    // Only the bar was drawn, yet the book has been emptied too.
    EXPECT_EQ(CellID(0, 0), 0);

    Learn(2, kThrust, 101);
    book.ResetItemList();
    book.SetUseSkill(101);
    ASSERT_NE(book.GetUseSkillEntity(), nullptr);
    Client().ClearSkillEntities();
    // Asked before any draw, the skill in use is none, not the freed entity.
    EXPECT_EQ(book.GetUseSkillEntity(), nullptr);
    EXPECT_EQ(book.GetUseSkill(), nullptr);
    // With its entity gone, the skill in use falls back to the basic attack of class 1 and weapon
    // type 11.
    EXPECT_EQ(book.GetUseSkillID(), 1100000);
}

TEST_F(SkillBookTest, TheBookOpensOnlyWithoutTheExitWindowAndTakesItsOwnRectangle) {
    ASSERT_TRUE(book.Close(false));
    main.StandIn(WINDOW_EXIT)->m_bShow = true;
    book.Show(false);
    EXPECT_FALSE(book.IsShow());
    main.StandIn(WINDOW_EXIT)->m_bShow = false;
    book.Show(false);
    ASSERT_TRUE(book.IsShow());
    // 224 x (23 + 6 x 33) from the corner at this size.
    const GUIPoint o = book.Origin();
    // The height is 23 + 6 * 33 = 221, so (223, 220) is the last point inside, and x = 224 or y =
    // 221 is already outside.
    EXPECT_TRUE(book.HitTest(o.x + 223, o.y + 220));
    EXPECT_FALSE(book.HitTest(o.x + 224, o.y + 100));
    EXPECT_FALSE(book.HitTest(o.x + 100, o.y + 221));
    // A skill lifted from the book and held over the book itself is not over free ground.
    Learn(1, kSlash, 101);
    book.ResetItemList();
    const GUIPoint at = book.CellPoint(0, 1);
    book.LButtonUp(at.x, at.y);
    ASSERT_TRUE(main.Item().IsHolding());
    EXPECT_FALSE(book.IsOverFreeGround(o.x + 100, o.y + 100));
    book.CancelHeldSkill();
}

TEST_F(SkillBookTest, TheSkillInUseMayBeAFirstCellAndFollowsItsLevelUpAndTheRefresh) {
    Template(kLevelled).m_nExpGoal = 50;
    Template(kLevelled).m_nNextSkillID = kLevelledNext;
    Template(kSlash).m_fMPCost = 30.0f;
    Learn(1, kSlash, 100);
    Learn(2, kLevelled, 200);
    book.ResetItemList();
    book.SetUseSkill(100);
    EXPECT_EQ(book.GetUseSkillID(), kSlash) << "index 100 names the first cell";
    // Exactly the cost in MP is enough.
    Own().SetMP(30.0f);
    // The comparison includes equality: 30.0 MP pays for a cost of 30.0, and 29.5 does not.
    EXPECT_TRUE(book.CheckUseSkillMP());
    Own().SetMP(29.5f);
    EXPECT_FALSE(book.CheckUseSkillMP());
    // The skill in use levelled up: the avatar uses the new id.
    book.SetUseSkill(200);
    // The gain meets the goal of 50 exactly, and that is enough for the level-up.
    Apply({Msg(kSkillExp, int16_t{2}, int32_t{50})});
    EXPECT_EQ(OwnRecord().GetAppearanceElement(12), kLevelledNext);
    // A selection lent to the duel's stake is dropped; the skill in use becomes the sword's selection.
    Own().SetSelectSkillIndex(1, 100);
    Own().SetSelectSkillIndex(2, 200);
    Entity(2).m_nKind = 20;
    // Selection 2 pointed at index 200, now lent out, and is cleared to 0. The skill in use was
    // also 200 and goes to selection 1, index 100.
    book.RefreshSelectSkills();
    EXPECT_EQ(Own().GetSelectSkillIndex(1), 100);
    EXPECT_EQ(Own().GetSelectSkillIndex(2), 0);
    EXPECT_EQ(book.GetUseSkillIndex(), 100);
    EXPECT_EQ(OwnRecord().GetAppearanceElement(12), kSlash);
}

TEST_F(SkillBookTest, ASkillWithoutTemplateIsNamedByItsIdAndRemovingTheSkillInUseChoosesNone) {
    constexpr int32_t kUnknown = 1100009;
    Learn(1, kSlash, 101);
    Learn(2, kUnknown, 104);
    book.ResetItemList();
    EXPECT_EQ(book.GetSkillIDAt(104), kUnknown) << "its cell is taken without an icon";
    book.SetUseSkill(101);
    // Index 102 is not the one in use and must send nothing; only the call with 101 sends a
    // choice.
    book.CheckUseSkillRemoved(102);
    book.CheckUseSkillRemoved(101);
    ASSERT_TRUE(Received(kChooseSkill, 1));
    EXPECT_EQ(Count(kChooseSkill), 1u) << "only the skill in use";
}

}  // namespace
}  // namespace skillbooktest
