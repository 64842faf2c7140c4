#pragma once

#include <memory>
#include <span>

#include "client/gui/game_window.h"
#include "client/gui/window_record.h"
#include "client/windows/window_registration.h"

class GUI_MainGame;

/// A game window of the program: its record and, for a window the manager owns, how it is made and bound. A
/// window the application owns (it needs the application's own hosts) has neither: the application
/// registers it, and a start without it fails with its name.
struct BuiltWindow {
    const WindowRecord* record = nullptr;
    std::unique_ptr<CGameWindow> (*make)(GUI_MainGame&) = nullptr;
    WindowRegistration (*bind)(CGameWindow&) = nullptr;
};

/// A window the manager makes at its construction and registers: its class is built from the manager,
/// through which it reaches the other windows and the families.
template <class W>
constexpr BuiltWindow OwnedWindow() {
    return {&W::kWindowRecord,
            [](GUI_MainGame& main) -> std::unique_ptr<CGameWindow> { return std::make_unique<W>(main); },
            [](CGameWindow& window) { return MakeRegistration(static_cast<W&>(window)); }};
}

/// A window the application owns and registers.
template <class W>
constexpr BuiltWindow ApplicationWindow() {
    return {&W::kWindowRecord};
}

/// The game windows, one line each.
std::span<const BuiltWindow> BuiltWindowList();

/// The ids whose row no window answers (passes `WithoutWindow`): no window is made or registered for them.
std::span<const WindowRecord> RowsWithoutWindow();
