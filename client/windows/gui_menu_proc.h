#pragma once

#include <cstdint>
#include <vector>

/// The z-order of the open windows: ids from back (first) to front (last), and one cursor that both walks
/// and the two changing operations share, so a window that opens or closes during a walk ends it.
class GUI_MenuProc {
public:
    virtual ~GUI_MenuProc() = default;

    /// Brings the id to the front: every other occurrence goes, the id is appended and a walk ends. Nothing
    /// changes, the cursor included, when it already is the last element.
    void PushMenu(int32_t id);
    void RemoveMenu(int32_t id);
    /// The front id, -1 when empty; the cursor goes to the front.
    int32_t GetTopMenu();

    void MoveFirstMenu();
    /// The id under the cursor, moving it one step to the front; -1 past the front.
    int32_t GetNextMenu();
    void MoveLastMenu();
    /// The id under the cursor, moving it one step to the back; -1 past the back.
    int32_t GetPrevMenu();

    const std::vector<int32_t>& Order() const { return m_List; }
    bool Contains(int32_t id) const;
    /// Counts every change of the order, so a walk can tell that a handler opened or closed a window.
    uint32_t Changes() const { return m_nChanges; }
    void Clear();

private:
    std::vector<int32_t> m_List;
    /// Index into the list; -1 is no position.
    int32_t m_nCursor = -1;
    uint32_t m_nChanges = 0;
};
