#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The word filter: forbidden words ("tdoc.ylt") and replacement words ("cdoc.clt"), each file scrambled
/// by the build's byte shift. It is asked about new avatar names only; chat text passes unfiltered.
class CChatFiltering {
public:
    static constexpr const char* kForbiddenFile = "tdoc.ylt";
    static constexpr const char* kReplacementFile = "cdoc.clt";

    /// Both files from the data folder; a missing file leaves its list empty.
    void Load();
    /// False when the file cannot be read; the list is then empty.
    bool LoadForbiddenWords(std::string_view fileName);
    bool LoadReplacementWords(std::string_view fileName);
    /// The words of one file's bytes, unscrambled, longest first (equal lengths keep file order).
    static std::vector<std::string> ParseWordFile(std::string_view bytes);

    /// A forbidden word starts at a character of the text (double-byte characters are stepped over
    /// whole), its letters matched exactly while skip characters in the text are passed over.
    bool IsForbidden(std::string_view text) const;
    /// A replacement word at random; null when there is none.
    const std::string* GetRandomReplacement() const;
    static bool IsSkipChar(uint8_t c);
    /// Every outgoing chat text passes here and leaves unchanged.
    void PassOutgoingText(std::string_view /*text*/) const {}
    void ClearLists();

    const std::vector<std::string>& ForbiddenWords() const { return m_Forbidden; }
    const std::vector<std::string>& ReplacementWords() const { return m_Replacements; }

private:
    std::vector<std::string> m_Forbidden;
    std::vector<std::string> m_Replacements;
};
