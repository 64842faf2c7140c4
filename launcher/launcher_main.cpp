/*
 * Runs the launcher window from start to exit: it gathers options from the environment, brings up
 * SDL, builds the widgets and hands the update to a CUpdateRunner. Run then repeats RunFrame,
 * which takes events, draws and presents until a quit flag is set. Clicks travel from
 * ProcessEvents through DispatchMouseButton to RunAction, which starts the client, opens a page,
 * repeats the update or quits. The widgets and the runner are owned by the app, and the widgets
 * draw through the shared m_context, so they have to be gone before CloseWindow destroys it.
 */
#include "launcher/launcher_main.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "launcher/art.h"
#include "launcher/button.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/url_opener.h"

namespace tellwyn {
namespace fs = std::filesystem;
namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};

// A variable that is set but empty counts as unset and gives the fallback.
std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// Looks at the height alone, so the strip is draggable across the whole window width. SDL may keep
// mouse input in a draggable area from the application, so a widget placed there might not get its
// clicks.
SDL_HitTestResult HitTestDragArea(SDL_Window*, const SDL_Point* point, void* dragHeight) {
    return point->y < *static_cast<const int*>(dragHeight) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

}  // namespace

// An area without width or height means the screen is unknown, and the size is then kept, as it is
// when it fits exactly. Otherwise the window becomes the largest centred square: size 800 on an
// area of 1366 by 720 at 0,0 gives size 720, x = (1366 - 720) / 2 = 323 and y = 0. The max keeps
// the size at 1 or more.
WindowFit FitWindow(int size, const SDL_Rect& area) {
    WindowFit fit;
    fit.size = size;
    if (area.w <= 0 || area.h <= 0 || (size <= area.w && size <= area.h)) return fit;
    fit.scaled = true;
    fit.size = std::max(1, std::min(area.w, area.h));
    fit.x = area.x + (area.w - fit.size) / 2;
    fit.y = area.y + (area.h - fit.size) / 2;
    return fit;
}

LauncherOptions DefaultLauncherOptions(const fs::path& installDir) {
    LauncherOptions options;
    options.update = DefaultLauncherSettings(installDir);
    options.news.feedUrl = EnvOr("ORVIK_NEWS_URL", kDefaultNewsFeedUrl);
    options.news.articlePrefix = EnvOr("ORVIK_ARTICLE_URL", kDefaultArticlePrefix);
    options.registerUrl = EnvOr("ORVIK_REGISTER_URL", kDefaultRegisterUrl);
    options.clientProgram = EnvOr("ORVIK_CLIENT_PROGRAM", options.update.clientProgramName.c_str());
    // The client that blocks patching is the one Start runs: that program file, where it lies.
    options.update.clientProgramName = options.clientProgram.string();
    options.fonts = FindFontFiles();
    const std::string artDir = EnvOr("ORVIK_ART_DIR", "");
    options.artDir = artDir.empty() ? installDir / "art" : fs::path(artDir);
    return options;
}

// The link gives the program's real place whatever the working directory or the way it was called.
// argv0 is the fallback and may yield an empty path, which the rest of the launcher takes as the
// working directory.
fs::path LauncherFolder(const char* argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self.parent_path();
    return argv0 ? fs::path(argv0).parent_path() : fs::path();
}

// Acts when "rem_selfupd" is the sole argument. True means the removal was asked for, not that it
// worked: the error code is dropped, so a file that is missing or cannot be deleted does not stop
// the start.
bool RemoveSelfUpdaterIfAsked(int argc, char** argv, const LauncherSettings& settings) {
    if (argc != 2 || std::strcmp(argv[1], "rem_selfupd") != 0) return false;
    std::error_code ec;
    fs::remove(settings.installDir / settings.selfUpdaterName, ec);
    return true;
}

bool WarnUnlessInstallFolderWritable(const fs::path& installDir) {
    const fs::path dir = installDir.empty() ? fs::path(".") : installDir;
    // AT_EACCESS checks with the effective user and group, the ones file writes are judged by,
    // where plain access() would use the real ones.
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0) return true;
    platform::ShowMessageBox("Your launcher is not running in admin mode. \nUpdates may fail!", "Warning",
                             MB_OK);
    return false;
}

CLauncherApp::CLauncherApp(LauncherOptions options) : m_options(std::move(options)) {}

CLauncherApp::~CLauncherApp() {
    // Widgets hold textures and a cursor: they go before SDL does.
    m_widgets.clear();
    // Called while m_runner still exists; the runner does not go until the window is down.
    CloseWindow();
    m_runner.reset();
}

bool CLauncherApp::InitSdl() {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::printf("SDL could not initialize! SDL Error: %s\n", SDL_GetError());
        return false;
    }
    // Set before the later steps, so that CloseWindow also cleans up after a start that fails
    // halfway.
    m_bSdlUp = true;
    // Has to come before textures are created, because SDL reads this hint at texture creation.
    if (!SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1"))
        std::printf("Warning: Linear texture filtering not enabled!");
    // A screen smaller than the window would cut its top and bottom off: it is shown whole, scaled down.
    const WindowFit fit = FitWindow(kWindowSize, ScreenArea());
    m_context.window =
        SDL_CreateWindow("Orvik", fit.scaled ? fit.x : SDL_WINDOWPOS_UNDEFINED,
                         fit.scaled ? fit.y : SDL_WINDOWPOS_UNDEFINED, fit.size, fit.size, SDL_WINDOW_SHOWN);
    if (!m_context.window) {
        std::printf("Window could not be created! SDL Error: %s\n", SDL_GetError());
        return false;
    }
    // The hit test gets window coordinates, not the renderer's logical ones, so the 30 units
    // shrink with the window: at half size the strip is 15 high. Multiplying first keeps the
    // integer division from giving zero.
    m_nDragHeight = 30 * fit.size / kWindowSize;
    // SDL keeps this pointer and reads through it on later hit tests, so the height lives in a
    // member rather than a local.
    SDL_SetWindowHitTest(m_context.window, HitTestDragArea, &m_nDragHeight);
    SDL_SetWindowBordered(m_context.window, SDL_FALSE);
    m_context.renderer =
        SDL_CreateRenderer(m_context.window, -1,
                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Without a GL driver the software renderer still shows the window.
    if (!m_context.renderer)
        m_context.renderer = SDL_CreateRenderer(m_context.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_context.renderer) {
        std::printf("Renderer could not be created! SDL Error: %s\n", SDL_GetError());
        return false;
    }
    // Drawing and the mouse keep the window's own layout; the renderer scales both to the window's size.
    if (fit.scaled) SDL_RenderSetLogicalSize(m_context.renderer, kWindowSize, kWindowSize);
    SDL_SetRenderDrawColor(m_context.renderer, 255, 255, 255, 255);
    bool ok = true;
    // IMG_Init returns a mask of the formats that are ready, so the PNG bit is tested. A failure
    // here or in TTF_Init is remembered in ok, yet the remaining setup still runs.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::printf("SDL_image could not initialize! SDL_image Error: %s\n", IMG_GetError());
        ok = false;
    }
    if (TTF_Init() == -1) {
        std::printf("SDL_ttf could not initialize! SDL_ttf Error: %s\n", TTF_GetError());
        ok = false;
    }
    m_context.LoadFonts(m_options.fonts);
    m_context.surface = SDL_GetWindowSurface(m_context.window);
    m_context.artDir = m_options.artDir;
    return ok;
}

// The order of m_widgets is both the order of drawing, later ones on top, and the order in which
// events are offered. m_pScrollBar and m_pNewsBox are borrowed pointers into this list, and the
// scroll bar is made first because the news box is given its pointer.
void CLauncherApp::CreateWidgets() {
    SDLClass* ctx = &m_context;
    m_widgets.push_back(std::make_unique<Button>(ctx, 68, 622, 205, 75, "Start", kActionStart,
                                                 kArtButtonNormal, kArtButtonHover, kArtButtonPressed,
                                                 kArtIconStart));
    m_widgets.push_back(std::make_unique<Button>(ctx, 299, 622, 205, 75, "Register", kActionRegister,
                                                 kArtButtonNormal, kArtButtonHover, kArtButtonPressed,
                                                 kArtIconRegister));
    m_widgets.push_back(std::make_unique<Button>(ctx, 534, 622, 205, 75, "Close", kActionClose,
                                                 kArtButtonNormal, kArtButtonHover, kArtButtonPressed,
                                                 kArtIconClose));
    auto scrollBar = std::make_unique<CScrollBar>(ctx);
    m_pScrollBar = scrollBar.get();
    m_widgets.push_back(std::move(scrollBar));
    auto newsBox = std::make_unique<CNewsBox>(ctx, m_pScrollBar, m_options.news);
    m_pNewsBox = newsBox.get();
    m_widgets.push_back(std::move(newsBox));
    m_widgets.push_back(std::make_unique<Button>(ctx, 718, 720, 64, 64, "Reupdate", kActionReupdate,
                                                 kArtReupdateNormal, kArtReupdateHover, kArtReupdatePressed,
                                                 0));
}

bool CLauncherApp::Init() {
    // SDL may be up even when a later step failed; what came up is taken down at destruction.
    const bool sdlOk = InitSdl();
    // The window and renderer decide whether the launcher can run; a failed image or font library
    // is reported below and the start goes on.
    if (!m_context.window || !m_context.renderer) {
        std::printf("Failed to initialize!\n");
        return false;
    }
    if (!sdlOk) std::printf("Failed to initialize!\n");
    m_pBackground = m_context.Art(kArtBackground);
    CreateWidgets();
    m_strDisplayText.clear();
    m_runner = std::make_unique<CUpdateRunner>(m_options.update);
    // Without startUpdateThread the runner exists but is not started here, so its state can still
    // be asked for.
    if (m_options.startUpdateThread) m_runner->Start();
    return true;
}

// A configured area wins over the display. The usable bounds, which leave out desktop bars, are
// tried before the full bounds, and an empty rectangle tells FitWindow that nothing is known.
SDL_Rect CLauncherApp::ScreenArea() const {
    if (m_options.screenArea) return *m_options.screenArea;
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) == 0 || SDL_GetDisplayBounds(0, &area) == 0) return area;
    return SDL_Rect{0, 0, 0, 0};
}

// Returns the first widget of that name, or null; the widget stays owned by m_widgets.
GuiObject* CLauncherApp::Widget(const std::string& name) const {
    for (const auto& widget : m_widgets)
        if (widget->Name() == name) return widget.get();
    return nullptr;
}

// m_bEndNow stops event handling and skips the drawing of the current frame, while m_bQuit alone,
// as set by SDL_QUIT, lets that frame finish first.
void CLauncherApp::Quit(int exitCode) {
    m_bQuit = true;
    m_bEndNow = true;
    m_nExitCode = exitCode;
}

void CLauncherApp::StartClient() {
    fs::path program = m_options.clientProgram;
    // A relative program is looked for in the install folder, not the working directory; an
    // absolute path is used unchanged. With an empty installDir the relative path stays as it is.
    if (program.is_relative() && !m_options.update.installDir.empty())
        program = m_options.update.installDir / program;
    platform::SpawnOptions spawn;
    spawn.working_directory = m_options.update.installDir.string();
    platform::ProcessSpawner& spawner = platform::GetProcessSpawner();
    const platform::SpawnResult started = spawner.Spawn(program.string(), {}, spawn);
    // On failure the launcher stays open after the box, so Start can be pressed again.
    if (!started.ok()) {
        char text[1024];
        std::snprintf(text, sizeof text, "The game could not be started: %s (%s).", program.c_str(),
                      std::strerror(started.error));
        platform::ShowMessageBox(text, "Error", MB_OK);
        return;
    }
    // The launcher is about to exit while the game goes on, so the child is released rather than
    // waited for.
    spawner.Detach(started.pid);
    Quit(0);
}

void CLauncherApp::RunAction(int actionId) {
    switch (actionId) {
        case kActionStart:
            // Only a finished update may start the game.
            if (m_runner && m_runner->UpdateState() == kUpdateFinished) StartClient();
            break;
        case kActionRegister:
            OpenWebPage(m_options.registerUrl);
            break;
        case kActionClose:
            Quit(0);
            break;
        case kActionReupdate:
            if (m_runner) m_runner->Reupdate();
            break;
        default:
            break;
    }
}

void CLauncherApp::DispatchMouseButton(int button, bool down, int x, int y) {
    for (const auto& widget : m_widgets) {
        // Checked before each widget, because an action run for an earlier one may have called
        // Quit.
        if (m_bEndNow) return;
        if (!widget->IsVisible()) continue;
        if (!widget->HitTest(x, y)) {
            // An armed widget is told of a release outside it, with the last argument true. The
            // return value is ignored, so dragging off a button and letting go runs no action.
            if (!down && widget->IsArmed()) widget->OnMouseButton(button, false, x, y, true);
            continue;
        }
        if (widget->OnMouseButton(button, down, x, y, false)) RunAction(widget->GetActionId());
    }
}

void CLauncherApp::ProcessEvents() {
    SDL_Event event;
    // A Quit during one event leaves the rest of the queue unread.
    while (!m_bEndNow && SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                m_bQuit = true;
                break;
            case SDL_MOUSEMOTION:
                for (const auto& widget : m_widgets) {
                    if (!widget->IsVisible()) continue;
                    // Movement goes just to a pressed widget that is still under the pointer.
                    if (widget->HitTest(event.motion.x, event.motion.y) && widget->IsPressed())
                        widget->OnMouseMove(event.motion.x, event.motion.y, event.motion.xrel,
                                            event.motion.yrel, false);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                DispatchMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, event.button.x,
                                    event.button.y);
                break;
            case SDL_MOUSEWHEEL:
                // The wheel shares OnMouseMove: with the last argument true, the first two carry
                // the scroll amount and the direction instead of a position.
                for (const auto& widget : m_widgets)
                    if (widget->IsVisible() && widget->IsHovered())
                        widget->OnMouseMove(event.wheel.y, static_cast<int>(event.wheel.direction), 0, 0,
                                            true);
                break;
            default:
                break;
        }
    }
}

void CLauncherApp::RenderFrame() {
    SDL_Renderer* renderer = m_context.renderer;
    if (!renderer) return;
    // Hidden widgets get OnFrame too, and all of them get it before anything is drawn, so a change
    // made there shows in this same frame.
    for (const auto& widget : m_widgets) widget->OnFrame();
    SDL_SetRenderDrawColor(renderer, 255, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (m_pBackground) {
        // Skips the first 80 pixels at the left and top of the picture; SDL scales the remaining
        // square to the logical window size.
        const SDL_Rect source{80, 80, 2480, 2480};
        const SDL_Rect target{0, 0, kWindowSize, kWindowSize};
        SDL_RenderCopy(renderer, m_pBackground, &source, &target);
    }
    for (const auto& widget : m_widgets)
        if (widget->IsVisible()) widget->Draw();
    if (m_runner) m_runner->Status().TryCopy(m_strDisplayText);
    TakeFailedPages();
    // Passed as an argument rather than as the format, so percent signs in the line are not taken
    // for conversions.
    SDLClass::text(&m_context, 28, 758, kWhite, "%s", ShownLine().c_str());
}

// Called once per drawn frame. When several pages have failed, the last one is shown, and each new
// failure starts the display time again.
void CLauncherApp::TakeFailedPages() {
    const uint32_t now = platform::GetTickCount();
    for (const std::string& page : platform::GetUrlOpener().TakeFailedPages()) {
        m_strNotice = kPageNotOpenedText + page;
        m_nNoticeSince = now;
    }
    if (!m_strNotice.empty() && now - m_nNoticeSince >= kPageNotOpenedMs) m_strNotice.clear();
}

void CLauncherApp::PresentFrame() {
    if (!m_context.renderer) return;
    SDL_RenderPresent(m_context.renderer);
    // Vertical sync paces the loop; where the display has none, keep to about sixty frames a second.
    const Uint64 now = SDL_GetTicks64();
    // Zero means nothing was presented yet. If 10 ms have passed since the last frame, the wait is
    // 6 ms; from 16 ms on there is none.
    if (m_nLastPresent != 0 && now - m_nLastPresent < 16)
        SDL_Delay(static_cast<Uint32>(16 - (now - m_nLastPresent)));
    // Read again after the wait, so that the next interval is counted from the end of this one.
    m_nLastPresent = SDL_GetTicks64();
}

// Returns false when the loop should end.
bool CLauncherApp::RunFrame() {
    ProcessEvents();
    if (m_bEndNow) return false;
    RenderFrame();
    PresentFrame();
    return !m_bQuit;
}

int CLauncherApp::Run() {
    while (RunFrame()) {
    }
    return m_nExitCode;
}

void CLauncherApp::CloseWindow() {
    // Art handed this texture out from m_context, so the pointer is dropped before the context is
    // destroyed.
    m_pBackground = nullptr;
    m_context.Destroy();
    if (m_bSdlUp) {
        TTF_Quit();
        IMG_Quit();
        // Video is counted per user: whoever else in the process holds it keeps it (and its display).
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL_WasInit(0) reports the subsystems still in use; the full shutdown waits until none
        // is left.
        if (SDL_WasInit(0) == 0) SDL_Quit();
        m_bSdlUp = false;
    }
}

// Any update state other than finished counts as pending, and so does a news feed that has not
// loaded. LauncherMain uses this to choose between a normal return and ending the process at once.
bool CLauncherApp::HasPendingWork() const {
    if (m_runner && m_runner->UpdateState() != kUpdateFinished) return true;
    return m_pNewsBox && !m_pNewsBox->FeedLoaded();
}

int LauncherMain(int argc, char** argv) {
    const fs::path installDir = LauncherFolder(argc > 0 ? argv[0] : nullptr);
    LauncherOptions options = DefaultLauncherOptions(installDir);
    // Both this call and the folder warning are done for their effect and their results are not
    // used. It reads options, so it has to stay ahead of the move into the app.
    RemoveSelfUpdaterIfAsked(argc, argv, options.update);
    WarnUnlessInstallFolderWritable(installDir);

    auto app = std::make_unique<CLauncherApp>(std::move(options));
    if (!app->Init()) return 1;
    const int code = app->Run();
    if (app->HasPendingWork()) {
        // The update thread is not waited for: its files are written through temporary files, so ending
        // now leaves every installed file whole, and the next start resumes after the last recorded patch.
        // Nothing is taken down first: the process ends now, and every box it shows ends with it.
        std::fflush(nullptr);
        // Runs no destructors, so ~CLauncherApp is skipped; stdio buffers might be lost too, which
        // is why they are flushed just before.
        std::_Exit(code);
    }
    return code;
}

}  // namespace tellwyn
