/*
 * Turns the raw texts of a news item into what a card can show. FormatNewsText cleans the content,
 * wraps it through WrapParagraph and shortens the title, with widths coming from the measure
 * functions passed in. Cuts are made between whole UTF-8 characters, which NextCodepoint steps
 * over. FormatCreateDate and PercentEncode stand apart and prepare the date and text for a URL.
 */
#include "launcher/news_text.h"

#include <climits>
#include <cstdio>

#include "launcher/glyph_cache.h"

namespace tellwyn {
namespace {

bool IsWhite(char c) {
    // A fixed ASCII set, independent of the locale and defined for negative char values as well.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// sscanf's %d without its undefined overflow: white space, a sign, digits; saturates at the int range.
bool ScanInt(std::string_view text, size_t& pos, int& out) {
    while (pos < text.size() && IsWhite(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    const size_t digits = pos;
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Once past INT_MAX the value stops growing, so it cannot overflow, while the remaining
        // digits are still skipped: 99999999999 stops at 9999999999 and ends as 2147483647.
        if (value <= INT_MAX) value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    // Without a digit out keeps its old value, which is how unread parts of a date stay 0.
    if (pos == digits) return false;
    if (negative) value = -value;
    out = static_cast<int>(value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value);
    return true;
}

// The character starting at pos, as a view.
std::string_view CharacterAt(std::string_view text, size_t& pos) {
    const size_t start = pos;
    NextCodepoint(text, pos);
    return text.substr(start, pos - start);
}

std::string TrimEnd(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

}  // namespace

NewsItem FailureNewsItem() {
    NewsItem item;
    item.title = kNewsFailureTitle;
    item.date = "1/1/2023";
    return item;
}

std::string FormatCreateDate(std::string_view createDate) {
    int year = 0, month = 0, day = 0;
    size_t pos = 0;
    // Reading stops at the first part that does not fit: "2023-11" gives "0/11/2023" and "not
    // found" gives "0/0/0". What follows the day is ignored.
    if (ScanInt(createDate, pos, year) && pos < createDate.size() && createDate[pos++] == '-' &&
        ScanInt(createDate, pos, month) && pos < createDate.size() && createDate[pos++] == '-') {
        ScanInt(createDate, pos, day);
    }
    // Three ints of at most 11 characters, two slashes and the terminator need 36 bytes.
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d/%d", day, month, year);
    return text;
}

std::string ReplaceTypographicQuotes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Near the end compare sees fewer bytes than asked for and finds them unequal, so it does
        // not read past the text.
        if (text.compare(i, 3, "\xE2\x80\x98") == 0 || text.compare(i, 3, "\xE2\x80\x99") == 0) {
            out += '\'';
            i += 3;
        } else if (text.compare(i, 7, "&rsquo;") == 0) {
            out += '\'';
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string_view CutAtCharacter(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // The text is longer than maxBytes here, so text[end] exists; it is the first byte to be left
    // out.
    size_t end = maxBytes;
    // Back up over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string ReplaceLastCharacters(std::string_view text, size_t n, std::string_view suffix) {
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < text.size();) {
        starts.push_back(pos);
        NextCodepoint(text, pos);
    }
    // For "Hello", n = 3 and "..." the third last character starts at 2, which gives "He...".
    const size_t keep = starts.size() > n ? starts[starts.size() - n] : 0;
    return std::string(text.substr(0, keep)) + std::string(suffix);
}

void WrapParagraph(std::string_view text, const TextMeasure& measure, int limit,
                   std::vector<std::string>& slots) {
    text = Trim(text);
    if (slots.size() >= kNewsLineSlots) return;
    // Text that fits whole takes one slot and skips the character loop.
    if (text.size() <= kNewsSlotBytes && measure(text) <= limit) {
        slots.emplace_back(text);
        return;
    }
    text = CutAtCharacter(text, 4095);
    // The line is always text[lineStart, pos): spaces at the start of a line are skipped before it begins.
    size_t pos = 0;
    // npos means that no line has begun.
    size_t lineStart = std::string_view::npos;
    while (pos < text.size()) {
        if (slots.size() >= kNewsLineSlots) return;
        const size_t charStart = pos;
        const std::string_view ch = CharacterAt(text, pos);
        if (lineStart == std::string_view::npos) {
            if (ch == " ") continue;
            lineStart = charStart;
            continue;  // a single character always starts a line, however wide
        }
        // The whole line is measured again with each new character, as widths need not simply add
        // up.
        const std::string_view candidate = text.substr(lineStart, pos - lineStart);
        if (candidate.size() <= kNewsSlotBytes && measure(candidate) <= limit) continue;
        const std::string_view line = text.substr(lineStart, charStart - lineStart);
        if (ch == " ") {
            // The space that did not fit ends the line and is dropped, since pos is already past
            // it.
            slots.push_back(TrimEnd(line));
        } else if (const size_t space = line.rfind(' '); space != std::string_view::npos) {
            slots.push_back(TrimEnd(line.substr(0, space)));
            // Goes back to the word that was cut. If four characters fit, "ab cd" overflows at d
            // with the space at 2, so "ab" is stored and the next line starts at 3 with c.
            pos = lineStart + space + 1;
        } else {
            // A word longer than a line: cut it where the line is full and go on with the rest.
            slots.emplace_back(line);
            // The character that did not fit is read again as the start of the next line. The
            // stored line holds at least one character, so the loop still advances.
            pos = charStart;
        }
        lineStart = std::string_view::npos;
    }
    // The last line has met no overflow and is still open when the text ends.
    if (lineStart != std::string_view::npos && slots.size() < kNewsLineSlots)
        slots.push_back(TrimEnd(text.substr(lineStart)));
}

NewsCardText FormatNewsText(const NewsItem& item, const TextMeasure& titleMeasure,
                            const TextMeasure& textMeasure, int cardWidth) {
    NewsCardText card;
    std::string content = ReplaceTypographicQuotes(item.content);
    // Line breaks and tabs of the feed are spaces here; the card breaks its own lines.
    for (char& c : content)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    WrapParagraph(content, textMeasure, cardWidth - 52, card.lines);
    // From seven lines on, the seventh ends in "..."; further lines stay in card.lines.
    if (card.lines.size() >= kNewsShownLines)
        card.lines[kNewsShownLines - 1] = ReplaceLastCharacters(card.lines[kNewsShownLines - 1], 3, "...");

    card.title = item.title;
    const int titleLimit = cardWidth - 50;
    card.titleWidth = titleMeasure(card.title);
    if (card.titleWidth > titleLimit) {
        // Cuts until the title is narrower than the limit, then trades three more characters for
        // the dots. At 10 pixels a character and a limit of 250, a title of 30 characters is cut
        // to 24 and ends as 21 plus "...".
        while (!card.title.empty() && titleMeasure(card.title) >= titleLimit)
            card.title = ReplaceLastCharacters(card.title, 1, "");
        card.title = ReplaceLastCharacters(card.title, 3, "...");
        // Measured again because the title has changed since the first measurement.
        card.titleWidth = titleMeasure(card.title);
    }
    return card;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, so that bytes from 0x80 up give a table index of 0 to 15 after the shift: é,
        // the bytes C3 A9, becomes %C3%A9.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
            u == '.' || u == '_' || u == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0x0F];
        }
    }
    return out;
}

}  // namespace tellwyn
