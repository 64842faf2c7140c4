/*
 * Brackets 2D drawing in viewport pixels: the begin half pushes GL's attributes and its
 * projection, texture and modelview matrices, and the end half pops them, so the two calls must be
 * paired.
 */
#include "client/engine/gl_overlay.h"

#include <GL/gl.h>
#include <GL/glu.h>

void COverlay2D::BeginOrtho2D(bool bottomLeftOrigin) {
    BeginPass(bottomLeftOrigin);
}

void COverlay2D::EndOrtho2D() {
    EndPass(true);
}

void COverlay2D::BeginPass(bool bottomLeftOrigin) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    if (bottomLeftOrigin)
        gluOrtho2D(0.0, viewport[2], 0.0, viewport[3]);
    else
        gluOrtho2D(0.0, viewport[2], viewport[3], 0.0);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void COverlay2D::EndPass(bool lightingAfter) {
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Brings back the saved enables, lighting included, and the caller's matrix mode; the explicit
    // lighting choice must therefore come after it.
    glPopAttrib();
    if (lightingAfter)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}
