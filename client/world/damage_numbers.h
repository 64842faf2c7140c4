#pragma once

class CDrawMarks;

namespace scene {

/// The floating numbers' pass of the world drawing, after the entities and effects: the marks are projected
/// with the world's matrices still current and aged, then drawn over the whole viewport in a 2D projection
/// with the origin at the top left. The GL state is as before afterwards.
void DrawDamageNumbers(CDrawMarks& marks);

}  // namespace scene
