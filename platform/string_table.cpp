/*
 * Reads UTF-8 lines of id, tab and escaped text into a table of CP949 strings indexed by id, and
 * looks texts up in it. InstallStringTable parses into a fresh table and puts it in place only
 * when the whole source was good, so a failed install leaves the previous one in use. With no
 * table installed, lookups find nothing. LoadTextString and LoadTextStringCopy share the lookup
 * and the length limit, and differ in who owns the result.
 */
#include "platform/string_table.h"

#include <charconv>
#include <memory>
#include <vector>

#include "platform/cp949.h"

namespace {

constexpr int32_t kMaxId = 65535;
constexpr size_t kBufferSize = 1024;

// Indexed by id; an empty text is no text, as a string resource of length 0 is none.
using Table = std::vector<std::string>;

// Process state: the one table start-up installs and every text reads; the buffer is the shared one that
// LoadTextString hands out.
std::unique_ptr<Table> g_table;
char g_buffer[kBufferSize];

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clears out first, so the caller can reuse one string for every line. On failure out holds the
// part decoded so far and why the reason.
bool Unescape(std::string_view text, std::string& out, std::string& why) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (++i == text.size()) {
            why = "backslash at the end of the text";
            return false;
        }
        switch (text[i]) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case '\\':
                out.push_back('\\');
                break;
            case 'x': {
                const int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
                const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
                // A first digit above 7 would give a byte of 0x80 or more, which alone is not
                // valid UTF-8. \x41 passes and gives 4 * 16 + 1 = 65, an 'A'.
                if (hi < 0 || lo < 0 || hi > 7) {
                    why = "\\x needs two hex digits of an ASCII character";
                    return false;
                }
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                break;
            }
            default:
                why = std::string("unknown escape \\") + text[i];
                return false;
        }
    }
    return true;
}

bool Parse(std::string_view source, Table& table, std::string& why) {
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
    size_t lineNo = 0;
    std::string text;
    std::vector<bool> seen;
    while (!source.empty()) {
        ++lineNo;
        const size_t eol = source.find('\n');
        std::string_view line = source.substr(0, eol);
        source.remove_prefix(eol == std::string_view::npos ? source.size() : eol + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;

        auto fail = [&](const std::string& what) {
            why = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return fail("no tab after the id");
        const std::string_view idText = line.substr(0, tab);
        int32_t id = 0;
        const auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        // from_chars stops at the first character it cannot use, so the end check is what refuses
        // "12a", which would otherwise read as 12.
        if (ec != std::errc() || end != idText.data() + idText.size() || idText.empty())
            return fail("the id is not a number");
        if (id < 1 || id > kMaxId) return fail("id " + std::to_string(id) + " out of range");
        std::string escapeError;
        if (!Unescape(line.substr(tab + 1), text, escapeError)) return fail(escapeError);
        const auto index = static_cast<size_t>(id);
        // Ids may come in any order: id 5 into an empty table makes six slots, and those never
        // filled stay empty and read as no text.
        if (index >= table.size()) {
            table.resize(index + 1);
            seen.resize(index + 1);
        }
        // Tracked apart from the table because an id given with an empty text counts as used too.
        if (seen[index]) return fail("id " + std::to_string(id) + " appears twice");
        seen[index] = true;
        table[index] = platform::cp949::FromUtf8(text);
    }
    return true;
}

// The pointer goes into the installed table and is good only until that table is replaced or
// removed.
const std::string* Find(int32_t id) {
    if (!g_table || id < 1 || static_cast<size_t>(id) >= g_table->size()) return nullptr;
    const std::string& text = (*g_table)[static_cast<size_t>(id)];
    return text.empty() ? nullptr : &text;
}

}  // namespace

namespace platform {

bool InstallStringTable(std::string_view utf8Source, std::string* error) {
    auto table = std::make_unique<Table>();
    std::string why;
    if (!Parse(utf8Source, *table, why)) {
        if (error) *error = why;
        return false;
    }
    g_table = std::move(table);
    if (error) error->clear();
    return true;
}

void UninstallStringTable() {
    g_table.reset();
}

}  // namespace platform

// The result holds until the next successful call overwrites the shared buffer; an id without a
// text gives null and leaves the buffer alone.
const char* LoadTextString(int32_t id) {
    const std::string* text = Find(id);
    if (!text) return nullptr;
    // At most 1023 bytes, which leaves the last of the 1024 for the terminator.
    const size_t n = platform::cp949::FitLength(*text, kBufferSize - 1);
    text->copy(g_buffer, n);
    g_buffer[n] = '\0';
    return g_buffer;
}

// Cuts at the same limit as LoadTextString, but the result is the caller's own and later calls do
// not change it. A missing text comes back as an empty string, not null.
std::string LoadTextStringCopy(int32_t id) {
    const std::string* text = Find(id);
    if (!text) return {};
    return text->substr(0, platform::cp949::FitLength(*text, kBufferSize - 1));
}
