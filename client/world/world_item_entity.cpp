/*
 * Shows a ground item as an upright picture with an optional label. SetWorldItem looks the
 * record's id up in the item or skill templates once and caches size, texture and text; Draw works
 * from these and asks the record only for its position and object id. The marker particle is
 * separate from the record: replacing the record leaves it alone, while a new marker or the
 * destructor ends it.
 */
#include "client/world/world_item_entity.h"

#include <GL/gl.h>

#include <cstdio>
#include <utility>

#include "client/engine/draw_text.h"
#include "client/engine/engine_host.h"
#include "client/world/item_prop.h"
#include "client/world/skill_prop.h"
#include "netlib/world_records.h"

namespace {

constexpr float kCellPixels = 16.0f;
constexpr float kSkillPicture = 24.0f;

}  // namespace

CWorldItemEntity::CWorldItemEntity(const CItemProp& items, const CSkillProp& skills)
    : CEntityBase(ENTITY_KIND_WORLD_ITEM), m_Items(items), m_Skills(skills) {}

CWorldItemEntity::~CWorldItemEntity() {
    EndMarker();
}

// The handle is emptied after the kill, so a second call has no old particle to reach.
void CWorldItemEntity::EndMarker() {
    m_Marker.Kill();
    m_Marker = {};
}

void CWorldItemEntity::SetEffectFlag(fx::CParticleHandle marker) {
    EndMarker();
    m_Marker = std::move(marker);
}

void CWorldItemEntity::SetWorldItem(TWorldItem* record) {
    // Frees the previous record, so the caller must not pass the one already held. It comes before
    // GetItemID, which reads the new record.
    m_pWorldItem.reset(record);
    m_nItemID = GetItemID();
    // Without a template the item shows nothing rather than whatever was there before.
    m_fWidth = m_fHeight = 0.0f;
    m_nTexID = -1;
    m_strLabel.clear();
    if (!m_pWorldItem) return;
    const int32_t id = m_pWorldItem->GetWorldItemID();
    // Money ids (10, 20, up to 80) have templates in the item table too, so both classes share
    // this lookup.
    if (IsMoneyID(id) || IsItemID(id)) {
        m_nContentKind = IsMoneyID(id) ? CONTENT_MONEY : CONTENT_ITEM;
        const CItemTemplate* t = m_Items.GetItemTemplate(id);
        if (!t) return;
        // An item 2 cells wide gets 2 x 16 = 32. Draw uses this as half the width, so the picture
        // spans 64 units.
        m_fWidth = static_cast<float>(t->m_nCellWidth) * kCellPixels;
        m_fHeight = static_cast<float>(t->m_nCellHeight) * kCellPixels;
        m_nTexID = t->m_nIconTexID;
        if (m_nContentKind == CONTENT_MONEY) {
            // The longest int32_t text, -2147483648, takes 11 characters and the terminator, so 16
            // bytes are enough.
            char count[16];
            std::snprintf(count, sizeof count, "%d", m_pWorldItem->GetWorldItemCount());
            m_strLabel = std::string(count).append(" ").append(t->m_strName);
        } else {
            m_strLabel = t->m_strName;
        }
    } else if (IsSkillID(id)) {
        m_nContentKind = CONTENT_SKILL;
        const CSkillTemplate* t = m_Skills.GetSkillTemplate(id);
        if (!t) return;
        m_fWidth = m_fHeight = kSkillPicture;
        m_nTexID = t->m_nIconTexID;
        m_strLabel = t->m_strName;
    }
}

// Returns the id stored in the template found, not the record's own, so an id in a valid range
// still gives -1 when its template is absent.
int32_t CWorldItemEntity::GetItemID() const {
    if (!m_pWorldItem) return -1;
    const int32_t id = m_pWorldItem->GetWorldItemID();
    if (IsMoneyID(id) || IsItemID(id)) {
        const CItemTemplate* t = m_Items.GetItemTemplate(id);
        return t ? t->m_nItemID : -1;
    }
    if (IsSkillID(id)) {
        const CSkillTemplate* t = m_Skills.GetSkillTemplate(id);
        return t ? t->m_nSkillID : -1;
    }
    return -1;
}

CNTVector CWorldItemEntity::GetPos() const {
    return m_pWorldItem ? m_pWorldItem->GetDRVector()->GetPos() : CNTVector();
}

void CWorldItemEntity::SetPos(float x, float y, float z) {
    if (m_pWorldItem) m_pWorldItem->GetDRVector()->SetPos(CNTVector(x, y, z));
}

void CWorldItemEntity::Draw(const CWorldItemDrawView& view) const {
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    if (m_nTexID != -1) {
        // Only x and z of the side vector are used, so the picture turns with the camera about the
        // vertical axis but stays upright. For a side of (1, 0, 0) and a width of 32 the corners
        // lie at x = -32 and x = 32.
        const float rx = view.m_vSide[0] * m_fWidth;
        const float rz = view.m_vSide[2] * m_fWidth;
        const CNTVector p = GetPos();
        BindTexture(static_cast<GLuint>(m_nTexID));
        glPushMatrix();
        glTranslatef(p.x, p.y + 10.0f, p.z);
        if (m_pWorldItem && !m_strLabel.empty() &&
            view.ShowsLabel(static_cast<int32_t>(m_pWorldItem->GetID()))) {
            glPushMatrix();
            // Added to the 10 above, this puts the label 60 over the item's position, whatever the
            // picture's height.
            glTranslatef(0.0f, 50.0f, 0.0f);
            gDrawText& text = GetDrawText();
            TextSize size;
            text.GetPaddedTextExtent(m_strLabel, size);
            // Integer halving: a text 101 wide runs from -50 to 51, and the right edge is derived
            // from left to keep the full width.
            const float left = static_cast<float>(-(size.cx / 2));
            const float top = static_cast<float>(-size.cy);
            text.DrawStringProjected(m_strLabel, left, top, left + static_cast<float>(size.cx), 0.0f, 4, 255,
                                     255, 255);
            glPopMatrix();
            // The picture is bound again, and blending and colour are set only after the label, so
            // the quad does not depend on what the text drawing left behind.
            BindTexture(static_cast<GLuint>(m_nTexID));
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex3f(-rx, 0.0f, -rz);
        glTexCoord2f(1.0f, 0.0f);
        glVertex3f(rx, 0.0f, rz);
        glTexCoord2f(1.0f, 1.0f);
        glVertex3f(rx, 2.0f * m_fHeight, rz);
        glTexCoord2f(0.0f, 1.0f);
        glVertex3f(-rx, 2.0f * m_fHeight, -rz);
        glEnd();
        glPopMatrix();
    }
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    if (view.m_nLightMode != 3) glEnable(GL_LIGHTING);
}
