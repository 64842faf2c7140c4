#pragma once

// A window's wait for a request's answer, driven through its whole life on a manual clock: held back while
// the first request waits, let go once the reply patience has passed without an answer, and ended at once
// by an answer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>

#include "client/base/request_wait.h"
#include "tests/support/fake_clock.h"

namespace windowstest {

/// One kind of request a window waits on.
struct RequestWaitRow {
    const char* wait;
    uint16_t request;
    /// One request of the kind; whether it went out.
    std::function<bool()> send;
    std::function<bool()> waiting;
    std::function<void()> answer;
};

/// Sends the kind three times: the first goes unanswered, a second is refused until the patience has
/// passed and then goes out, and its answer lets a third go at once, which is answered too. The caller
/// counts what reached the server.
inline void ExpectTheWaitEndsByPatienceOrAnswer(const RequestWaitRow& r, testsupport::ManualClock& clock) {
    ASSERT_TRUE(r.send()) << r.wait;
    ASSERT_TRUE(r.waiting()) << r.wait;
    clock.Advance(CRequestWait::kPatience - std::chrono::milliseconds(1));
    EXPECT_FALSE(r.send()) << r.wait << ": refused while the first still waits";
    EXPECT_TRUE(r.waiting()) << r.wait;
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(r.waiting()) << r.wait << ": no answer, and the patience has passed";
    EXPECT_TRUE(r.send()) << r.wait;
    EXPECT_TRUE(r.waiting()) << r.wait;
    // The answer ends the wait at once, and the next one goes out.
    r.answer();
    EXPECT_FALSE(r.waiting()) << r.wait;
    EXPECT_TRUE(r.send()) << r.wait;
    r.answer();
}

}  // namespace windowstest
