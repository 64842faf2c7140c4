#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

/// Parses a string table in its source form and makes it the one LoadTextString reads, converted to
/// CP949. Source form, UTF-8: one entry a line, "<id><TAB><text>"; empty lines and lines starting with '#'
/// are skipped; ids are 1 to 65535, each at most once; the text takes the escapes \n, \t, \\ and \xHH (an
/// ASCII character). A malformed source installs nothing, keeps the table in place and says why (with its
/// line number) in error.
bool InstallStringTable(std::string_view utf8Source, std::string* error = nullptr);

/// The table embedded at build time; defined by the orvik_string_table library, which programs link.
std::string_view EmbeddedStringTableSource();
inline bool InstallEmbeddedStringTable(std::string* error = nullptr) {
    return InstallStringTable(EmbeddedStringTableSource(), error);
}

/// Back to the state before start-up installed a table: every LoadTextString gives null.
void UninstallStringTable();

}  // namespace platform

/// The string-table text of id in one shared 1,024-byte buffer (CP949, cut to 1,023 bytes without
/// splitting a character), or null when the id has no text or no table is installed yet. The next call
/// overwrites the buffer: main thread only, and copy the text before asking for another.
const char* LoadTextString(int32_t id);

/// The same text as a string of its own (empty when there is none), for callers that need two texts at
/// once; leaves the shared buffer alone.
std::string LoadTextStringCopy(int32_t id);
