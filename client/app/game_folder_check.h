#pragma once

#include <filesystem>

/// Whether the folder holds the game's data set at all: its interface folder or one of the template files
/// the start-up load reads first. A folder with any of them is left to the loaders, which report what is
/// missing one file at a time.
bool HasGameData(const std::filesystem::path& folder);

/// Says which folder was read and that the data set is missing: in the ring log and in a message box.
void ReportMissingGameData(const std::filesystem::path& folder);
