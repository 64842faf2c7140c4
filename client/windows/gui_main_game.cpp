#include "client/windows/gui_main_game.h"

#include <cstdio>
#include <cstdlib>

#include "client/engine/draw_text.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_message.h"
#include "client/windows/window_list.h"
#include "client/world/state_machine.h"

namespace {

// The step of the set-up order that fills the item and skill views from the client's lists.
constexpr int32_t kFillViews = -1;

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
                                    WINDOW_PART_CARRYBOX,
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
                                    kFillViews,
                                    WINDOW_PKINTERFACE,
                                    WINDOW_PKTIMER,
                                    WINDOW_GAMBLE,
                                    WINDOW_GAMBLEGIFT,
                                    WINDOW_SKILLUPGRADE,
                                    WINDOW_DPSMETER,
                                    WINDOW_QUEST,
                                    WINDOW_QUESTTRACKER,
                                    WINDOW_NAMECHANGE};

// The id a stand-in writes in its log lines: a part answers for the window it belongs to.
int32_t LoggedID(int32_t id) {
    if (id == WINDOW_PART_CARRYBOX) return WINDOW_INVENTORY;
    if (id > kMaxWindowID) return 0;
    return id;
}

WindowRegistration StandInRegistration(const WindowRecord& record, CStandInWindow& standIn) {
    WindowRegistration reg;
    reg.record = &record;
    reg.window = &standIn;
    if (record.enter) reg.enter = &standIn;
    if (record.pending) reg.pending = &standIn;
    if (record.hiddenItems) reg.hiddenItems = &standIn;
    if (record.heldItemSource >= 0) reg.heldItemReturn = &standIn;
    if (record.worldClick.holdsItems) reg.returnCheck = &standIn;
    return reg;
}

}  // namespace

/// The question box (id 7) seen through the window contract.
class GUI_MainGame::CQuestDlgWindow : public CGameWindow {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_QUESTDLGBOX, .passes = gui_passes::All};

    CQuestDlgWindow(GUI_MainGame& main) : m_Main(main) {}
    void Create() override { m_Main.QuestDlgBox().Create(); }
    void UpdateLayout(bool) override { m_Main.QuestDlgBox().LayoutText(); }
    bool IsShow() override { return m_Main.QuestDlgBox().IsShow(); }
    void Open() override {
        m_Main.QuestDlgBox().Show();
        m_Main.MenuProc().PushMenu(WINDOW_QUESTDLGBOX);
    }
    bool Close(bool) override {
        m_Main.QuestDlgBox().Close();
        m_Main.MenuProc().RemoveMenu(WINDOW_QUESTDLGBOX);
        if (CMessage* record = GetMouseMessage()) record->SetMessage(CMessage::kNone, -1, -1, true, false);
        return true;
    }
    void OnDraw() override { m_Main.QuestDlgBox().OnDraw(); }
    bool HitTest(int32_t x, int32_t y) override { return IsShow() && m_Main.QuestDlgBox().HitTest(x, y); }
    void OnLButtonUp(int32_t x, int32_t y) override { m_Main.QuestDlgBox().OnClick(x, y); }

private:
    GUI_MainGame& m_Main;
};

GUI_MainGame::GUI_MainGame() : GUI_MainGame(BuiltWindowList()) {}

GUI_MainGame::GUI_MainGame(std::span<const BuiltWindow> built) {
    const auto makeStandIn = [this](const WindowRecord& record, bool lineEndsRouting) {
        const auto i = static_cast<std::size_t>(record.id);
        m_StandIns[i] = std::make_unique<CStandInWindow>(LoggedID(record.id), m_MenuProc, m_Item, m_Log,
                                                         record.heldItemSource);
        m_StandIns[i]->m_bLineEndsRouting = lineEndsRouting;
        m_StandInSlots[i] = StandInRegistration(record, *m_StandIns[i]);
    };
    for (const StandInEntry& entry : StandInList()) makeStandIn(entry.record, entry.lineEndsRouting);
    for (const BuiltWindow& window : built)
        if (!window.make) makeStandIn(*window.record, window.lineEndsRouting);
    m_pQuestWindow = std::make_unique<CQuestDlgWindow>(*this);
    m_StandInSlots[WINDOW_QUESTDLGBOX] = MakeRegistration(*m_pQuestWindow);
    for (const WindowRecord& row : RowsWithoutWindow())
        m_StandInSlots[static_cast<std::size_t>(row.id)].record = &row;

    static const char* const kHookNames[] = {"chat fading list", "duel banner", "marquee notice", "recovery"};
    for (std::size_t i = 0; i < m_HookStandIns.size(); ++i) {
        m_HookStandIns[i] = std::make_unique<CStandInHook>(kHookNames[i], m_Log);
        m_Hooks[i] = m_HookStandIns[i].get();
    }

    m_Item.SetReports(&m_ItemReport, &m_SkillReportStandIn);
    m_Slots = m_StandInSlots;
    for (const BuiltWindow& window : built) {
        if (!window.make) continue;
        m_Owned.push_back(window.make(*this));
        const WindowRegistration reg = window.bind(*m_Owned.back());
        m_Slots[static_cast<std::size_t>(reg.record->id)] = reg;
    }
    BuildRoles();
    m_Keyboard.Reset();
}

GUI_MainGame::~GUI_MainGame() = default;

void GUI_MainGame::MissingWindow(int32_t id) {
    std::fprintf(stderr, "window %d (%s) was reached but is not registered\n", id, WindowIdName(id));
    std::abort();
}

void GUI_MainGame::Bind(const WindowRegistration& reg) {
    const int32_t id = reg.record->id;
    if (id < 1 || id > kMaxWindowSlot) return;
    // An id whose row has no window takes none.
    if (const WindowRecord* row = m_StandInSlots[static_cast<std::size_t>(id)].record;
        row && row->passes.withoutWindow)
        return;
    m_Slots[static_cast<std::size_t>(id)] = reg;
    BuildRoles();
}

void GUI_MainGame::Unregister(int32_t id) {
    if (id < 1 || id > kMaxWindowSlot) return;
    m_Slots[static_cast<std::size_t>(id)] = m_StandInSlots[static_cast<std::size_t>(id)];
    BuildRoles();
}

void GUI_MainGame::BuildRoles() {
    m_Enter.fill(nullptr);
    m_Pending.fill(nullptr);
    m_Hidden.fill(nullptr);
    // The repair tool keeps a flag but is no window of the manager; a manager without the quick slots has
    // the services answer for their flag.
    m_Pending[static_cast<std::size_t>(PendingStep::QuickSlots)] = &m_Services;
    m_Pending[static_cast<std::size_t>(PendingStep::RepairTool)] = &m_Repair;
    for (int32_t source = 0; source <= GUIItem::kMaxSource; ++source)
        m_Item.SetReturnRoutine(source, nullptr);
    for (int32_t f = 0; f < static_cast<int32_t>(WindowFamily::None); ++f)
        m_Families.Restore(static_cast<WindowFamily>(f));

    m_PartSlot.fill(0);
    for (std::size_t slot = 0; slot < m_Slots.size(); ++slot) {
        const WindowRecord* r = m_Slots[slot].record;
        if (r && r->partOf >= 1 && r->partOf <= kMaxWindowID)
            m_PartSlot[static_cast<std::size_t>(r->partOf)] = static_cast<int32_t>(slot);
    }
    // The stand-ins first, so a registered window takes over a role the stand-in of another id played.
    for (const bool registered : {false, true}) {
        for (std::size_t id = 0; id < m_Slots.size(); ++id) {
            const WindowRegistration& reg = m_Slots[id];
            if (!reg.record) continue;
            const bool standIn = m_StandIns[id] && reg.window == m_StandIns[id].get();
            if (standIn == registered) continue;
            const WindowRecord& r = *reg.record;
            if (r.enter) m_Enter[static_cast<std::size_t>(*r.enter)] = reg.enter;
            if (r.pending) m_Pending[static_cast<std::size_t>(*r.pending)] = reg.pending;
            if (r.hiddenItems) m_Hidden[static_cast<std::size_t>(*r.hiddenItems)] = reg.hiddenItems;
            if (r.heldItemSource >= 0) m_Item.SetReturnRoutine(r.heldItemSource, reg.heldItemReturn);
            if (reg.installFamily) reg.installFamily(m_Families, reg.window);
        }
    }
}

CGameWindow* GUI_MainGame::Window(int32_t id) {
    if (id < 1 || id > kMaxWindowID) return nullptr;
    return m_Slots[static_cast<std::size_t>(id)].window;
}

std::array<GUI_MainGame::WindowPart, 2> GUI_MainGame::Parts(int32_t id) {
    std::array<WindowPart, 2> parts{};
    if (id < 1 || id > kMaxWindowID) return parts;
    parts[0] = {m_Slots[static_cast<std::size_t>(id)].window, &Passes(id)};
    if (const int32_t slot = m_PartSlot[static_cast<std::size_t>(id)]; slot > 0) {
        const WindowRegistration& part = m_Slots[static_cast<std::size_t>(slot)];
        parts[1] = {part.window, &part.record->passes};
    }
    return parts;
}

const WindowPasses& GUI_MainGame::Passes(int32_t id) const {
    static constexpr WindowPasses none{};
    if (id < 1 || id > kMaxWindowID) return none;
    const WindowRecord* record = m_Slots[static_cast<std::size_t>(id)].record;
    return record ? record->passes : none;
}

CStandInWindow* GUI_MainGame::StandIn(int32_t id) {
    if (id < 1 || id > kMaxWindowSlot) return nullptr;
    return m_StandIns[static_cast<std::size_t>(id)].get();
}

bool GUI_MainGame::IsShown(int32_t id) {
    CGameWindow* window = Window(id);
    return window && window->IsShow();
}

void GUI_MainGame::OpenWindow(int32_t id) {
    if (CGameWindow* window = Window(id)) window->Open();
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
        if (!consumer || !consumer->WaitsForLine()) continue;
        if (consumer->TakeLine(line)) return true;
    }
    return false;
}

bool GUI_MainGame::IsVendingState(int32_t state) {
    return avatar_state::IsVending(state);
}

void GUI_MainGame::ClearPendingRequests() {
    for (IPendingRequests* p : m_Pending)
        if (p) p->ClearPendingRequests();
}

void GUI_MainGame::RefreshInventory() {
    m_Families.CarryBox().ReloadItemList(0);
}

void GUI_MainGame::InitWindows() {
    m_pToolBar->Create();
    m_Repair.Create();
    for (int32_t id : kCreateOrder) {
        if (id == WINDOW_PART_CARRYBOX) {
            if (CGameWindow* carry = CarryBox()) carry->Create();
            m_Item.Init();
            continue;
        }
        if (id == kFillViews) {
            RefreshInventory();
            m_Families.Inventory().ReloadEquipList();
            m_Families.Trade().ReloadList();
            m_Families.SkillInventory().ResetItemList();
            m_Families.SkillPopList().SetViewList();
            m_Families.WeponPopList().SetViewList();
            continue;
        }
        if (id == WINDOW_CHATBOX) m_Keyboard.Reset();
        if (CGameWindow* window = Window(id)) window->Create();
    }
    if (CGameWindow* unstack = m_Slots[WINDOW_PART_UNSTACKBOX].window) unstack->Create();

    OpenWindow(WINDOW_MAPINFO);
    OpenWindow(WINDOW_CHATBOX);
    OpenWindow(WINDOW_KISYSTEM);
    m_pChat->SetChatInput(false);

    m_Families.WareHouse().ReloadList();
    m_Families.PrivateStore().ReloadList();
    ClearPendingRequests();

    OpenWindow(WINDOW_PLAYERKILL);
    OpenWindow(WINDOW_INFOBOX);

    IHotKeyActions& a = *m_pActions;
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
    scale.x = screen.width > 1360 ? screen.scaleX : 1.0f;
    scale.y = screen.height > 768 ? screen.scaleY : 1.0f;
    GetDrawText().ReInitFonts(scale);

    m_pToolBar->Create();
    m_Repair.Create();
    for (int32_t id = 1; id <= kMaxWindowID; ++id)
        if (CGameWindow* window = Window(id)) window->UpdateLayout(true);
    if (CGameWindow* carry = CarryBox()) carry->UpdateLayout(true);
    m_ItemReport.Create();
}

bool GUI_MainGame::CanClickWorld() {
    if (m_Item.IsHolding()) return false;
    // The windows holding placed items, in id order: an open one whose items would not fit back keeps
    // the click from the world.
    for (int32_t id = 1; id <= kMaxWindowID; ++id) {
        const WindowRegistration& slot = m_Slots[static_cast<std::size_t>(id)];
        if (!slot.returnCheck || !IsShown(id) || slot.returnCheck->CanReturnItems()) continue;
        const CMessage* record = GetMouseMessage();
        if (const int32_t text = slot.record->worldClick.refusedText;
            text && record && (record->IsLClick() || record->IsRClick()))
            m_pErrorBox->Show(text, 0);
        return false;
    }
    return !m_Mouse.IsModal();
}

bool GUI_MainGame::CanRClickWorld() {
    for (int32_t id = 1; id <= kMaxWindowID; ++id) {
        const WindowRegistration& slot = m_Slots[static_cast<std::size_t>(id)];
        if (!slot.record || !slot.window || !IsShown(id)) continue;
        switch (slot.record->worldClick.rightClick) {
            case WorldRightClick::Keep:
                break;
            case WorldRightClick::Close:
                slot.window->Close(false);
                break;
            case WorldRightClick::CloseBeforeBarter:
                if (!m_pActions->IsBarterActive() && !slot.window->Close(false)) return false;
                break;
        }
    }
    if (m_Repair.IsRepairing()) m_Repair.SetRepairMode(false);
    return true;
}
