/*
 * Fills and draws the frame's world scene with fixed-function OpenGL. SetCamera sets the view and
 * updates the frustum; AddMapObjects then uses that frustum to put the visible map objects into a
 * distance-keyed list, which InsertByDistance can also fill with other entities. DrawEntityList
 * draws that list by entity kind and empties it, so it has to be filled again for each frame. Map
 * effects bypass the list and are drawn straight from the tiles in view. The light, fog and 2D
 * helpers change the global GL state that later draws inherit.
 */
#include "client/world/scene_draw.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "client/engine/fix_obj.h"
#include "client/engine/morph_obj.h"
#include "client/world/avatar_entity.h"
#include "client/world/map_object_draw.h"
#include "client/world/map_tile_prop.h"
#include "client/world/monster_entity.h"
#include "client/world/npc_entity.h"

namespace scene {

namespace {

constexpr float kFogStart = 1000.0f;
constexpr float kFogEnd = 5500.0f;
constexpr float kWeatherTick = 0.05f;

/// The box of a map object's mesh in its own frame; false without a mesh or a box.
bool ObjectBox(const CObject& object, OPENGLVECTOR3& low, OPENGLVECTOR3& high) {
    if (const engine::CFixObj* mesh = object.GetFixObj()) {
        low = mesh->m_vBoxMin;
        high = mesh->m_vBoxMax;
        return true;
    }
    const engine::CMorphObj* morph = object.GetMorphObj();
    // Both vectors are indexed by the same frame, so their sizes must match, and an empty one
    // would make the modulo below divide by zero.
    if (!morph || morph->m_BoxMin.empty() || morph->m_BoxMax.size() != morph->m_BoxMin.size()) return false;
    // The box of the frame the clock stands at; the clock may have run past the last frame.
    const size_t count = morph->m_BoxMin.size();
    // A negative clock is raised to 0 first, because converting a negative float to an unsigned
    // type is undefined. With 5 frames, a clock of 7.6 gives 7 % 5, frame 2.
    const float clock = morph->m_fClock > 0.0f ? morph->m_fClock : 0.0f;
    const size_t frame = static_cast<size_t>(clock) % count;
    low = morph->m_BoxMin[frame];
    high = morph->m_BoxMax[frame];
    return true;
}

void DrawObject(CObject& object, float frameTime) {
    AdvanceSway(object, frameTime);
    if (engine::CMorphObj* morph = object.GetMorphObj())
        DrawMapObject(*morph, object);
    else if (engine::CFixObj* mesh = object.GetFixObj())
        DrawMapObject(*mesh, object);
}

}  // namespace

// Dexterity 1 to 10 gives 215 and 365, 11 gives 230 and 380, and 81 or more gives 335 and 485.
// Zero and negative values count as 1.
CMoveSpeeds SpeedsForDexterity(int32_t dexterity) {
    // Ten points of dexterity a row; the last row holds everything above 80.
    const int32_t row = std::min((std::max(dexterity, 1) - 1) / 10, 8);
    return {215.0f + 15.0f * static_cast<float>(row), 365.0f + 15.0f * static_cast<float>(row)};
}

void SetCamera(const CSceneView& view, CFrustum& frustum, int cursorX, int cursorY, int width, int height,
               float pickRange) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(view.m_vEye[0], view.m_vEye[1], view.m_vEye[2], view.m_vLookAt[0], view.m_vLookAt[1],
              view.m_vLookAt[2], 0.0, 1.0, 0.0);
    frustum.Update(cursorX, cursorY, width, height, pickRange);
}

// The key uses only the ground distance inputs x and z, so height does not affect the order. A
// null entity is ignored.
void InsertByDistance(CEntityProp& list, const CSceneView& view, float x, float z, CEntityBase* entity) {
    if (!entity) return;
    list.Insert(CEntityProp::KeyFor(view.m_vEye[0], view.m_vEye[2], x, z), entity);
}

void AddMapObjects(const CMapTileProp& map, const CFrustum& frustum, const CSceneView& view,
                   CEntityProp& list) {
    const int32_t perRow = map.GetTilesPerRow();
    if (perRow <= 0) return;
    for (int32_t row = map.m_nViewFirstRow; row < map.m_nViewEndRow; ++row) {
        for (int32_t col = map.m_nViewFirstCol; col < map.m_nViewEndCol; ++col) {
            // The view range may reach past the map's sides. Without the column test the index
            // would wrap into a neighbouring row: with 100 tiles a row, row 2 and column 100 give
            // 300, the first tile of row 3.
            if (row < 0 || col < 0 || col >= perRow) continue;
            for (CObject* object : map.ObjectsOn(row * perRow + col)) {
                OPENGLVECTOR3 low, high;
                if (!object || !ObjectBox(*object, low, high)) continue;
                const OPENGLVECTOR3 at{object->m_fX, object->m_fY, object->m_fZ};
                if (frustum.TestBox(at, low, high) == 0) continue;
                InsertByDistance(list, view, object->m_fX, object->m_fZ, object);
            }
        }
    }
}

void DrawMapEffects(CMapTileProp& map, const CFrustum& frustum, float frameTime) {
    const int32_t perRow = map.GetTilesPerRow();
    if (perRow <= 0) return;
    // Two full passes over the tiles, so every alpha draw in view comes before the first additive
    // one.
    for (const bool additive : {false, true}) {
        for (int32_t row = map.m_nViewFirstRow; row < map.m_nViewEndRow; ++row) {
            for (int32_t col = map.m_nViewFirstCol; col < map.m_nViewEndCol; ++col) {
                if (row < 0 || col < 0 || col >= perRow) continue;
                for (fx::CEffectObj* effect : map.EffectsOn(row * perRow + col)) {
                    if (!effect) continue;
                    if (additive)
                        effect->DrawAdditive(frustum, frameTime);
                    else
                        effect->DrawAlpha(frustum, frameTime);
                }
            }
        }
    }
}

void AdvanceSway(CObject& object, float frameTime) {
    if (!(object.m_fSwayAmplitude > 0.0f)) return;
    object.m_fSwayPhase += frameTime * object.m_fSwaySpeed;
    // The half-amplitude offset makes the swing lopsided: it runs from -0.5 to 1.5 times the
    // amplitude, so an amplitude of 2 swings between -1 and 3.
    const float s = std::sin(object.m_fSwayPhase) * object.m_fSwayAmplitude + object.m_fSwayAmplitude * 0.5f;
    object.m_fRotX = s;
    object.m_fRotZ = -s;
}

void DrawEntityList(CEntityProp& list, const CWorldItemDrawView& itemView, float frameTime) {
    for (const auto& [key, entity] : list) {
        if (!entity) continue;
        switch (entity->GetEntityKind()) {
            case ENTITY_KIND_AVATAR:
                static_cast<CAvatarEntity*>(entity)->Render();
                break;
            case ENTITY_KIND_MONSTER:
                static_cast<CMonsterEntity*>(entity)->Render();
                break;
            case ENTITY_KIND_NPC:
                static_cast<CNPCEntity*>(entity)->Render();
                break;
            case ENTITY_KIND_OBJECT:
                DrawObject(*static_cast<CObject*>(entity), frameTime);
                break;
            case ENTITY_KIND_WORLD_ITEM:
                static_cast<CWorldItemEntity*>(entity)->Draw(itemView);
                break;
            default:
                break;
        }
    }
    list.Clear();
}

void SetWorldLight() {
    // The fourth component 0 makes this a directional light. GL transforms the direction by the
    // modelview matrix current at this call, so it stays fixed in the world only when the camera
    // is already set.
    const GLfloat position[4] = {0.4f, 0.5f, 0.3f, 0.0f};
    const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
}

// At most one tick per call, and the time beyond the threshold is dropped: frames of 0.03 tick on
// every second call, and a single frame of 0.2 still ticks once.
bool TickWeather(float& clock, float frameTime) {
    clock += frameTime;
    if (!(clock > kWeatherTick)) return false;
    clock = 0.0f;
    return true;
}

// Linear fog leaves colours untouched up to kFogStart and turns them fully white from kFogEnd; at
// 3250, halfway, the mix is half and half.
void SetFog(bool on) {
    if (!on) {
        glDisable(GL_FOG);
        return;
    }
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogi(GL_FOG_INDEX, 0);
    glFogf(GL_FOG_START, kFogStart);
    glFogf(GL_FOG_END, kFogEnd);
    glFogfv(GL_FOG_COLOR, white);
    glEnable(GL_FOG);
}

// Needs a matching End2D. The attribute push saves the matrix mode but not the matrices, so each
// of the three stacks is pushed separately.
void Begin2D(int width, int height) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is height and top is 0, which puts the origin at the upper left with y growing
    // downwards, one unit per pixel when the sizes match the viewport.
    gluOrtho2D(0.0, width, height, 0.0);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void End2D() {
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Popped last, because this also restores the matrix mode that the calls above changed.
    glPopAttrib();
}

void DrawNightVignette(int width, int height, float edgeAlpha) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glVertex2f(w * 0.5f, h * 0.5f);
    glColor4f(0.0f, 0.0f, 0.0f, edgeAlpha);
    // The first corner is repeated to close the fan; without it the triangle along the top edge
    // would be missing.
    const float corners[5][2] = {{0, 0}, {0, h}, {w, h}, {w, 0}, {0, 0}};
    for (const auto& c : corners) glVertex2f(c[0], c[1]);
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
}

}  // namespace scene
