#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/base/record_holder.h"
#include "client/base/rgba.h"
#include "client/gui/gui_window.h"

class TItem;
class TSkill;
class CItemEntity;
class CSkillEntity;
class CItemTemplate;
class CSkillTemplate;
class GUIItem;

/// What a grid needs of the game beyond its cells: the templates, the own entities by TempUUID, the
/// message box, the profile log and the own tribe. The application answers from the game data and the game
/// client; tests install their own.
class IItemBoxWorld {
public:
    virtual ~IItemBoxWorld() = default;
    virtual const CItemTemplate* FindItemTemplate(int32_t itemID) = 0;
    virtual const CSkillTemplate* FindSkillTemplate(int32_t skillID) = 0;
    virtual CItemEntity* FindItemEntity(int16_t tempUUID) = 0;
    virtual CSkillEntity* FindSkillEntity(int16_t tempUUID) = 0;
    /// The modal message box with an OK button (it plays the error sound).
    virtual void ShowMessage(const std::string& text) = 0;
    /// A line of the profile log; dropped while that log is off.
    virtual void ProfileLine(const std::string& line) = 0;
    /// A line of the profile log with the time it was written.
    virtual void ProfileTimeLine(const std::string& line) = 0;
    /// The own avatar's tribe: 1 Rian, 2 Kanhoa, 3 On-du Sham, 0 none.
    virtual int32_t OwnTribe() = 0;
};

/// The 2D tools a grid draws with. The GL one draws into the current overlay; tests record the calls.
class IItemBoxDrawer {
public:
    virtual ~IItemBoxDrawer() = default;
    /// The icon widget at its rectangle: blended at its alpha, or opaque.
    virtual void DrawIcon(CGUIWindow& icon, bool blended) = 0;
    /// A blended fill of (left, top) to (right, bottom).
    virtual void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const Rgba& rgba) = 0;
    /// The clock wipe over the rectangle; null colour is the mask's own.
    virtual void CooldownMask(int32_t x, int32_t y, int32_t w, int32_t h, float fraction,
                              const uint8_t* rgba) = 0;
    /// Text in the small 12-pixel font, in the box, font mode 4.
    virtual void DrawSmallText(std::string_view text, int32_t left, int32_t top, int32_t right,
                               int32_t bottom, const Rgba& rgba) = 0;
    /// The height of the digit "0" in the small font.
    virtual int32_t DigitHeight() = 0;
};

/// The GL drawer: widgets draw themselves, fills and the mask through the toolkit, text through the
/// installed text renderer.
class CGLItemBoxDrawer : public IItemBoxDrawer {
public:
    void DrawIcon(CGUIWindow& icon, bool blended) override;
    void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const Rgba& rgba) override;
    void CooldownMask(int32_t x, int32_t y, int32_t w, int32_t h, float fraction,
                      const uint8_t* rgba) override;
    void DrawSmallText(std::string_view text, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       const Rgba& rgba) override;
    int32_t DigitHeight() override;
};

/// One cell of a grid. The anchor (top-left) cell of an item holds its id; the other cells it covers hold
/// minus the id.
struct CItemCell {
    void Clear();

    int32_t m_nID = 0;
    TItem* m_pItem = nullptr;
    TSkill* m_pSkill = nullptr;
    CItemEntity* m_pItemEntity = nullptr;
    CSkillEntity* m_pSkillEntity = nullptr;
    uint8_t m_bLocked = 0;
    uint8_t m_bReserved = 0;
    uint8_t m_bOccupied = 0;
    int16_t m_nAnchor = -1;
    int16_t m_nTag = -1;
};

struct CellSize {
    int32_t w = 0;
    int32_t h = 0;
};

/// The grid of item and skill cells every item window is built on. It places, finds room for, selects,
/// lifts and swaps items and draws them; it never talks to the server: the owning window decides what a
/// move means and then changes the grid. The cells of an item or skill whose record is freed are emptied.
class CItemBox : public CItemHolder, public CSkillHolder {
public:
    static constexpr int32_t kSlotTypes = 22;
    struct SlotRect {
        int32_t x = 0, y = 0, w = 0, h = 0;
    };

    CItemBox(IItemBoxWorld& world, GUIItem& cursor);
    ~CItemBox() override;
    CItemBox(const CItemBox&) = delete;
    CItemBox& operator=(const CItemBox&) = delete;

    // Lifetime and layout. Create drops everything placed.
    void Create(int32_t cellPixels, int32_t columns, int32_t rows, float cellW, float cellH, int32_t left,
                int32_t top, int16_t baseIndex, int32_t boxID);
    void SetPos(int32_t left, int32_t top);
    void SetCellSize(int32_t cellPixels, float cellW, float cellH);
    void DestroyCells();

    // Geometry and contents.
    bool IsValidIndex(int32_t n) const;
    /// The cell under a screen point, its column and row written back; -1 (x, y untouched) off the grid.
    int32_t PointToCell(int32_t& x, int32_t& y) const;
    int32_t GetIndexFromPos(int32_t x, int32_t y) const;
    GUIPoint GetCellPos(int32_t n) const;
    CellSize GetItemSize(int32_t id) const;
    static CellSize SizeFromCode(int32_t code);
    int32_t GetCellID(int32_t n) const;
    TItem* GetItem(int32_t n) const;
    TSkill* GetSkill(int32_t n) const;
    int32_t GetTempUUIDAt(int32_t n) const;
    int32_t GetAnchorIndex(int32_t n) const;
    int32_t GetItemIndexAt(int32_t x, int32_t y) const;
    int32_t GetOccupiedIndexAt(int32_t x, int32_t y) const;
    int32_t GetIdAtPoint(int32_t x, int32_t y) const;
    bool HasItem(int32_t n) const;
    bool HasId(int32_t n) const;
    bool HasItemAt(int32_t column, int32_t row) const;
    int32_t GetItemCount() const;
    int32_t GetSingleItemID() const;
    int32_t GetSingleItemIndex() const;
    int32_t FindIndexByTempUUID(int16_t tempUUID) const;
    const CItemCell* Cell(int32_t n) const {
        return IsValidIndex(n) ? &m_Cells[static_cast<size_t>(n)] : nullptr;
    }
    bool IsLocked(int32_t n) const { return IsValidIndex(n) && m_Cells[static_cast<size_t>(n)].m_bLocked; }
    void SetCellTag(int32_t n, int16_t tag);
    int16_t GetCellTag(int32_t n) const;

    // Free space.
    bool IsEmptySpace(int32_t n, int32_t id) const;
    int32_t GetFreeIndexAt(int32_t x, int32_t y, int32_t w, int32_t h) const;
    int32_t FindEmptySpace(int32_t id) const;
    int32_t FindEmptySpaceBySize(int32_t w, int32_t h) const;
    int32_t GetDropIndex(int32_t x, int32_t y, int32_t id) const;
    int32_t GetOverlapItemIndex(int32_t n, int32_t id) const;
    bool CheckSpace_Swap(int32_t a, int32_t b, int32_t wa, int32_t ha, int32_t wb, int32_t hb) const;
    bool CheckSpace_Change(int32_t destination, int32_t w, int32_t h, int32_t replaced, int32_t rw,
                           int32_t rh) const;
    bool CanChangeItem(int32_t destination, int32_t cell, int32_t incomingID) const;
    bool IsAreaFree(int32_t column, int32_t row, int32_t w, int32_t h) const;
    bool IsAreaFreeForResult(int32_t column, int32_t row, int32_t w, int32_t h) const;
    int32_t FindFreeSpaceForResult(int32_t id) const;
    bool ReserveArea(int32_t anchor, int32_t id);
    void ClearReservations();

    // Placement.
    bool PushItem(int16_t index, int32_t id, TItem* item, TSkill* skill, int32_t owner = -1,
                  uint8_t locked = 0);
    bool MarkArea(int32_t anchor, int32_t id, TItem* item, TSkill* skill, uint8_t locked);
    bool ClearArea(int32_t anchor, int32_t id);
    bool PushHeldItem(int32_t n);
    bool PushBackHeldItem();
    int32_t PopItem(int32_t n);
    bool PopItemByUUID(int16_t tempUUID);
    bool PopSkillByUUID(int16_t tempUUID);
    void ClearAll();
    /// Frees the records the cells show, each once, through the holders: for a window that owns the
    /// records it placed.
    void DeleteAllItems();
    /// Whether a record the cells showed was freed since the grid was last emptied or made.
    bool LostRecords() const { return m_bLostRecords; }

    // Selection and the cursor.
    bool SelectItem(int32_t n);
    bool SelectItemAt(int32_t x, int32_t y);
    bool IsSelected() const { return m_nSelected >= 0; }
    int32_t GetSelectIndex() const { return m_nSelected; }
    int32_t GetSelectedID() const;
    TItem* GetSelectedItem() const { return GetItem(m_nSelected); }
    TSkill* GetSelectedSkill() const { return GetSkill(m_nSelected); }
    bool UnSelect() {
        m_nSelected = -1;
        return false;
    }
    bool PickUpItem(int32_t sourceBox, int32_t sourceGrid, bool keep);
    bool ExchangeItem(int32_t sourceBox, int32_t destination, int32_t sourceCell);

    // Potions.
    void CountPotions();
    int32_t GetHPPotionTotal() const { return m_nHPPotions; }
    int32_t GetMPPotionTotal() const { return m_nMPPotions; }
    TItem* FindPotion(int32_t kind) const;
    static int32_t GetPotionKind(int32_t id) {
        return id >= 310000 && id <= 319999 ? (id - 310000) / 100 : -1;
    }
    static bool IsHPPotion(int32_t id) { return GetPotionKind(id) == 1; }
    static bool IsMPPotion(int32_t id) { return GetPotionKind(id) == 2; }

    void LogItemList(int32_t number);

    // Drawing (item_box_draw.cpp).
    void ScaleLayout();
    void DrawCellBack(IItemBoxDrawer& drawer);
    void DrawItemList(IItemBoxDrawer& drawer, bool ghost);
    void OnDraw(IItemBoxDrawer& drawer, bool ghost);
    void DrawItem(IItemBoxDrawer& drawer, int32_t n, bool ghost);
    void DrawSkill(IItemBoxDrawer& drawer, int32_t n, bool ghost);
    void DrawSkillExpGauge(IItemBoxDrawer& drawer, int32_t n, int32_t x, int32_t y);
    void DrawDropArea(IItemBoxDrawer& drawer, int32_t mouseX, int32_t mouseY);
    void TintDropArea(IItemBoxDrawer& drawer, int32_t x, int32_t y, int32_t w, int32_t h);
    void DrawLowCountWarnings(IItemBoxDrawer& drawer);
    void DrawLowCountWarning(IItemBoxDrawer& drawer, int32_t n);
    void FillCell(IItemBoxDrawer& drawer, int32_t n, const Rgba& rgba);
    void FillCellAt(IItemBoxDrawer& drawer, int32_t column, int32_t row, const Rgba& rgba);
    /// The rectangle of an equipment slot type 1 to 22 in the own tribe's table, or of a weapon item.
    bool GetEquipSlotRect(int32_t slot, CellSize& size, GUIPoint& position, bool exact, int32_t itemID) const;
    void FillEquipSlot(IItemBoxDrawer& drawer, int32_t originX, int32_t originY, int32_t slot,
                       const Rgba& rgba);
    GUIPoint LabelOffset(int32_t sizeCode) const;
    /// The ids that show their count besides the potions (kind 31).
    static bool IsStackableID(int32_t id);

    int32_t GetBoxID() const { return m_nBoxID; }
    int16_t GetBaseIndex() const { return m_nBaseIndex; }
    int32_t GetColumns() const { return m_nColumns; }
    int32_t GetRows() const { return m_nRows; }
    int32_t GetCellCount() const { return m_nCount; }
    float GetCellWidth() const { return m_fCellW; }
    float GetCellHeight() const { return m_fCellH; }
    int32_t GetCellPixels() const { return m_nCellPixels; }
    CGUIWindow* Icon(int32_t n) { return IsValidIndex(n) ? &m_Icons[static_cast<size_t>(n)] : nullptr; }

private:
    void Forget(const TItem& item) override;
    void Forget(const TSkill& skill) override;
    CItemCell* At(int32_t n) { return IsValidIndex(n) ? &m_Cells[static_cast<size_t>(n)] : nullptr; }
    // Whether (column, row) lies on the grid and below the cell count.
    bool Inside(int32_t column, int32_t row) const;
    // Whether the w x h area from an anchor index lies inside and passes the test on each cell.
    template <typename Taken>
    bool AreaPasses(int32_t column, int32_t row, int32_t w, int32_t h, Taken taken) const;
    template <typename Test>
    int32_t FirstFreePlace(int32_t w, int32_t h, Test test) const;
    bool IsLent(const CItemCell& anchor) const;
    // The 1360 x 768 values; the grid is built with them, before any screen is known.
    void SetAuthoredLayout();
    // The icon for a placement: false (after the message box and the profile line) when the template is
    // missing.
    bool BindIcon(int32_t n, int32_t id, TItem* item, TSkill* skill);
    void BindOwner(CItemCell& anchor, TItem* item, TSkill* skill, int32_t owner);

    IItemBoxWorld& m_World;
    GUIItem& m_Cursor;
    int32_t m_nBoxID = -1;
    int16_t m_nBaseIndex = 0;
    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    float m_fCellW = 0.0f;
    float m_fCellH = 0.0f;
    int32_t m_nCount = 0;
    int16_t m_nSelected = -1;
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nCellPixels = 0;
    float m_fGhostAlpha = 0.5f;
    int32_t m_nHPPotions = 0;
    int32_t m_nMPPotions = 0;
    bool m_bLostRecords = false;
    std::vector<CGUIWindow> m_Icons;
    std::vector<CItemCell> m_Cells;

    // The equipment layout, scaled from the 1360 x 768 table.
    GUIPoint m_WeaponAnchor{20, 135};
    CellSize m_WeaponCell{32, 32};
    SlotRect m_SharedWeapon{20, 135, 65, 96};
    std::array<std::array<SlotRect, kSlotTypes>, 3> m_Slots{};
    std::array<GUIPoint, 7> m_LabelOffsets{};
};
