#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "client/windows/community/chat_box.h"
#include "client/windows/items/carry_box.h"
#include "client/windows/option/gui_option.h"
#include "client/windows/window_list.h"
#include "client/windows/window_roles.h"
#include "tests/client/windows/window_manager_fixture.h"
#include "tests/support/checked_access.h"

namespace guitest {
namespace {

using Lines = std::vector<std::string>;

/// A window with every role a record can name, writing what it is asked into the manager's log.
class RecordingWindow : public CGameWindow,
                        public IWareHouse,
                        public IPendingRequests,
                        public IHiddenItems,
                        public IHeldItemReturn {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_WAREHOUSE,
                                                .passes = gui_passes::All.NoRightClick(),
                                                .family = WindowFamily::WareHouse,
                                                .pending = PendingStep::WareHouse,
                                                .hiddenItems = HiddenItemBox::WareHouse,
                                                .heldItemSource = GUIItem::kFromStore};

    explicit RecordingWindow(StandInLog& log) : m_Log(log) {}
    bool IsShow() override { return m_bShow; }
    void Open() override { m_bShow = true; }
    bool Close(bool) override {
        m_bShow = false;
        return true;
    }
    void OnDraw() override {}
    bool HitTest(int32_t, int32_t) override { return false; }
    void OnDepositItem(struct_SC_DepositItemParam&) override { m_Log.push_back("own deposit"); }
    void OnDepositGold(struct_SC_DepositBankParam&) override {}
    void OnDrawBankGold(struct_SC_BankParam&) override {}
    void ReloadList() override {}
    int32_t GetNpcID() override { return 0; }
    bool IsDrawPending() override { return false; }
    void SetDrawPending(bool) override {}
    void PutBackHeldItem() override {}
    void OnItemWithdrawn(int16_t) override {}
    void Show() override { m_bShow = true; }
    void SetNpcID(int16_t) override {}
    void SetPassword(const std::string&) override {}
    void SetHiddenItemCount(int32_t) override {}
    void ClearPendingRequests() override { m_Log.push_back("own clear requests"); }
    int32_t HiddenItemCount() override { return m_nHidden; }
    void ResetHiddenItemCount() override { m_nHidden = 0; }
    void ReturnHeldItem(int32_t id, TItem*, TSkill*) override {
        m_Log.push_back("own take back " + std::to_string(id));
    }

    bool m_bShow = false;
    int32_t m_nHidden = 0;

private:
    StandInLog& m_Log;
};

/// A window that waits for Enter and holds placed items the world click has to wait for.
class HoldingWindow : public CGameWindow, public IEnterConsumer, public IReturnCheck {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_TREASURE,
                                                .passes = gui_passes::All.HitTestBeforeClick(),
                                                .enter = EnterStep::NameChange,
                                                .worldClick = {.holdsItems = true, .refusedText = 365}};

    explicit HoldingWindow(StandInLog& log) : m_Log(log) {}
    bool IsShow() override { return m_bShow; }
    void Open() override { m_bShow = true; }
    bool Close(bool) override { return true; }
    void OnDraw() override {}
    bool HitTest(int32_t, int32_t) override { return false; }
    bool WaitsForLine() override { return true; }
    bool TakeLine(const std::string& line) override {
        m_Log.push_back("own line " + line);
        return true;
    }
    bool CanReturnItems() override {
        m_Log.push_back("own can return");
        return m_bCanReturn;
    }

    bool m_bShow = false;
    bool m_bCanReturn = false;

private:
    StandInLog& m_Log;
};

class WindowRegistrationTest : public ManagerTest {
protected:
    static constexpr int32_t kSkill = 1000001;

    /// What each role of the two ids answers with, as lines of the log.
    Lines AskEveryRole() {
        ClearLog();
        main.ClearPendingRequests();
        W(19).m_nHidden = 2;
        own.m_nHidden = 2;
        main.Drawer().PostHiddenItemErrors();
        main.Item().HoldItem(GUIItem::kFromStore, 0, kSkill, nullptr, nullptr);
        main.Item().RestoreItem();
        struct_SC_DepositItemParam deposit{};
        main.Families().WareHouse().OnDepositItem(deposit);
        W(41).m_bWaitsForLine = false;
        W(22).m_bWaitsForLine = true;
        holding.m_bShow = true;
        main.RouteEnteredLine("hi");
        W(22).m_bShow = true;
        W(22).m_bCanReturn = false;
        main.CanClickWorld();
        Lines roles;
        for (const std::string& line : main.Log())
            if (line.find("clear requests") != std::string::npos ||
                line.find("take back") != std::string::npos || line.find("deposit") != std::string::npos ||
                line.find("OnDepositItem") != std::string::npos || line.find(" line ") != std::string::npos ||
                line.find("can return") != std::string::npos)
                roles.push_back(line);
        return roles;
    }

    RecordingWindow own{main.Log()};
    HoldingWindow holding{main.Log()};
};

TEST_F(WindowRegistrationTest, ARegisteredWindowTakesEveryRoleOfItsRecordAndUnregisteringGivesThemBack) {
    const Lines standIns = {"18 clear requests",
                            "8 clear requests",
                            "19 clear requests",
                            "0 clear requests",
                            "25 clear requests",
                            "26 clear requests",
                            "18 take back 1000001 holding 1",
                            "CWareHouse::OnDepositItem item:0/0 0 0 0",
                            "22 can return"};
    const Lines registered = {"18 clear requests",     "8 clear requests",  "own clear requests",
                              "0 clear requests",      "25 clear requests", "26 clear requests",
                              "own take back 1000001", "own deposit",       "own line hi",
                              "own can return"};
    EXPECT_EQ(AskEveryRole(), standIns);

    main.Register(own);
    main.Register(holding);
    EXPECT_EQ(&main.Window(WINDOW_WAREHOUSE), &own);
    EXPECT_EQ(&main.Window(WINDOW_TREASURE), &holding);
    EXPECT_FALSE(main.Passes(WINDOW_WAREHOUSE).rightClick) << "the row is the record's";
    EXPECT_EQ(AskEveryRole(), registered);
    auto& box = static_cast<CStandInErrorBox&>(main.ErrorBox());
    EXPECT_EQ(box.m_Texts, (Lines{"2 items hidden", "2 items hidden"}))
        << "the stand-in's count, then its own";
    EXPECT_EQ(own.m_nHidden, 0);

    main.Unregister(WINDOW_WAREHOUSE);
    main.Unregister(WINDOW_TREASURE);
    EXPECT_EQ(&main.Window(WINDOW_WAREHOUSE), main.StandIn(WINDOW_WAREHOUSE));
    EXPECT_TRUE(main.Passes(WINDOW_WAREHOUSE).rightClick);
    EXPECT_EQ(AskEveryRole(), standIns);
    EXPECT_EQ(main.EnterConsumer(EnterStep::NameChange), main.StandIn(WINDOW_NAMECHANGE));
}

TEST_F(WindowRegistrationTest, ARoleTheNewWindowDoesNotPlayIsLeftToNobodyNotToTheOldStandIn) {
    // The treasure stand-in lends and takes back items as source 16; the registered window names none.
    main.Register(holding);
    ClearLog();
    main.Item().HoldItem(16, 0, 10001, nullptr, nullptr);
    main.Item().RestoreItem();
    EXPECT_TRUE(Calls("22 take back").empty());
    // The name-change stand-in gave up Enter to it.
    EXPECT_EQ(main.EnterConsumer(EnterStep::NameChange), &holding);
}

/// A window the manager makes itself, reaching the manager it was made by.
class OwnedProbe : public CGameWindow, public IEnterConsumer {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_QUIZ, .passes = gui_passes::All.HitTestBeforeClick(), .enter = EnterStep::GuildInfo};

    explicit OwnedProbe(GUI_MainGame& main) : m_Main(main) {}
    void Create() override { Log().push_back("probe create"); }
    bool IsShow() override { return false; }
    void Open() override {}
    bool Close(bool) override { return true; }
    void OnDraw() override {}
    bool HitTest(int32_t, int32_t) override { return false; }
    bool WaitsForLine() override { return true; }
    bool TakeLine(const std::string& line) override {
        Log().push_back("probe line " + line + " " + std::to_string(m_Main.IsShown(WINDOW_CHATBOX)));
        return true;
    }

private:
    // Made by a test's manager, which keeps the log.
    StandInLog& Log() { return static_cast<StandInMainGame&>(m_Main).Log(); }

    GUI_MainGame& m_Main;
};

TEST_F(WindowRegistrationTest, AWindowOnTheBuiltListIsMadeAndRegisteredByTheManagerItself) {
    // The chat box as a stand-in, so opening it shows in the line the probe takes.
    const BuiltWindow built[] = {OwnedWindow<OwnedProbe>(), {.record = &CChatBox::kWindowRecord}};
    StandInMainGame owner(built);
    OwnedProbe* probe = owner.WindowOf<OwnedProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(&owner.Window(WINDOW_QUIZ), probe);
    EXPECT_EQ(owner.EnterConsumer(EnterStep::GuildInfo), probe);
    owner.OpenWindow(WINDOW_CHATBOX);
    EXPECT_TRUE(owner.RouteEnteredLine("hi"));
    EXPECT_EQ(testsupport::Last(owner.Log()), "probe line hi 1");
    // A list without the application's windows leaves their ids to nobody, not to a stand-in.
    EXPECT_FALSE(owner.HoldsWindow(WINDOW_OPTION));
    EXPECT_FALSE(owner.IsShown(WINDOW_OPTION));

    // The manager sets up what it made with the rest of the game's windows (here the stand-ins).
    std::vector<BuiltWindow> whole = StandInsOnly();
    for (BuiltWindow& w : whole)
        if (w.record->id == WINDOW_QUIZ) w = OwnedWindow<OwnedProbe>();
    StandInMainGame game(whole);
    game.InitWindows();
    EXPECT_EQ(std::count(game.Log().begin(), game.Log().end(), "probe create"), 1);
}

/// A window part whose text field a test gives the keyboard.
class FieldPart : public CGameWindow, public ITextFieldOwner {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_PART_CASHPORTAL};
    bool IsShow() override { return true; }
    void Open() override {}
    bool Close(bool) override { return true; }
    void OnDraw() override {}
    bool HitTest(int32_t, int32_t) override { return false; }
    bool HasKeyboard() override { return m_bTyping; }
    GUIEditBox* KeyboardBox() override { return nullptr; }

    bool m_bTyping = false;
};

TEST_F(WindowRegistrationTest, AWindowIsReachedByItsRoleUnderAnIdOrAsAWindowPart) {
    FieldPart part;
    main.Register(part);
    EXPECT_EQ(&main.RoleOf<ITextFieldOwner>(WINDOW_PART_CASHPORTAL), &part)
        << "a part without an id of its own";
    EXPECT_EQ(&main.RoleOf<IEnterConsumer>(WINDOW_CHATBOX), main.StandIn(WINDOW_CHATBOX))
        << "a window under its id";
    // A role the window does not play ends the program naming the window and the role.
    EXPECT_DEATH(
        main.RoleOf<IQuestTracker>(WINDOW_PART_CASHPORTAL),
        "window 46 \\(WINDOW_PART_CASHPORTAL\\) was reached for a role it does not play: .*IQuestTracker");
    for (int32_t outside : {-1, 0, kMaxWindowSlot + 1}) {
        SCOPED_TRACE(outside);
        EXPECT_DEATH(main.RoleOf<CGameWindow>(outside),
                     "window -?[0-9]+ \\(\\) was reached but is not registered");
    }
    main.Unregister(WINDOW_PART_CASHPORTAL);
    EXPECT_EQ(&main.RoleOf<CGameWindow>(WINDOW_PART_CASHPORTAL), main.StandIn(WINDOW_PART_CASHPORTAL))
        << "gone with its registration";
}

// The bag is window 8's second part because its record says so: the same bag without the record's part-of
// is reached by no pass under 8, and its own passes decide how it takes the hover.
TEST_F(WindowRegistrationTest, AWindowPartIsRoutedUnderTheIdItsRecordNames) {
    constexpr WindowRecord kLooseBag = [] {
        WindowRecord r = CCarryBox::kWindowRecord;
        r.partOf = 0;
        return r;
    }();
    constexpr WindowRecord kLoudBag = [] {
        WindowRecord r = CCarryBox::kWindowRecord;
        r.passes.hoverQuietOutside = false;
        return r;
    }();
    struct Row {
        const char* what;
        const WindowRecord* bag;
        bool onBag, offBag;
        int32_t hoveredOff;
    };
    const Row rows[] = {
        {"the bag's record", &CCarryBox::kWindowRecord, true, true, -1},
        {"without its part-of", &kLooseBag, false, false, -1},
        {"without its quiet hover outside", &kLoudBag, true, true, WINDOW_INVENTORY},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<BuiltWindow> list = StandInsOnly();
        for (BuiltWindow& w : list)
            if (w.record->id == WINDOW_PART_CARRYBOX) w.record = row.bag;
        StandInMainGame manager(list);
        manager.StandIn(WINDOW_INVENTORY)->SetRect(0, 0, 10, 10);
        manager.OpenWindow(WINDOW_INVENTORY);
        CStandInWindow& bag = *manager.StandIn(WINDOW_PART_CARRYBOX);
        bag.SetRect(600, 600, 10, 10);
        bag.m_bShow = true;
        bag.m_bHoverOutside = true;
        record.m_nHoverWindow = -1;
        EXPECT_EQ(manager.Mouse().OnHover(605, 605), row.onBag);
        record.m_nHoverWindow = -1;
        EXPECT_EQ(manager.Mouse().OnHover(800, 800), row.offBag) << "the bag's own hover routine";
        EXPECT_EQ(record.m_nHoverWindow, row.hoveredOff);
    }
}

TEST(WindowListTest, EveryRoutedIdHasOneWindowAndEveryRoleOneHolder) {
    std::set<int32_t> ids;
    std::vector<const WindowRecord*> records;
    for (const BuiltWindow& b : BuiltWindowList()) records.push_back(b.record);
    for (const WindowRecord& r : RowsWithoutWindow()) records.push_back(&r);
    std::set<int32_t> enter, pending, hidden, sources;
    for (const WindowRecord* r : records) {
        EXPECT_TRUE(ids.insert(r->id).second) << "id " << r->id << " listed twice";
        if (r->enter) {
            EXPECT_TRUE(enter.insert(static_cast<int32_t>(*r->enter)).second) << r->id;
        }
        if (r->pending) {
            EXPECT_TRUE(pending.insert(static_cast<int32_t>(*r->pending)).second) << r->id;
        }
        if (r->hiddenItems) {
            EXPECT_TRUE(hidden.insert(static_cast<int32_t>(*r->hiddenItems)).second) << r->id;
        }
        // Box 21 is shared by the lottery and the gift gamble: the shown one takes its items back.
        if (r->heldItemSource >= 0 && r->heldItemSource != 21) {
            EXPECT_TRUE(sources.insert(r->heldItemSource).second) << r->id;
        }
    }
    EXPECT_EQ(enter.size(), static_cast<std::size_t>(EnterStep::Count));
    EXPECT_EQ(hidden.size(), static_cast<std::size_t>(HiddenItemBox::Count));
    // The repair tool is no window; the manager holds its flag.
    EXPECT_EQ(pending.size() + 1, static_cast<std::size_t>(PendingStep::Count));

    // Every id but the three that name nothing, the manager's own question box and the warehouse's second
    // half has a window, so a bare manager routes every id a hot key or the close-all order names.
    StandInMainGame main;
    for (int32_t id = 1; id <= kMaxWindowID; ++id) {
        const bool routed = id != 21 && id != 31 && id != 33;
        EXPECT_EQ(main.Passes(id).exists, routed) << id;
        EXPECT_EQ(main.HoldsWindow(id), routed && id != WINDOW_WAREHOUSE2) << id;
        if (routed && id != WINDOW_QUESTDLGBOX) {
            EXPECT_TRUE(ids.count(id)) << id;
        }
    }
    for (const DigitHotKey& d : kDigitHotKeys) EXPECT_TRUE(main.HoldsWindow(d.windowID)) << d.key;
    for (int32_t id : kCloseAllOrder)
        if (id != kCloseRepairMode) {
            EXPECT_TRUE(main.HoldsWindow(id)) << id;
        }
}

// The program's manager alone, as the application finds it before it composes: it names what is still to be
// registered or installed, and a part reached anyway ends the program with its name, not with a silent
// answer.
TEST(WindowManagerCompositionTest, ABareManagerNamesWhatTheApplicationAddsAndEndsWhenOneIsReached) {
    GUI_MainGame bare;
    EXPECT_EQ(bare.Missing(), (Lines{"window 1 (WINDOW_OPTION)", "window 17 (WINDOW_EXIT)",
                                     "window 37 (WINDOW_INFOBOX)", "the error box", "the tool bar",
                                     "the hot-key actions", "the question box", "the marquee notice"}));
    EXPECT_TRUE(bare.HoldsWindow(WINDOW_OPTION));
    EXPECT_TRUE(bare.Passes(WINDOW_OPTION).exists) << "the row waits for its window";
    EXPECT_DEATH(bare.ToolBar(), "the tool bar of the window manager was reached");
    EXPECT_DEATH(bare.Built<CGUI_Option>(), "window 1 \\(WINDOW_OPTION\\) was reached");
    EXPECT_DEATH(bare.Window(WINDOW_OPTION),
                 "window 1 \\(WINDOW_OPTION\\) was reached but is not registered");
    // A window's role is reached the same way: a chat box left out ends the program at the first whisper
    // target asked of it.
    bare.Unregister(WINDOW_CHATBOX);
    EXPECT_DEATH(bare.RoleOf<IWhisperTarget>(WINDOW_CHATBOX),
                 "window 23 \\(WINDOW_CHATBOX\\) was reached but is not registered");
    // So is the count of unplaced items a window of the list keeps: the warehouse left out ends the
    // program at the frame's look at its count.
    bare.Unregister(WINDOW_WAREHOUSE);
    EXPECT_DEATH(bare.HiddenItems(HiddenItemBox::WareHouse), "the warehouse's hidden items .*was reached");
    bare.Unregister(WINDOW_BARTER);
    EXPECT_DEATH(bare.Families().Barter(), "the Barter family was reached");
}

}  // namespace
}  // namespace guitest
