#pragma once

#include <cstdint>

#include "client/base/record_holder.h"
#include "client/gui/button.h"
#include "client/gui/game_window.h"

class GUI_MainGame;
class TItem;

/// The repair tool: while it is on, a click on a worn item of the bag or the equipment sends its repair,
/// and the cursor over those grids becomes the animated repair icon. While it is off the same icon warns
/// on the tool bar that the active weapon is worn down. It has no window of its own; the window manager
/// keeps one for the whole run.
class CItemRepair : public IRepairTool, public IPendingRequests {
public:
    /// A weapon at this durability or below shows the warning icon.
    static constexpr int32_t kWornWeapon = 50;
    static constexpr int32_t kIconSize = 64;

    explicit CItemRepair(GUI_MainGame& main);
    ~CItemRepair() override = default;

    // IRepairTool
    void Create() override;
    bool IsRepairing() override { return m_bRepairMode != 0; }
    void SetRepairMode(bool on) override;
    void OnDraw() override;
    bool TryRepair(int32_t boxID, int32_t itemID, TItem* item, int32_t x, int32_t y) override;

    // IPendingRequests: a result from the server ends the wait for the repair's answer.
    void ClearPendingRequests() override { m_bPending = 0; }

    void SetActiveNpcID(int16_t npcID) { m_nNpcID = npcID; }
    /// Ends repair mode (no repair clicks, no NPC, the base cursor, nothing pending) without putting the
    /// tool away: only SetRepairMode switches it off.
    void EndRepairMode();
    bool RepairItem();

    bool IsActive() const { return m_bActive != 0; }
    bool IsPending() const { return m_bPending != 0; }
    int16_t ActiveNpcID() const { return m_nNpcID; }
    int32_t ToolBarX() const { return m_nToolBarX; }
    int32_t ToolBarY() const { return m_nToolBarY; }
    /// Where the icon was drawn this frame and how large; a width of 0 when it was not drawn.
    struct IconDraw {
        int32_t x = 0;
        int32_t y = 0;
        int32_t w = 0;
        int32_t h = 0;
    };
    const IconDraw& LastIcon() const { return m_LastIcon; }
    const CImageButton& Icon() const { return m_Icon; }

private:
    void StartRepairMode() { m_bRepairMode = 1; }
    void DrawIcon(int32_t x, int32_t y, int32_t w, int32_t h);
    bool IsOverGrids(int32_t x, int32_t y);
    void SetCursorType(int32_t type);

    GUI_MainGame& m_Main;
    uint8_t m_bActive = 0;
    CImageButton m_Icon;
    uint8_t m_bRepairMode = 0;
    int16_t m_nNpcID = -1;
    int32_t m_nItemID = 0;
    CItemRef m_pItem;
    int16_t m_nBoxID = 0;
    int32_t m_nToolBarX = 0;
    int32_t m_nToolBarY = 0;
    uint8_t m_bPending = 0;
    IconDraw m_LastIcon;
};
