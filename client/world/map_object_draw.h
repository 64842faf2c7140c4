#pragma once

#include "client/world/map_tile_prop.h"

namespace engine {
class CFixObj;
class CMorphObj;
}  // namespace engine

/// Draws a placed static model of the current map: tinted by its tile's colour and the map brightness,
/// faded while it stands between the camera and what the camera looks at.
void DrawMapObject(engine::CFixObj& mesh, CObject& object);
void RenderBlended(engine::CFixObj& mesh, CObject& object);
/// The occluding-object fade: true when the camera line crosses a side face of the box at the position.
bool IsCameraLineBlocked(const engine::CFixObj& mesh, const CObject& object, const float eye[3],
                         const float lookAt[3]);
/// Draws a placed animated model at the frame its clock has reached.
void DrawMapObject(engine::CMorphObj& mesh, CObject& object);
