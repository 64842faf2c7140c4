#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "netlib/cstring.h"
#include "netlib/nt_packet.h"
#include "netlib/nt_vector.h"

/// Kinds of world object (TObject::GetType).
enum : std::uint32_t {
    OBJECT_TYPE_AVATAR = 1,
    OBJECT_TYPE_WORLDITEM = 2,
    OBJECT_TYPE_MONSTER = 3,
    OBJECT_TYPE_NPC = 4,
};

/// The common base of the world objects the server reports: identity, kind, zones, movement.
/// Each record sends its own selection of these fields; TObject has no wire form of its own.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    std::uint32_t GetID() const { return m_nID; }
    void SetID(std::uint32_t id) { m_nID = id; }
    std::uint32_t GetType() const { return m_nType; }
    void SetType(std::uint32_t type) { m_nType = type; }
    std::int16_t GetCurZoneID() const { return m_nCurZoneID; }
    void SetCurZoneID(std::int16_t zone) { m_nCurZoneID = zone; }
    std::int16_t GetLastZoneID() const { return m_nLastZoneID; }
    void SetLastZoneID(std::int16_t zone) { m_nLastZoneID = zone; }
    /// For an avatar, the machine id of its connection; 0 for other objects.
    std::int16_t GetJoinedSessionID() const { return m_nJoinedSessionID; }
    bool SetJoinedSessionID(std::int16_t id) {
        m_nJoinedSessionID = id;
        return true;
    }
    /// The record's own movement state, through which the caller moves the object.
    CDRVector* GetDRVector() { return &m_DRVector; }
    const CDRVector* GetDRVector() const { return &m_DRVector; }
    void SetDRVector(const CDRVector& v) { m_DRVector = v; }
    /// Resets identity and zones; the type is kept.
    void Init();

protected:
    std::int16_t m_nJoinedSessionID = 0;
    std::uint32_t m_nID = 0;
    std::uint32_t m_nType = 0;
    CDRVector m_DRVector;
    std::int16_t m_nCurZoneID = -1;
    std::int16_t m_nLastZoneID = -1;
};

enum _ENUM_BUFF_TYPE : std::uint32_t {
    /// A buff carrying any of these bits counts its float amount; the others count their integer amount.
    BUFF_TYPE_FLOAT_VALUED = 0x10 | 0x20 | 0x40,
};

/// One active buff of an avatar.
struct _BUFF_DATA {
    std::uint32_t m_nBuffType = 0;  ///< bits of _ENUM_BUFF_TYPE; a buff may carry several
    std::int32_t m_nSkillID = 0;    ///< the skill that gave it
    std::uint16_t m_nValue = 0;
    float m_fValue = 0.0f;
    std::int16_t m_nCount = 0;  ///< how many more DeCountBuff calls it lasts
};
static_assert(sizeof(_BUFF_DATA) == 20);

/// A player character in view.
class TAvatar : public TObject {
public:
    TAvatar();
    /// Copies what the server sends and a few local fields; Type is the avatar's, CostumeDisplay off.
    TAvatar(const TAvatar& other);
    /// Copies what the server sends and a few local fields; Type, LastZoneID and CostumeDisplay are kept.
    TAvatar& operator=(const TAvatar& other);
    ~TAvatar() override = default;

    void Init();

    std::int32_t GetUserIndex() const { return m_nUserIndex; }
    void SetUserIndex(std::int32_t v) { m_nUserIndex = v; }
    std::int16_t GetAvatarIndex() const { return m_nAvatarIndex; }
    void SetAvatarIndex(std::int16_t v) { m_nAvatarIndex = v; }
    CString& GetNickname() { return m_strNickname; }
    const CString& GetNickname() const { return m_strNickname; }
    void SetNickname(const CString& v) { m_strNickname = v; }
    std::int16_t GetAvatarTemplateID() const { return m_nAvatarTemplateID; }
    void SetAvatarTemplateID(std::int16_t v) { m_nAvatarTemplateID = v; }
    std::int16_t GetAniID() const { return m_nAniID; }
    void SetAniID(std::int16_t v) { m_nAniID = v; }
    CString& GetShopName() { return m_strShopName; }
    const CString& GetShopName() const { return m_strShopName; }
    void SetShopName(const CString& v) { m_strShopName = v; }
    CString& GetGuildName() { return m_strGuildName; }
    const CString& GetGuildName() const { return m_strGuildName; }
    void SetGuildName(const CString& v) { m_strGuildName = v; }
    std::uint32_t GetAvatarState() const { return m_nAvatarState; }
    void SetAvatarState(std::uint32_t v) { m_nAvatarState = v; }
    std::int16_t GetPKIndex() const { return m_nPKIndex; }
    void SetPKIndex(std::int16_t v) { m_nPKIndex = v; }
    std::int32_t GetGuildID() const { return m_nGuildID; }
    void SetGuildID(std::int32_t v) { m_nGuildID = v; }
    bool GetPremium() const { return m_bPremium; }
    void SetPremium(bool v) { m_bPremium = v; }
    bool GetCostumeDisplay() const { return m_bCostumeDisplay; }
    void SetCostumeDisplay(bool v) { m_bCostumeDisplay = v; }

    /// Worn item template ids, element 1 first; element 11 is the weapon.
    std::vector<std::int32_t>& GetAppearance() { return m_vecAppearance; }
    const std::vector<std::int32_t>& GetAppearance() const { return m_vecAppearance; }
    void SetAppearance(const std::vector<std::int32_t>& v) { m_vecAppearance = v; }
    std::vector<std::int32_t>& GetCostume() { return m_vecCostume; }
    const std::vector<std::int32_t>& GetCostume() const { return m_vecCostume; }
    void SetCostume(const std::vector<std::int32_t>& v) { m_vecCostume = v; }
    /// Element n counted from 1; 0 when n lies outside 1 to the size.
    std::int32_t GetAppearanceElement(int n) const;
    /// Element n counted from 1; an n outside 1 to the size changes nothing.
    void SetAppearanceElement(int n, std::int32_t v);
    void SetCostumeElement(int n, std::int32_t v);
    /// The kind of the worn weapon: its item template id divided by 10000; 0 without a weapon element.
    int GetWeaponItemKind() const;

    bool GetShopState() const { return (m_nAvatarState & 0x1) != 0; }
    bool GetPPKState() const { return (m_nAvatarState & 0x2) != 0; }
    bool IsTransparent() const { return (m_nAvatarState & 0x4) != 0; }
    void SetShopState(bool on) { SetStateBit(0x1, on); }
    void SetPPKState(bool on) { SetStateBit(0x2, on); }
    void SetTransparentFlag(bool on) { SetStateBit(0x4, on); }
    void SetDRVectorState(DR_STATE s) { m_DRVector.SetDRState(s); }

    std::int16_t GetBuffCount() const { return static_cast<std::int16_t>(m_vecBuff.size()); }
    /// A copy of buff i counted from 0; an empty buff when i is out of range.
    _BUFF_DATA GetBuff(int i) const;
    /// Index of the first buff whose type bits hold every bit of t; -1 when none does.
    std::int16_t IsBuff(_ENUM_BUFF_TYPE t) const;
    /// Sum of the matching buffs' float amounts (float-valued types) or integer amounts.
    float IsBuffValue(_ENUM_BUFF_TYPE t) const;
    /// Replaces the buff matching b's type bits in place, or appends b.
    void SetBuff(const _BUFF_DATA& b);
    /// Counts every buff down by one and removes those that reach exactly 0.
    void DeCountBuff();

private:
    void CopyFrom(const TAvatar& other);
    void SetStateBit(std::uint32_t bit, bool on) {
        m_nAvatarState = on ? (m_nAvatarState | bit) : (m_nAvatarState & ~bit);
    }

    friend struct NTWireFields<TAvatar>;

    std::int32_t m_nUserIndex = 0;
    std::int16_t m_nAvatarIndex = 0;
    CString m_strNickname;
    std::int16_t m_nAvatarTemplateID = 0;
    std::int16_t m_nAniID = 0;
    CString m_strShopName;
    CString m_strGuildName;
    std::uint32_t m_nAvatarState = 0;
    std::vector<_BUFF_DATA> m_vecBuff;
    std::vector<std::int32_t> m_vecAppearance;
    std::vector<std::int32_t> m_vecCostume;
    bool m_bCostumeDisplay = false;
    std::int16_t m_nPKIndex = 0;
    std::int32_t m_nGuildID = 0;
    bool m_bPremium = false;
};

class TMonster : public TObject {
public:
    TMonster();
    TMonster(const TMonster& other);
    TMonster& operator=(const TMonster& other);
    ~TMonster() override = default;

    void Init();
    std::int16_t GetMonsterTemplateID() const { return m_nMonsterTemplateID; }
    void SetMonsterTemplateID(std::int16_t v) { m_nMonsterTemplateID = v; }
    std::int16_t GetAniID() const { return m_nAniID; }
    void SetAniID(std::int16_t v) { m_nAniID = v; }
    float GetMonHP() const { return m_fMonHP; }
    void SetMonHP(float v) { m_fMonHP = v; }
    void SetDRVectorState(DR_STATE s) { m_DRVector.SetDRState(s); }

private:
    void CopyFrom(const TMonster& other);
    friend struct NTWireFields<TMonster>;

    std::int16_t m_nMonsterTemplateID = 0;
    std::int16_t m_nAniID = 0;
    float m_fMonHP = 0.0f;
};

/// A non-player character; the record has no bytes on the wire.
class TNPC : public TObject {
public:
    TNPC();
    /// Copies the movement and the id only.
    TNPC(const TNPC& other);
    TNPC& operator=(const TNPC& other);
    ~TNPC() override = default;

    /// Resets the base values and the type; the template id is kept.
    void Init();
    std::int16_t GetNpcTemplateID() const { return m_nNpcTemplateID; }
    void SetNpcTemplateID(std::int16_t v) { m_nNpcTemplateID = v; }

private:
    friend struct NTWireFields<TNPC>;

    std::int16_t m_nNpcTemplateID = 0;
};

/// An item lying on the ground.
class TWorldItem : public TObject {
public:
    TWorldItem();
    TWorldItem(const TWorldItem& other);
    TWorldItem& operator=(const TWorldItem& other);
    ~TWorldItem() override = default;

    void Init();
    CString GetWorldItemUUID() const { return m_strWorldItemUUID; }
    void SetWorldItemUUID(const CString& v) { m_strWorldItemUUID = v; }
    std::int32_t GetWorldItemID() const { return m_nWorldItemID; }
    void SetWorldItemID(std::int32_t v) { m_nWorldItemID = v; }
    /// The count of an item, or the experience of a skill: one field.
    std::int32_t GetWorldItemCount() const { return m_nWorldItemCount; }
    void SetWorldItemCount(std::int32_t v) { m_nWorldItemCount = v; }
    std::int32_t GetWorldItemExp() const { return m_nWorldItemCount; }
    void SetWorldItemExp(std::int32_t v) { m_nWorldItemCount = v; }
    std::int16_t GetWorldItemOptionID() const { return m_nWorldItemOptionID; }
    void SetWorldItemOptionID(const std::int16_t& v) { m_nWorldItemOptionID = v; }
    /// The avatar id that may pick the item up first; 0 when anybody may.
    std::uint32_t GetPriorityID() const { return m_nPriority; }
    void SetPriority(std::uint32_t v) { m_nPriority = v; }

private:
    void CopyFrom(const TWorldItem& other);
    friend struct NTWireFields<TWorldItem>;

    CString m_strWorldItemUUID;
    std::int32_t m_nWorldItemID = 0;
    std::int32_t m_nWorldItemCount = 0;
    std::int16_t m_nWorldItemOptionID = 0;
    std::uint32_t m_nPriority = 0;
};

template <>
struct NTWireFields<TAvatar> {
    static constexpr auto kFields = std::make_tuple(
        &TAvatar::m_nJoinedSessionID, &TAvatar::m_nID, &TAvatar::m_nCurZoneID, &TAvatar::m_nAvatarIndex,
        &TAvatar::m_nAvatarTemplateID, &TAvatar::m_DRVector, &TAvatar::m_nAniID, &TAvatar::m_strNickname,
        &TAvatar::m_strShopName, &TAvatar::m_nAvatarState, &TAvatar::m_nPKIndex, &TAvatar::m_nGuildID,
        &TAvatar::m_strGuildName, &TAvatar::m_vecAppearance, &TAvatar::m_bPremium);
};

template <>
struct NTWireFields<TMonster> {
    static constexpr auto kFields =
        std::make_tuple(&TMonster::m_nID, &TMonster::m_nCurZoneID, &TMonster::m_nMonsterTemplateID,
                        &TMonster::m_DRVector, &TMonster::m_nAniID, &TMonster::m_fMonHP);
};

template <>
struct NTWireFields<TNPC> {
    static constexpr std::tuple<> kFields{};
};

template <>
struct NTWireFields<TWorldItem> {
    static constexpr auto kFields = std::make_tuple(
        &TWorldItem::m_nID, &TWorldItem::m_nCurZoneID, &TWorldItem::m_DRVector, &TWorldItem::m_nWorldItemID,
        &TWorldItem::m_nWorldItemCount, &TWorldItem::m_nWorldItemOptionID, &TWorldItem::m_nPriority);
};

static_assert(kNTWireMinSize<TAvatar> == 49);
static_assert(kNTWireMinSize<TMonster> == 30);
static_assert(kNTWireMinSize<TNPC> == 0);
static_assert(kNTWireMinSize<TWorldItem> == 36);
