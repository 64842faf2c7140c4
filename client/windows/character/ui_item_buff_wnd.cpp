/*
 * Keeps the entries of the buff strip and draws them as one column with the avatar's buffs. An
 * entry either points at a copy the strip owns, made by SetBuffItem, or at a record owned
 * elsewhere, set by LinkBuffItem and dropped through Forget. Rows works out the visible column
 * afresh on each call, and both OnDraw and IconsRightIn go by it, so what is drawn and what is
 * measured agree.
 */
#include "client/windows/character/ui_item_buff_wnd.h"

#include "client/base/rgba.h"
#include "client/engine/draw_tool.h"
#include "client/gui/gui_host.h"
#include "client/gui/gui_item.h"
#include "client/session/game_client.h"
#include "client/session/session_host.h"
#include "client/windows/gui_main_game.h"
#include "client/world/avatar_entity.h"
#include "client/world/game_data.h"
#include "client/world/item_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/world_records.h"

namespace {

const CItemTemplate* BuffItemTemplate(int32_t id) {
    return GetGameData().m_ItemProp.GetItemTemplate(id);
}

// Null while the own avatar entity does not exist; Rows then lists no avatar buffs.
const TAvatar* OwnAvatarRecord() {
    const CAvatarEntity* me = GetGameClient().GetMyAvatarEntity();
    return me ? me->GetTAvatar() : nullptr;
}

// The three icon windows are reused from row to row, so this must run before Draw and HitTest: the
// hit test answers for the row placed last.
void PlaceIcon(CGUIWindow& icon, int32_t x, int32_t y) {
    const int32_t w = ScaleX(32), h = ScaleY(32);
    icon.SetRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    icon.SetPos(x, y);
    icon.SetSize(w, h);
}

}  // namespace

CUIItemBuffWnd::CUIItemBuffWnd(GUI_MainGame& main) : m_Main(main) {}

CUIItemBuffWnd::~CUIItemBuffWnd() = default;

void CUIItemBuffWnd::Init() {
    m_ItemIcon.SetTexID("quest_item.shd");
    m_ScrollIcon.SetTexID("UI_Buffer_img.shd");
    m_BuffIcon.SetTexID("UI_SKillBuff_img.shd");
    Clear();
    Create();
}

void CUIItemBuffWnd::Create() {
    // Sets only the size, as OnDraw places each icon. UpdateLayout calls this again, which lets
    // the size follow a changed scale.
    for (CGUIWindow* icon : {&m_ItemIcon, &m_ScrollIcon, &m_BuffIcon}) icon->SetSize(ScaleX(32), ScaleY(32));
}

// Clears the entry before freeing its copy, so no entry points at a freed record. The slot is not
// checked here; callers must pass 21 to 32.
void CUIItemBuffWnd::Reset(int32_t slot) {
    At(slot) = Entry{};
    m_Copies[static_cast<size_t>(slot - kFirstSlot)].reset();
}

void CUIItemBuffWnd::Forget(const TItem& item) {
    // The strip's own copies are freed by Reset after their entries are cleared: an entry found here shows
    // another owner's record, a worn ring.
    for (Entry& entry : m_Entries)
        if (entry.item == &item) entry = Entry{};
}

void CUIItemBuffWnd::StartFromAvatar() {
    Clear();
}

// Frees the strip's copies too, so pointers got earlier from GetBuffItem or FindBuffItem to those
// copies must not be used afterwards.
void CUIItemBuffWnd::Clear() {
    for (int32_t slot = kFirstSlot; slot <= kLastSlot; ++slot) Reset(slot);
}

void CUIItemBuffWnd::SetBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, const TItem& item) {
    if (!IsSlot(slot)) return;
    // Copied before the slot changes, so the caller may even pass the record this slot already
    // holds.
    ItemRecordPtr copy = NewItemRecord(item);
    Entry& e = At(slot);
    e = {1, tempUUID, itemID, copy.get()};
    // Frees the slot's former copy, which is why the entry was pointed at the new one first. Slot
    // 25 is kept at index 4.
    m_Copies[static_cast<size_t>(slot - kFirstSlot)] = std::move(copy);
}

void CUIItemBuffWnd::LinkBuffItem(int16_t tempUUID, int32_t slot, int32_t itemID, TItem* item) {
    if (!IsSlot(slot)) return;
    // Frees a copy the slot may still own. The linked record gets no copy, so it must outlive the
    // entry or be reported through Forget.
    Reset(slot);
    At(slot) = {1, tempUUID, itemID, item};
}

CUIItemBuffWnd::Entry CUIItemBuffWnd::GetEntry(int32_t slot) const {
    if (slot < kFirstOwnedSlot || slot > kLastSlot) return {};
    return m_Entries[static_cast<size_t>(slot - kFirstSlot)];
}

TItem* CUIItemBuffWnd::GetBuffItem(int32_t slot) {
    const Entry e = GetEntry(slot);
    // Slots 21 and 22 give null even when active, because GetEntry returns an empty entry for
    // them.
    return e.active ? e.item : nullptr;
}

// Searches slots 23 to 32 only, and the lowest slot wins if two entries share the id. The strip
// keeps ownership of its copies.
TItem* CUIItemBuffWnd::FindBuffItem(int16_t tempUUID) {
    for (int32_t slot = kFirstOwnedSlot; slot <= kLastSlot; ++slot)
        if (At(slot).active && At(slot).tempUUID == tempUUID) return At(slot).item;
    return nullptr;
}

void CUIItemBuffWnd::ClearBuffItem(int32_t slot) {
    if (IsSlot(slot)) Reset(slot);
}

// A slot from 23 to 32 is cleared whatever its id. With any other slot the id decides, and only
// the first match goes: slot 0 with id 7 clears slot 26 if that entry carries 7. Slots 21 and 22
// are not cleared here.
void CUIItemBuffWnd::RemoveBuffItem(int32_t slot, int16_t tempUUID) {
    if (slot >= kFirstOwnedSlot && slot <= kLastSlot) {
        Reset(slot);
        return;
    }
    for (int32_t s = kFirstOwnedSlot; s <= kLastSlot; ++s) {
        if (!At(s).active || At(s).tempUUID != tempUUID) continue;
        Reset(s);
        return;
    }
}

std::vector<CUIItemBuffWnd::Row> CUIItemBuffWnd::Rows() {
    std::vector<Row> rows;
    const int32_t y0 = ScaleY(99), step = ScaleY(34);
    // Read before the new row is added, so the size is that row's index: unscaled, the third row
    // stands at 99 + 2 * 34 = 167. Inactive slots leave no gap.
    const auto next = [&] { return y0 + static_cast<int32_t>(rows.size()) * step; };
    for (int32_t slot = kFirstSlot; slot <= kLastSlot; ++slot)
        if (At(slot).active) rows.push_back({slot, -1, next()});
    if (const TAvatar* me = OwnAvatarRecord())
        for (int32_t i = 0; i < me->GetBuffCount(); ++i) rows.push_back({0, i, next()});
    return rows;
}

int32_t CUIItemBuffWnd::IconsRightIn(int32_t top, int32_t bottom) {
    const int32_t h = ScaleY(32);
    // Rows that only touch the range do not count: unscaled, an icon from 99 to 131 is outside a
    // range starting at 131. Every row gives the same right edge, so the first overlap settles it;
    // 0 means no icon is in the way.
    for (const Row& row : Rows())
        // The item icons stand at 6 with their outline one pixel further; the others at 5.
        if (row.top < bottom && row.top + h > top) return 6 + ScaleX(32) + 1;
    return 0;
}

std::optional<float> CUIItemBuffWnd::CountMaskFraction(const Entry& entry) {
    const CItemTemplate* t = entry.item ? BuffItemTemplate(entry.itemID) : nullptr;
    // An item without a full count (a worn item kept by its durability) shows no share.
    const int32_t full = t ? t->m_nUsageTime : 0;
    // The -1 stands for a missing item and is refused below, while a count of 0 passes and gives a
    // share of 0. With 30 left of 120 the share is 0.25.
    const int32_t count = entry.item ? entry.item->GetItemCount() : -1;
    if (full <= 0 || count < 0) return std::nullopt;
    return static_cast<float>(count) / static_cast<float>(full);
}

void CUIItemBuffWnd::DrawCountMask(const Entry& entry, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (const std::optional<float> fraction = CountMaskFraction(entry))
        DrawCooldownMask(x, y, w, h, *fraction, Rgba::kSmoke.data());
}

void CUIItemBuffWnd::OnDraw() {
    const GUIState& s = GetGUIHost().State();
    GUIItem& cursor = m_Main.Item();
    const int32_t w = ScaleX(32), h = ScaleY(32);
    for (const Row& row : Rows()) {
        CGUIWindow* icon = &m_BuffIcon;
        if (row.slot != 0) {
            const Entry& e = At(row.slot);
            if (row.slot < kFirstOwnedSlot) {
                DrawSolidRect(6, row.top, w, h, 156, 153, 155, 100, true);
                // Both worn slots share this icon window, so its texture is set again for each
                // row.
                if (const CItemTemplate* t = BuffItemTemplate(e.itemID))
                    m_ItemIcon.SetTexID(std::string(t->m_strIcon));
                icon = &m_ItemIcon;
                PlaceIcon(*icon, 6, row.top);
                icon->Draw();
                CDrawTool().DrawRect(6, row.top, 6 + w, row.top + h, 53, 255, 58, 255, 1.0f);
                DrawCountMask(e, 6, row.top, w, h);
            } else {
                icon = &m_ScrollIcon;
                // The frames follow the slot order: slot 23 shows frame 0 and slot 32 frame 9.
                icon->SetFrame(row.slot - kFirstOwnedSlot);
                PlaceIcon(*icon, 5, row.top);
                icon->Draw();
                DrawCountMask(e, 5, row.top, w, h);
            }
            // The report needs both a positive id and a live record; an entry without them still
            // draws its icon.
            if (icon->HitTest(s.mouseX, s.mouseY) && e.itemID > 0 && e.item) {
                cursor.SetReportID(e.itemID, kReportKind, e.item, nullptr);
                cursor.DrawReport(s.mouseX, s.mouseY);
            }
            continue;
        }
        // The record is not null here: a row with slot 0 exists only because Rows found the
        // avatar's record in this same draw.
        const _BUFF_DATA buff = OwnAvatarRecord()->GetBuff(row.buff);
        if (const CSkillTemplate* t = GetGameData().m_SkillProp.GetSkillTemplate(buff.m_nSkillID))
            icon->SetTexID(std::string(t->m_strIcon));
        PlaceIcon(*icon, 5, row.top);
        icon->Draw();
        if (icon->HitTest(s.mouseX, s.mouseY) && buff.m_nSkillID != 0) {
            cursor.SetReportID(buff.m_nSkillID, kReportKind, nullptr, nullptr);
            cursor.DrawReport(s.mouseX, s.mouseY);
        }
    }
}
