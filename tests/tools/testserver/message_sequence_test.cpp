#include "tools/testserver/message_sequence.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/testserver/server_message_samples.h"

namespace {

struct ReadStep {
    std::uint16_t type;
    std::vector<std::uint8_t> body;
};

std::vector<ReadStep> ReadAll(const std::vector<std::uint8_t>& input, std::size_t maxSteps = 1000) {
    std::vector<ReadStep> steps;
    testserver::ForEachSequenceStep(input, maxSteps, [&](const testserver::SequenceStep& s) {
        steps.push_back({s.type, std::vector<std::uint8_t>(s.body.begin(), s.body.end())});
    });
    return steps;
}

TEST(MessageSequence, EveryDispatchedMessageReadsBackAsItsTypeAndBodyInOrder) {
    const std::vector<CNTPacket> messages = testserver::SampleServerMessages(7);
    ASSERT_EQ(messages.size(), kSCMessageTypeCount);
    std::vector<std::uint8_t> input;
    for (const CNTPacket& m : messages) ASSERT_TRUE(testserver::AppendSequenceStep(input, m)) << m.GetType();

    const std::vector<ReadStep> steps = ReadAll(input);
    ASSERT_EQ(steps.size(), messages.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const CNTPacket& m = messages[i];
        SCOPED_TRACE(m.GetType());
        EXPECT_EQ(steps[i].type, m.GetType());
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(m.GetBuf());
        EXPECT_EQ(steps[i].body,
                  std::vector<std::uint8_t>(bytes + kNTPacketHeaderSize, bytes + m.GetBufSize()));
    }
}

TEST(MessageSequence, CutAndHostileStepsStayInsideTheInput) {
    const std::uint16_t first = kSCMessageTypes[0];
    const std::uint16_t second = kSCMessageTypes[1];
    struct Case {
        const char* what;
        std::vector<std::uint8_t> input;
        std::size_t maxSteps;
        std::vector<ReadStep> steps;
    } cases[] = {
        {"a length past the end takes what is left", {1, 0xff, 0xff, 7, 8}, 10, {{second, {7, 8}}}},
        {"a header without its last byte is no step", {0, 1, 0, 9, 1, 0}, 10, {{first, {9}}}},
        {"the length is little-endian", {0, 2, 0, 5, 6, 0, 0, 0}, 10, {{first, {5, 6}}, {first, {}}}},
        {"a row past the table's end wraps around",
         {static_cast<std::uint8_t>(kSCMessageTypeCount + 1), 0, 0},
         10,
         {{second, {}}}},
        {"steps past the limit are not read", {0, 0, 0, 1, 0, 0, 0, 0, 0}, 2, {{first, {}}, {second, {}}}},
        {"an empty input has no step", {}, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ReadStep> steps = ReadAll(c.input, c.maxSteps);
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].type, c.steps[i].type) << i;
            EXPECT_EQ(steps[i].body, c.steps[i].body) << i;
        }
    }
}

TEST(MessageSequence, AMessageOfNoDispatchedTypeAddsNoStep) {
    for (const std::uint16_t type : {std::uint16_t{10005}, std::uint16_t{11006}, std::uint16_t{9999}}) {
        CNTPacket m;
        m << type << std::uint16_t{4};
        std::vector<std::uint8_t> input;
        EXPECT_FALSE(testserver::AppendSequenceStep(input, m)) << type;
        EXPECT_TRUE(input.empty()) << type;
    }
}

}  // namespace
