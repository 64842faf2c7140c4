#include "client/gui/gui_main_game.h"

#include "client/engine/draw_text.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"

namespace {

// The source box each window lends the hand; -1 for windows that hold no items.
int32_t SourceOfWindow(int32_t id) {
    // The results index GUIItem's return routines, so they must not exceed kMaxSource (22).
    // Sources 15 to 22 listed here are not among those GUIItem::RestoreItem gives back; an item
    // from them stays on the cursor.
    switch (id) {
        case WINDOW_INVENTORY:
            return GUIItem::kFromEquipment;
        case WINDOW_BARTER:
            return GUIItem::kFromBarter;
        case WINDOW_SKILLINVENTORY:
            return GUIItem::kFromSkillBook;
        case WINDOW_ITEMUPGRADE:
            return GUIItem::kFromRefine;
        case WINDOW_STORE:
            return GUIItem::kFromStore;
        case WINDOW_WAREHOUSE:
            return 15;
        case WINDOW_TREASURE:
            return 16;
        case WINDOW_PRIVATESTORE:
            return 18;
        case WINDOW_OTHERPRIVATESTORE:
            return 19;
        case WINDOW_PKINTERFACE:
            return 20;
        case WINDOW_GAMBLEGIFT:
            return 21;
        case WINDOW_SKILLUPGRADE:
            return 22;
        default:
            return -1;
    }
}

// The set-up order of the windows with an id at scene start; the members without one run between them.
constexpr int32_t kCreateOrder[] = {WINDOW_AVATARINFO,
                                    WINDOW_KISYSTEM,
                                    WINDOW_EXIT,
                                    WINDOW_MAPINFO,
                                    WINDOW_SKILLINVENTORY,
                                    WINDOW_OPTION,
                                    WINDOW_GUILD,
                                    WINDOW_GUILDCREATE,
                                    WINDOW_FRIENDLIST,
                                    WINDOW_AVATARRELATION,
                                    WINDOW_BARTER,
                                    WINDOW_QUESTDLGBOX,
                                    WINDOW_INVENTORY,
                                    0,  // the carry box
                                    WINDOW_SKILLPOPLIST,
                                    WINDOW_CHATBOX,
                                    WINDOW_WEAPONPOPLIST,
                                    WINDOW_ITEMUPGRADE,
                                    WINDOW_NPCINTERFACE,
                                    WINDOW_STORE,
                                    WINDOW_INFOBOX,
                                    WINDOW_HELPMSG,
                                    WINDOW_WAREHOUSE,
                                    WINDOW_TREASURE,
                                    WINDOW_PARTY,
                                    WINDOW_PRIVATESTORE,
                                    WINDOW_OTHERPRIVATESTORE,
                                    WINDOW_QUIZ,
                                    -1,  // the item and skill views filled from the client's lists
                                    WINDOW_PKINTERFACE,
                                    WINDOW_PKTIMER,
                                    WINDOW_GAMBLE,
                                    WINDOW_GAMBLEGIFT,
                                    WINDOW_SKILLUPGRADE,
                                    WINDOW_DPSMETER,
                                    WINDOW_QUEST,
                                    WINDOW_QUESTTRACKER,
                                    WINDOW_NAMECHANGE};

constexpr int32_t kVendingStates[] = {112001, 112002, 113001, 113002};

}  // namespace

/// The question box (id 7) seen through the window contract.
class GUI_MainGame::CQuestDlgWindow : public CGameWindow {
public:
    // Keeps the main object and asks it for the box on every call, so the adapter holds no pointer
    // to a particular box that could go stale.
    CQuestDlgWindow(GUI_MainGame& main) : m_Main(main) {}
    void Create() override { m_Main.QuestDlgBox().Create(); }
    void UpdateLayout(bool) override { m_Main.QuestDlgBox().LayoutText(); }
    bool IsShow() override { return m_Main.QuestDlgBox().IsShow(); }
    void Open() override {
        m_Main.QuestDlgBox().Show();
        // Showing the box and entering it in the menu order go together; Close undoes both.
        m_Main.MenuProc().PushMenu(WINDOW_QUESTDLGBOX);
    }
    bool Close(bool) override {
        m_Main.QuestDlgBox().Close();
        m_Main.MenuProc().RemoveMenu(WINDOW_QUESTDLGBOX);
        // Resetting the record to kNone keeps later readers from acting on the mouse message that
        // was there when the box closed. The record may be null.
        if (CMessage* record = GetMouseMessage()) record->SetMessage(CMessage::kNone, -1, -1, true, false);
        return true;
    }
    void OnDraw() override { m_Main.QuestDlgBox().OnDraw(); }
    // The shown test comes first, so a hidden box never catches the mouse.
    bool HitTest(int32_t x, int32_t y) override { return IsShow() && m_Main.QuestDlgBox().HitTest(x, y); }
    void OnLButtonUp(int32_t x, int32_t y) override { m_Main.QuestDlgBox().OnClick(x, y); }

private:
    GUI_MainGame& m_Main;
};

GUI_MainGame::GUI_MainGame() {
    for (int32_t id = 1; id <= kMaxWindowID; ++id) {
        if (!PassesOf(id).exists || id == WINDOW_WAREHOUSE2 || id == WINDOW_QUESTDLGBOX) continue;
        m_StandIns[static_cast<std::size_t>(id)] =
            std::make_unique<CStandInWindow>(id, m_MenuProc, m_Item, m_Log, SourceOfWindow(id));
        m_Windows[static_cast<std::size_t>(id)] = m_StandIns[static_cast<std::size_t>(id)].get();
    }
    m_pQuestWindow = std::make_unique<CQuestDlgWindow>(*this);
    m_Windows[WINDOW_QUESTDLGBOX] = m_pQuestWindow.get();
    // The carry box shares id 8 with the inventory window and lends items as source 1.
    m_pCarryBoxStandIn =
        std::make_unique<CStandInWindow>(WINDOW_INVENTORY, m_MenuProc, m_Item, m_Log, GUIItem::kFromCarryBox);
    m_pCarryBox = m_pCarryBoxStandIn.get();
    // Id 0 lies outside the window table, so the loops over ids never reach this one and
    // InitWindows creates it by hand.
    m_pUnstackStandIn = std::make_unique<CStandInWindow>(0, m_MenuProc, m_Item, m_Log);

    static const char* const kHookNames[] = {"chat fading list", "duel banner", "marquee notice", "recovery"};
    // The index is the FrameHook value that Hook and SetHook cast, so the names must stay in that
    // order.
    for (std::size_t i = 0; i < m_HookStandIns.size(); ++i) {
        m_HookStandIns[i] = std::make_unique<CStandInHook>(kHookNames[i], m_Log);
        m_Hooks[i] = m_HookStandIns[i].get();
    }

    // The positions are the HiddenItemBox values. SetHiddenItems repeats the same order to find
    // its defaults, so the two lists must change together.
    m_Hidden = {m_pCarryBoxStandIn.get(), StandIn(WINDOW_SKILLINVENTORY), StandIn(WINDOW_WAREHOUSE)};
    m_pRefineCheck = StandIn(WINDOW_ITEMUPGRADE);
    m_pTreasureCheck = StandIn(WINDOW_TREASURE);
    // This order does two jobs: RouteEnteredLine offers a line from first to last, and EnterStep
    // values index it. The list in SetEnterConsumer must match.
    m_Enter = {StandIn(WINDOW_GUILD),     StandIn(WINDOW_BARTER),  StandIn(WINDOW_AVATARINFO),
               m_pUnstackStandIn.get(),   StandIn(WINDOW_CHATBOX), StandIn(WINDOW_PRIVATESTORE),
               StandIn(WINDOW_NAMECHANGE)};
    // The chat line and the own stand's input take Enter and let the routing go on.
    StandIn(WINDOW_CHATBOX)->m_bLineEndsRouting = false;
    StandIn(WINDOW_PRIVATESTORE)->m_bLineEndsRouting = false;
    m_Pending = {StandIn(WINDOW_STORE), m_pCarryBoxStandIn.get(),     StandIn(WINDOW_WAREHOUSE),
                 &m_Services,           StandIn(WINDOW_PRIVATESTORE), StandIn(WINDOW_OTHERPRIVATESTORE),
                 &m_RepairStandIn};

    m_Item.SetReports(&m_ItemReportStandIn, &m_SkillReportStandIn);
    // Registered by hand because SourceOfWindow knows the inventory id only as the equipment
    // source.
    m_Item.SetReturnRoutine(GUIItem::kFromCarryBox, m_pCarryBoxStandIn.get());
    for (int32_t id = 1; id <= kMaxWindowID; ++id) {
        const int32_t source = SourceOfWindow(id);
        if (source >= 0 && StandIn(id)) m_Item.SetReturnRoutine(source, StandIn(id));
    }
    m_Keyboard.Reset();
}

// Defined here, where CQuestDlgWindow is a complete type, because destroying the owned adapter
// needs its definition.
GUI_MainGame::~GUI_MainGame() = default;

CGameWindow* GUI_MainGame::Window(int32_t id) {
    if (id < 1 || id > kMaxWindowID) return nullptr;
    return m_Windows[static_cast<std::size_t>(id)];
}

CStandInWindow* GUI_MainGame::StandIn(int32_t id) {
    if (id < 1 || id > kMaxWindowID) return nullptr;
    return m_StandIns[static_cast<std::size_t>(id)].get();
}

bool GUI_MainGame::IsShown(int32_t id) {
    CGameWindow* window = Window(id);
    return window && window->IsShow();
}

void GUI_MainGame::OpenWindow(int32_t id) {
    if (CGameWindow* window = Window(id)) window->Open();
}

void GUI_MainGame::InstallWindow(int32_t id, CGameWindow* window) {
    // Ids out of range and WINDOW_WAREHOUSE2 are ignored silently.
    if (id < 1 || id > kMaxWindowID || id == WINDOW_WAREHOUSE2) return;
    const auto i = static_cast<std::size_t>(id);
    if (!window)
        window =
            id == WINDOW_QUESTDLGBOX ? static_cast<CGameWindow*>(m_pQuestWindow.get()) : m_StandIns[i].get();
    m_Windows[i] = window;
}

void GUI_MainGame::InstallCarryBox(CGameWindow* window) {
    m_pCarryBox = window ? window : m_pCarryBoxStandIn.get();
}

IHiddenItems& GUI_MainGame::HiddenItems(HiddenItemBox box) {
    return *m_Hidden[static_cast<std::size_t>(box)];
}

void GUI_MainGame::SetHiddenItems(HiddenItemBox box, IHiddenItems* counter) {
    static_assert(static_cast<int32_t>(HiddenItemBox::Count) == 3);
    IHiddenItems* standIns[] = {m_pCarryBoxStandIn.get(), StandIn(WINDOW_SKILLINVENTORY),
                                StandIn(WINDOW_WAREHOUSE)};
    const auto i = static_cast<std::size_t>(box);
    m_Hidden[i] = counter ? counter : standIns[i];
}

IReturnCheck& GUI_MainGame::ReturnCheck(int32_t id) {
    // Every id other than WINDOW_TREASURE gets the refine check, while SetReturnCheck ignores ids
    // other than these two.
    return id == WINDOW_TREASURE ? *m_pTreasureCheck : *m_pRefineCheck;
}

void GUI_MainGame::SetReturnCheck(int32_t id, IReturnCheck* check) {
    if (id == WINDOW_TREASURE)
        m_pTreasureCheck = check ? check : StandIn(WINDOW_TREASURE);
    else if (id == WINDOW_ITEMUPGRADE)
        m_pRefineCheck = check ? check : StandIn(WINDOW_ITEMUPGRADE);
}

IEnterConsumer& GUI_MainGame::EnterConsumer(EnterStep step) {
    return *m_Enter[static_cast<std::size_t>(step)];
}

void GUI_MainGame::SetEnterConsumer(EnterStep step, IEnterConsumer* consumer) {
    IEnterConsumer* standIns[] = {StandIn(WINDOW_GUILD),      StandIn(WINDOW_BARTER),
                                  StandIn(WINDOW_AVATARINFO), m_pUnstackStandIn.get(),
                                  StandIn(WINDOW_CHATBOX),    StandIn(WINDOW_PRIVATESTORE),
                                  StandIn(WINDOW_NAMECHANGE)};
    const auto i = static_cast<std::size_t>(step);
    m_Enter[i] = consumer ? consumer : standIns[i];
}

IFrameHook& GUI_MainGame::Hook(FrameHook hook) {
    return *m_Hooks[static_cast<std::size_t>(hook)];
}

void GUI_MainGame::SetHook(FrameHook hook, IFrameHook* h) {
    const auto i = static_cast<std::size_t>(hook);
    m_Hooks[i] = h ? h : m_HookStandIns[i].get();
}

void GUI_MainGame::SetQuestDlgBox(CQuestDlgBox* box) {
    m_pQuestDlgBox = box ? box : &m_QuestDlgBox;
}

bool GUI_MainGame::RouteEnteredLine(const std::string& line) {
    for (IEnterConsumer* consumer : m_Enter) {
        if (!consumer->WaitsForLine()) continue;
        // A consumer that returns false may have used the line; the ones after it are still
        // offered the same text. True stops the routing, and the caller learns that the input was
        // finished.
        if (consumer->TakeLine(line)) return true;
    }
    return false;
}

bool GUI_MainGame::IsVendingState(int32_t state) {
    for (int32_t s : kVendingStates)
        if (s == state) return true;
    return false;
}

void GUI_MainGame::ClearPendingRequests() {
    for (IPendingRequests* p : m_Pending)
        if (p) p->ClearPendingRequests();
}

void GUI_MainGame::RefreshInventory() {
    m_Families.CarryBox().ReloadItemList(0);
}

void GUI_MainGame::InitWindows() {
    // The tool bar is not in kCreateOrder and is created before all the windows listed there.
    m_pToolBar->Create();
    for (int32_t id : kCreateOrder) {
        // 0 marks the carry box, whose real id would name the inventory window. The hand is
        // initialised right after it, which drops anything held or backed up.
        if (id == 0) {
            m_pCarryBox->Create();
            m_Item.Init();
            continue;
        }
        // -1 marks the point for filling the lists. The inventory, carry box, skill and weapon
        // list windows stand earlier in the order, so they have been created by now; moving the
        // entry up would fill them first.
        if (id < 0) {
            RefreshInventory();
            m_Families.Inventory().ReloadEquipList();
            m_Families.Trade().ReloadList();
            m_Families.SkillInventory().ResetItemList();
            m_Families.SkillPopList().SetViewList();
            m_Families.WeponPopList().SetViewList();
            continue;
        }
        // Key state is cleared just before the chat box is created.
        if (id == WINDOW_CHATBOX) m_Keyboard.Reset();
        if (CGameWindow* window = Window(id)) window->Create();
    }
    m_pUnstackStandIn->Create();

    // Opening starts only after the whole creation loop, so no window opened here runs ahead of
    // another one's Create.
    OpenWindow(WINDOW_MAPINFO);
    OpenWindow(WINDOW_CHATBOX);
    OpenWindow(WINDOW_KISYSTEM);
    // Follows the opening of the chat box, so the scene starts with the chat input off.
    m_pChat->SetChatInput(false);

    m_Families.WareHouse().ReloadList();
    m_Families.PrivateStore().ReloadList();
    ClearPendingRequests();

    OpenWindow(WINDOW_PLAYERKILL);
    OpenWindow(WINDOW_INFOBOX);

    IHotKeyActions& a = *m_pActions;
    // Newcomers only: level 1 or below gets a first hint. Template 3 has its own fixed text, the
    // others string 369.
    if (a.AvatarLevel() <= 1) {
        if (a.AvatarTemplate() == 3)
            m_pErrorBox->ShowText(
                "The elder of Dadavu [215.203] is waiting to aid those that will fight the forces of "
                "Darkness. "
                "Speak with her to see what she can do for you.",
                0);
        else
            m_pErrorBox->Show(369, 0);
    }
}

void GUI_MainGame::RebuildLayout() {
    // The windows measure their texts while they lay out, so the fonts must have the new scale first.
    const GUIState& screen = GetGUIHost().State();
    TextScale scale = GetDrawText().GetScale();
    // The same rule as ScaleX and ScaleY, so texts and lengths grow together. A screen of 1920 x
    // 768 gives about 1.41 across and 1 down, and one narrower than 1360 keeps 1 instead of
    // shrinking.
    scale.x = screen.width > 1360 ? screen.scaleX : 1.0f;
    scale.y = screen.height > 768 ? screen.scaleY : 1.0f;
    GetDrawText().ReInitFonts(scale);

    m_pToolBar->Create();
    for (int32_t id = 1; id <= kMaxWindowID; ++id)
        if (CGameWindow* window = Window(id)) window->UpdateLayout(true);
    // The carry box is not in the window table, so the loop above misses it.
    m_pCarryBox->UpdateLayout(true);
}

bool GUI_MainGame::CanClickWorld() {
    // While something is on the cursor a click belongs to the hand, whatever windows are open.
    if (m_Item.IsHolding()) return false;
    // A refine window that cannot return its items blocks the world without a message, unlike the
    // treasure window below.
    if (IsShown(WINDOW_ITEMUPGRADE) && !m_pRefineCheck->CanReturnItems()) return false;
    if (IsShown(WINDOW_TREASURE) && !m_pTreasureCheck->CanReturnItems()) {
        const CMessage* record = GetMouseMessage();
        // The message needs a click in the record, so merely asking during a frame without one
        // does not bring up the box.
        if (record && (record->IsLClick() || record->IsRClick())) m_pErrorBox->Show(365, 0);
        return false;
    }
    return !m_Mouse.IsModal();
}

bool GUI_MainGame::CanRClickWorld() {
    // This check also acts: with no barter active it tries to close the barter window, and a
    // refused close blocks the click. An active barter skips the attempt and lets the click go on.
    if (IsShown(WINDOW_BARTER) && !m_pActions->IsBarterActive() && !Window(WINDOW_BARTER)->Close(false))
        return false;
    // The result is ignored here, so a skill list that stays open does not block the click.
    if (IsShown(WINDOW_SKILLPOPLIST)) Window(WINDOW_SKILLPOPLIST)->Close(false);
    // A right click on the world also ends repair mode.
    if (m_pRepairTool->IsRepairing()) m_pRepairTool->SetRepairMode(false);
    return true;
}
