#pragma once

#include <span>

#include "client/gui/window_record.h"

/// A window not built yet: the row and roles its recording stand-in plays in the manager.
struct StandInEntry {
    WindowRecord record;
    /// Whether the stand-in ends the Enter routing when it takes the line.
    bool lineEndsRouting = true;
};

/// The windows still answered by a stand-in, one line each; a window's line goes when its class lands.
std::span<const StandInEntry> StandInList();

/// The records of the built windows the manager routes. Each stands in for its window only while the
/// application registers none (a bare manager in a test).
std::span<const WindowRecord* const> BuiltWindowList();
