#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "launcher/gui_object.h"
#include "launcher/news_feed.h"
#include "launcher/news_widget.h"

namespace tellwyn {

class CScrollBar;

/// Where the news come from and where their articles are.
struct NewsSource {
    std::string feedUrl;
    /// The article link up to the slug; ends in "news/article/".
    std::string articlePrefix;
    HttpLimits limits{std::chrono::milliseconds(5000), std::chrono::seconds(10), 1ull << 20, false,
                      kDownloadFloorBytesPerSecond};
};

/// The news on the right of the window: a header, two cards of consecutive items, and the window's scroll
/// bar showing which. The wheel over the box scrolls one item at a time.
class CNewsBox : public GuiObject {
public:
    /// Starts fetching the feed when the source names one; the cards fill in when it has arrived.
    CNewsBox(SDLClass* ctx, CScrollBar* scrollBar, NewsSource source);
    ~CNewsBox() override;

    void Draw() override;
    bool HitTest(int x, int y) override;
    bool OnMouseButton(int button, bool pressed, int x, int y, bool outside) override;
    bool OnMouseMove(int a, int b, int c, int d, bool wheel) override;
    void ResetPressed() override;
    void OnFrame() override;

    /// Shows a feed: its items, and the "Could not load news." card after them when the feed failed or has
    /// fewer than two items.
    void ApplyFeed(NewsFeed feed);

    bool FeedLoaded() const { return m_bFeedLoaded; }
    size_t FirstShown() const { return m_nFirstShown; }
    const std::vector<NewsItem>& Items() const { return m_items; }
    CNewsWidget& Card(int index) { return index == 0 ? m_card1 : m_card2; }

private:
    void ShowFrom(size_t first);
    void UpdateCursor();

    CScrollBar* m_pScrollBar;
    NewsSource m_source;
    SDL_Texture* m_pHeader = nullptr;
    SDL_Texture* m_pSeparator = nullptr;
    CNewsWidget m_card1;
    CNewsWidget m_card2;
    std::vector<NewsItem> m_items;
    size_t m_nFirstShown = 0;
    bool m_bFeedLoaded = false;
    std::unique_ptr<CNewsFeedRequest> m_request;
    SDL_Cursor* m_pHandCursor = nullptr;
    bool m_bHandShown = false;
};

}  // namespace tellwyn
