#include "client/world/picking.h"

#include "client/base/single_object.h"

int32_t g_bLButtonHeld = 0;

CPicking& GetPicking() {
    return CSingleObject<CPicking>::Get();
}

void CPicking::Reset() {
    m_nClickAvatarID = -1;
    m_nTargetAvatarID = -1;
    m_nTargetNpcID = -1;
    m_nTargetMonsterID = -1;
    m_nTargetItemID = -1;
    ResetTile(true);
}

void CPicking::ResetTile(bool keepHeld) {
    m_nPickTile = -1;
    if (!keepHeld) g_bLButtonHeld = 0;
}
