#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "launcher/gui_object.h"
#include "launcher/launcher_config.h"
#include "launcher/news_box.h"
#include "launcher/scroll_bar.h"
#include "launcher/sdl_class.h"
#include "launcher/updater.h"

namespace tellwyn {

inline constexpr const char* kDefaultNewsFeedUrl = "https://www.orvik.invalid/api/news";
inline constexpr const char* kDefaultArticlePrefix = "https://www.orvik.invalid/news/article/";
inline constexpr const char* kDefaultRegisterUrl = "https://www.orvik.invalid/register";

/// The line that stands in for the status when a page could not be opened; the page follows.
inline constexpr const char* kPageNotOpenedText = "No web browser could open the page: ";
/// How long that line stands before the status shows again.
inline constexpr uint32_t kPageNotOpenedMs = 10000;

/// The window's side in its own layout: every position of the widgets is in these pixels.
inline constexpr int kWindowSize = 800;

/// Where the square launcher window goes on the screen.
struct WindowFit {
    int x = 0;
    int y = 0;
    int size = kWindowSize;
    /// Smaller than its layout: shown scaled down, placed at (x, y). Otherwise the desktop places it.
    bool scaled = false;
};

/// The window of `size` pixels within the screen area a window may take: as it is when it fits there,
/// else as large as the area's smaller side, centred in the area, so that all of it can be seen and
/// reached. An empty area (unknown) leaves the window as it is.
WindowFit FitWindow(int size, const SDL_Rect& area);

/// Everything the launcher window takes from its surroundings; tests point it at loopback servers and
/// temporary folders.
struct LauncherOptions {
    LauncherSettings update;
    NewsSource news;
    std::string registerUrl = kDefaultRegisterUrl;
    /// The game client Start runs; a relative path lies in the launcher folder.
    std::filesystem::path clientProgram;
    FontFiles fonts;
    /// Pictures shipped beside the program ("<id>.png") replace the built-in ones.
    std::filesystem::path artDir;
    bool startUpdateThread = true;
    /// The part of the screen the window may take; unset: the first display's usable area, as the
    /// desktop reports it (without its panels).
    std::optional<SDL_Rect> screenArea;
};

/// The settings of this installation, each address overridable from the environment: ORVIK_UPDATE_URL,
/// ORVIK_NEWS_URL, ORVIK_ARTICLE_URL, ORVIK_REGISTER_URL, ORVIK_CLIENT_PROGRAM, ORVIK_ART_DIR.
LauncherOptions DefaultLauncherOptions(const std::filesystem::path& installDir);

/// The folder of the running program (from /proc/self/exe), else the folder part of argv[0].
std::filesystem::path LauncherFolder(const char* argv0);

/// With the single argument "rem_selfupd", deletes the self-updater in the launcher folder. True when it
/// was asked for.
bool RemoveSelfUpdaterIfAsked(int argc, char** argv, const LauncherSettings& settings);

/// Warns in a box when the launcher cannot write to its folder, as updates would then fail. True when
/// the folder is writable.
bool WarnUnlessInstallFolderWritable(const std::filesystem::path& installDir);

/// The launcher window: its widgets, the event loop and the actions of its buttons.
class CLauncherApp {
public:
    explicit CLauncherApp(LauncherOptions options);
    ~CLauncherApp();
    CLauncherApp(const CLauncherApp&) = delete;
    CLauncherApp& operator=(const CLauncherApp&) = delete;

    /// Window, renderer, fonts, pictures and widgets, then the update thread. False without a window.
    bool Init();
    /// One pass of the loop; false once the launcher is to end.
    bool RunFrame();
    /// The loop; returns the exit code.
    int Run();

    void ProcessEvents();
    /// Draws the frame without showing it (so tests can read it back), then PresentFrame shows it.
    void RenderFrame();
    void PresentFrame();
    void DispatchMouseButton(int button, bool down, int x, int y);

    /// Closes the window and SDL; the widgets and the update thread stay.
    void CloseWindow();
    /// True while the update thread or the news request is still working: ending then must not wait.
    bool HasPendingWork() const;

    bool QuitRequested() const { return m_bQuit; }
    int ExitCode() const { return m_nExitCode; }
    SDLClass& Context() { return m_context; }
    GuiObject* Widget(const std::string& name) const;
    CNewsBox* NewsBox() const { return m_pNewsBox; }
    CScrollBar* ScrollBar() const { return m_pScrollBar; }
    CUpdateRunner* Updater() const { return m_runner.get(); }
    /// The copy of the update's status, as last taken.
    const std::string& DisplayText() const { return m_strDisplayText; }
    /// The line at the bottom of the window: a page that could not be opened while that word stands,
    /// else the status.
    const std::string& ShownLine() const { return m_strNotice.empty() ? m_strDisplayText : m_strNotice; }

private:
    bool InitSdl();
    void CreateWidgets();
    void RunAction(int actionId);
    void StartClient();
    void Quit(int exitCode);
    SDL_Rect ScreenArea() const;
    void TakeFailedPages();

    LauncherOptions m_options;
    SDLClass m_context;
    bool m_bSdlUp = false;
    SDL_Texture* m_pBackground = nullptr;
    std::vector<std::unique_ptr<GuiObject>> m_widgets;
    CScrollBar* m_pScrollBar = nullptr;
    CNewsBox* m_pNewsBox = nullptr;
    std::unique_ptr<CUpdateRunner> m_runner;
    std::string m_strDisplayText;
    std::string m_strNotice;
    uint32_t m_nNoticeSince = 0;
    /// The height of the drag area at the top, in the window's pixels on the screen.
    int m_nDragHeight = 30;
    bool m_bQuit = false;
    bool m_bEndNow = false;
    int m_nExitCode = 0;
    Uint64 m_nLastPresent = 0;
};

/// The program: self-updater removal, the folder check, the window and its loop. Returns the exit code,
/// or ends the process at once when background work would otherwise hold it.
int LauncherMain(int argc, char** argv);

}  // namespace tellwyn
