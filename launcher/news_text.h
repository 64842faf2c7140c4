#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tellwyn {

/// One entry of the news feed; all texts are UTF-8 as the feed sends them. The date is "day/month/year".
struct NewsItem {
    std::string id;
    std::string title;
    std::string slug;
    std::string tag;
    std::string content;
    std::string date;
};

inline constexpr const char* kNewsFailureTitle = "Could not load news.";
/// The card shown in place of news that could not be had.
NewsItem FailureNewsItem();

/// A feed member that is missing reads as this text.
inline constexpr const char* kNewsMissingMember = "not found";

/// "2023-11-05T08:00:00Z" as "5/11/2023"; numbers that cannot be read are 0.
std::string FormatCreateDate(std::string_view createDate);

/// The left and right single quotation marks (U+2018, U+2019) and "&rsquo;" become apostrophes.
std::string ReplaceTypographicQuotes(std::string_view text);

/// Replaces the last n characters (whole UTF-8 characters) with the suffix; a shorter text is replaced whole.
std::string ReplaceLastCharacters(std::string_view text, size_t n, std::string_view suffix);
/// The text cut to at most maxBytes without splitting a UTF-8 character.
std::string_view CutAtCharacter(std::string_view text, size_t maxBytes);

using TextMeasure = std::function<int(std::string_view)>;

inline constexpr size_t kNewsLineSlots = 10;
inline constexpr size_t kNewsSlotBytes = 255;
inline constexpr size_t kNewsShownLines = 7;

/// Wraps the text into further line slots (at most ten in all, each at most 255 bytes) no wider than limit.
/// Lines break at spaces; a word longer than a line is cut where the line is full.
void WrapParagraph(std::string_view text, const TextMeasure& measure, int limit,
                   std::vector<std::string>& slots);

/// What a news card shows of an item: the title (shortened to fit) and the wrapped content.
struct NewsCardText {
    std::string title;
    int titleWidth = 0;
    std::vector<std::string> lines;
};

/// Title measured with titleMeasure against cardWidth - 50, content with textMeasure against cardWidth - 52.
NewsCardText FormatNewsText(const NewsItem& item, const TextMeasure& titleMeasure,
                            const TextMeasure& textMeasure, int cardWidth);

/// The slug with every byte but the unreserved URL characters written as %XX.
std::string PercentEncode(std::string_view text);

}  // namespace tellwyn
