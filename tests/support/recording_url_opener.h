#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace testsupport {

/// Records every address instead of opening it and answers `result` (true unless set). Installs itself
/// for its lifetime and restores the previous opener afterwards.
class RecordingUrlOpener : public platform::UrlOpener {
public:
    RecordingUrlOpener();
    ~RecordingUrlOpener() override;
    RecordingUrlOpener(const RecordingUrlOpener&) = delete;
    RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

    bool Open(const std::string& url) override;
    void SetResult(bool result);
    std::vector<std::string> urls() const;

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_urls;
    bool m_result = true;
    platform::UrlOpener* m_previous;
};

}  // namespace testsupport
