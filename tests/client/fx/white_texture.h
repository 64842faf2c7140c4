/*
 * Gives drawing tests a plain opaque white texture of 2 by 2 pixels, so that what is drawn keeps
 * its own colour.
 */
#pragma once

#include <GL/gl.h>

#include <cstdint>

#include "client/engine/texture.h"

namespace fxtest {

/// A one-frame white texture made in the test's context.
class WhiteTexture : public CTexture {
public:
    // A GL context must be current here and again in the destructor.
    WhiteTexture() {
        const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                   255, 255, 255, 255, 255, 255, 255, 255};
        glGenTextures(1, &m_name);
        glBindTexture(GL_TEXTURE_2D, m_name);
        // The default filter expects mipmaps; with only level 0 uploaded, the texture would count
        // as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        m_nFrameCount = 1;
    }
    ~WhiteTexture() override { glDeleteTextures(1, &m_name); }
    bool Bind(int frame) const override {
        if (frame != 0) return false;
        glBindTexture(GL_TEXTURE_2D, m_name);
        return true;
    }

private:
    GLuint m_name = 0;
};

}  // namespace fxtest
