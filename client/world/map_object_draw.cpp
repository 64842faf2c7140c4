/*
 * Draws a map object at its own position, rotation and scale, either as a fixed mesh tinted by the
 * ground tile under it or as a morph mesh whose frame comes from a clock advanced by the draw. A
 * fixed mesh that may fade is first tested against the camera line, and the result moves the alpha
 * stored in the object by one step per draw, so the fade runs across frames. Both paths leave
 * lighting and blending off.
 */
#include "client/world/map_object_draw.h"

#include <GL/gl.h>

#include "client/engine/fix_obj.h"
#include "client/engine/morph_obj.h"
#include "client/world/map_tile_prop.h"

void DrawMapObject(engine::CFixObj& mesh, CObject& object) {
    RenderBlended(mesh, object);
}

bool IsCameraLineBlocked(const engine::CFixObj& mesh, const CObject& object, const float eye[3],
                         const float lookAt[3]) {
    const float x0 = mesh.m_vBoxMin.x + object.m_fX, x1 = mesh.m_vBoxMax.x + object.m_fX;
    const float y0 = mesh.m_vBoxMin.y + object.m_fY, y1 = mesh.m_vBoxMax.y + object.m_fY;
    const float z0 = mesh.m_vBoxMin.z + object.m_fZ, z1 = mesh.m_vBoxMax.z + object.m_fZ;
    const float d[3] = {lookAt[0] - eye[0], lookAt[1] - eye[1], lookAt[2] - eye[2]};
    // Faces x = const span z; faces z = const span x.
    auto crossesAt = [&](int axis, float plane, float lo, float hi) {
        // A line parallel to the face has no crossing, and the division below would be by zero.
        if (d[axis] == 0.0f) return false;
        // With eye x 0, lookAt x 10 and a face at x 4, t is 0.4; eye y 5 and lookAt y 0 then put
        // the crossing at height 3.
        const float t = (plane - eye[axis]) / d[axis];
        const float y = eye[1] + t * d[1];
        if (!(y > y0 && y < y1)) return false;
        const int other = axis == 0 ? 2 : 0;
        const float s = eye[other] + t * d[other];
        return s >= lo && s <= hi;
    };
    return crossesAt(0, x0, z0, z1) || crossesAt(0, x1, z0, z1) || crossesAt(2, z0, x0, x1) ||
           crossesAt(2, z1, x0, x1);
}

void RenderBlended(engine::CFixObj& mesh, CObject& object) {
    // Tint and brightness come from the map, so without one nothing is drawn and the fade stands
    // still.
    if (!HasCurrentMap()) return;
    const CMapTileProp& map = GetCurrentMap();
    const engine::MapTile* tile = map.GetTile(engine::GetTileIndexAt(object.m_fX, object.m_fZ));
    const float red = tile ? tile->m_fRed : 0.0f, green = tile ? tile->m_fGreen : 0.0f;
    const float blue = tile ? tile->m_fBlue : 0.0f;
    CMapServices& services = GetMapServices();
    glPushMatrix();
    glTranslatef(object.m_fX, object.m_fY + 1.0f, object.m_fZ);
    glRotatef(object.m_fRotX, 1.0f, 0.0f, 0.0f);
    glRotatef(object.m_fRotY, 0.0f, 1.0f, 0.0f);
    glRotatef(object.m_fRotZ, 0.0f, 0.0f, 1.0f);
    glScalef(object.m_fScaleX, object.m_fScaleY, object.m_fScaleZ);
    const float step = services.GetFrameStep();
    bool blocked = false;
    if (object.m_nFadeWhenOccluding) {
        float eye[3], lookAt[3];
        services.GetCamera(eye, lookAt);
        blocked = IsCameraLineBlocked(mesh, object, eye, lookAt);
    }
    if (blocked)
        object.m_fAlpha = object.m_fAlpha <= 0.5f ? 0.5f : object.m_fAlpha - step;
    else
        object.m_fAlpha = object.m_fAlpha >= 1.0f ? 1.0f : object.m_fAlpha + step;
    const float b = map.m_fBrightness * 0.7f;
    // Brightness 1 and a tile red of 0.5 give 0.15 + 0.7 = 0.85. Set before GL_COLOR_MATERIAL goes
    // off: if that is on at entry, as this function leaves it, the material takes this colour and
    // keeps it while the list runs.
    glColor4f(red * 0.3f + b, green * 0.3f + b, blue * 0.3f + b, object.m_fAlpha);
    glEnable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    if (services.GetLightSetting() != 3)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, object.m_nBlendMode == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    mesh.CallList();
    glPopMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawMapObject(engine::CMorphObj& mesh, CObject& object) {
    CMapServices& services = GetMapServices();
    const int32_t frame = mesh.AdvanceClock(object.m_fAnimSpeed, services.GetFrameStep());
    glPushMatrix();
    glEnable(GL_BLEND);
    // Setting 3 leaves lighting as the caller had it.
    if (services.GetLightSetting() != 3) glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, object.m_nBlendMode == 1 ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // GL applies these to a vertex in reverse: scale, then the turns about z, y and x, then the
    // move.
    glTranslatef(object.m_fX, object.m_fY, object.m_fZ);
    glRotatef(object.m_fRotX, 1.0f, 0.0f, 0.0f);
    glRotatef(object.m_fRotY, 0.0f, 1.0f, 0.0f);
    glRotatef(object.m_fRotZ, 0.0f, 0.0f, 1.0f);
    glScalef(object.m_fScaleX, object.m_fScaleY, object.m_fScaleZ);
    mesh.CallFrameList(frame);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glPopMatrix();
}
