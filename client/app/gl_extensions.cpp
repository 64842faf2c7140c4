/*
 * Finds out what the GL driver offers and looks up the matching entry points. InitGLExtensions
 * turns the version and extension strings into flags, then walks the groups of entry points and
 * stores the addresses of those whose flags are set in the loader's map. The flags and the map
 * live in one process-wide loader. InitMultitexture runs that load and also fills the separate
 * glext pointers that drawing code calls directly. The driver queries need a current GL context.
 */
#include "client/app/gl_extensions.h"

#include <GL/gl.h>

#include <cstring>
#include <map>
#include <string>

#include "client/app/gl_base.h"
#include "client/app/gl_extension_tables.h"
#include "platform/sdl_window.h"

// Process state by nature: the GL driver's entry points, looked up once while the context is made and
// called by every drawing user.
namespace glext {
PFNActiveTexture glActiveTextureARB = nullptr;
PFNMultiTexCoord2f glMultiTexCoord2fARB = nullptr;
PFNMultiTexCoord2fv glMultiTexCoord2fvARB = nullptr;
PFNActiveTexture glClientActiveTextureARB = nullptr;
}  // namespace glext

namespace {

// Process state by nature, like the entry points above: what the loader read of the driver and found.
struct GLExtensionLoader {
    GLExtensionFlags flags;
    int error = 0;
    // The transparent comparison lets GetLoadedGLProc search by string_view without building a
    // std::string.
    std::map<std::string, void*, std::less<>> procs;
};
GLExtensionLoader g_loader;

const char* CurrentExtensions() {
    const auto* s = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return s ? s : "";
}

// A group is keyed either by a version such as "1.3", which has a field of its own, or by an
// extension name from the table. An unlisted name gives 0, so its group is skipped.
int FlagOf(const char* name) {
    if (std::strcmp(name, "1.2") == 0) return g_loader.flags.gl12;
    if (std::strcmp(name, "1.3") == 0) return g_loader.flags.gl13;
    if (std::strcmp(name, "1.4") == 0) return g_loader.flags.gl14;
    return GLExtensionFlag(name);
}

}  // namespace

const char* const* GLExtensionNames() {
    return kGLExtensionNameTable;
}
GLExtensionFlags& GetGLExtensionFlags() {
    return g_loader.flags;
}

int GLExtensionFlag(std::string_view name) {
    for (int i = 0; i < kGLExtensionCount; ++i)
        if (name == kGLExtensionNameTable[i]) return g_loader.flags.ext[i];
    return 0;
}

int IsWholeWordIn(const char* text, const char* name) {
    if (!text || !name || *name == 0 || std::strchr(name, ' ')) return 0;
    const std::size_t n = std::strlen(name);
    const char* start = text;
    for (;;) {
        const char* at = std::strstr(start, name);
        if (!at) return 0;
        const char* end = at + n;
        // The test for the start of the text comes first, so at[-1] is not read before the buffer.
        if ((at == text || at[-1] == ' ') && (*end == ' ' || *end == 0)) return 1;
        // A hit inside a longer word does not end the search. For "GL_EXT_texture" in
        // "GL_EXT_texture3D GL_EXT_texture", the first hit is followed by '3'; the search resumes
        // after it and accepts the second, which ends the text.
        start = end;
    }
}

int IsGLExtensionSupported(const char* name) {
    return IsWholeWordIn(CurrentExtensions(), name);
}

// No WGL string functions exist on this platform, so every WGL name reads as absent.
int IsWGLExtensionSupported(const char*) {
    return 0;
}

void* GetGLProc(const char* name) {
    void* proc = platform::GLGetProcAddress(name);
    if (!proc) g_loader.error = 1;
    return proc;
}

void ReadGLExtensions(const char* version, const char* extensions) {
    if (!version) return;
    const char* one = std::strstr(version, "1.");
    // Cleared before the digit is looked at, so flags from an earlier read do not survive.
    g_loader.flags.gl12 = g_loader.flags.gl13 = g_loader.flags.gl14 = 0;
    if (one) {
        // For "1.3.1" this is '3', which sets the flags of 1.2 and 1.3, since each 1.x version
        // includes those before it. If the text ends after "1.", the character is the terminating
        // zero and no flag is set.
        const char d = one[2];
        if (d >= '4') {
            g_loader.flags.gl12 = g_loader.flags.gl13 = g_loader.flags.gl14 = 1;
        } else if (d == '3') {
            g_loader.flags.gl12 = g_loader.flags.gl13 = 1;
        } else if (d == '2') {
            g_loader.flags.gl12 = 1;
        }
    }
    // A null extension text is allowed: IsWholeWordIn answers 0 for it, which clears each flag.
    for (int i = 0; i < kGLExtensionCount; ++i)
        g_loader.flags.ext[i] = IsWholeWordIn(extensions, kGLExtensionNameTable[i]);
}

void ReadGLExtensions() {
    ReadGLExtensions(reinterpret_cast<const char*>(glGetString(GL_VERSION)), CurrentExtensions());
}

void ReadWGLExtensions() {
    static const char* const kNames[10] = {"WGL_ARB_buffer_region",       "WGL_ARB_make_current_read",
                                           "WGL_ARB_multisample",         "WGL_ARB_pbuffer",
                                           "WGL_ARB_pixel_format",        "WGL_ARB_render_texture",
                                           "WGL_ATI_pixel_format_float",  "WGL_EXT_swap_control",
                                           "WGL_NV_render_depth_texture", "WGL_NV_render_texture_rectangle"};
    for (int i = 0; i < 10; ++i) g_loader.flags.wgl[i] = IsWGLExtensionSupported(kNames[i]);
}

int InitWGLExtensions() {
    g_loader.error = 0;
    g_loader.flags.wglArbExtensionsString = 0;
    g_loader.flags.wglExtExtensionsString = 0;
    ReadWGLExtensions();
    // The WGL groups load nothing: their flags are all 0 here.
    return g_loader.error;
}

void* GetLoadedGLProc(std::string_view name) {
    auto it = g_loader.procs.find(name);
    return it == g_loader.procs.end() ? nullptr : it->second;
}

int InitGLExtensions() {
    g_loader.error = 0;
    // The groups below are chosen by these flags, so they must be read first.
    ReadGLExtensions();
    for (const GLProcGroup& group : GLProcGroups()) {
        if (!FlagOf(group.flag)) continue;
        // Some groups depend on a second extension or version; both flags must be set before their
        // names are looked up.
        if (group.alsoNeeds && !FlagOf(group.alsoNeeds)) continue;
        // A name the driver does not know is stored as null, so GetLoadedGLProc answers the same
        // for it as for a name that was not looked up.
        for (const char* name : group.names) g_loader.procs[name] = GetGLProc(name);
    }
    return InitWGLExtensions();
}

int InitGLExtensionsEntry() {
    return InitGLExtensions();
}

bool CGLBase::InitMultitexture() {
    // Leaves before touching the glext pointers, so without the extension they stay null from
    // process start.
    if (!std::strstr(CurrentExtensions(), "GL_ARB_multitexture")) return false;
    InitGLExtensionsEntry();
    glext::glActiveTextureARB =
        reinterpret_cast<glext::PFNActiveTexture>(platform::GLGetProcAddress("glActiveTextureARB"));
    glext::glMultiTexCoord2fARB =
        reinterpret_cast<glext::PFNMultiTexCoord2f>(platform::GLGetProcAddress("glMultiTexCoord2fARB"));
    glext::glMultiTexCoord2fvARB =
        reinterpret_cast<glext::PFNMultiTexCoord2fv>(platform::GLGetProcAddress("glMultiTexCoord2fvARB"));
    glext::glClientActiveTextureARB =
        reinterpret_cast<glext::PFNActiveTexture>(platform::GLGetProcAddress("glClientActiveTextureARB"));
    return glext::glActiveTextureARB && glext::glMultiTexCoord2fvARB && glext::glClientActiveTextureARB;
}
