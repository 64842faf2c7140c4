#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/app/app_avatar_host.h"
#include "client/app/app_creature_host.h"
#include "client/app/app_engine_host.h"
#include "client/app/app_error_box.h"
#include "client/app/app_option_host.h"
#include "client/app/app_screen_hosts.h"
#include "client/app/back_ground.h"
#include "client/app/exit_codes.h"
#include "client/app/gl_base.h"
#include "client/app/simple_engine.h"
#include "client/base/key_state.h"
#include "client/engine/texture.h"
#include "client/gui/console_input.h"
#include "client/gui/mouse_cursor.h"
#include "client/gui/text_render.h"
#include "client/session/avatar_select.h"
#include "client/session/exit_wnd.h"
#include "client/session/load_manager.h"
#include "client/session/login.h"
#include "client/session/sel_server.h"
#include "client/windows/option/gui_option.h"
#include "client/world/map_tile_prop.h"
#include "netlib/nt_vector.h"
#include "platform/win_messages.h"

enum GAME_STATE : int32_t {
    GAME_SERVER_SELECT_STATE = 0,
    GAME_LOADING_STATE = 1,
    GAME_LOGIN_STATE = 2,
    GAME_AVATAR_SELECT_STATE = 3,
    GAME_INIT_STATE = 4,
    GAME_ENTER_SESSION = 5,
    GAME_PLAY_STATE = 6,
    GAME_PORTAL_WARP_OUT_STATE = 7,
    GAME_PORTAL_WARP_LOAD_STATE = 8,
    GAME_WARP_OUT_STATE = 9,
    GAME_WARP_LOAD_STATE = 10,
    GAME_WARP_PLACE_STATE = 11,
    GAME_PORTAL_WARP_IN_STATE = 12,
};

enum LOAD_STATE : int32_t {
    LOAD_STARTUP = 100,
    LOAD_STARTWORLDDATA = 107,
    LOAD_COMPLETE = 115,
    LOAD_SERVER_SELECT = 116,
    LOAD_AVATAR_SELECT = 117,
};

/// Makes the screens and engines the application object owns; tests hand in their own.
struct LoopSettings;

class CAppServices {
public:
    virtual ~CAppServices() = default;
    virtual std::unique_ptr<CTexture> CreateTexture() { return std::make_unique<CTexture>(); }
    virtual std::unique_ptr<CLoadManager> CreateLoadManager() {
        return std::make_unique<CLoadManager>(AppLoadHost());
    }
    virtual std::unique_ptr<CMouse> CreateMouse() { return std::make_unique<CMouse>(); }
    virtual std::unique_ptr<CSELSERVER> CreateSelServer() { return std::make_unique<CSELSERVER>(); }
    virtual std::unique_ptr<CSimpleEngine> CreateSimpleEngine() { return std::make_unique<CSimpleEngine>(); }
    virtual std::unique_ptr<CTextRender> CreateTextRender() { return std::make_unique<CTextRender>(); }
    virtual std::unique_ptr<CLOGIN> CreateLogin() { return std::make_unique<CLOGIN>(); }
    virtual std::unique_ptr<CAvatarSelect> CreateAvatarSelect() {
        return std::make_unique<CAvatarSelect>(AppAvatarSelectHost());
    }
    virtual std::unique_ptr<CBackGround> CreateBackGround() { return std::make_unique<CBackGround>(); }
    virtual std::unique_ptr<CConsoleInput> CreateConsoleInput() { return std::make_unique<CConsoleInput>(); }
};

/// The application object: window and GL context (through CGLBase), the game states and their frame, the
/// screens and engines of the whole run.
class CCorvane : public CGLBase {
public:
    /// Builds the members; opens nothing and reads no file. services must outlive the object (main hands in
    /// a plain CAppServices, which makes the program's own screens).
    explicit CCorvane(CAppServices& services);
    ~CCorvane() override;
    /// Reads config.ini and, for the first application object of the process, makes the window, the GL
    /// context and the text renderer. False when the composition left a part out (see Missing) or there is
    /// no window: main reports the window and ends with kExitStartupFailed either way.
    bool Open();
    /// Reads config.ini and makes what the window's screens need, but no window and no GL context, for
    /// runs of the game states that show nothing: textures go to `uploads` and are released through
    /// `context` (both must outlive the object), the frame's drawing has no target. Only one application
    /// object of the process gets the window; this one never takes it. False when the composition left a
    /// part out.
    bool OpenWithoutWindow(CTextureUploader& uploads, CRenderContext& context);
    /// What the composition root left out, by name: a window, a window family or a part of the window
    /// manager, or the game client's quest engine. Empty once CClientGlobals::Compose has run.
    std::vector<std::string> Missing();
    /// The game screen (the scene engine with the game's window manager): made when the application is
    /// built and kept until it goes, so every host finds it for the application's whole life.
    CSimpleEngine& GameScreen() const { return *m_SimpleEngine; }
    /// The window families of the game screen's window manager.
    CWindowFamilies& GameFamilies() const { return GameWindows().Families(); }
    /// The game screen's window manager.
    GUI_MainGame& GameWindows() const { return GameScreen().GetMainGame(); }
    /// The skill book's skill in use, or null.
    CSkillEntity* UseSkillEntity() { return GameFamilies().SkillInventory().GetUseSkillEntity(); }

    void InitGL() override;
    /// Keeps the window's context: only Exit lets it go, through the base.
    void ReleaseDC() override {}

    // Start-up and shutdown.
    bool CreateMainWindow();
    void SetExitFlag() { m_bExit = 1; }
    /// Leaves the session, releases the drawing context, closes the ring log and ends the process with
    /// m_nExitCode (0 unless a crash set it). Does not return.
    [[noreturn]] void Exit();
    void CreateAvtSelect();
    void DeleteAvtSelectPtr();
    void ReleaseWorldTextures();
    /// One cleared frame on the screen, and the back buffer cleared again.
    void ShowBlankFrame();
    uint8_t* GetFileBuffer() { return m_pFileBuffer.get(); }
    int32_t GetFileBufferSize() const { return m_nFileBufferSize; }
    uint8_t* ResizeFileBuffer(int32_t length);
    CLOGIN* GetLogin() { return m_pLogin.get(); }
    CSELSERVER* GetSelServer() { return m_pSelServer.get(); }

    // The frame and the game states.
    void Frame();
    void OnStartupLoading();
    void OnAvatarSelect();
    void OnGameInit();
    void OnGameEnterSession();
    void OnInGame();
    void OnWarpOutWait();
    void OnWarpLoadMap();
    void OnServerWarpOut();
    void OnServerWarpLoad();
    void OnWarpPlaceAvatar();
    void OnWarpSessionIn();
    void RunGameLoading();
    void EnterSession();
    void MoveOwnAvatar();
    void ProcessWorldSwitch();
    /// The map of the game client's session world is the current one (a world the list lacks has none).
    bool HasMapOfSession() const;
    /// The session's world cannot be shown: the player is told so (text 57) and the avatar leaves it, back
    /// to the avatar selection (to the server selection when the leave cannot be sent).
    void LeaveMissingWorld();
    /// The loading-progress redraw every data-file reader calls after adding its bytes to m_nLoadedBytes.
    void UpdateLoadingScreen();
    void SetWorldIDs(int16_t current, int16_t target);
    void DrawLoadingBackground(float period, float brightness);
    void PickLoadingImage(int avoid);

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);

    // Members, in construction order.
    CAppServices* m_pServices;
    /// The settings behind GetConfigSettings are this object's for its lifetime.
    CScopedInstall<CConfigSettings> m_SettingsInstall{*this};
    CScopedInstall<CCorvane> m_AppInstall{*this};
    /// Where texture uploads and releases go while the object runs without a window (null: the window's
    /// GL context); the application's engine host asks here.
    CTextureUploader* m_pRoutedUploads = nullptr;
    CRenderContext* m_pRoutedContext = nullptr;
    std::unique_ptr<CTexture> m_LogoTex;
    std::unique_ptr<CLoadManager> m_pLoadManager;
    std::unique_ptr<CMouse> m_pMouse;
    CKeyState m_KeyState;
    std::unique_ptr<CTexture> m_pScreenShot;
    std::unique_ptr<CTexture> m_WorldTex[2];
    std::unique_ptr<CSELSERVER> m_pSelServer;
    CAppOptionHost m_OptionHost;
    /// The options window; the scene engine's window manager shows it as window 1.
    CGUI_Option m_Option{m_OptionHost};
    /// Window 17 of the scene engine's window manager; outlives the manager.
    CExitWnd m_ExitWnd;
    /// The message box as the window manager sees it; outlives the manager.
    CAppErrorBox m_ErrorBox;

private:
    // Reached through GameScreen; declared here to keep the members' order. Made with the object (which
    // ends the program when the services make none) and, being const, let go only as the object goes.
    const std::unique_ptr<CSimpleEngine> m_SimpleEngine;

public:
    std::unique_ptr<CTextRender> m_pTextRender;

    int32_t m_nAppState = GAME_LOADING_STATE;
    int32_t m_nLoadState = LOAD_STARTUP;
    int32_t m_bExit = 0;
    /// Pending return at the end of the frame: 1 server select, 2 avatar select.
    int32_t m_nWorldSwitch = 0;
    /// A key-down (or system key-down) was seen, so its key-up is the window procedure's to act on.
    uint8_t m_bKeyDownSeen = 0;
    uint8_t m_bSysKeyDownSeen = 0;
    int32_t m_bFocus = 1;
    float m_fFadeAlpha = 1.0f;
    int32_t m_bHideInterface = 0;
    int32_t m_nLoadedBytes = 0;
    int32_t m_nLastDrawnBytes = 0;
    int32_t m_nLoadingImage = 0;
    int32_t m_nLoadingImageCount = 0;
    float m_fLoadingTime = 0.0f;
    int32_t m_bLoadingStarted = 0;
    float m_fLoadingAlpha = 0.0f;
    bool m_bGameLoadingStarted = false;
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    int16_t m_nCurWorldID = 0;
    int16_t m_nTargetWorldID = -1;
    int16_t m_nPortalArg1 = -1;
    int16_t m_nPortalArg3 = 0;
    float m_fWarpWait = 0.0f;
    CNTVector m_vWarpPos;
    int32_t m_bWarpRequest = 0;
    uint8_t m_bWarpFlag = 0;
    /// A game master's move into or out of the market world (200) is under way.
    bool m_bMarketTransition = false;
    /// The blank frames shown so far.
    int32_t m_nBlankFrames = 0;
    /// The refused portals the avatar stood in at the last portal check; each was reported on entry.
    std::vector<int> m_RefusedPortals;
    int m_nExitCode = kExitByFlag;
    /// A string-table text the avatar selection shows once its screen stands; 0 for none.
    int32_t m_nPendingNotice = 0;
    /// The bank contents were asked for since the last logon (the logon clears it).
    bool m_bBankBalanceLoaded = false;
    /// Items the warehouse cannot show, from the last bank reply.
    int32_t m_nHiddenWarehouseItems = 0;

    std::unique_ptr<CLOGIN> m_pLogin;
    std::unique_ptr<CAvatarSelect> m_pAvtSelect;
    std::unique_ptr<CBackGround> m_pBackGround;
    std::unique_ptr<CConsoleInput> m_pConsoleInput;

private:
    void ReportRefusedPortal(const CTrigger& portal);
    void ShowDisconnectNotice();
    void DrawWorldPicture(CTexture& picture, float x, float y, float scale);
    /// What Open and OpenWithoutWindow share once config.ini is read: the screens a window gets and the
    /// start values of the run.
    void MakeInputScreens();
    void StartRun();
    /// Writes a ring-log and an error line for each part the composition left out; false when there is one.
    bool CheckComposed();

    std::unique_ptr<uint8_t[]> m_pFileBuffer;
    int32_t m_nFileBufferSize = 0;
};

/// The application object main built (installed for its lifetime).
inline CCorvane& GetApp() {
    return CSingleObject<CCorvane>::Get();
}
/// True when this is the window the application was made with (the instance handle of the process).
bool HasInstanceHandle();

/// Runs until the quit message (returns) or the exit flag (ends the process); a test's settings count
/// the frames and hold them to a floor.
void RunMessageLoop(const LoopSettings& settings);
void RunMessageLoop();
/// The window procedure entry: the application's when it exists, else default processing.
LRESULT StaticWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
/// Forgets that the left button is held in the world, as a new window starts without it.
void ResetWindowProcLatches();
/// Tells the player the window could not be opened (message box, product page, ring log line).
void ReportStartupFailure();
/// The product page opened after a failed start; ORVIK_PRODUCT_URL overrides it.
std::string ProductPageUrl();
/// Ends the process with this code (stdio flushed; objects on the stack are not destroyed).
[[noreturn]] void TerminateProcess(int exitCode);
