/*
 * Holds the reset, copy and lookup logic of the objects in the game world: avatars, monsters, NPCs
 * and world items. Default construction goes through Init, which resets the shared TObject fields
 * before the class's own. Copy construction starts from a fresh TObject, sets the type tag and
 * then copies a chosen list of fields, so a new field has to be added to that list as well as to
 * Init. An avatar also keeps a list of buffs, which is searched by type bits and counted down.
 */
#include "netlib/world_records.h"

void TObject::Init() {
    m_nID = 0;
    m_nJoinedSessionID = 0;
    // Zones reset to -1 rather than 0, which keeps a reset object distinct from one whose zone ID
    // is 0.
    m_nCurZoneID = -1;
    m_nLastZoneID = -1;
}

TAvatar::TAvatar() {
    Init();
}

TAvatar::TAvatar(const TAvatar& other) : TObject() {
    m_nType = OBJECT_TYPE_AVATAR;
    CopyFrom(other);
}

TAvatar& TAvatar::operator=(const TAvatar& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

// Copies a chosen set of fields: m_nLastZoneID and m_bCostumeDisplay are not in it, so an
// assignment leaves the target's own values there.
void TAvatar::CopyFrom(const TAvatar& other) {
    m_nJoinedSessionID = other.m_nJoinedSessionID;
    m_DRVector = other.m_DRVector;
    m_nAvatarTemplateID = other.m_nAvatarTemplateID;
    m_nAniID = other.m_nAniID;
    m_nID = other.m_nID;
    m_nCurZoneID = other.m_nCurZoneID;
    m_nUserIndex = other.m_nUserIndex;
    m_nAvatarIndex = other.m_nAvatarIndex;
    m_strNickname = other.m_strNickname;
    m_strShopName = other.m_strShopName;
    m_nAvatarState = other.m_nAvatarState;
    m_nPKIndex = other.m_nPKIndex;
    m_nGuildID = other.m_nGuildID;
    m_strGuildName = other.m_strGuildName;
    m_vecAppearance = other.m_vecAppearance;
    m_vecCostume = other.m_vecCostume;
    m_vecBuff = other.m_vecBuff;
    m_bPremium = other.m_bPremium;
}

void TAvatar::Init() {
    TObject::Init();
    m_nType = OBJECT_TYPE_AVATAR;
    m_nUserIndex = 0;
    m_nAvatarIndex = 0;
    m_nAvatarTemplateID = 0;
    m_nAniID = 0;
    m_nPKIndex = 0;
    m_nGuildID = 0;
    m_nAvatarState = 0;
    m_bPremium = false;
    m_bCostumeDisplay = false;
    m_strNickname = "";
    m_strShopName = "";
    m_strGuildName = "";
    // clear empties the list and reserve only provides room, so the size stays 0: up to 12 entries
    // can be added without reallocation, but the element setters do nothing until the list is
    // filled.
    m_vecAppearance.clear();
    m_vecAppearance.reserve(12);
    m_vecCostume.clear();
    m_vecCostume.reserve(12);
    m_vecBuff.clear();
    m_vecBuff.reserve(12);
}

// Positions count from 1: with 12 entries, 1 reads index 0 and 12 reads index 11, while 0 and 13
// give 0. Testing n < 1 first keeps a negative n from turning into a huge unsigned value.
std::int32_t TAvatar::GetAppearanceElement(int n) const {
    if (n < 1 || static_cast<std::size_t>(n) > m_vecAppearance.size()) return 0;
    return m_vecAppearance[n - 1];
}

void TAvatar::SetAppearanceElement(int n, std::int32_t v) {
    if (n < 1 || static_cast<std::size_t>(n) > m_vecAppearance.size()) return;
    m_vecAppearance[n - 1] = v;
}

void TAvatar::SetCostumeElement(int n, std::int32_t v) {
    if (n < 1 || static_cast<std::size_t>(n) > m_vecCostume.size()) return;
    m_vecCostume[n - 1] = v;
}

// Integer division drops the last four digits, so 1234567 gives 123. With fewer than 11 appearance
// entries the result is 0.
int TAvatar::GetWeaponItemKind() const {
    return GetAppearanceElement(11) / 10000;
}

// Counts from 0, unlike the appearance elements, and accepts the -1 that IsBuff returns for no
// match, answering with a default record.
_BUFF_DATA TAvatar::GetBuff(int i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= m_vecBuff.size()) return _BUFF_DATA{};
    return m_vecBuff[i];
}

// Every bit of t must be present: for t = 6 a buff of type 7 matches and one of type 2 does not.
// The first match wins, and its index holds only until the list changes.
std::int16_t TAvatar::IsBuff(_ENUM_BUFF_TYPE t) const {
    for (std::size_t i = 0; i < m_vecBuff.size(); ++i) {
        if ((m_vecBuff[i].m_nBuffType & t) == t) return static_cast<std::int16_t>(i);
    }
    return -1;
}

float TAvatar::IsBuffValue(_ENUM_BUFF_TYPE t) const {
    // The type asked for, not each buff, decides which value field is summed; all matching buffs
    // add up, and none gives 0.
    const bool floatValued = (t & BUFF_TYPE_FLOAT_VALUED) != 0;
    float sum = 0.0f;
    for (const _BUFF_DATA& b : m_vecBuff) {
        if ((b.m_nBuffType & t) != t) continue;
        sum += floatValued ? b.m_fValue : static_cast<float>(b.m_nValue);
    }
    return sum;
}

// A match is overwritten in place, count and value included, so the other buffs keep their
// indexes.
void TAvatar::SetBuff(const _BUFF_DATA& b) {
    const std::int16_t i = IsBuff(static_cast<_ENUM_BUFF_TYPE>(b.m_nBuffType));
    if (i >= 0) {
        m_vecBuff[i] = b;
    } else {
        m_vecBuff.push_back(b);
    }
}

// A count of 3 is removed on the third call. Only a count that reaches exactly 0 is erased; the
// remaining buffs keep their order but may move to lower indexes.
void TAvatar::DeCountBuff() {
    std::erase_if(m_vecBuff, [](_BUFF_DATA& b) {
        b.m_nCount = static_cast<std::int16_t>(b.m_nCount - 1);
        return b.m_nCount == 0;
    });
}

TMonster::TMonster() {
    Init();
}

TMonster::TMonster(const TMonster& other) : TObject() {
    m_nType = OBJECT_TYPE_MONSTER;
    CopyFrom(other);
}

TMonster& TMonster::operator=(const TMonster& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

// The joined session and last zone are not copied, so an assigned monster keeps its own.
void TMonster::CopyFrom(const TMonster& other) {
    m_DRVector = other.m_DRVector;
    m_fMonHP = other.m_fMonHP;
    m_nMonsterTemplateID = other.m_nMonsterTemplateID;
    m_nAniID = other.m_nAniID;
    m_nID = other.m_nID;
    m_nCurZoneID = other.m_nCurZoneID;
}

void TMonster::Init() {
    TObject::Init();
    m_nType = OBJECT_TYPE_MONSTER;
    m_nMonsterTemplateID = 0;
    m_nAniID = 0;
    m_fMonHP = 0.0f;
}

TNPC::TNPC() {
    Init();
}

// An NPC copy takes over only the movement vector and the ID; the zone fields stay as the target
// has them.
TNPC::TNPC(const TNPC& other) : TObject() {
    m_nType = OBJECT_TYPE_NPC;
    m_DRVector = other.m_DRVector;
    m_nID = other.m_nID;
}

TNPC& TNPC::operator=(const TNPC& other) {
    m_DRVector = other.m_DRVector;
    m_nID = other.m_nID;
    return *this;
}

void TNPC::Init() {
    TObject::Init();
    m_nType = OBJECT_TYPE_NPC;
}

TWorldItem::TWorldItem() {
    Init();
}

TWorldItem::TWorldItem(const TWorldItem& other) : TObject() {
    m_nType = OBJECT_TYPE_WORLDITEM;
    CopyFrom(other);
}

TWorldItem& TWorldItem::operator=(const TWorldItem& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

void TWorldItem::CopyFrom(const TWorldItem& other) {
    m_nID = other.m_nID;
    m_nCurZoneID = other.m_nCurZoneID;
    m_DRVector = other.m_DRVector;
    m_nWorldItemID = other.m_nWorldItemID;
    m_nWorldItemCount = other.m_nWorldItemCount;
    m_strWorldItemUUID = other.m_strWorldItemUUID;
    m_nWorldItemOptionID = other.m_nWorldItemOptionID;
    m_nPriority = other.m_nPriority;
}

void TWorldItem::Init() {
    TObject::Init();
    m_nType = OBJECT_TYPE_WORLDITEM;
    m_nWorldItemID = 0;
    m_nWorldItemCount = 0;
    m_strWorldItemUUID = "";
    m_nWorldItemOptionID = 0;
    m_nPriority = 0;
}
