#include "client/app/corvane.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "client/app/simple_engine.h"
#include "client/base/client_log.h"
#include "client/engine/draw_text.h"
#include "client/engine/frame.h"
#include "client/fx/sound_admin.h"
#include "client/session/game_client.h"
#include "client/windows/gui_main_game.h"
#include "client/world/game_data.h"
#include "platform/cp949.h"
#include "platform/game_random.h"
#include "platform/message_box.h"
#include "platform/os_version.h"
#include "platform/string_table.h"
#include "platform/url_opener.h"

namespace {

// Process state by nature: the application object that made the process's one window; a second gets none.
CCorvane* pCApp = nullptr;
bool g_bInstance = false;

}  // namespace

bool HasInstanceHandle() {
    return g_bInstance;
}

std::string ProductPageUrl() {
    if (const char* url = std::getenv("ORVIK_PRODUCT_URL"); url && *url) return url;
    return "https://www.orvik.invalid/";
}

void TerminateProcess(int exitCode) {
    std::fflush(nullptr);
    std::exit(exitCode);
}

namespace {

// Every host reaches the game screen without asking: services that make none are the program's own fault,
// caught before anything can reach for it.
std::unique_ptr<CSimpleEngine> RequireGameScreen(std::unique_ptr<CSimpleEngine> screen) {
    if (!screen) {
        std::fprintf(stderr, "the services made no game screen for the application\n");
        std::abort();
    }
    return screen;
}

}  // namespace

// The services are asked in the members' order.
CCorvane::CCorvane(CAppServices& services)
    : m_pServices(&services),
      m_LogoTex(services.CreateTexture()),
      m_pLoadManager(services.CreateLoadManager()),
      m_pMouse(services.CreateMouse()),
      m_pScreenShot(services.CreateTexture()),
      m_WorldTex{services.CreateTexture(), services.CreateTexture()},
      m_pSelServer(services.CreateSelServer()),
      m_SimpleEngine(RequireGameScreen(services.CreateSimpleEngine())),
      m_pTextRender(services.CreateTextRender()) {
    m_KeyState.Reset();
    m_nLoadState = LOAD_STARTUP;
    m_nAppState = GAME_LOADING_STATE;
}

std::vector<std::string> CCorvane::Missing() {
    std::vector<std::string> missing = GameWindows().Missing();
    if (!GetGameClient().HasQuestEngine()) missing.emplace_back("the quest engine");
    return missing;
}

bool CCorvane::CheckComposed() {
    const std::vector<std::string> missing = Missing();
    for (const std::string& part : missing) {
        const std::string line = "start-up failed: " + part + " was left out of the composition";
        WriteRingLog(line);
        std::fprintf(stderr, "[Corvane] %s\n", line.c_str());
    }
    return missing.empty();
}

bool CCorvane::Open() {
    // A part left out is the program's own fault, not the machine's: no window is made for it.
    if (!CheckComposed()) return false;
    ReadConfig();
    m_bFullScreenActive = m_bFullScreen;
    // One window per process: a second application object stays without one.
    if (g_bInstance) return false;
    GetDisplayModes();
    g_bInstance = true;
    if (!CreateMainWindow()) return false;
    StartRun();
    return true;
}

bool CCorvane::OpenWithoutWindow(CTextureUploader& uploads, CRenderContext& context) {
    if (m_pWindow || m_pLogin || !CheckComposed()) return false;
    ReadConfig();
    // Nothing to switch the display of.
    m_bFullScreenActive = 0;
    m_pRoutedUploads = &uploads;
    m_pRoutedContext = &context;
    MakeInputScreens();
    StartRun();
    return true;
}

void CCorvane::MakeInputScreens() {
    m_pConsoleInput = m_pServices->CreateConsoleInput();
    m_pLogin = m_pServices->CreateLogin();
    if (m_pLogin) m_pLogin->SetKeyState(&m_KeyState);
    m_pConsoleInput->InitIME(200);
}

void CCorvane::StartRun() {
    m_bExit = 0;
    m_fFadeAlpha = 1.0f;
    m_bFocus = 1;
    ResizeFileBuffer(1'000'000);
}

void ReportStartupFailure() {
    std::string text = platform::cp949::ToUtf8(LoadTextStringCopy(454));
    if (text.empty()) text = "Orvik could not open its OpenGL window.";
    platform::ShowMessageBox(text, "Orvik", MB_OK);
    platform::OpenUrl(ProductPageUrl());
    WriteRingLog("start-up failed: no window or OpenGL context");
}

CCorvane::~CCorvane() {
    // The session's entities and the account's avatars ask the application's hosts as they go: they go
    // while the application is still there to answer.
    CGameClient& client = GetGameClient();
    client.DeleteClientSession();
    client.ClearAvatarList();
    DeleteAvtSelectPtr();
    if (pCApp == this) pCApp = nullptr;
    m_pLogin.reset();
    m_pFileBuffer.reset();
    m_nFileBufferSize = 0;
    if (m_bFullScreenActive && m_pWindow) m_pWindow->RestoreDisplayMode();
    m_pConsoleInput.reset();
    if (m_pWindow) {
        // What is still held lets go without GL once the context's owner is gone.
        m_pRenderContext.reset();
        m_pWindow.reset();
        m_pGLWindow = nullptr;
        m_bHaveDC = false;
        g_bInstance = false;
    }
    m_pRoutedUploads = nullptr;
    m_pRoutedContext = nullptr;
}

bool CCorvane::CreateMainWindow() {
    if (pCApp || m_pWindow) {
        SetExitFlag();
        return false;
    }
    const platform::DisplayMode desktop = platform::GetDesktopMode();
    auto windowed = [&] {
        platform::WindowOptions o;
        o.title = "OrvikClient";
        o.x = desktop.width > m_nWidth ? (desktop.width - m_nWidth) / 2 : 0;
        o.y = desktop.height > m_nHeight ? (desktop.height - m_nHeight) / 2 : 0;
        o.width = m_nWidth;
        o.height = m_nHeight;
        o.colorBits = desktop.bitsPerPixel > 0 ? desktop.bitsPerPixel : m_nBpp;
        return o;
    };

    std::string error;
    if (m_bFullScreenActive) {
        platform::WindowOptions o;
        o.title = "OrvikClient";
        o.width = desktop.width > 0 ? desktop.width : m_nWidth;
        o.height = desktop.height > 0 ? desktop.height : m_nHeight;
        o.fullscreen = true;
        o.colorBits = m_nBpp;
        m_pWindow = platform::GameWindow::Create(o, &error);
    } else {
        m_pWindow = platform::GameWindow::Create(windowed(), &error);
        if (m_pWindow && desktop.bitsPerPixel > 0) m_nBpp = desktop.bitsPerPixel;
    }
    if (!m_pWindow) {
        std::fprintf(stderr, "[Corvane] no window: %s\n", error.c_str());
        return false;
    }
    m_nHz = desktop.refreshRate;

    if (m_bFullScreenActive) {
        bool ok = m_pWindow->ChangeDisplayMode(m_nWidth, m_nHeight, m_nBpp, m_nHz);
        const std::vector<DEVMODE>& modes = GetDisplayModeList();
        if (!ok && !modes.empty()) {
            m_nWidth = modes.back().width;
            m_nHeight = modes.back().height;
            m_nBpp = modes.back().bitsPerPixel;
            ok = m_pWindow->ChangeDisplayMode(m_nWidth, m_nHeight, m_nBpp, 0);
            if (!ok) {
                m_nWidth = modes.front().width;
                m_nHeight = modes.front().height;
                m_nBpp = modes.front().bitsPerPixel;
                ok = m_pWindow->ChangeDisplayMode(m_nWidth, m_nHeight, m_nBpp, 0);
            }
            if (!ok) return false;
        }
        if (ok) {
            m_pWindow->SetBounds(0, 0, m_nWidth, m_nHeight);
        } else {
            // No mode of the list to fall back on: play in a window rather than not at all.
            m_bFullScreenActive = 0;
            m_pWindow.reset();
            m_pWindow = platform::GameWindow::Create(windowed(), &error);
            if (!m_pWindow) return false;
            if (desktop.bitsPerPixel > 0) m_nBpp = desktop.bitsPerPixel;
        }
    }
    m_pWindow->ShowSystemCursor(false);
    MakeInputScreens();

    if (!CreateGL(m_pWindow.get(), m_nWidth, m_nHeight, m_nBpp, m_nHz, m_bFullScreenActive != 0))
        return false;
    pCApp = this;
    CGLBase::InitGL();
    CGLBase::Resize();
    TextScale scale;
    scale.x = m_nWidth > 1360 ? m_fScaleX : 1.0f;
    scale.y = m_nHeight > 768 ? m_fScaleY : 1.0f;
    const int32_t os = platform::GetOSVersionCode();
    scale.baseSize = os >= platform::kOsVersionWin95 && os <= platform::kOsVersionWinMe ? 14 : 12;
    return GetDrawText().Init(scale) != 0;
}

void CCorvane::InitGL() {
    GetFrame().Reset();
    m_pSelServer->InitNetwork();
    GetGameClient().GetDiscordManager().Start();
    CGLBase::InitGL();
    game_srand(static_cast<unsigned int>(std::time(nullptr)));
    m_LogoTex->Load("LoadImage/new_logo.shd");
    m_nLoadingImageCount = m_LogoTex->GetFrameCount();
    PickLoadingImage(0);
}

void CCorvane::Exit() {
    m_LogoTex->Release();
    GetGameClient().ExitGame();
    // No object is taken down on this path, but the music thread would go on refilling its stream while
    // the audio library cleans up at exit, and a call into it then aborts the process: sound ends here,
    // as the sound manager's destructor ends it when the program returns from main.
    GetGameData().GetSoundAdmin().Release();
    CGLBase::ReleaseDC();
    GetClientLog().Close();
    TerminateProcess(m_nExitCode);
}

void CCorvane::CreateAvtSelect() {
    if (m_pAvtSelect) return;
    m_pAvtSelect = m_pServices->CreateAvatarSelect();
    if (m_pAvtSelect) m_pAvtSelect->LoadTextures("");
}

void CCorvane::DeleteAvtSelectPtr() {
    m_pAvtSelect.reset();
}

void CCorvane::ReleaseWorldTextures() {
    m_WorldTex[0]->Release();
    m_WorldTex[1]->Release();
}

uint8_t* CCorvane::ResizeFileBuffer(int32_t length) {
    if (length <= 0 || length == m_nFileBufferSize) return m_pFileBuffer.get();
    m_pFileBuffer.reset();
    m_pFileBuffer = std::make_unique<uint8_t[]>(static_cast<size_t>(length));
    m_nFileBufferSize = length;
    return m_pFileBuffer.get();
}
