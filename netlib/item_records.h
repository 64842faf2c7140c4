/*
 * Holds the records for an item, a skill and a piece of goods, and lists for each the fields that
 * make up its packet form. Assigning an item or a skill to goods maps either onto one set of
 * fields, with the price set apart from that. The NTWireFields specialisations reach the private
 * members through friendship, and the size checks at the end tie their lists to fixed byte counts.
 * User index and UUID are in none of the lists.
 */
#pragma once

#include <cstdint>
#include <tuple>

#include "netlib/cstring.h"
#include "netlib/nt_packet.h"

/// An owned item: in the inventory, the equipment, the warehouse or a trade. The UUID never travels;
/// the TempUUID is the server's short handle for the item.
class TItem {
public:
    // Init skips the TempUUID, so its 0 comes from the member initializer alone.
    TItem() { Init(); }
    TItem(const TItem&) = default;
    TItem& operator=(const TItem&) = default;
    virtual ~TItem() = default;

    /// Every field 0 and the UUID empty; the TempUUID is kept.
    void Init();

    std::int32_t GetUserIndex() const { return m_nUserIndex; }
    void SetUserIndex(std::int32_t v) { m_nUserIndex = v; }
    std::int16_t GetAvatarIndex() const { return m_nAvatarIndex; }
    void SetAvatarIndex(std::int16_t v) { m_nAvatarIndex = v; }
    CString GetItemUUID() const { return m_strItemUUID; }
    void SetItemUUID(CString v) { m_strItemUUID = v; }
    std::int16_t GetTempUUID() const { return m_nTempUUID; }
    void SetTempUUID(std::int16_t v) { m_nTempUUID = v; }
    std::int16_t GetItemIndex() const { return m_nItemIndex; }
    void SetItemIndex(std::int16_t v) { m_nItemIndex = v; }
    std::int32_t GetItemID() const { return m_nItemID; }
    void SetItemID(std::int32_t v) { m_nItemID = v; }
    std::int16_t GetItemOptionID() const { return m_nItemOptionID; }
    void SetItemOptionID(std::int16_t v) { m_nItemOptionID = v; }
    std::int32_t GetItemCount() const { return m_nItemCount; }
    void SetItemCount(std::int32_t v) { m_nItemCount = v; }

    // Reads the index in thousands: 3012 gives 3. The division drops the remainder, and a 16-bit
    // index gives at most 32.
    std::int16_t GetItemSlotIndex() const { return static_cast<std::int16_t>(m_nItemIndex / 1000); }
    // The warehouse reading takes the index as tab * 100 + slot: 205 is tab 2, slot 5. A slot
    // above 99 would run into the next tab.
    std::int16_t GetWarehouseTabIndex() const { return static_cast<std::int16_t>(m_nItemIndex / 100); }
    // The remainder keeps the sign of the index: -5 gives tab 0 and slot -5, so only indices from
    // 0 up split into a usable pair.
    std::int16_t GetWarehouseSlotIndex() const { return static_cast<std::int16_t>(m_nItemIndex % 100); }

private:
    friend class TGoods;
    // kFields forms pointers to private members, which compiles only for a friend.
    friend struct NTWireFields<TItem>;

    std::int32_t m_nUserIndex = 0;
    std::int16_t m_nAvatarIndex = 0;
    CString m_strItemUUID;
    std::int16_t m_nTempUUID = 0;
    std::int16_t m_nItemIndex = 0;
    std::int32_t m_nItemID = 0;
    std::int16_t m_nItemOptionID = 0;
    std::int32_t m_nItemCount = 0;
};

/// A learned skill, which trades like an item.
class TSkill {
public:
    TSkill() { Init(); }
    TSkill(const TSkill&) = default;
    TSkill& operator=(const TSkill&) = default;
    virtual ~TSkill() = default;

    /// Every field 0 and the UUID empty; the TempUUID is kept.
    void Init();

    std::int32_t GetUserIndex() const { return m_nUserIndex; }
    void SetUserIndex(std::int32_t v) { m_nUserIndex = v; }
    std::int16_t GetAvatarIndex() const { return m_nAvatarIndex; }
    void SetAvatarIndex(std::int16_t v) { m_nAvatarIndex = v; }
    CString GetSkillUUID() const { return m_strSkillUUID; }
    void SetSkillUUID(CString v) { m_strSkillUUID = v; }
    std::int16_t GetTempUUID() const { return m_nTempUUID; }
    void SetTempUUID(std::int16_t v) { m_nTempUUID = v; }
    std::int16_t GetSkillIndex() const { return m_nSkillIndex; }
    void SetSkillIndex(std::int16_t v) { m_nSkillIndex = v; }
    std::int32_t GetSkillID() const { return m_nSkillID; }
    void SetSkillID(std::int32_t v) { m_nSkillID = v; }
    std::int32_t GetSkillExp() const { return m_nSkillExp; }
    void SetSkillExp(std::int32_t v) { m_nSkillExp = v; }

private:
    friend class TGoods;
    friend struct NTWireFields<TSkill>;

    std::int32_t m_nUserIndex = 0;
    std::int16_t m_nAvatarIndex = 0;
    CString m_strSkillUUID;
    std::int16_t m_nTempUUID = 0;
    std::int16_t m_nSkillIndex = 0;
    std::int32_t m_nSkillID = 0;
    std::int32_t m_nSkillExp = 0;
};

/// An item or skill for sale in an avatar's vending stand.
class TGoods {
public:
    TGoods() { Init(); }
    TGoods(const TGoods&) = default;
    TGoods& operator=(const TGoods&) = default;
    /// Takes the item's identity, place and count; the price is kept.
    TGoods& operator=(const TItem& item);
    /// Takes the skill's identity, place and experience (as the count), option 0; the price is kept.
    TGoods& operator=(const TSkill& skill);
    virtual ~TGoods() = default;

    /// Every field 0 and the UUID empty; the TempUUID is kept.
    void Init();

    std::int32_t GetUserIndex() const { return m_nUserIndex; }
    void SetUserIndex(std::int32_t v) { m_nUserIndex = v; }
    std::int16_t GetAvatarIndex() const { return m_nAvatarIndex; }
    void SetAvatarIndex(std::int16_t v) { m_nAvatarIndex = v; }
    CString GetGoodsUUID() const { return m_strGoodsUUID; }
    void SetGoodsUUID(CString v) { m_strGoodsUUID = v; }
    std::int16_t GetTempUUID() const { return m_nTempUUID; }
    void SetTempUUID(std::int16_t v) { m_nTempUUID = v; }
    std::int16_t GetGoodsIndex() const { return m_nGoodsIndex; }
    void SetGoodsIndex(std::int16_t v) { m_nGoodsIndex = v; }
    /// Item template id or skill id.
    std::int32_t GetGoodsID() const { return m_nGoodsID; }
    void SetGoodsID(std::int32_t v) { m_nGoodsID = v; }
    std::int16_t GetItemOptionID() const { return m_nItemOptionID; }
    void SetItemOptionID(std::int16_t v) { m_nItemOptionID = v; }
    std::int32_t GetPrice() const { return m_nPrice; }
    void SetPrice(std::int32_t v) { m_nPrice = v; }
    /// The item count, or for a skill its experience: one field.
    std::int32_t GetItemCount() const { return m_nItemCount; }
    void SetItemCount(std::int32_t v) { m_nItemCount = v; }
    std::int32_t GetSkillExp() const { return m_nItemCount; }
    void SetSkillExp(std::int32_t v) { m_nItemCount = v; }

private:
    friend struct NTWireFields<TGoods>;

    std::int32_t m_nUserIndex = 0;
    std::int16_t m_nAvatarIndex = 0;
    CString m_strGoodsUUID;
    std::int16_t m_nTempUUID = 0;
    std::int16_t m_nGoodsIndex = 0;
    // No field tells whether this is an item or a skill id, so the caller has to know before
    // reading the count or the experience.
    std::int32_t m_nGoodsID = 0;
    std::int16_t m_nItemOptionID = 0;
    // Survives assignment from an item or a skill, so a reused object keeps the previous price
    // until a new one is set or Init clears it.
    std::int32_t m_nPrice = 0;
    std::int32_t m_nItemCount = 0;
};

// Member pointers let generic code visit the fields without knowing the class. The object's own
// bytes could not serve as the packet form, since the virtual destructor and the CString put
// pointers in it.
template <>
struct NTWireFields<TItem> {
    static constexpr auto kFields =
        std::make_tuple(&TItem::m_nAvatarIndex, &TItem::m_nItemIndex, &TItem::m_nItemID,
                        &TItem::m_nItemOptionID, &TItem::m_nTempUUID, &TItem::m_nItemCount);
};

// Has no avatar index, unlike the item and goods lists, and puts the TempUUID after the
// experience.
template <>
struct NTWireFields<TSkill> {
    static constexpr auto kFields = std::make_tuple(&TSkill::m_nSkillIndex, &TSkill::m_nSkillID,
                                                    &TSkill::m_nSkillExp, &TSkill::m_nTempUUID);
};

// The first six fields match the item list in role, width and order; the price follows them.
template <>
struct NTWireFields<TGoods> {
    static constexpr auto kFields = std::make_tuple(
        &TGoods::m_nAvatarIndex, &TGoods::m_nGoodsIndex, &TGoods::m_nGoodsID, &TGoods::m_nItemOptionID,
        &TGoods::m_nTempUUID, &TGoods::m_nItemCount, &TGoods::m_nPrice);
};

// Sum of the field widths: 2 + 2 + 4 + 2 + 2 + 4 = 16. Adding or dropping a field stops the build
// here instead of changing the record's size unnoticed.
static_assert(kNTWireMinSize<TItem> == 16);
// 2 + 4 + 4 + 2 = 12.
static_assert(kNTWireMinSize<TSkill> == 12);
// The item's 16 bytes plus 4 for the price.
static_assert(kNTWireMinSize<TGoods> == 20);
