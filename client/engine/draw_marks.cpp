/*
 * Keeps a list of short-lived numbers that pop up over a world point, drift upwards and fade.
 * AddMark stores the point and the digits, Update ages each mark and projects its point to the
 * screen, and Draw turns age and screen position into a pose and draws prefix and digits as quads.
 * Update must run between adding a mark and drawing it, because the screen position is set only
 * there.
 */
#include "client/engine/draw_marks.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "client/engine/frame.h"
#include "client/engine/tex_manager.h"
#include "client/engine/texture.h"

namespace {

void Quad(const CTexture* texture, int frame, float width) {
    // With no frame to bind, texture 0 keeps whatever was bound before from showing in the quad.
    if (!texture || frame >= texture->GetFrameCount() || !texture->Bind(frame))
        glBindTexture(GL_TEXTURE_2D, 0);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 20);
    glTexCoord2f(1, 0);
    glVertex2f(width, 20);
    glTexCoord2f(1, 1);
    glVertex2f(width, 0);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glEnd();
}

}  // namespace

void CDrawMarks::LoadTextures(CTexManager& textures) {
    SetTextures(textures.GetTexture("MarksNumberP.shd"), textures.GetTexture("MarksNumberM.shd"),
                textures.GetTexture("MarksMP.shd"));
}

// The pointers are borrowed and must stay valid while marks are drawn. Null is accepted, as Quad
// checks for it.
void CDrawMarks::SetTextures(const CTexture* digitsP, const CTexture* digitsM, const CTexture* prefix) {
    m_digitsP = digitsP;
    m_digitsM = digitsM;
    m_prefix = prefix;
}

void CDrawMarks::AddMark(float x, float y, float z, int32_t amount, int32_t type) {
    auto mark = std::make_unique<Mark>();
    mark->x = x;
    mark->y = y;
    mark->z = z;
    // Widened first: the magnitude of INT_MIN does not fit an int.
    const int64_t magnitude = amount < 0 ? -static_cast<int64_t>(amount) : amount;
    mark->digits = std::to_string(magnitude);
    // 25 shows the prefix and "25"; -25 shows a bare "25" and 0 a bare "0".
    mark->noPrefix = amount < 1;
    mark->type = type;
    m_marks.push_back(std::move(mark));
}

void CDrawMarks::Update(float dt, const Projector& project, float viewportHeight) {
    for (auto it = m_marks.begin(); it != m_marks.end();) {
        Mark& m = **it;
        float wx = 0, wy = 0;
        project(m.x, m.y, m.z, wx, wy);
        // Tests the age from the last update, so a mark that has just passed kLife is still drawn
        // once before it goes.
        if (m.age > kLife) {
            it = m_marks.erase(it);
            continue;
        }
        const float old = m.age;
        const float age = old + dt;
        m.age = age;
        m.screenX = wx;
        const float y = viewportHeight - wy;
        // The mark jumps about 111 pixels up by age 0.22 and sinks back to 97.5 at 0.3, since -300
        // + 2250 * 0.09 = -97.5. The second branch starts from that same height and climbs 60
        // pixels a second.
        if (old <= kPop)
            m.screenY = y - 1000.0f * age + 2250.0f * age * age;
        else
            m.screenY = y - 300.0f + 202.50001525878906f - 60.0f * (age - kPop);
        ++it;
    }
}

void CDrawMarks::Update() {
    // Zeroed: without a current context the reads below leave them as they are.
    GLdouble model[16] = {}, projection[16] = {};
    GLint viewport[4] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    Update(
        GetFrame().GetFrameStep(),
        [&](float x, float y, float z, float& wx, float& wy) {
            GLdouble ox = 0, oy = 0, oz = 0;
            const bool ok = gluProject(x, y, z, model, projection, viewport, &ox, &oy, &oz) == GL_TRUE;
            wx = static_cast<float>(ox);
            wy = static_cast<float>(oy);
            return ok;
        },
        static_cast<float>(viewport[3]));
}

CDrawMarks::Pose CDrawMarks::PoseOf(const Mark& mark) {
    Pose pose;
    const auto n = static_cast<int32_t>(mark.digits.size());
    // 45 for the prefix, 15 a digit and 5 because the last quad is wider than its step. Three
    // digits with a prefix make 95, and the half is cut to 47.
    pose.halfWidth = static_cast<int32_t>(static_cast<float>((mark.noPrefix ? 0 : 45) + 15 * n + 5) * 0.5f);
    const auto w = static_cast<float>(pose.halfWidth);
    if (mark.age < kPop) {
        pose.alpha = 1.0f;
        // Types 1 and 3 shrink from 4 to 1 during the pop. The later formula also gives 1 at age
        // 0.3, so the size does not jump, and grows to 1.35 at age 1 while alpha falls from 1 to
        // 0.3.
        pose.scale = mark.type == 1 || mark.type == 3 ? 4.0f - 10.0f * mark.age : 1.0f;
    } else {
        pose.alpha = 1.3f - mark.age;
        pose.scale = (mark.age + 1.7f) * 0.5f;
    }
    pose.x = mark.screenX - pose.scale * w;
    pose.y = mark.screenY;
    return pose;
}

void CDrawMarks::Draw() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const auto& mark : m_marks) {
        const Pose pose = PoseOf(*mark);
        glPushMatrix();
        glColor4f(1, 1, 1, pose.alpha);
        glTranslatef(pose.x, pose.y, 0);
        // Scaled after the move to the mark's position, so the steps between glyphs scale along
        // with them.
        glScalef(pose.scale, pose.scale, 1);
        if (!mark->noPrefix) {
            Quad(m_prefix, PrefixFrame(mark->type), 40);
            glTranslatef(45, 0, 0);
        }
        const CTexture* digits = UsesDigitsP(mark->type) ? m_digitsP : m_digitsM;
        for (char d : mark->digits) {
            // The text comes from a non-negative number, so the frame is 0 to 9. Quads 20 wide
            // advance by 15 and overlap by 5.
            Quad(digits, d - '0', 20);
            glTranslatef(15, 0, 0);
        }
        glPopMatrix();
    }
    glColor4f(1, 1, 1, 1);
}
