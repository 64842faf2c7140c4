/*
 * Runs one frame of the in-game interface: the keys first, then the windows and the hooks. Because
 * OnFrame processes the keyboard before Draw, a window opened by a key already shows in the same
 * frame. Draw walks the windows in menu order; each may set the item report, a later one under the
 * mouse clears it, and what remains is drawn after them all.
 */
#include <GL/gl.h>

#include <utility>

#include "client/base/key_state.h"
#include "client/base/text_ids.h"
#include "client/gui/gui_host.h"
#include "client/gui/mouse_cursor.h"
#include "client/windows/gui_main_game.h"
#include "platform/string_table.h"
#include "platform/text_format.h"

void GUI_Draw::OnFrame() {
    glEnable(GL_ALPHA_TEST);
    // Pixels with an alpha of 0.1 or less are dropped until the test is disabled at the end of the
    // frame.
    glAlphaFunc(GL_GREATER, 0.1f);
    m_Main.Item().SetReportID(0, 0, nullptr, nullptr);
    if (CKeyState* keys = m_Main.Keyboard().KeyState()) keys->NextFrame();
    m_Main.Keyboard().Process();
    if (!m_Main.IsShown(WINDOW_CHATBOX)) m_Main.Hook(FrameHook::ChatFadingList).RunFrameHook();
    if (!GetGUIHost().State().interfaceHidden) {
        Draw();
        m_Main.Hook(FrameHook::DuelBanner).RunFrameHook();
        m_Main.Hook(FrameHook::MarqueeNotice).RunFrameHook();
    }
    m_Main.Hook(FrameHook::Recovery).RunFrameHook();
    glDisable(GL_ALPHA_TEST);
}

void GUI_Draw::Draw() {
    const GUIState& s = GetGUIHost().State();
    GUIItem& item = m_Main.Item();
    m_Main.ToolBar().OnDraw();
    // A window that opens or closes while it draws changes the order; the windows of this frame are the
    // ones that were open when the pass began.
    const std::vector<int32_t> order = m_Main.MenuProc().Order();
    for (int32_t id : order) DrawWindow(id);
    IErrorBox& box = m_Main.ErrorBox();
    // The error box is drawn last, over everything, so an item beneath it must not be reported.
    if (box.IsShow() && box.HitTest(s.mouseX, s.mouseY)) item.SetReportID(0, 0, nullptr, nullptr);
    CMouse* cursor = m_Main.Cursor();
    if (item.IsHolding()) {
        const int32_t type = item.DrawHoldItem(s.mouseX, s.mouseY);
        if (type >= 0 && cursor) cursor->SetCursorType(type);
    }
    const int32_t type = item.DrawReport(s.mouseX, s.mouseY);
    // Runs after the held item, so a cursor type from the report replaces the one set there.
    if (type >= 0 && cursor) cursor->SetCursorType(type);
    m_Main.RepairTool().OnDraw();
    // Posted before the box draws, so that the messages appear in this frame.
    PostHiddenItemErrors();
    box.OnDraw();
}

void GUI_Draw::DrawWindow(int32_t id) {
    const WindowPasses& passes = m_Main.Passes(id);
    if (!passes.draw) return;
    GUIItem& item = m_Main.Item();
    if (passes.withoutWindow) {
        item.SetReportID(0, 0, nullptr, nullptr);
        return;
    }
    const GUIState& s = GetGUIHost().State();
    for (const GUI_MainGame::WindowPart& part : m_Main.Parts(id)) {
        CGameWindow* window = part.window;
        if (!window || !window->IsShow()) continue;
        // Must precede OnDraw: clearing afterwards would also erase the report the window sets for
        // its own items.
        if (!part.passes->drawWithoutHoverTest && window->HitTest(s.mouseX, s.mouseY))
            item.SetReportID(0, 0, nullptr, nullptr);
        window->OnDraw();
    }
}

void GUI_Draw::PostHiddenItemErrors() {
    IErrorBox& box = m_Main.ErrorBox();
    if (IHiddenItems& carry = m_Main.HiddenItems(HiddenItemBox::CarryBox); carry.HiddenItemCount() > 0) {
        box.Show(kTextHiddenItemsRelog, 0);
        carry.ResetHiddenItemCount();
    }
    // The skill book's and the warehouse's counts show in their texts.
    for (const auto& [kind, text] :
         {std::pair{HiddenItemBox::SkillBook, 303}, std::pair{HiddenItemBox::WareHouse, 304}}) {
        IHiddenItems& counter = m_Main.HiddenItems(kind);
        if (const int32_t n = counter.HiddenItemCount(); n > 0) {
            box.ShowText(platform::FormatText(LoadTextStringCopy(text), n), 0);
            // Reset once told, or the message would return every frame.
            counter.ResetHiddenItemCount();
        }
    }
}
