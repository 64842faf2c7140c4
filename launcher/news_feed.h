#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "launcher/http_client.h"
#include "launcher/news_text.h"

namespace tellwyn {

/// The items of a feed in feed order. When the feed could not be had or read whole, ok is false and the
/// items read before the fault are kept.
struct NewsFeed {
    std::vector<NewsItem> items;
    bool ok = false;
};

/// More items than a card box could ever scroll through are dropped, so a large body cannot eat memory.
inline constexpr size_t kMaxNewsItems = 200;

/// A JSON array of objects with the string members "_id", "title", "slug", "tag", "content" and
/// "createDate"; a missing member reads as "not found", a member or element of another type is a fault.
NewsFeed ParseNewsFeed(std::string_view body);

/// GET of the feed (status 200 required) and ParseNewsFeed. Blocks for at most the limits' timeouts.
NewsFeed FetchNewsFeed(const std::string& url, const HttpLimits& limits);

/// Fetches the feed on a worker so that the window shows at once; the window's thread picks the result up
/// once per frame. The worker is waited for at destruction (bounded by the transfer's timeouts).
class CNewsFeedRequest {
public:
    CNewsFeedRequest(std::string url, HttpLimits limits);
    ~CNewsFeedRequest();
    CNewsFeedRequest(const CNewsFeedRequest&) = delete;
    CNewsFeedRequest& operator=(const CNewsFeedRequest&) = delete;

    /// True once, when the feed has arrived (or failed); out then holds it.
    bool Poll(NewsFeed& out);
    bool Done() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
    bool m_bTaken = false;
};

}  // namespace tellwyn
