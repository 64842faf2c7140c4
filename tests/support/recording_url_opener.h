#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace testsupport {

/// Records every address instead of opening it and answers `result` (true unless set); a refused page is
/// reported as failed, as is one named by FailLater (a browser that took the page and could not show it).
/// Installs itself for its lifetime and restores the previous opener afterwards.
class RecordingUrlOpener : public platform::UrlOpener {
public:
    RecordingUrlOpener();
    ~RecordingUrlOpener() override;
    RecordingUrlOpener(const RecordingUrlOpener&) = delete;
    RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

    bool Open(const std::string& url) override;
    std::vector<std::string> TakeFailedPages() override;
    void SetResult(bool result);
    void FailLater(const std::string& page);
    std::vector<std::string> urls() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_urls;
    std::vector<std::string> m_failed;
    bool m_result = true;
    platform::UrlOpener* m_previous;
};

}  // namespace testsupport
