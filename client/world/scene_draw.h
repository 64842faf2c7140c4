#pragma once

#include <cstdint>

#include "client/engine/frustum.h"
#include "client/world/entity_prop.h"
#include "client/world/world_item_entity.h"

class CMapTileProp;
struct CObject;

/// The world-side steps of the scene engine's frame: what the engine hands down is the camera and the draw
/// list, what comes back is pixels. The session's vectors stay with the engine, which walks them.
namespace scene {

/// The own avatar's walk and run speeds for its dexterity (above 0).
struct CMoveSpeeds {
    float walk = 0.0f;
    float run = 0.0f;
};
CMoveSpeeds SpeedsForDexterity(int32_t dexterity);

/// The camera of one frame: eye, look-at point, and the frustum rebuilt from it.
struct CSceneView {
    float m_vEye[3] = {};
    float m_vLookAt[3] = {};
};

/// Modelview to identity and the look-at transform of the view (up is +y), then the frustum rebuilt from
/// the current projection, modelview and viewport with the pick ray under the cursor.
void SetCamera(const CSceneView& view, CFrustum& frustum, int cursorX, int cursorY, int width, int height,
               float pickRange);

/// Inserts an entity standing at (x, z) under minus its ground distance from the eye.
void InsertByDistance(CEntityProp& list, const CSceneView& view, float x, float z, CEntityBase* entity);

/// Each map object on a tile of the view window whose box at its position is not wholly outside the
/// frustum goes into the list by its ground distance. Objects without a mesh are left out.
void AddMapObjects(const CMapTileProp& map, const CFrustum& frustum, const CSceneView& view,
                   CEntityProp& list);

/// The map's effect emitters on the tiles of the view window, row by row: every blended one first, then
/// every additive one, so additive glow never hides behind a later blended sprite.
void DrawMapEffects(CMapTileProp& map, const CFrustum& frustum, float frameTime);

/// The sway of a map object for this frame: the phase advances and the two tilt angles follow it.
void AdvanceSway(CObject& object, float frameTime);

/// Walks the list farthest first, draws each entry by its kind, then empties the list.
void DrawEntityList(CEntityProp& list, const CWorldItemDrawView& itemView, float frameTime);

/// The light of the world, given while the view matrix is current.
void SetWorldLight();

/// The shared clock of the weather effects: the frame's time is added, and past 0.05 s the clock starts
/// over from 0 and the caller starts an effect (so two weathers on one map fill it twice as fast).
bool TickWeather(float& clock, float frameTime);

/// Linear white fog from 1000 to 5500 on, or fog off.
void SetFog(bool on);

/// Screen coordinates with y pointing down; every attribute and the three matrices pushed first.
void Begin2D(int width, int height);
/// Pops what Begin2D pushed.
void End2D();

/// Darkens the screen edges: black, transparent at the centre, edgeAlpha at the corners.
void DrawNightVignette(int width, int height, float edgeAlpha);

}  // namespace scene
