#pragma once

#include <memory>
#include <span>

#include "client/gui/game_window.h"
#include "client/gui/window_record.h"
#include "client/windows/window_registration.h"

class GUI_MainGame;

/// A window not built yet: the row and roles its recording stand-in plays in the manager.
struct StandInEntry {
    WindowRecord record;
    /// Whether the stand-in ends the Enter routing when it takes the line.
    bool lineEndsRouting = true;
};

/// A built window: its record and, for a window the manager owns, how it is made and bound. A window the
/// application owns (it needs the application's own hosts) has neither: the application registers it, and
/// until it does a stand-in answers with the record's roles.
struct BuiltWindow {
    const WindowRecord* record = nullptr;
    std::unique_ptr<CGameWindow> (*make)(GUI_MainGame&) = nullptr;
    WindowRegistration (*bind)(CGameWindow&) = nullptr;
    /// Whether its stand-in ends the Enter routing when it takes the line.
    bool lineEndsRouting = true;
};

/// A window the manager makes at its construction and registers; its stand-in plays it in a manager
/// handed a list without its maker: its class is built from the manager,
/// through which it reaches the other windows and the families.
template <class W>
constexpr BuiltWindow OwnedWindow(bool lineEndsRouting = true) {
    return {&W::kWindowRecord,
            [](GUI_MainGame& main) -> std::unique_ptr<CGameWindow> { return std::make_unique<W>(main); },
            [](CGameWindow& window) { return MakeRegistration(static_cast<W&>(window)); }, lineEndsRouting};
}

/// A window the application owns and registers.
template <class W>
constexpr BuiltWindow ApplicationWindow() {
    return {&W::kWindowRecord};
}

/// The windows still answered by a stand-in, one line each; a window's line goes when its class lands.
std::span<const StandInEntry> StandInList();

/// The built windows, one line each; a window lands by moving its line from the stand-ins to here.
std::span<const BuiltWindow> BuiltWindowList();

/// The ids whose row no window answers (passes `WithoutWindow`): no window is made or registered for them.
std::span<const WindowRecord> RowsWithoutWindow();
