#pragma once

#include <cstdint>

class GUI_MainGame;
class CScrollItemTemplate;
class TItem;

/// What the answer to a scroll used from a quick slot does: a teleport scroll starts the warp; any other
/// restarts the used item's count and puts it into the item buff strip, or, for the repair scroll, turns
/// the repair tool on. The quick slot calls it once the server answered.
class CScrollProc {
public:
    /// The scroll kind of a teleport, and of scrolls that take no buff slot.
    static constexpr int16_t kTeleport = 1;
    static constexpr int16_t kNoBuffSlot = 28;
    /// The slots of the strip a scroll may take.
    static constexpr int16_t kFirstBuffSlot = 23;
    static constexpr int16_t kLastBuffSlot = 32;
    static constexpr int32_t kRepairScroll = 2312;

    explicit CScrollProc(GUI_MainGame& main) : m_Main(main) {}
    virtual ~CScrollProc() = default;
    CScrollProc(const CScrollProc&) = delete;
    CScrollProc& operator=(const CScrollProc&) = delete;

    /// The teleport: the portal button forgets its return point, then the warp to (x, 0, z) of the map is
    /// requested. 1. The caller has already deleted the used scroll (`DeleteItemEntity`).
    int32_t UseScroll(int32_t mapID, int32_t x, int32_t z);
    /// Every other scroll. The item is the used item's record (its entity's, when it has one); the entities
    /// taken out of the client's list are deleted with their bag cells, the strip keeping its own copy.
    void ApplyScrollResult(int16_t tempUUID, const CScrollItemTemplate* scroll, TItem* item);
    /// The own item of that TempUUID leaves the cursor, the bag's cells and the client's list, and is
    /// deleted: every used scroll goes this way, so no cell keeps the record of a freed entity.
    void DeleteItemEntity(int16_t tempUUID);

private:
    GUI_MainGame& m_Main;
};
