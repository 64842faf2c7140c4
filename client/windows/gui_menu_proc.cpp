/*
 * Keeps the ids of the open windows in one back-to-front list and walks it in either direction
 * with a single cursor. A walk starts with a Move call and repeats the matching Get call until it
 * returns -1. A push that changes the order, a removal and a clear all set the cursor to -1, so a
 * walk in progress gets -1 at its next step.
 */
#include "client/windows/gui_menu_proc.h"

#include <algorithm>

void GUI_MenuProc::PushMenu(int32_t id) {
    // The front window brought to the front changes nothing, the shared cursor included: a walk it happens
    // in goes on.
    if (!m_List.empty() && m_List.back() == id) return;
    m_nCursor = -1;
    std::erase(m_List, id);
    m_List.push_back(id);
    ++m_nChanges;
}

void GUI_MenuProc::RemoveMenu(int32_t id) {
    // The cursor goes even when the id is not in the list; only the change count depends on a hit.
    m_nCursor = -1;
    if (std::erase(m_List, id) > 0) ++m_nChanges;
}

int32_t GUI_MenuProc::GetTopMenu() {
    if (m_List.empty()) {
        m_nCursor = -1;
        return -1;
    }
    m_nCursor = static_cast<int32_t>(m_List.size()) - 1;
    return m_List.back();
}

void GUI_MenuProc::MoveFirstMenu() {
    m_nCursor = m_List.empty() ? -1 : 0;
}

int32_t GUI_MenuProc::GetNextMenu() {
    if (m_nCursor < 0 || m_nCursor >= static_cast<int32_t>(m_List.size())) return -1;
    const int32_t id = m_List[static_cast<std::size_t>(m_nCursor)];
    ++m_nCursor;
    if (m_nCursor >= static_cast<int32_t>(m_List.size())) m_nCursor = -1;
    return id;
}

void GUI_MenuProc::MoveLastMenu() {
    m_nCursor = static_cast<int32_t>(m_List.size()) - 1;
}

int32_t GUI_MenuProc::GetPrevMenu() {
    if (m_nCursor < 0 || m_nCursor >= static_cast<int32_t>(m_List.size())) return -1;
    const int32_t id = m_List[static_cast<std::size_t>(m_nCursor)];
    // From index 0 this gives -1, so three ids come out as indexes 2, 1, 0 and then -1.
    --m_nCursor;
    return id;
}

bool GUI_MenuProc::Contains(int32_t id) const {
    return std::find(m_List.begin(), m_List.end(), id) != m_List.end();
}

void GUI_MenuProc::Clear() {
    m_List.clear();
    m_nCursor = -1;
    ++m_nChanges;
}
