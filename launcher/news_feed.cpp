/*
 * Fetches the news over HTTP on a worker thread and parses the JSON into items. The worker leaves
 * its result in a Shared block, from which Poll moves it out once to the caller. Faults in the
 * transfer or the JSON show as ok being false.
 */
#include "launcher/news_feed.h"

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace tellwyn {
namespace {

using nlohmann::json;

std::string Member(const json& element, const char* name) {
    const auto it = element.find(name);
    if (it == element.end()) return kNewsMissingMember;
    // Caught in ParseNewsFeed, where it ends the reading; a JSON null lands here too.
    if (!it->is_string()) throw std::runtime_error("news member is not a string");
    return it->get<std::string>();
}

}  // namespace

NewsFeed ParseNewsFeed(std::string_view body) {
    NewsFeed feed;
    try {
        const json document = json::parse(body.begin(), body.end());
        if (!document.is_array()) return feed;
        for (const json& element : document) {
            // Reaching the limit is no fault: a feed of 250 items gives 200 with ok true.
            if (feed.items.size() >= kMaxNewsItems) break;
            if (!element.is_object()) return feed;
            NewsItem item;
            item.id = Member(element, "_id");
            item.title = Member(element, "title");
            item.slug = Member(element, "slug");
            item.tag = Member(element, "tag");
            item.content = Member(element, "content");
            item.date = FormatCreateDate(Member(element, "createDate"));
            // Added only once its members have all been read, so a faulty element leaves no
            // half-filled item.
            feed.items.push_back(std::move(item));
        }
        feed.ok = true;
    } catch (const std::exception&) {
        feed.ok = false;
    }
    return feed;
}

NewsFeed FetchNewsFeed(const std::string& url, const HttpLimits& limits) {
    std::string body;
    const HttpResult result = HttpGet(url, body, limits);
    if (!result.Ok()) return {};
    return ParseNewsFeed(body);
}

struct CNewsFeedRequest::Shared {
    std::mutex lock;
    std::atomic<bool> done{false};
    NewsFeed feed;
};

CNewsFeedRequest::CNewsFeedRequest(std::string url, HttpLimits limits)
    : m_shared(std::make_shared<Shared>()) {
    // The worker captures its own reference to Shared and copies of the rest, never this.
    m_worker = std::thread([shared = m_shared, url = std::move(url), limits] {
        NewsFeed feed = FetchNewsFeed(url, limits);
        std::lock_guard guard(shared->lock);
        shared->feed = std::move(feed);
        // Set after the feed is stored, so whoever sees done finds the result complete.
        shared->done.store(true);
    });
}

CNewsFeedRequest::~CNewsFeedRequest() {
    if (m_worker.joinable()) m_worker.join();
}

bool CNewsFeedRequest::Done() const {
    return m_shared->done.load();
}

bool CNewsFeedRequest::Poll(NewsFeed& out) {
    // Checked before the lock is taken, so a poll during the transfer returns at once.
    if (m_bTaken || !m_shared->done.load()) return false;
    std::lock_guard guard(m_shared->lock);
    out = std::move(m_shared->feed);
    m_bTaken = true;
    return true;
}

}  // namespace tellwyn
