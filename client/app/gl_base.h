#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "client/base/config_settings.h"
#include "client/engine/gl_overlay.h"
#include "client/engine/render_context.h"
#include "platform/sdl_window.h"

/// The base of the application object: the window with its GL context, the fixed GL state, projection and
/// 2D overlay, clearing and swapping, the settings of config.ini and the UI scale.
class CGLBase : public CConfigSettings, public COverlay2D {
public:
    static constexpr int kConfigVersion = kConfigFileVersion;

    CGLBase();
    virtual ~CGLBase();

    virtual void InitGL();
    virtual void Clear();
    virtual void Resize();
    virtual void ReleaseDC();
    virtual void SwapBuffers();
    /// The GL context for the window; only the window and the colour bits are used.
    virtual bool CreateGL(platform::GameWindow* window, int width, int height, int colorBits, int refreshRate,
                          bool fullscreen);

    void ReInitGL() { InitGL(); }
    /// Brackets a 2D pass: an orthographic projection over the viewport, origin bottom left or top left;
    /// lighting afterwards as the Light setting says.
    void BeginOrtho2D(bool bottomLeftOrigin) override;
    void EndOrtho2D() override;
    void SetSwapInterval(int interval);
    /// Writes "gl_Info.txt" in the state folder.
    void WriteGLInfo();
    bool InitMultitexture();

    void ReadConfig();
    void WriteConfig();
    /// config.ini in the user's configuration folder.
    static std::filesystem::path ConfigPath();

    platform::GameWindow* GetWindow() const { return m_pWindow.get(); }
    bool HasDC() const { return m_bHaveDC; }
    /// The owner of the window's GL objects, made with the GL context; a fault to ask before that.
    CRenderContext& GetRenderContext();

    float m_fLightAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    float m_fLightDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fLightSpecular[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    float m_fLightPosition[4] = {0.4f, 0.5f, 0.3f, 0.0f};
    int32_t m_bFullScreenActive = 1;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    int32_t m_nStencilBits = 0;
    int32_t m_nTextureUnits = 0;
    uint8_t m_bMultitexture = 0;
    uint8_t m_bTextureCompression = 0;
    float m_fFovY = 30.0f;
    float m_fNear = 100.0f;
    float m_fFar = 10000.0f;
    float m_fAspect = 0.0f;

protected:
    std::unique_ptr<platform::GameWindow> m_pWindow;
    platform::GameWindow* m_pGLWindow = nullptr;  // the window the context was made for
    // After the window: goes first, while the GL context still exists.
    std::unique_ptr<CRenderContext> m_pRenderContext;
    bool m_bHaveDC = false;
    bool m_bSwapControl = false;
};

/// One display-mode record of the list the options window offers.
using DEVMODE = platform::DisplayMode;

/// The display-mode list: the five resolutions the client offers, one record each, by width. Fills the
/// list from the display once per process; returns its size.
int GetDisplayModes();
/// The filter over an enumerated list (skips below 16 bits or 640 wide or with display flags, the first
/// mode of a resolution wins), into the list when it is empty.
int GetDisplayModes(const std::vector<DEVMODE>& enumerated);
/// The list CClientGlobals built (a test installs its own).
inline std::vector<DEVMODE>& GetDisplayModeList() {
    return CSingleObject<std::vector<DEVMODE>>::Get();
}
