#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/base/record_holder.h"
#include "client/base/rgba.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"

class TItem;
class TSkill;

/// What the held item needs of the game data and of the item windows above it. The application installs
/// one answering from the templates; tests install their own.
class IGUIItemData {
public:
    virtual ~IGUIItemData() = default;
    /// False when the item template does not exist.
    virtual bool HasItemTemplate(int32_t id) = 0;
    virtual std::string ItemName(int32_t id) = 0;
    virtual std::string ItemIcon(int32_t id) = 0;
    /// The template's default count, shown over a stack without a record.
    virtual int32_t ItemDefaultCount(int32_t id) = 0;
    virtual std::string SkillIcon(int32_t id) = 0;
    virtual bool IsTextureRegistered(const std::string& name) = 0;
    /// The cells an item takes in the item grids; 0 x 0 when it has none.
    virtual void GetItemSize(int32_t id, int32_t& columns, int32_t& rows) = 0;
    /// The equipped weapon of the active kind, or null.
    virtual TItem* ActiveWeapon() = 0;
    virtual bool IsStorePriceInputOpen() = 0;
    virtual void PlaySound(const std::string& name) = 0;
    /// A type-7 line of the chat box in the given colour.
    virtual void AddChatLine(const std::string& text, const Rgba& rgba) = 0;

    // Picking up from the ground.
    /// A free cell on the skill's page of the skill book, negative for none.
    virtual int32_t FindEmptySkillCell(int32_t skillID) = 0;
    /// A free place in the carry box, or a stack the item can join; negative for none.
    virtual int32_t FindCarryBoxSpace(int32_t itemID) = 0;
    virtual int32_t CanStackItem(int32_t itemID) = 0;
    virtual void SendPickupItem(int32_t uid) = 0;
    virtual void SendPickupSkill(int32_t uid) = 0;
    virtual void ShowError(int32_t stringID) = 0;
    virtual void TraceLine(const std::string& line) = 0;

    /// A line of the system message list.
    virtual void AddInfoLine(int16_t type, const std::string& text, const Rgba& rgba) = 0;
    /// The own avatar's template (1 Rian, 2 Kanhoa, 3 On-du Sham); 0 without an avatar.
    virtual int32_t MyAvatarTemplate() = 0;

    // Moving skills between slots.
    /// The temp UUID of the own skill in a slot, negative when the slot is empty.
    virtual int32_t SkillTempUUIDAt(int32_t slot) = 0;
    virtual void SendReLocateSkill(int32_t tempUUID, int32_t slot) = 0;
    /// Swaps the slot indexes of the skills in two slots and registers each again under its temp UUID.
    virtual void SwapSkillSlots(int32_t a, int32_t b) = 0;
};

/// An item grid asked whether two items, with their cell sizes, can change places.
class IItemSwapSpace {
public:
    virtual ~IItemSwapSpace() = default;
    virtual bool CanSwapItems(int32_t slotA, int32_t itemID, int32_t slotB) = 0;
};

/// The interface's one hand: the item or skill carried on the cursor between windows, and the tooltip
/// target the windows name while they draw. An item or skill freed while it is held leaves the hand empty.
class GUIItem : public CItemHolder, public CSkillHolder {
public:
    // The source boxes a held item can come from.
    static constexpr int32_t kFromCarryBox = 1;
    static constexpr int32_t kFromEquipment = 5;
    static constexpr int32_t kFromStore = 6;
    static constexpr int32_t kFromBarter = 8;
    static constexpr int32_t kFromSkillBook = 9;
    static constexpr int32_t kFromRefine = 11;
    static constexpr int32_t kFromQuickSlot = 17;
    static constexpr int32_t kMaxSource = 22;
    static constexpr int32_t kCell = 33;

    ~GUIItem() override = default;

    static bool IsItemID(int32_t id) { return id >= 10000 && id < 1000000; }
    static bool IsSkillID(int32_t id) { return id > 999999; }
    static bool IsSkillGroup1(int32_t id) { return id >= 1000000 && id <= 1999999; }
    static bool IsSkillGroup2(int32_t id) { return id >= 2000000 && id <= 2999999; }
    static bool IsSkillGroup3(int32_t id) { return id >= 3000000 && id <= 3999999; }
    static bool IsItemKind(int32_t id, int32_t kind) {
        return id / 10000 == kind || (kind == 30 && id / 10000 == 40);
    }
    static bool IsWeaponKind(int32_t k) { return k >= 11 && k <= 14; }
    static bool IsSkillSlotIndex(int32_t i) { return i >= 100 && i <= 1000; }
    static bool IsMoneyItemID(int32_t id) { return id >= 10 && id <= 80 && id % 10 == 0; }

    void SetData(IGUIItemData* data) { m_pData = data; }
    /// The routine that takes a held item back into one source box; null leaves it held.
    void SetReturnRoutine(int32_t source, IHeldItemReturn* routine);
    void SetReports(ITooltipReport* itemReport, ITooltipReport* skillReport) {
        m_pItemReport = itemReport;
        m_pSkillReport = skillReport;
    }
    /// The skill tooltip alone; null shows none.
    void SetSkillReport(ITooltipReport* skillReport) { m_pSkillReport = skillReport; }
    ITooltipReport* SkillReport() const { return m_pSkillReport; }

    void Init();
    bool HoldItem(int32_t source, int32_t unused, int32_t id, TItem* item, TSkill* skill);
    int32_t ResetItem();
    void ResetItemFrom(int32_t source) {
        if (IsHoldFrom(source)) ResetItem();
    }
    bool IsHolding() const { return m_bHolding != 0; }
    int32_t GetHoldSource() const { return m_bHolding ? m_nSource : -1; }
    bool IsHoldFrom(int32_t source) const { return m_bHolding && m_nSource == source; }
    /// The record was lifted out of the source box and rides on the cursor: it is in none of the box's
    /// cells, so a rebuild of the box from the own items leaves it out.
    bool IsHeldFrom(int32_t source, const TItem& item) const {
        return IsHoldFrom(source) && m_pItem == &item;
    }
    int32_t GetHoldID() const { return m_nID; }
    TItem* GetHoldItem() const { return m_pItem; }
    TSkill* GetHoldSkill() const { return m_pSkill; }
    void SetSlot(int32_t slot) { m_nSlot = slot; }
    /// The return slot the source grid gave the held item.
    int32_t GetSlot() const { return m_nSlot; }

    bool BackupItem();
    bool RestoreBackup();
    void ClearBackup() { m_Backup = {}; }

    /// Gives the held item back to its source box, then drops it.
    void RestoreItem();
    void RestoreItemOf(int32_t source) {
        if (IsHoldFrom(source)) RestoreItem();
    }

    /// The icon's size in pixels for an id: cells x 33 x 1.2 for items, the scaled 33 for skills.
    bool IconSize(int32_t id, int32_t& w, int32_t& h);
    /// The icon's top-left for the mouse point: centred on the id's cells.
    GUIPoint HeldIconPos(int32_t mouseX, int32_t mouseY);
    /// The stack count drawn over a held potion (kind 31): the record's count, else the template's default;
    /// 0 below 2 and for other kinds.
    int32_t HeldStackCount();
    /// Draws the held icon under the mouse; returns the cursor type it asks for (6), or -1 when it drew
    /// nothing.
    int32_t DrawHoldItem(int32_t mouseX, int32_t mouseY);

    /// The stack count over a held item's cells: c x 33 by r x 33 pixels, four digits in white.
    void DrawCount(int32_t x, int32_t y, int32_t count);

    void SetReportID(int32_t id, int32_t count, TItem* item, TSkill* skill);
    void ResetItemReport();
    int32_t GetReportID() const { return m_nReportID; }
    /// Draws the current tooltip; returns the cursor type it asks for (1), or -1 without a target.
    int32_t DrawReport(int32_t mouseX, int32_t mouseY);

    /// Asks the server for a dropped item or skill, when there is room for it; string 145 when there is not.
    void PickupWorldItem(int32_t id, int32_t uid);
    /// One point of wear on the active weapon; the wear message at 50 and below on multiples of 10.
    void DecWeaponDurability();
    /// Tells the server a skill moves from slot a to slot b and swaps the two slots here.
    bool ReLocateSkill(int32_t a, int32_t b);
    bool SwapSkillSlot(int32_t a, int32_t b) { return ReLocateSkill(a, b); }
    /// False for a negative target slot; otherwise the grid decides.
    static bool CheckSwapSpace(IItemSwapSpace& box, int32_t slotA, int32_t id, int32_t slotB);
    /// A string-table text as a line of the system message list, type 0.
    void AddInfoText(int32_t stringID, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    static std::string GetTribeName(int32_t index);
    bool IsRianTribe() { return m_pData && m_pData->MyAvatarTemplate() == 1; }
    bool IsKanhoaTribe() { return m_pData && m_pData->MyAvatarTemplate() == 2; }
    bool IsOnduShamTribe() { return m_pData && m_pData->MyAvatarTemplate() == 3; }
    /// The handling sound of an id: weapons, potions and jewels, everything else; none for other ids.
    static const char* ItemSoundOf(int32_t id);
    void PlayItemSound(int32_t id);

    CGUIWindow m_Icon;

private:
    void Forget(const TItem& item) override;
    void Forget(const TSkill& skill) override;

    struct Held {
        uint8_t holding = 0;
        int32_t source = -1;
        int32_t slot = -1;
        int32_t id = -1;
        TItem* item = nullptr;
        TSkill* skill = nullptr;
    };

    uint8_t m_bHolding = 0;
    int32_t m_nSource = -1;
    int32_t m_nSlot = -1;
    int32_t m_nID = -1;
    TItem* m_pItem = nullptr;
    TSkill* m_pSkill = nullptr;
    Held m_Backup;
    std::array<int16_t, 3> m_ReportIDs{-1, -1, -1};
    int32_t m_nReportID = -1;
    IGUIItemData* m_pData = nullptr;
    ITooltipReport* m_pItemReport = nullptr;
    ITooltipReport* m_pSkillReport = nullptr;
    std::array<IHeldItemReturn*, kMaxSource + 1> m_Return{};
};
