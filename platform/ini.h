#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Settings files with the rules of the Windows profile functions, so a config.ini written by either program
// (or by hand) reads the same everywhere: section and key names match without regard to ASCII case and
// surrounding blanks, the first of duplicate sections or keys wins, values are trimmed and one pair of
// matching quotes around a value is dropped. A rewrite keeps every line it does not change (comments,
// blank lines, unknown keys, stray text) and the file's line endings; a changed key is updated where it
// stands, a new key goes after the last line of its section and a new section at the end of the file.
namespace platform {

class IniFile {
public:
    /// Files above this size are refused rather than read or rewritten.
    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    static IniFile Parse(std::string_view bytes);
    std::string Serialize() const;

    /// A missing file loads as an empty document and counts as success; a file that cannot be read (no
    /// access, not a regular file, larger than kMaxFileBytes) leaves the document empty and returns false.
    bool Load(const std::filesystem::path& file);
    /// Writes a temporary file beside the target and renames it over the target, so the file is always
    /// either the old or the new one. Creates no folders.
    bool Save(const std::filesystem::path& file) const;

    /// The value with the profile functions' quote rule applied, or defaultValue (trailing blanks dropped)
    /// when the section or key is missing or the key's line has no '='.
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue) const;
    /// Leading decimal digits with an optional sign, wrapping as a 32-bit number; text without digits reads
    /// as 0; a missing key or an empty value gives defaultValue.
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    bool HasKey(std::string_view section, std::string_view key) const;

    /// False (and nothing changed) for an empty name or a name or value that would not read back as written:
    /// a line break or NUL anywhere, a key with '=' or starting with '[' or ';'.
    bool SetString(std::string_view section, std::string_view key, std::string_view value);
    bool SetInt(std::string_view section, std::string_view key, int value);
    bool RemoveKey(std::string_view section, std::string_view key);
    /// Removes the section's header and every line up to the next section.
    bool RemoveSection(std::string_view section);

    /// Every section header in file order, duplicates included.
    std::vector<std::string> SectionNames() const;
    /// The keys of the (first) section in file order.
    std::vector<std::string> KeyNames(std::string_view section) const;

private:
    enum class Kind : unsigned char { kBlank, kComment, kSection, kKey, kOther };
    struct Line {
        std::string text;
        Kind kind = Kind::kBlank;
        std::size_t nameBegin = 0, nameEnd = 0;
        std::size_t valueBegin = 0, valueEnd = 0;

        std::string_view Name() const {
            return std::string_view(text).substr(nameBegin, nameEnd - nameBegin);
        }
        std::string_view Value() const {
            return std::string_view(text).substr(valueBegin, valueEnd - valueBegin);
        }
    };

    static Line ParseLine(std::string text);
    std::size_t FindSection(std::string_view name) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view key) const;
    std::size_t FindKey(std::string_view section, std::string_view key) const;

    std::vector<Line> m_lines;
    std::string m_eol = "\n";
    bool m_bom = false;
};

// Shaped after the Win32 calls; each reads the file afresh. Calls from several threads of one process are
// serialised. A missing file reads as empty; a write creates the file but no folders and returns false
// when the file could not be read or written.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, const std::filesystem::path& file);
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file);
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file);

}  // namespace platform
