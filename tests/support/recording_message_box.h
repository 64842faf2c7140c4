#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/message_box.h"

namespace testsupport {

/// Records every box instead of showing it and answers from a queue of preset answers (then with the
/// box's default button). Installs itself for its lifetime and restores the previous box afterwards.
/// Thread-safe: boxes of worker threads are recorded too.
class RecordingMessageBox : public platform::MessageBox {
public:
    struct Box {
        std::string text;
        std::string caption;
        unsigned int type = 0;
    };

    RecordingMessageBox();
    ~RecordingMessageBox() override;
    RecordingMessageBox(const RecordingMessageBox&) = delete;
    RecordingMessageBox& operator=(const RecordingMessageBox&) = delete;

    int Show(std::string_view text, std::string_view caption, unsigned int type) override;

    void QueueAnswer(int answer);
    /// Called (outside the lock) for each box before it is answered, e.g. to change the world a retry
    /// loop is waiting on.
    void OnShow(std::function<void(const Box&)> hook);

    std::vector<Box> boxes() const;
    std::vector<std::string> texts() const;
    size_t count() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<Box> m_boxes;
    std::deque<int> m_answers;
    std::function<void(const Box&)> m_hook;
    platform::MessageBox* m_previous;
};

}  // namespace testsupport
