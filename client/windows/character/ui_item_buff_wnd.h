#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/base/record_holder.h"
#include "client/gui/game_window.h"
#include "client/gui/gui_window.h"
#include "client/gui/window_record.h"
#include "client/session/character_windows.h"
#include "netlib/item_records.h"

class GUI_MainGame;

/// The column of icons down the left edge showing the buff items in effect (worn buff items, used buff
/// scrolls, the premium marker) with the share of their time left, then the own avatar's buffs. The main
/// tool bar draws it. A worn ring's entry goes when the ring's record is freed.
class CUIItemBuffWnd : public CGameWindow, public IItemBuffWnd, public CItemHolder, public IAvatarStart {
public:
    static constexpr WindowRecord kWindowRecord{
        .id = WINDOW_PART_ITEMBUFF, .family = WindowFamily::ItemBuff, .avatarStart = true};
    static constexpr int32_t kFirstSlot = 21;
    static constexpr int32_t kLastSlot = 32;
    static constexpr int32_t kFirstOwnedSlot = 23;
    static constexpr int32_t kEntries = kLastSlot - kFirstSlot + 1;
    static constexpr int32_t kReportKind = 14;

    /// One entry of a slot 21 to 32; the rings' items (21, 22) are the game client's, the others a copy.
    struct Entry {
        uint8_t active = 0;
        int16_t tempUUID = 0;
        int32_t itemID = 0;
        TItem* item = nullptr;
    };
    /// A drawn row: the slot of an entry, or the index of an avatar buff (slot 0).
    struct Row {
        int32_t slot = 0;
        int32_t buff = -1;
        int32_t top = 0;
    };

    explicit CUIItemBuffWnd(GUI_MainGame& main);
    ~CUIItemBuffWnd() override;

    // IAvatarStart: the strip showed the previous avatar's items; the next one's are linked as the bag is
    // filled.
    void StartFromAvatar() override;

    // CGameWindow: drawn by the tool bar, never in the z-order.
    void Create() override;
    void UpdateLayout(bool) override { Create(); }
    bool IsShow() override { return true; }
    void Open() override {}
    bool Close(bool) override { return true; }
    void OnDraw() override;
    bool HitTest(int32_t, int32_t) override { return false; }

    // IItemBuffWnd.
    void Clear() override;
    /// Refuses a slot outside 21 to 32: the slot comes from scroll data.
    void SetBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, const TItem& item) override;
    TItem* FindBuffItem(int16_t tempUUID) override;
    TItem* GetBuffItem(int32_t slot) override;
    void ClearBuffItem(int32_t slot) override;
    void RemoveBuffItem(int32_t slot, int16_t tempUUID) override;

    void Init() override;
    /// The worn rings' entries point at the game client's records.
    void LinkBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, TItem* item) override;
    int32_t IconsRightIn(int32_t top, int32_t bottom) override;
    /// A copy of the entry of a slot 23 to 32; an empty one for any other slot.
    Entry GetEntry(int32_t slot) const;
    /// A copy of the entry of any slot 21 to 32, linked or owned; an empty one outside them.
    Entry StripEntry(int32_t slot) const {
        return IsSlot(slot) ? m_Entries[static_cast<size_t>(slot - kFirstSlot)] : Entry{};
    }
    /// The rows as they are drawn: active entries only, then the avatar's buffs, 34 px apart.
    std::vector<Row> Rows();
    /// The share of an entry's count left, drawn as its mask: count over the template's full count; none
    /// without a template, a full count above 0 or a count of 0 or more.
    std::optional<float> CountMaskFraction(const Entry& entry);

private:
    void Forget(const TItem& item) override;
    static bool IsSlot(int32_t slot) { return slot >= kFirstSlot && slot <= kLastSlot; }
    Entry& At(int32_t slot) { return m_Entries[static_cast<size_t>(slot - kFirstSlot)]; }
    void Reset(int32_t slot);
    void DrawCountMask(const Entry& entry, int32_t x, int32_t y, int32_t w, int32_t h);

    GUI_MainGame& m_Main;
    std::array<Entry, kEntries> m_Entries{};
    /// The copies of the owned entries.
    std::array<ItemRecordPtr, kEntries> m_Copies;
    CGUIWindow m_ItemIcon;
    CGUIWindow m_ScrollIcon;
    CGUIWindow m_BuffIcon;
};
