/*
 * Takes the installed URL opener's place and keeps addresses, failures and the answer under one
 * lock.
 */
#include "tests/support/recording_url_opener.h"

#include <utility>

#include "platform/single_object.h"

namespace testsupport {

// Reads the current opener before the body replaces it; nested recorders must therefore be
// destroyed in reverse order.
RecordingUrlOpener::RecordingUrlOpener() : m_previous(CSingleObject<platform::UrlOpener>::Installed()) {
    CSingleObject<platform::UrlOpener>::Install(this);
}

RecordingUrlOpener::~RecordingUrlOpener() {
    CSingleObject<platform::UrlOpener>::Install(m_previous);
}

bool RecordingUrlOpener::Open(const std::string& url) {
    std::lock_guard lock(m_lock);
    m_urls.push_back(url);
    // The failed list holds the address without its credentials, while urls() gives it as
    // received.
    if (!m_result) m_failed.push_back(platform::UrlWithoutCredentials(url));
    return m_result;
}

std::vector<std::string> RecordingUrlOpener::TakeFailedPages() {
    std::lock_guard lock(m_lock);
    // Empties the list while returning it, so a failure is reported once.
    return std::exchange(m_failed, {});
}

void RecordingUrlOpener::FailLater(const std::string& page) {
    std::lock_guard lock(m_lock);
    m_failed.push_back(page);
}

void RecordingUrlOpener::SetResult(bool result) {
    std::lock_guard lock(m_lock);
    m_result = result;
}

std::vector<std::string> RecordingUrlOpener::urls() const {
    std::lock_guard lock(m_lock);
    return m_urls;
}

}  // namespace testsupport
