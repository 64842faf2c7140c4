#include "client/world/damage_numbers.h"

#include <GL/gl.h>

#include "client/engine/draw_marks.h"
#include "client/world/scene_draw.h"

namespace scene {

void DrawDamageNumbers(CDrawMarks& marks) {
    marks.Update();
    if (marks.Marks().empty()) return;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Begin2D(viewport[2], viewport[3]);
    // Numbers float in front of everything they rise from.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    marks.Draw();
    End2D();
}

}  // namespace scene
