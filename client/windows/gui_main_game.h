#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "client/gui/game_window.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window_id.h"
#include "client/gui/quest_dlg_box.h"
#include "client/gui/window_record.h"
#include "client/session/window_families.h"
#include "client/windows/gui_keyboard.h"
#include "client/windows/gui_menu_proc.h"
#include "client/windows/hot_key_actions.h"
#include "client/windows/items/item_repair.h"
#include "client/windows/items/item_report.h"
#include "client/windows/items/scroll_proc.h"
#include "client/windows/window_list.h"
#include "client/windows/window_registration.h"

class CKeyState;
class CMessage;
class CMouse;
class GUI_MainGame;

/// The mouse router: the hover pass and the press, click and right-click passes over the z-order.
class GUI_Mouse {
public:
    enum class Hover { None, Taken, TakenQuiet };

    explicit GUI_Mouse(GUI_MainGame& main) : m_Main(main) {}
    virtual ~GUI_Mouse() = default;

    /// The disconnect notice or a connection-ending error takes every click.
    bool IsModal();
    bool OnHover(int32_t x, int32_t y);
    /// 1 when the windows took the mouse event, -1 when it belongs to the world.
    int32_t OnLButtonDown(int32_t x, int32_t y);
    int32_t ProcessLButtonDown(int32_t x, int32_t y);
    int32_t ProcessLClick(int32_t x, int32_t y);
    int32_t ProcessRClick(int32_t x, int32_t y);
    bool LButtonDownWindow(int32_t id, int32_t x, int32_t y);
    Hover HoverWindow(int32_t id, int32_t x, int32_t y);
    /// The click pass for one open window routed under the id, with its own passes.
    bool ClickPart(int32_t id, CGameWindow& window, const WindowPasses& passes, int32_t x, int32_t y);
    bool ClickWindow(int32_t id, int32_t x, int32_t y);
    bool RClickWindow(int32_t id, int32_t x, int32_t y);

private:
    GUI_MainGame& m_Main;
};

/// The per-frame interface pass and the draw pass.
class GUI_Draw {
public:
    explicit GUI_Draw(GUI_MainGame& main) : m_Main(main) {}
    virtual ~GUI_Draw() = default;

    void OnFrame();
    void Draw();
    void DrawWindow(int32_t id);
    void PostHiddenItemErrors();

private:
    GUI_MainGame& m_Main;
};

/// The in-game window manager: every window of the game scene by id, their z-order and input routing.
/// Each window comes with its registration record (window_record.h), from which the manager takes its
/// passes, family and roles. The windows it owns it makes itself; the application registers its own and
/// installs the parts above the toolkit (error box, tool bar, hot-key, chat and question services, frame
/// hooks, question box). What it left out the start-up check names (Missing); a part reached anyway ends
/// the program with its name.
class GUI_MainGame : public ISessionWindows {
public:
    /// The manager of the game windows of the list; a test may hand a list of its own.
    GUI_MainGame();
    explicit GUI_MainGame(std::span<const BuiltWindow> built);
    ~GUI_MainGame() override;
    GUI_MainGame(const GUI_MainGame&) = delete;
    GUI_MainGame& operator=(const GUI_MainGame&) = delete;

    void InitWindows();
    void RebuildLayout();
    int32_t OnLButtonDown(int32_t x, int32_t y) { return m_Mouse.OnLButtonDown(x, y); }
    bool CanClickWorld();
    bool CanRClickWorld();
    /// The avatar sits at an open vending stand.
    static bool IsVendingState(int32_t state);
    void ClearPendingRequests() override;
    void ClearRepairPending() override { m_Repair.ClearPendingRequests(); }
    /// The windows as an avatar enters the world: the held item and the tooltip go, every window that keeps
    /// something of the own avatar forgets it (IAvatarStart), no question or request is left waiting, and
    /// nothing is said to the server.
    void StartFromAvatar();
    void RefreshInventory();

    /// Registers a window under the id of its class's record, with every role the record names; it
    /// replaces the window registered before in each.
    template <class W>
    void Register(W& window) {
        Bind(MakeRegistration(window));
    }
    /// Registers a window bound to a record elsewhere (a test's window that plays a record's roles).
    void Register(const WindowRegistration& reg) { Bind(reg); }
    /// Takes the window registered under the id out of every role; the id keeps its row.
    void Unregister(int32_t id);
    /// What the composition left out, by name: a window of the list or a family no window fills, and every
    /// part above the toolkit not installed. Empty once the application has composed the manager.
    std::vector<std::string> Missing();
    /// The window of a class, when it is the one bound under its record's id.
    template <class W>
    W* WindowOf() {
        return dynamic_cast<W*>(m_Slots[static_cast<std::size_t>(W::kWindowRecord.id)].window);
    }
    /// The window bound under an id or window part, through a role it plays: a window reaches another by
    /// what it asks of it, not by its class. A window left unregistered, or one that does not play the role,
    /// ends the program with its name.
    template <class Role>
    Role& RoleOf(int32_t id) {
        if (auto* role = dynamic_cast<Role*>(&Bound(id))) return *role;
        // The compiler's name of this function names the role.
        MissingRole(id, __PRETTY_FUNCTION__);
    }
    /// The window of a class the program always holds. A window the application left unregistered stops
    /// the start; one reached anyway ends the program with its name.
    template <class W>
    W& Built() {
        W* window = WindowOf<W>();
        if (!window) MissingWindow(W::kWindowRecord.id);
        return *window;
    }

    /// A window routed under an id, with the passes it brings.
    struct WindowPart {
        CGameWindow* window = nullptr;
        const WindowPasses* passes = nullptr;
    };

    /// The window of an id the list gives one (id 8 is the inventory window; the carry box shares it). One
    /// left unregistered ends the program with its name.
    CGameWindow& Window(int32_t id);
    /// Whether the id or window part holds a window: one registered under it, or one the list gives it
    /// (which the start-up check wants registered). The warehouse's second half (20) keeps a row without a
    /// window and the numbers 21, 31 and 33 name none, so the passes over every id and a question about
    /// any id ask this first.
    bool HoldsWindow(int32_t id) const;
    /// The windows routed under an id in their order: its own window, then a part registered as part of
    /// it; a missing one is null.
    std::array<WindowPart, 2> Parts(int32_t id);
    CGameWindow& CarryBox() { return Bound(WINDOW_PART_CARRYBOX); }
    /// The passes the window of the id gets; none for an id without a window.
    const WindowPasses& Passes(int32_t id) const;
    /// The list gives the id a window and it is shown.
    bool IsShown(int32_t id);
    void OpenWindow(int32_t id);
    /// Closes the window of the id when it is shown.
    void CloseShown(int32_t id, bool keep);

    // The parts the application installs; null uninstalls one.
    IErrorBox& ErrorBox() { return Installed(m_pErrorBox, "the error box"); }
    void SetErrorBox(IErrorBox* box) { m_pErrorBox = box; }
    IToolBar& ToolBar() { return Installed(m_pToolBar, "the tool bar"); }
    void SetToolBar(IToolBar* bar) { m_pToolBar = bar; }
    /// Takes the tool bar out when it is the one installed (a tool bar on its way out).
    void UninstallToolBar(const IToolBar* bar) {
        if (m_pToolBar == bar) m_pToolBar = nullptr;
    }
    /// The repair tool, which the manager keeps for the whole run.
    CItemRepair& RepairTool() { return m_Repair; }
    /// The hand's item tooltip.
    CItemReport& ItemReport() { return m_ItemReport; }
    /// What the answer to a scroll used from a quick slot does.
    CScrollProc& ScrollProc() { return m_ScrollProc; }
    IHotKeyActions& HotKeyActions() { return Installed(m_pActions, "the hot-key actions"); }
    void SetHotKeyActions(IHotKeyActions* a) { m_pActions = a; }
    IChatActions& ChatActions() { return Installed(m_pChat, "the chat actions"); }
    void SetChatActions(IChatActions* c) { m_pChat = c; }
    /// The item, character and community windows by their typed operations.
    CWindowFamilies& Families() override { return m_Families; }
    /// The box counting unplaced items of a kind: a window of the list plays each, so one nobody registered
    /// ends the program with its name.
    IHiddenItems& HiddenItems(HiddenItemBox box);
    /// The window waiting for Enter at a step; null while nothing plays that role.
    IEnterConsumer* EnterConsumer(EnterStep step) { return m_Enter[static_cast<std::size_t>(step)]; }
    /// The request-in-flight flag holders, in their clearing order; null where nothing plays the role.
    const std::array<IPendingRequests*, static_cast<std::size_t>(PendingStep::Count)>& PendingRequests()
        const {
        return m_Pending;
    }
    IFrameHook& Hook(FrameHook hook);
    void SetHook(FrameHook hook, IFrameHook* h);
    /// The question box (7).
    CQuestDlgBox& QuestDlgBox() { return Installed(m_pQuestDlgBox, "the question box"); }
    void SetQuestDlgBox(CQuestDlgBox* box) { m_pQuestDlgBox = box; }

    /// Enter of the text-input line: the waiting windows in their order; true when one finished it.
    bool RouteEnteredLine(const std::string& line);

    /// The application's cursor, which the held item and the tooltip set; null draws none.
    void SetCursor(CMouse* cursor) { m_pCursor = cursor; }
    CMouse* Cursor() { return m_pCursor; }
    /// The key-state tables the interface pass advances and the hot keys read.
    void SetKeyState(CKeyState* keys) { m_Keyboard.SetKeyState(keys); }

    GUIItem& Item() { return m_Item; }
    GUI_MenuProc& MenuProc() { return m_MenuProc; }
    GUI_Mouse& Mouse() { return m_Mouse; }
    GUI_Draw& Drawer() { return m_Draw; }
    GUI_Keyboard& Keyboard() { return m_Keyboard; }

    /// 1: the names of all dropped items are drawn; 0: only the one under the mouse and the one picked.
    uint8_t m_bItemName = 1;

private:
    class CQuestDlgWindow;

    [[noreturn]] static void MissingWindow(int32_t id);
    [[noreturn]] static void MissingRole(int32_t id, const char* role);
    /// The window bound under an id or window part; a missing one ends the program with its name.
    CGameWindow& Bound(int32_t id);
    [[noreturn]] static void NotInstalled(const char* part);
    template <class T>
    static T& Installed(T* part, const char* name) {
        if (!part) NotInstalled(name);
        return *part;
    }

    void Bind(const WindowRegistration& reg);
    /// Hands every role, family and held-item source to the windows bound now, from their records.
    void BuildRoles();

    CWindowFamilies m_Families;
    /// The families the manager filled from its windows' records, which it empties before it fills them
    /// again.
    std::array<bool, static_cast<std::size_t>(WindowFamily::None)> m_FilledFamilies{};
    GUI_MenuProc m_MenuProc;
    GUIItem m_Item;
    CQuestDlgBox* m_pQuestDlgBox = nullptr;
    std::unique_ptr<CQuestDlgWindow> m_pQuestWindow;
    /// What each id or part is bound to now, and the row it keeps without a window.
    std::array<WindowRegistration, kMaxWindowSlot + 1> m_Slots{};
    std::array<WindowRegistration, kMaxWindowSlot + 1> m_Rows{};
    /// When each slot was bound: a role two windows name goes to the one bound last.
    std::array<uint32_t, kMaxWindowSlot + 1> m_BindOrder{};
    uint32_t m_nBinds = 0;
    /// The slot of the part routed under each id; 0 for none.
    std::array<int32_t, kMaxWindowID + 1> m_PartSlot{};
    CItemRepair m_Repair{*this};
    std::array<IFrameHook*, static_cast<std::size_t>(FrameHook::Count)> m_Hooks{};
    CItemReport m_ItemReport{*this};
    CScrollProc m_ScrollProc{*this};
    IErrorBox* m_pErrorBox = nullptr;
    IToolBar* m_pToolBar = nullptr;
    IHotKeyActions* m_pActions = nullptr;
    IChatActions* m_pChat = nullptr;
    std::array<IHiddenItems*, static_cast<std::size_t>(HiddenItemBox::Count)> m_Hidden{};
    std::array<IEnterConsumer*, static_cast<std::size_t>(EnterStep::Count)> m_Enter{};
    std::array<IPendingRequests*, static_cast<std::size_t>(PendingStep::Count)> m_Pending{};
    CMouse* m_pCursor = nullptr;
    GUI_Draw m_Draw{*this};
    GUI_Keyboard m_Keyboard{*this};
    GUI_Mouse m_Mouse{*this};
    /// Last, so the windows the manager made go before anything they reach through it.
    std::vector<std::unique_ptr<CGameWindow>> m_Owned;
};
