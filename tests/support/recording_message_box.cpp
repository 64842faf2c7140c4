/*
 * Stands in for the installed message box during a test, logging each box and answering it without
 * a user. Show takes the next queued answer, or else the default button of the box type, and the
 * accessors hand back copies. One mutex guards the log, the answers and the hook, so worker
 * threads may raise boxes while the test reads.
 */
#include "tests/support/recording_message_box.h"

#include "platform/single_object.h"

namespace testsupport {

RecordingMessageBox::RecordingMessageBox() : m_previous(CSingleObject<platform::MessageBox>::Installed()) {
    CSingleObject<platform::MessageBox>::Install(this);
}

RecordingMessageBox::~RecordingMessageBox() {
    CSingleObject<platform::MessageBox>::Install(m_previous);
}

int RecordingMessageBox::Show(std::string_view text, std::string_view caption, unsigned int type) {
    Box box{std::string(text), std::string(caption), type};
    std::function<void(const Box&)> hook;
    int answer = platform::DefaultButton(type);
    {
        std::lock_guard lock(m_lock);
        m_boxes.push_back(box);
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
        // Copied out so that it runs unlocked and may call QueueAnswer or texts without deadlock.
        // This box's answer is already taken, so one queued by the hook goes to a later box.
        hook = m_hook;
    }
    if (hook) hook(box);
    return answer;
}

void RecordingMessageBox::QueueAnswer(int answer) {
    std::lock_guard lock(m_lock);
    m_answers.push_back(answer);
}

void RecordingMessageBox::OnShow(std::function<void(const Box&)> hook) {
    std::lock_guard lock(m_lock);
    m_hook = std::move(hook);
}

std::vector<RecordingMessageBox::Box> RecordingMessageBox::boxes() const {
    std::lock_guard lock(m_lock);
    return m_boxes;
}

std::vector<std::string> RecordingMessageBox::texts() const {
    std::lock_guard lock(m_lock);
    std::vector<std::string> out;
    for (const Box& box : m_boxes) out.push_back(box.text);
    return out;
}

size_t RecordingMessageBox::count() const {
    std::lock_guard lock(m_lock);
    return m_boxes.size();
}

// The hook stays set.
void RecordingMessageBox::Clear() {
    std::lock_guard lock(m_lock);
    m_boxes.clear();
    m_answers.clear();
}

}  // namespace testsupport
