/*
 * Keeps a table of the game scene's windows by id and answers everything else from it: which are
 * shown, which take a typed line, which hold requests in flight and which block a click on the
 * world. The constructor writes a fallback row for each listed id, then makes and binds the
 * windows it owns; later registrations replace slots, and every change rebuilds the role tables
 * from the bound records. InitWindows expects the application's windows and parts to be installed
 * by then, because reaching an absent one aborts the program. RebuildLayout, StartFromAvatar and
 * the two world-click checks then walk the same slots.
 */
#include "client/windows/gui_main_game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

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

// Indexed by the FrameHook value, for Missing and Hook. The assertion below compares only the
// counts, so the texts must be kept in the order of the enum by hand.
constexpr const char* kHookNames[] = {"the chat's fading list", "the duel banner", "the marquee notice",
                                      "the recovery"};
static_assert(std::size(kHookNames) == static_cast<std::size_t>(FrameHook::Count));
// Indexed by the HiddenItemBox value; HiddenItems passes the text on as the name to print when no
// bound window plays that box.
constexpr const char* kHiddenItemNames[] = {"the carry box's hidden items", "the skill book's hidden items",
                                            "the warehouse's hidden items"};
static_assert(std::size(kHiddenItemNames) == static_cast<std::size_t>(HiddenItemBox::Count));

}  // namespace

/// The question box (id 7) seen through the window contract.
class GUI_MainGame::CQuestDlgWindow : public CGameWindow {
public:
    static constexpr WindowRecord kWindowRecord{.id = WINDOW_QUESTDLGBOX, .passes = gui_passes::All};

    // Stores only the manager, since the box itself is installed later. Each call fetches it
    // through QuestDlgBox(), which ends the program when none is installed.
    CQuestDlgWindow(GUI_MainGame& main) : m_Main(main) {}
    void Create() override { m_Main.QuestDlgBox().Create(); }
    void UpdateLayout(bool) override { m_Main.QuestDlgBox().LayoutText(); }
    bool IsShow() override { return m_Main.QuestDlgBox().IsShow(); }
    void Open() override {
        m_Main.QuestDlgBox().Show();
        m_Main.MenuProc().PushMenu(WINDOW_QUESTDLGBOX);
    }
    // Never refuses: the argument is ignored and the result is true. It undoes the PushMenu of
    // Open and replaces the current mouse message with kNone.
    bool Close(bool) override {
        m_Main.QuestDlgBox().Close();
        m_Main.MenuProc().RemoveMenu(WINDOW_QUESTDLGBOX);
        GetMouseMessage().SetMessage(CMessage::kNone, -1, -1, true, false);
        return true;
    }
    void OnDraw() override { m_Main.QuestDlgBox().OnDraw(); }
    // The shown test comes first, so a hidden box claims no point of the screen.
    bool HitTest(int32_t x, int32_t y) override { return IsShow() && m_Main.QuestDlgBox().HitTest(x, y); }
    void OnLButtonUp(int32_t x, int32_t y) override { m_Main.QuestDlgBox().OnClick(x, y); }

private:
    GUI_MainGame& m_Main;
};

GUI_MainGame::GUI_MainGame() : GUI_MainGame(BuiltWindowList()) {}

// Runs in three stages: fallback rows, slots copied from the rows, then the windows made here
// bound over those slots. Roles are handed out once at the end, so a window's constructor must not
// count on windows later in the list or on roles from this loop.
GUI_MainGame::GUI_MainGame(std::span<const BuiltWindow> built) {
    // A window the application registers keeps its row until it does.
    for (const BuiltWindow& window : built)
        m_Rows[static_cast<std::size_t>(window.record->id)].record = window.record;
    m_pQuestWindow = std::make_unique<CQuestDlgWindow>(*this);
    // The question window goes into the rows with its window, unlike the list's entries, which
    // give only a record. Unregistering another window from id 7 therefore brings this one back
    // instead of leaving the id empty.
    m_Rows[WINDOW_QUESTDLGBOX] = MakeRegistration(*m_pQuestWindow);
    for (const WindowRecord& row : RowsWithoutWindow())
        m_Rows[static_cast<std::size_t>(row.id)].record = &row;

    // The skill book hands the held item its own skill report when it is made.
    m_Item.SetReports(&m_ItemReport, nullptr);
    // Must come after all rows are written and before the loop below, whose bindings the copy
    // would otherwise overwrite.
    m_Slots = m_Rows;
    for (const BuiltWindow& window : built) {
        if (!window.make) continue;
        m_Owned.push_back(window.make(*this));
        const WindowRegistration reg = window.bind(*m_Owned.back());
        m_Slots[static_cast<std::size_t>(reg.record->id)] = reg;
        // Numbers start at 1, so 0 marks a slot that still has its row. A later list entry gets a
        // higher number and wins a role it shares with an earlier one.
        m_BindOrder[static_cast<std::size_t>(reg.record->id)] = ++m_nBinds;
    }
    BuildRoles();
}

// Defined here because the header only declares CQuestDlgWindow, and destroying its unique_ptr
// needs the complete type.
GUI_MainGame::~GUI_MainGame() = default;

void GUI_MainGame::MissingWindow(int32_t id) {
    std::fprintf(stderr, "window %d (%s) was reached but is not registered\n", id, WindowIdName(id));
    std::abort();
}

void GUI_MainGame::MissingRole(int32_t id, const char* role) {
    std::fprintf(stderr, "window %d (%s) was reached for a role it does not play: %s\n", id, WindowIdName(id),
                 role);
    std::abort();
}

void GUI_MainGame::NotInstalled(const char* part) {
    std::fprintf(stderr, "%s of the window manager was reached but is not installed\n", part);
    std::abort();
}

// Looks for gaps without aborting, by testing the raw pointers instead of calling the accessors.
// Slot 0 stands for no window and is skipped. Enter, pending and hidden-item roles are not listed
// on their own.
std::vector<std::string> GUI_MainGame::Missing() {
    std::vector<std::string> missing;
    for (std::size_t id = 1; id < m_Rows.size(); ++id) {
        const WindowRecord* row = m_Rows[id].record;
        // The row tells whether the id ought to have a window, the slot whether it has one now;
        // only an expected and unbound window is reported.
        if (!row || row->passes.withoutWindow || m_Slots[id].window) continue;
        missing.push_back("window " + std::to_string(id) + " (" + WindowIdName(static_cast<int32_t>(id)) +
                          ")");
    }
    for (const std::string& family : m_Families.Missing()) missing.push_back("the " + family + " family");
    const std::pair<const void*, const char*> parts[] = {
        {m_pErrorBox, "the error box"},       {m_pToolBar, "the tool bar"},
        {m_pActions, "the hot-key actions"},  {m_pChat, "the chat actions"},
        {m_pQuestDlgBox, "the question box"},
    };
    for (const auto& [part, name] : parts)
        if (!part) missing.emplace_back(name);
    for (std::size_t i = 0; i < m_Hooks.size(); ++i)
        if (!m_Hooks[i]) missing.emplace_back(kHookNames[i]);
    return missing;
}

// An id outside 1 to kMaxWindowSlot is ignored silently. The slot keeps a plain pointer and takes
// no ownership, so a window must be unregistered before it is destroyed.
void GUI_MainGame::Bind(const WindowRegistration& reg) {
    const int32_t id = reg.record->id;
    if (id < 1 || id > kMaxWindowSlot) return;
    // An id whose row has no window takes none.
    if (const WindowRecord* row = m_Rows[static_cast<std::size_t>(id)].record;
        row && row->passes.withoutWindow)
        return;
    m_Slots[static_cast<std::size_t>(id)] = reg;
    // A fresh number even when the id was bound before, so registering a window again also moves
    // it to the front for shared roles.
    m_BindOrder[static_cast<std::size_t>(id)] = ++m_nBinds;
    BuildRoles();
}

// Order 0 puts the slot back among the unbound ones. A window the manager made stays alive in
// m_Owned, but its id no longer leads to it.
void GUI_MainGame::Unregister(int32_t id) {
    if (id < 1 || id > kMaxWindowSlot) return;
    m_Slots[static_cast<std::size_t>(id)] = m_Rows[static_cast<std::size_t>(id)];
    m_BindOrder[static_cast<std::size_t>(id)] = 0;
    BuildRoles();
}

// Rebuilds every table from nothing, so a departed window leaves no pointer behind and a role can
// fall back. If the windows bound 3rd and 9th name the same pending step, the 9th overwrites the
// 3rd; once the 9th is unregistered, the next rebuild gives the step to the 3rd again.
void GUI_MainGame::BuildRoles() {
    m_Enter.fill(nullptr);
    m_Pending.fill(nullptr);
    m_Hidden.fill(nullptr);
    // The repair tool keeps a flag but is no window of the manager.
    m_Pending[static_cast<std::size_t>(PendingStep::RepairTool)] = &m_Repair;
    for (int32_t source = 0; source <= GUIItem::kMaxSource; ++source)
        m_Item.SetReturnRoutine(source, nullptr);
    // A family someone else put in its slot stays there until a window of the family registers.
    for (std::size_t f = 0; f < m_FilledFamilies.size(); ++f)
        if (m_FilledFamilies[f]) m_Families.Clear(static_cast<WindowFamily>(f));
    m_FilledFamilies.fill(false);

    // Reverses partOf, so Parts can find the part from its parent's id. If two slots name the same
    // parent, the higher slot is kept.
    m_PartSlot.fill(0);
    for (std::size_t slot = 0; slot < m_Slots.size(); ++slot) {
        const WindowRecord* r = m_Slots[slot].record;
        if (r && r->partOf >= 1 && r->partOf <= kMaxWindowID)
            m_PartSlot[static_cast<std::size_t>(r->partOf)] = static_cast<int32_t>(slot);
    }
    std::array<std::size_t, kMaxWindowSlot + 1> byBinding{};
    for (std::size_t slot = 0; slot < byBinding.size(); ++slot) byBinding[slot] = slot;
    // Ascending order makes the last bound window write last. Slots with order 0 sort first, among
    // them the question window from the rows, so any window bound later outranks it.
    std::stable_sort(byBinding.begin(), byBinding.end(),
                     [this](std::size_t a, std::size_t b) { return m_BindOrder[a] < m_BindOrder[b]; });
    for (const std::size_t slot : byBinding) {
        const WindowRegistration& reg = m_Slots[slot];
        if (!reg.record || !reg.window) continue;
        const WindowRecord& r = *reg.record;
        if (r.enter) m_Enter[static_cast<std::size_t>(*r.enter)] = reg.enter;
        if (r.pending) m_Pending[static_cast<std::size_t>(*r.pending)] = reg.pending;
        if (r.hiddenItems) m_Hidden[static_cast<std::size_t>(*r.hiddenItems)] = reg.hiddenItems;
        // A negative source means the window hands out no held items; a valid one must not exceed
        // kMaxSource, or the reset above would miss it.
        if (r.heldItemSource >= 0) m_Item.SetReturnRoutine(r.heldItemSource, reg.heldItemReturn);
        if (!reg.installFamily) continue;
        reg.installFamily(m_Families, reg.window);
        // Both families are marked so that the next rebuild clears them. None equals the size of
        // the array and must never be used as an index.
        for (const WindowFamily f : {r.family, r.dataFamily})
            if (f != WindowFamily::None) m_FilledFamilies[static_cast<std::size_t>(f)] = true;
    }
}

// Accepts window parts as well as ids. MissingWindow does not return, so the dereference below is
// reached only with a bound window.
CGameWindow& GUI_MainGame::Bound(int32_t id) {
    if (id < 1 || id > kMaxWindowSlot || !m_Slots[static_cast<std::size_t>(id)].window) MissingWindow(id);
    return *m_Slots[static_cast<std::size_t>(id)].window;
}

// Narrower than Bound: a slot above kMaxWindowID is refused even when a window is bound there.
CGameWindow& GUI_MainGame::Window(int32_t id) {
    if (id > kMaxWindowID) MissingWindow(id);
    return Bound(id);
}

// Also true for a listed window nobody has registered yet. A caller that goes on to Window() then
// aborts with its name instead of skipping the gap unnoticed.
bool GUI_MainGame::HoldsWindow(int32_t id) const {
    if (id < 1 || id > kMaxWindowSlot) return false;
    if (m_Slots[static_cast<std::size_t>(id)].window) return true;
    const WindowRecord* row = m_Rows[static_cast<std::size_t>(id)].record;
    return row && !row->passes.withoutWindow;
}

// For an id in range the first entry always has passes, though its window may be null; out of
// range, both entries are empty. Callers must test the window before using it.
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
    // Static, because the function returns a reference that has to outlive the call.
    static constexpr WindowPasses none{};
    if (id < 1 || id > kMaxWindowID) return none;
    const WindowRecord* record = m_Slots[static_cast<std::size_t>(id)].record;
    return record ? record->passes : none;
}

bool GUI_MainGame::IsShown(int32_t id) {
    return HoldsWindow(id) && Window(id).IsShow();
}

void GUI_MainGame::OpenWindow(int32_t id) {
    Window(id).Open();
}

// The result of Close is dropped, so a caller that must know whether the window refused has to ask
// IsShown afterwards.
void GUI_MainGame::CloseShown(int32_t id, bool keep) {
    if (IsShown(id)) Window(id).Close(keep);
}

IFrameHook& GUI_MainGame::Hook(FrameHook hook) {
    const auto i = static_cast<std::size_t>(hook);
    return Installed(m_Hooks[i], kHookNames[i]);
}

IHiddenItems& GUI_MainGame::HiddenItems(HiddenItemBox box) {
    const auto i = static_cast<std::size_t>(box);
    return Installed(m_Hidden[i], kHiddenItemNames[i]);
}

void GUI_MainGame::SetHook(FrameHook hook, IFrameHook* h) {
    m_Hooks[static_cast<std::size_t>(hook)] = h;
}

// Tries the windows in the order of EnterStep. One that waits may still decline the line, and the
// next waiting one is then offered it.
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

// Walks all slots, parts included, so a window takes part merely by having the avatarStart role.
void GUI_MainGame::StartFromAvatar() {
    m_Item.Init();
    m_ItemReport.Reset();
    for (const WindowRegistration& reg : m_Slots)
        if (reg.avatarStart) reg.avatarStart->StartFromAvatar();
    // A question of the previous avatar's session (a barter asked of it, a guild's invitation) goes
    // unanswered: that session ended.
    if (m_pQuestDlgBox && m_pQuestDlgBox->IsShow()) m_pQuestDlgBox->Close();
    if (m_Repair.IsRepairing()) m_Repair.SetRepairMode(false);
    ClearPendingRequests();
    // The skill book's wait for a drop is not among the requests a result ends; the session that would
    // answer it is gone, and the next avatar's drops must not wait for it.
    m_Families.SkillInventory().ClearDropPending();
}

void GUI_MainGame::RefreshInventory() {
    m_Families.CarryBox().ReloadItemList(0);
}

// Creates first, then fills and opens: the list reloads and the Open calls work on windows that
// have already been created.
void GUI_MainGame::InitWindows() {
    ToolBar().Create();
    m_Repair.Create();
    for (int32_t id : kCreateOrder) {
        // The carry box is a window part, so it is reached through Bound and not through Window.
        if (id == WINDOW_PART_CARRYBOX) {
            CarryBox().Create();
            m_Item.Init();
            continue;
        }
        // The marker is no id and must be caught before Window(id), which would abort on -1. It
        // has to stay behind the inventory, skill and weapon list entries in kCreateOrder, whose
        // views are filled here.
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
        Window(id).Create();
    }
    Bound(WINDOW_PART_UNSTACKBOX).Create();

    OpenWindow(WINDOW_MAPINFO);
    OpenWindow(WINDOW_CHATBOX);
    OpenWindow(WINDOW_KISYSTEM);
    // Comes after the chat box is opened, so the scene starts with chat input off whatever opening
    // it did.
    ChatActions().SetChatInput(false);

    m_Families.WareHouse().ReloadList();
    m_Families.PrivateStore().ReloadList();
    ClearPendingRequests();

    OpenWindow(WINDOW_PLAYERKILL);
    OpenWindow(WINDOW_INFOBOX);

    IHotKeyActions& a = HotKeyActions();
    // A greeting for new avatars: at level 1, template 3 gets the literal text and any other
    // template message 369; from level 2 on nothing is shown.
    if (a.AvatarLevel() <= 1) {
        if (a.AvatarTemplate() == 3)
            ErrorBox().ShowText(
                "The elder of Dadavu [215.203] is waiting to aid those that will fight the forces of "
                "Darkness. "
                "Speak with her to see what she can do for you.",
                0);
        else
            ErrorBox().Show(369, 0);
    }
}

void GUI_MainGame::RebuildLayout() {
    // The windows measure their texts while they lay out, so the fonts must have the new scale first.
    const GUIState& screen = GetGUIHost().State();
    TextScale scale = GetDrawText().GetScale();
    // Each axis is decided alone and the limits are exclusive. 1360x768 keeps 1.0 on both axes,
    // while 1280x1024 keeps x at 1.0 and takes scaleY for y.
    scale.x = screen.width > 1360 ? screen.scaleX : 1.0f;
    scale.y = screen.height > 768 ? screen.scaleY : 1.0f;
    GetDrawText().ReInitFonts(scale);

    // The tool bar and the repair tool have no id for the loop below to find, so they are laid out
    // again by creating them anew.
    ToolBar().Create();
    m_Repair.Create();
    for (int32_t id = 1; id <= kMaxWindowID; ++id)
        if (HoldsWindow(id)) Window(id).UpdateLayout(true);
    CarryBox().UpdateLayout(true);
    m_ItemReport.Create();
}

// Not a pure question: it can raise an error text. The first open window that cannot return its
// items ends the search, so at most one text appears per call.
bool GUI_MainGame::CanClickWorld() {
    if (m_Item.IsHolding()) return false;
    // The windows holding placed items, in id order: an open one whose items would not fit back keeps
    // the click from the world.
    for (int32_t id = 1; id <= kMaxWindowID; ++id) {
        const WindowRegistration& slot = m_Slots[static_cast<std::size_t>(id)];
        if (!slot.returnCheck || !IsShown(id) || slot.returnCheck->CanReturnItems()) continue;
        const CMessage& record = GetMouseMessage();
        // A text of 0 refuses silently. Otherwise the text needs an actual left or right click, so
        // asking without one, as while hovering, shows nothing.
        if (const int32_t text = slot.record->worldClick.refusedText;
            text && (record.IsLClick() || record.IsRClick()))
            ErrorBox().Show(text, 0);
        return false;
    }
    return !m_Mouse.IsModal();
}

// Closes windows as it goes, in id order. When one refuses, those with lower ids are already
// closed and stay so, and repair mode is left as it was.
bool GUI_MainGame::CanRClickWorld() {
    for (int32_t id = 1; id <= kMaxWindowID; ++id) {
        const WindowRegistration& slot = m_Slots[static_cast<std::size_t>(id)];
        if (!slot.record || !slot.window || !IsShown(id)) continue;
        switch (slot.record->worldClick.rightClick) {
            case WorldRightClick::Keep:
                break;
            case WorldRightClick::Close:
                // The result is ignored: a window under this rule cannot hold the click back.
                slot.window->Close(false);
                break;
            case WorldRightClick::CloseBeforeBarter:
                // During a barter the window is left open and the walk goes on. Without one it
                // must close, and its refusal keeps the click from the world.
                if (!HotKeyActions().IsBarterActive() && !slot.window->Close(false)) return false;
                break;
        }
    }
    if (m_Repair.IsRepairing()) m_Repair.SetRepairMode(false);
    return true;
}
