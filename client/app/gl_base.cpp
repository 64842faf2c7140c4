/*
 * Brings up OpenGL for the application's window and builds the list of display modes to offer.
 * CreateGL comes first: it makes the context and the render context, then WriteGLInfo asks the
 * driver for its limits, keeping some in fields and writing them to a text file. InitGL then sets
 * the fixed drawing state, and Resize sets the viewport, projection and UI scale from the window
 * size fields. Swapping and the swap interval go through m_pGLWindow, which ReleaseDC forgets.
 */
#include "client/app/gl_base.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/app/gl_extensions.h"
#include "platform/os_version.h"
#include "platform/paths.h"

#ifndef GL_MAX_TEXTURE_UNITS_ARB
#define GL_MAX_TEXTURE_UNITS_ARB 0x84E2
#endif

namespace {

bool IsOfferedResolution(int w, int h) {
    static constexpr int kSizes[][2] = {{1024, 768}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}};
    for (const auto& s : kSizes)
        if (s[0] == w && s[1] == h) return true;
    return false;
}

const char* OsVersionName(int32_t code) {
    switch (code) {
        case platform::kOsVersionWin95:
            return "WIN95";
        case platform::kOsVersionWinOsr2:
            return "WINOSR2";
        case platform::kOsVersionWin98:
            return "WIN98";
        case platform::kOsVersionWin98Se:
            return "WIN98SE";
        case platform::kOsVersionWinMe:
            return "WINME";
        case platform::kOsVersionWinNt:
            return "WINNT";
        case platform::kOsVersionWin2000:
            return "WIN2000";
        case platform::kOsVersionWin2000Server:
            return "WIN2000SERVER";
        case platform::kOsVersionWinXp:
            return "WINXP";
        default:
            return "";
    }
}

// glGetString gives null when it fails, for instance with no current context, and a std::string
// must not be built from null.
std::string GLText(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

int GLInt(GLenum name) {
    // A query that the driver rejects leaves v untouched, so it reads as 0.
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}

}  // namespace

// A list that already has records is returned unchanged, whatever was passed in. From 1920x1080 at
// 60 Hz, the same size at 144 Hz and 1280x720, only the first record is kept: the second repeats
// its size and the third is not an offered size.
int GetDisplayModes(const std::vector<DEVMODE>& enumerated) {
    std::vector<DEVMODE>& list = GetDisplayModeList();
    if (!list.empty()) return static_cast<int>(list.size());
    for (const DEVMODE& m : enumerated) {
        if (m.bitsPerPixel < 16 || m.width < 640 || m.flags != 0) continue;
        const bool seen = std::any_of(list.begin(), list.end(), [&](const DEVMODE& r) {
            return r.width == m.width && r.height == m.height;
        });
        if (seen || !IsOfferedResolution(m.width, m.height)) continue;
        list.push_back(m);
    }
    // Width alone settles the order, because no two offered sizes share a width and each size is
    // kept once.
    std::stable_sort(list.begin(), list.end(),
                     [](const DEVMODE& a, const DEVMODE& b) { return a.width < b.width; });
    return static_cast<int>(list.size());
}

int GetDisplayModes() {
    if (!GetDisplayModeList().empty()) return static_cast<int>(GetDisplayModeList().size());
    return GetDisplayModes(platform::EnumDisplayModes());
}

CGLBase::CGLBase() {
    m_fAspect = static_cast<float>(m_nWidth) * 1.05f / static_cast<float>(m_nHeight);
}

CGLBase::~CGLBase() = default;

// Stops the process instead of returning a reference made from a null pointer; valid from a
// successful CreateGL onwards.
CRenderContext& CGLBase::GetRenderContext() {
    if (!m_pRenderContext) {
        std::fprintf(stderr, "[Corvane] a GL object was made before the GL context\n");
        std::abort();
    }
    return *m_pRenderContext;
}

// On failure m_bHaveDC stays as it was, false on a first call, so SwapBuffers does nothing.
// WriteGLInfo has to follow CreateGLContext because it queries the driver.
bool CGLBase::CreateGL(platform::GameWindow* window, int, int, int, int, bool) {
    m_pGLWindow = window;
    if (!window) return false;
    if (!window->CreateGLContext()) return false;
    m_pRenderContext = std::make_unique<CRenderContext>();
    m_bHaveDC = true;
    WriteGLInfo();
    return true;
}

void CGLBase::WriteGLInfo() {
    // A log like the ring log: it goes to the state folder, not into the game folder.
    const std::filesystem::path folder = platform::paths::StateDir();
    platform::paths::EnsureDirectory(folder);
    std::FILE* f = std::fopen((folder / "gl_Info.txt").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "OS Version: %s\n", OsVersionName(platform::GetOSVersionCode()));
    std::fprintf(f, "%s\n%s\n%s\n", GLText(GL_RENDERER).c_str(), GLText(GL_VENDOR).c_str(),
                 GLText(GL_VERSION).c_str());
    const std::string extensions = GLText(GL_EXTENSIONS);
    if (!extensions.empty()) {
        // The limit is a valid query only where the extension exists; otherwise the count is the
        // single unit of plain OpenGL 1.1.
        m_nTextureUnits = IsGLExtensionSupported("GL_ARB_multitexture") ? GLInt(GL_MAX_TEXTURE_UNITS_ARB) : 1;
        std::fprintf(f, "GL_ARB_multitexture \xea\xb0\xaf\xec\x88\x98:%d\n", m_nTextureUnits);
        if (m_nTextureUnits > 0) {
            m_bMultitexture = 1;
            InitMultitexture();
        }
        m_nStencilBits = GLInt(GL_STENCIL_BITS);
        std::fprintf(f, "NLights:%d\n", GLInt(GL_MAX_LIGHTS));
        std::fprintf(f, "Depth:%d\n", GLInt(GL_DEPTH_BITS));
        std::fprintf(f, "Stencil:%d\n", m_nStencilBits);
        // The accumulation depth is the sum of its four channels: 16 bits each print as 64.
        std::fprintf(f, "Accum:%d\n",
                     GLInt(GL_ACCUM_ALPHA_BITS) + GLInt(GL_ACCUM_RED_BITS) + GLInt(GL_ACCUM_BLUE_BITS) +
                         GLInt(GL_ACCUM_GREEN_BITS));
        std::fprintf(f, "Alpha:%d\n", GLInt(GL_ALPHA_BITS));
        m_bTextureCompression = IsGLExtensionSupported("GL_ARB_texture_compression") ? 1 : 0;
        std::fprintf(f, "Texture Compression: %d\n", m_bTextureCompression);
    }
    std::fclose(f);
}

void CGLBase::SetSwapInterval(int interval) {
    if (m_bSwapControl && m_pGLWindow) m_pGLWindow->SetSwapInterval(interval);
}

void CGLBase::InitGL() {
    // The swap control every driver reached through SDL has.
    m_bSwapControl = m_pGLWindow != nullptr;
    // Interval 0 swaps without waiting for the vertical retrace. SetSwapInterval ignores the call
    // unless m_bSwapControl is set, so the flag is assigned first.
    SetSwapInterval(0);

    glShadeModel(GL_SMOOTH);
    // The value 3 of the light setting means no lighting. EndOrtho2D tests for the same value, so
    // the two must change together.
    if (m_nLight == 3)
        glDisable(GL_LIGHTING);
    else
        glEnable(GL_LIGHTING);
    // Scaling in the modelview matrix changes the length of normals; this brings them back to unit
    // length before lighting.
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHT0);
    // OpenGL transforms the position by the modelview matrix current at this call. The fourth
    // component is 0 by default, which makes it a direction and not a point.
    glLightfv(GL_LIGHT0, GL_POSITION, m_fLightPosition);
    glLightfv(GL_LIGHT0, GL_AMBIENT, m_fLightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, m_fLightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, m_fLightSpecular);

    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 10.0f);

    glEnable(GL_TEXTURE_2D);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Less-or-equal lets a second pass over the same geometry draw at equal depth.
    glDepthFunc(GL_LEQUAL);
    glDepthRange(0.0, 1.0);
    glEnable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    // Fragments with alpha of 0.01 or less are dropped before they write colour or depth, so clear
    // texels do not hide what is drawn behind them later.
    glAlphaFunc(GL_GREATER, 0.01f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void CGLBase::Resize() {
    // A height of 0 would divide by zero in the aspect below; the correction stays in the field.
    if (m_nHeight == 0) m_nHeight = 1;
    glViewport(0, 0, m_nWidth, m_nHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The extra 5 percent makes 1024x768 give 1.4 instead of 1.333, so slightly more shows at the
    // sides and the picture is a little narrowed.
    m_fAspect = static_cast<float>(m_nWidth) * 1.05f / static_cast<float>(m_nHeight);
    gluPerspective(m_fFovY, m_fAspect, m_fNear, m_fFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    Clear();
    // The UI scale is relative to a 1360x768 layout: 2560x1440 gives about 1.882 across and 1.875
    // down.
    m_fScaleX = static_cast<float>(m_nWidth) / 1360.0f;
    m_fScaleY = static_cast<float>(m_nHeight) / 768.0f;
}

void CGLBase::Clear() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    // glClear obeys the write masks, so a depth or colour mask left off by a pass keeps that
    // buffer's old content.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void CGLBase::SwapBuffers() {
    if (m_bHaveDC && m_pGLWindow) m_pGLWindow->SwapBuffers();
}

// Drops only the pointer to the window and the flag; the window and the render context stay owned
// by this object.
void CGLBase::ReleaseDC() {
    if (m_pGLWindow && m_bHaveDC) {
        m_bHaveDC = false;
        m_pGLWindow = nullptr;
    }
}

void CGLBase::BeginOrtho2D(bool bottomLeftOrigin) {
    BeginPass(bottomLeftOrigin);
}

void CGLBase::EndOrtho2D() {
    EndPass(m_nLight != 3);
}
