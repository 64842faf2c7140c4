#include "tests/support/client/windows/stand_in_window.h"

#include "client/base/rgba.h"
#include "client/gui/gui_item.h"
#include "client/gui/gui_window.h"
#include "client/gui/mouse_message.h"
#include "client/windows/gui_menu_proc.h"

namespace {

// The rectangle is x, y, width, height, with the right and bottom edges left out: {10, 20, 30, 40}
// takes x 10 to 39 and y 20 to 59. The default of four zeros therefore contains no point.
bool InRect(const std::array<int32_t, 4>& r, int32_t x, int32_t y) {
    return x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3];
}

std::string Point(int32_t x, int32_t y) {
    return std::to_string(x) + "," + std::to_string(y);
}

}  // namespace

CStandInWindow::CStandInWindow(int32_t id, GUI_MenuProc& menu, GUIItem& item, StandInLog& log, int32_t source)
    : m_nID(id), m_nSource(source), m_Menu(menu), m_Item(item), m_Log(log) {}

// Id 5 with "press" at 12, 34 is logged as "5 press 12,34".
void CStandInWindow::Record(const std::string& op, int32_t x, int32_t y) {
    m_Log.push_back(std::to_string(m_nID) + " " + op + " " + Point(x, y));
}

void CStandInWindow::Record(const std::string& op) {
    m_Log.push_back(std::to_string(m_nID) + " " + op);
}

void CStandInWindow::Create() {
    Record("create");
}

void CStandInWindow::UpdateLayout(bool reset) {
    Record(reset ? "layout reset" : "layout");
}

// There is no check for a window already shown, so a second call logs and pushes the id again.
void CStandInWindow::Open() {
    Record("open");
    m_bShow = true;
    m_Menu.PushMenu(m_nID);
}

bool CStandInWindow::Close(bool keep) {
    // A refusal leaves the shown flag, the menu entry, the held item and the mouse message as they
    // were.
    if (m_bRefuseClose) {
        Record("close refused");
        return false;
    }
    Record(keep ? "close keep" : "close");
    m_bShow = false;
    // Source 0 counts as a real source; a negative one skips the reset.
    if (m_nSource >= 0) m_Item.ResetItemFrom(m_nSource);
    m_Menu.RemoveMenu(m_nID);
    GetMouseMessage().SetMessage(CMessage::kNone, -1, -1, true, false);
    return true;
}

void CStandInWindow::OnDraw() {
    Record("draw");
    if (m_Rect[2] > 0 && m_Rect[3] > 0)
        DrawSolidRect(m_Rect[0], m_Rect[1], m_Rect[2], m_Rect[3], m_Colour[0], m_Colour[1], m_Colour[2],
                      m_Colour[3], m_Colour[3] != 255);
    // Runs after the window's own rectangle, and also when that rectangle is empty and nothing was
    // drawn.
    if (m_OnDraw) m_OnDraw();
}

bool CStandInWindow::HitTest(int32_t x, int32_t y) {
    return m_bShow && InRect(m_Rect, x, y);
}

bool CStandInWindow::OnMouseMove(int32_t x, int32_t y) {
    Record("hover", x, y);
    // With the flag set the hover is claimed anywhere, even while the window is hidden.
    return m_bHoverOutside || HitTest(x, y);
}

bool CStandInWindow::OnLButtonDown(int32_t x, int32_t y) {
    Record("press", x, y);
    // The hook runs before the answer is worked out, so a hook that closes this window makes
    // HitTest fail and the press goes untaken.
    if (m_OnPress) m_OnPress();
    return m_bTakesPress && HitTest(x, y);
}

void CStandInWindow::OnLButtonUp(int32_t x, int32_t y) {
    Record("click", x, y);
    if (m_OnClick) m_OnClick();
}

void CStandInWindow::OnRButtonUp(int32_t x, int32_t y) {
    Record("rclick", x, y);
}

bool CStandInWindow::TakeOneShotClick() {
    // Reading uses the flag up: after a test sets it, the first call returns true and the next
    // false. Neither is logged.
    const bool taken = m_bOneShot;
    m_bOneShot = false;
    return taken;
}

void CStandInWindow::ClearPendingRequests() {
    Record("clear requests");
}

void CStandInWindow::ResetHiddenItemCount() {
    m_nHidden = 0;
}

bool CStandInWindow::CanReturnItems() {
    Record("can return");
    return m_bCanReturn;
}

bool CStandInWindow::TakeLine(const std::string& line) {
    Record("line " + line);
    return m_bLineEndsRouting;
}

void CStandInWindow::ReturnHeldItem(int32_t id, TItem*, TSkill*) {
    // Only reads whether the hand holds something at the time of the call; the item and skill
    // arguments are ignored.
    Record("take back " + std::to_string(id) + " holding " + (m_Item.IsHolding() ? "1" : "0"));
}

void CStandInWindow::TakeQuickMovedItem() {
    Record("quick move " + std::to_string(m_Item.GetHoldID()));
}

bool CStandInErrorBox::HitTest(int32_t x, int32_t y) {
    return m_bShow && InRect(m_Rect, x, y);
}

bool CStandInErrorBox::OnLButtonUp(int32_t x, int32_t y) {
    m_Log.push_back("error click " + Point(x, y));
    // The click is logged even when it misses or the box is hidden, but it is taken only inside a
    // shown box.
    return m_bTakesClick && HitTest(x, y);
}

void CStandInErrorBox::OnDraw() {
    if (m_bShow) m_Log.push_back("error draw");
}

bool CStandInErrorBox::Close() {
    // Closing a hidden box returns false and leaves no log line.
    if (!m_bShow) return false;
    m_bShow = false;
    m_Log.push_back("error close");
    return true;
}

void CStandInErrorBox::Show(int32_t stringID, int32_t boxType) {
    m_Log.push_back("error show " + std::to_string(stringID) + " box " + std::to_string(boxType));
    m_Shown.push_back(stringID);
    m_bShow = true;
}

void CStandInErrorBox::ShowText(const std::string& text, int32_t boxType) {
    m_Log.push_back("error text " + text + " box " + std::to_string(boxType));
    // The -1 holds the text's place in the order of shown messages; the text itself goes to
    // m_Texts.
    m_Shown.push_back(-1);
    m_Texts.push_back(text);
    m_bShow = true;
}

// Adds to neither m_Shown nor m_Texts, so the line and its colour can be found only in the log.
void CStandInErrorBox::ShowTextEx(int32_t line, const std::string& text, const Rgba& rgba, int32_t boxType) {
    m_Log.push_back("error line " + std::to_string(line) + " " + text + " colour " + std::to_string(rgba[0]) +
                    "," + std::to_string(rgba[1]) + "," + std::to_string(rgba[2]) + "," +
                    std::to_string(rgba[3]) + " box " + std::to_string(boxType));
    m_bShow = true;
}

bool CStandInToolBar::HitTest(int32_t x, int32_t y) {
    return InRect(m_Rect, x, y);
}

void CStandInToolBar::OnLButtonUp(int32_t x, int32_t y) {
    m_Log.push_back("toolbar click " + Point(x, y));
}

void CStandInToolBar::OnRButtonUp(int32_t x, int32_t y) {
    m_Log.push_back("toolbar rclick " + Point(x, y));
}

// The time is logged in whole tenths of a second: 2.5 becomes 25.
void CStandInToolBar::ShowNoticeText(int32_t stringID, float seconds) {
    m_Log.push_back("notice " + std::to_string(stringID) + " " +
                    std::to_string(static_cast<int32_t>(seconds * 10)));
}

bool CStandInServices::CancelHeldItem() {
    Record("cancel held");
    return true;
}

bool CStandInServices::ClosePrivateStores() {
    Record("close stores");
    return true;
}

bool CStandInServices::CloseForMenu() {
    Record("close for menu");
    return m_bCloseForMenu;
}

bool CStandInServices::UseHPPotion() {
    Record("hp potion");
    return true;
}

bool CStandInServices::UseMPPotion() {
    Record("mp potion");
    return true;
}

bool CStandInServices::ChangeConcept(int32_t state) {
    // Without a state machine the change fails before anything is logged, and the current state
    // stays.
    if (!m_bHasStateMachine) return false;
    Record("concept " + std::to_string(state));
    m_nConcept = state;
    return true;
}

void CStandInServices::SetMoveState(int32_t state) {
    Record("move state " + std::to_string(state));
}

void CStandInServices::AddKiPoint(int32_t which) {
    static const char* const kNames[3] = {"attack", "defence", "intellect"};
    // An index outside 0 to 2 falls back to the first name, which keeps the array read in bounds:
    // 3 logs "ki attack".
    Record(std::string("ki ") + kNames[which < 0 || which > 2 ? 0 : which]);
}

void CStandInServices::SetCameraAngle(int32_t degrees) {
    m_nCameraAngle = degrees;
    Record("camera angle " + std::to_string(degrees));
}

// The exact distance is stored, while the log drops the fraction: 960.5 is logged as 960.
void CStandInServices::SetCameraDistance(float distance, bool up) {
    m_fCameraDistance = distance;
    Record("camera distance " + std::to_string(static_cast<int32_t>(distance)) + (up ? " up" : " down"));
}

void CStandInServices::AddSystemMessage(const std::string& text, const Rgba& rgba) {
    Record("system " + text + " " + std::to_string(rgba[0]) + "," + std::to_string(rgba[1]) + "," +
           std::to_string(rgba[2]));
}

void CStandInServices::SetChatInput(bool on) {
    m_bChatInput = on;
    Record(on ? "chat input on" : "chat input off");
}

void CStandInServices::StartChatInput(const std::string& text) {
    m_bChatInput = true;
    Record("chat start " + text);
}

void CStandInServices::EndChatInput() {
    m_bChatInput = false;
    Record("chat end");
}

// The result points at both arguments, so they must outlive it. Roles the record does not name
// keep their default.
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
