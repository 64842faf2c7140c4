#pragma once

class CAppServices;

/// The game client's run as the program makes it, after main has installed the platform's services: the
/// string table, the close signals, the logs, the game folder's check, then the application object over
/// these services with its composition and its loop. Returns the exit code of a run that ends by the quit
/// message or fails to start; an end through the exit flag ends the process inside (CCorvane::Exit). Tests
/// run it in a child process of their own with services that drive it.
int RunCorvane(CAppServices& services);
