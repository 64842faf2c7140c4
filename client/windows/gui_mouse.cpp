#include "client/gui/mouse_message.h"
#include "client/windows/gui_main_game.h"

namespace {

bool IsOpen(CGameWindow* window) {
    return window && window->IsShow();
}

}  // namespace

bool GUI_Mouse::IsModal() {
    CQuestDlgBox& question = m_Main.QuestDlgBox();
    if (question.IsShow() && question.GetPurpose() == CQuestDlgBox::kDisconnect) return true;
    IErrorBox& box = m_Main.ErrorBox();
    return box.IsShow() && box.IsCriticalMsg();
}

bool GUI_Mouse::OnHover(int32_t x, int32_t y) {
    CMessage& record = GetMouseMessage();
    record.m_nHoverWindow = -1;
    IErrorBox& box = m_Main.ErrorBox();
    if (box.IsShow() && box.HitTest(x, y)) {
        record.m_nHoverWindow = WINDOW_ERRORBOX;
        return true;
    }
    if (m_Main.ToolBar().HitTest(x, y)) return true;
    // Hovering changes nothing of the order, so a copy is walked and every window sees the mouse.
    const std::vector<int32_t> order = m_Main.MenuProc().Order();
    bool taken = false;
    for (int32_t id : order) {
        const Hover h = HoverWindow(id, x, y);
        if (h == Hover::None) continue;
        taken = true;
        if (h == Hover::Taken) record.m_nHoverWindow = id;
    }
    return taken;
}

GUI_Mouse::Hover GUI_Mouse::HoverWindow(int32_t id, int32_t x, int32_t y) {
    const WindowPasses& passes = m_Main.Passes(id);
    if (!passes.hover) return Hover::None;
    if (passes.withoutWindow) return Hover::Taken;
    for (const GUI_MainGame::WindowPart& part : m_Main.Parts(id)) {
        CGameWindow* window = part.window;
        if (!IsOpen(window)) continue;
        if (!part.passes->hoverQuietOutside) {
            if (window->OnMouseMove(x, y)) return Hover::Taken;
        } else {
            if (window->HitTest(x, y)) return Hover::Taken;
            if (window->OnMouseMove(x, y)) return Hover::TakenQuiet;
        }
    }
    return Hover::None;
}

int32_t GUI_Mouse::OnLButtonDown(int32_t x, int32_t y) {
    CMessage& record = GetMouseMessage();
    if (IsModal()) {
        if (!record.IsLClick()) return -1;
        const int32_t cx = record.m_LDownX;
        const int32_t cy = record.m_LDownY;
        int32_t result = -1;
        if (m_Main.ErrorBox().IsShow()) {
            m_Main.ErrorBox().OnLButtonUp(cx, cy);
            result = 1;
        } else if (m_Main.QuestDlgBox().IsShow()) {
            m_Main.QuestDlgBox().OnClick(cx, cy);
        }
        record.SetMessage(CMessage::kNone, -1, -1, true, false);
        return result;
    }
    if (ProcessLButtonDown(x, y) == 1) return 1;
    if (ProcessLClick(x, y) == 1) return 1;
    if (ProcessRClick(x, y) == 1) return 1;
    return -1;
}

int32_t GUI_Mouse::ProcessLButtonDown(int32_t x, int32_t y) {
    CMessage& record = GetMouseMessage();
    if (record.m_nType != CMessage::kLeftPress) return -1;
    GUI_MenuProc& menu = m_Main.MenuProc();
    menu.MoveLastMenu();
    // A handler that opens or closes a window moves the shared cursor to the end: the walk's next step
    // gives -1 and the pass ends without the press, so the click pass still runs for this event.
    for (int32_t id = menu.GetPrevMenu(); id != -1; id = menu.GetPrevMenu())
        if (LButtonDownWindow(id, x, y)) return 1;
    return -1;
}

bool GUI_Mouse::LButtonDownWindow(int32_t id, int32_t x, int32_t y) {
    const WindowPasses& passes = m_Main.Passes(id);
    if (!passes.press) return false;
    bool taken = false;
    for (const GUI_MainGame::WindowPart& part : m_Main.Parts(id))
        if (!taken) taken = IsOpen(part.window) && part.window->OnLButtonDown(x, y);
    if (taken && passes.frontOnPress) m_Main.MenuProc().PushMenu(id);
    return taken;
}

int32_t GUI_Mouse::ProcessLClick(int32_t, int32_t) {
    CMessage& record = GetMouseMessage();
    if (!record.IsLClick()) return -1;
    const int32_t cx = record.m_LDownX;
    const int32_t cy = record.m_LDownY;
    IErrorBox& box = m_Main.ErrorBox();
    if (box.IsShow() && box.OnLButtonUp(cx, cy)) {
        record.SetMessage(CMessage::kNone, -1, -1, true, false);
        return 1;
    }
    GUI_MenuProc& menu = m_Main.MenuProc();
    menu.MoveLastMenu();
    // A handler that changes the z-order ends the walk (the next step gives -1); the tool bar still gets
    // the click after it.
    for (int32_t id = menu.GetPrevMenu(); id != -1; id = menu.GetPrevMenu()) {
        if (ClickWindow(id, cx, cy)) {
            record.SetMessage(CMessage::kNone, -1, -1, true, false);
            return 1;
        }
    }
    IToolBar& bar = m_Main.ToolBar();
    bar.OnLButtonUp(cx, cy);
    if (bar.HitTest(cx, cy)) {
        record.SetMessage(CMessage::kNone, -1, -1, true, false);
        return 1;
    }
    record.SetLClick(false);
    return -1;
}

bool GUI_Mouse::ClickWindow(int32_t id, int32_t x, int32_t y) {
    const WindowPasses& passes = m_Main.Passes(id);
    if (!passes.click) return false;
    if (passes.withoutWindow) return true;
    for (const GUI_MainGame::WindowPart& part : m_Main.Parts(id))
        if (IsOpen(part.window) && ClickPart(id, *part.window, *part.passes, x, y)) return true;
    return false;
}

bool GUI_Mouse::ClickPart(int32_t id, CGameWindow& window, const WindowPasses& passes, int32_t x, int32_t y) {
    GUI_MenuProc& menu = m_Main.MenuProc();
    if (passes.clickWithoutHandler) return window.HitTest(x, y);
    // Only these ids test the point before their handler, so a handler that closes its window still takes
    // the click; every other window is tested as its handler left it.
    const bool hitBefore = passes.hitTestBeforeClick && window.HitTest(x, y);
    window.OnLButtonUp(x, y);
    if (passes.oneShotClick && window.TakeOneShotClick()) return true;
    const bool hit = passes.hitTestBeforeClick ? hitBefore : window.HitTest(x, y);
    if (!hit) return false;
    // A window its handler closed is not put back into the z-order.
    if (window.IsShow()) menu.PushMenu(id);
    return true;
}

int32_t GUI_Mouse::ProcessRClick(int32_t cx, int32_t cy) {
    CMessage& record = GetMouseMessage();
    if (record.m_nType != CMessage::kRightRelease) return -1;
    IRepairTool& repair = m_Main.RepairTool();
    if (repair.IsRepairing()) {
        repair.SetRepairMode(false);
        record.SetMessage(CMessage::kNone);
        return 1;
    }
    GUI_MenuProc& menu = m_Main.MenuProc();
    menu.MoveLastMenu();
    for (int32_t id = menu.GetPrevMenu(); id != -1; id = menu.GetPrevMenu()) {
        if (RClickWindow(id, cx, cy)) {
            record.SetMessage(CMessage::kNone);
            return 1;
        }
    }
    IToolBar& bar = m_Main.ToolBar();
    bar.OnRButtonUp(cx, cy);
    if (bar.HitTest(cx, cy)) {
        record.SetMessage(CMessage::kNone, -1, -1, true, false);
        return 1;
    }
    record.SetRClick(false);
    return -1;
}

bool GUI_Mouse::RClickWindow(int32_t id, int32_t x, int32_t y) {
    const WindowPasses& passes = m_Main.Passes(id);
    if (!passes.rightClick) return false;
    // Each part is tested on its own, after its right-click handler where its passes ask for it first.
    for (const GUI_MainGame::WindowPart& part : m_Main.Parts(id)) {
        if (!IsOpen(part.window)) continue;
        if (part.passes->rightHandlerFirst) part.window->OnRButtonUp(x, y);
        if (part.window->HitTest(x, y)) return true;
    }
    return false;
}
