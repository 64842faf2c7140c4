#pragma once

#include <string_view>

// The loader of GL entry points newer than OpenGL 1.1: version and extension flags from the driver's
// strings, and for each extension (and GL 1.2 to 1.4) the driver reports, its entry points by name.

struct GLExtensionFlags {
    int gl12 = 0, gl13 = 0, gl14 = 0;
    /// One flag per name of GLExtensionNames(), in that order.
    int ext[99] = {};
    int wglArbExtensionsString = 0, wglExtExtensionsString = 0;
    int wgl[10] = {};
};

/// The 99 extension names the loader tests, in order.
const char* const* GLExtensionNames();
constexpr int kGLExtensionCount = 99;

GLExtensionFlags& GetGLExtensionFlags();
/// The flag of one of the listed names; 0 for any other name.
int GLExtensionFlag(std::string_view name);

int InitGLExtensions();
int InitGLExtensionsEntry();
void ReadGLExtensions();
/// The same from given strings (a null version changes nothing).
void ReadGLExtensions(const char* version, const char* extensions);
void ReadWGLExtensions();
int InitWGLExtensions();
void* GetGLProc(const char* name);
/// Whole-word search in the current context's GL_EXTENSIONS.
int IsGLExtensionSupported(const char* name);
int IsWGLExtensionSupported(const char* name);
/// The whole-word rule: the name starts the text or follows a space, and ends it or precedes a space;
/// 0 for an empty name or one with a space.
int IsWholeWordIn(const char* text, const char* name);
/// The entry point looked up for a name of a group, null when none was found or the group was not loaded.
void* GetLoadedGLProc(std::string_view name);

// The multitexture entry points the avatar drawing uses (in a namespace of their own: the system GL
// header declares functions of the same names).
namespace glext {
using PFNActiveTexture = void (*)(unsigned int);
using PFNMultiTexCoord2f = void (*)(unsigned int, float, float);
using PFNMultiTexCoord2fv = void (*)(unsigned int, const float*);
extern PFNActiveTexture glActiveTextureARB;
extern PFNMultiTexCoord2f glMultiTexCoord2fARB;
extern PFNMultiTexCoord2fv glMultiTexCoord2fvARB;
extern PFNActiveTexture glClientActiveTextureARB;
}  // namespace glext
