/*
 * Resets the item, skill and goods records and fills goods from either of the other two. The
 * conversions copy private fields directly, mapping each onto its goods counterpart, and leave the
 * price to be set separately.
 */
#include "netlib/item_records.h"

void TItem::Init() {
    m_nUserIndex = 0;
    m_nAvatarIndex = 0;
    m_strItemUUID = "";
    m_nItemIndex = 0;
    m_nItemID = 0;
    m_nItemOptionID = 0;
    m_nItemCount = 0;
}

void TSkill::Init() {
    m_nUserIndex = 0;
    m_nAvatarIndex = 0;
    m_strSkillUUID = "";
    m_nSkillIndex = 0;
    m_nSkillID = 0;
    m_nSkillExp = 0;
}

void TGoods::Init() {
    m_nUserIndex = 0;
    m_nAvatarIndex = 0;
    m_strGoodsUUID = "";
    m_nGoodsIndex = 0;
    m_nGoodsID = 0;
    m_nItemOptionID = 0;
    m_nPrice = 0;
    m_nItemCount = 0;
}

TGoods& TGoods::operator=(const TItem& item) {
    m_nUserIndex = item.m_nUserIndex;
    m_nAvatarIndex = item.m_nAvatarIndex;
    m_nGoodsID = item.m_nItemID;
    m_nItemOptionID = item.m_nItemOptionID;
    m_nGoodsIndex = item.m_nItemIndex;
    m_strGoodsUUID = item.m_strItemUUID;
    m_nTempUUID = item.m_nTempUUID;
    m_nItemCount = item.m_nItemCount;
    return *this;
}

TGoods& TGoods::operator=(const TSkill& skill) {
    m_nUserIndex = skill.m_nUserIndex;
    m_nAvatarIndex = skill.m_nAvatarIndex;
    m_nGoodsID = skill.m_nSkillID;
    // Clears the option left by an item this object may have held before; a skill has none.
    m_nItemOptionID = 0;
    m_nGoodsIndex = skill.m_nSkillIndex;
    m_strGoodsUUID = skill.m_strSkillUUID;
    m_nTempUUID = skill.m_nTempUUID;
    // GetSkillExp on the goods reads this same field.
    m_nItemCount = skill.m_nSkillExp;
    return *this;
}
