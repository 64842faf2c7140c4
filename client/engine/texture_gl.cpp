#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>
#include <string_view>

#include "client/engine/engine_host.h"

namespace {

bool DriverHasExtension(std::string_view name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list) return false;
    const std::string_view all(list);
    for (size_t at = all.find(name); at != std::string_view::npos; at = all.find(name, at + 1)) {
        const bool startsWord = at == 0 || all[at - 1] == ' ';
        const size_t end = at + name.size();
        if (startsWord && (end == all.size() || all[end] == ' ')) return true;
    }
    return false;
}

bool IsPowerOfTwo(int32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Textures of any size are core from GL 2.0 on; older drivers name the extension.
bool DriverTakesAnySize() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return (version && version[0] >= '2' && version[0] <= '9') ||
           DriverHasExtension("GL_ARB_texture_non_power_of_two");
}

}  // namespace

CGLTexture CGLTextureUploader::GenTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    return GetEngineHost().GetRenderContext().AdoptTexture(name);
}

void BindTexture(uint32_t name) {
    CRenderContext& context = GetEngineHost().GetRenderContext();
    if (context.HasDeferred(name)) {
        // An RGBA upload sets the blend function the load time had; a draw keeps its own.
        GLint source = GL_ONE, destination = GL_ZERO;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        context.FillDeferred(name);
        glBlendFunc(static_cast<GLenum>(source), static_cast<GLenum>(destination));
    }
    glBindTexture(GL_TEXTURE_2D, name);
}

void CGLTextureUploader::Bind(uint32_t name) {
    BindTexture(name);
}

void CGLTextureUploader::BuildImage(const CGLTexture& texture, int32_t width, int32_t height,
                                    int32_t channels, std::span<const uint8_t> pixels,
                                    TextureSampling sampling) {
    glBindTexture(GL_TEXTURE_2D, texture.Name());
    // A flat image is uploaded as it is; one the driver could not take at its size goes the mip-mapped way,
    // which scales it to what the driver takes.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const bool flat = sampling == TextureSampling::Flat && width <= largest && height <= largest &&
                      ((IsPowerOfTwo(width) && IsPowerOfTwo(height)) || DriverTakesAnySize());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, flat ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    GLint internalFormat = GL_RGBA;
    GLenum format = GL_RGBA;
    if (channels == 4) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        format = GL_RGB;
        internalFormat = m_Compression == TextureCompression::FromDriver &&
                                 DriverHasExtension("GL_ARB_texture_compression")
                             ? GL_COMPRESSED_RGB
                             : GL_RGB;
    }
    // Rows are tightly packed: an RGB row of a width that is not a multiple of 4 bytes must not be read
    // with the default 4-byte row alignment.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (flat)
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                     pixels.data());
    else
        gluBuild2DMipmaps(GL_TEXTURE_2D, internalFormat, width, height, format, GL_UNSIGNED_BYTE,
                          pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

CGLTexture CGLTextureUploader::MakeAlphaTexture(int32_t width, int32_t rows, const uint8_t* coverage) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, rows, 0, GL_ALPHA, GL_UNSIGNED_BYTE, coverage);
    return GetEngineHost().GetRenderContext().AdoptTexture(name);
}
