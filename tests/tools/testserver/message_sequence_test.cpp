/*
 * Checks the byte format that chains server messages and player actions into one input. Each step
 * is a row byte, a two-byte little-endian body length, and the body. A row picks a type from
 * kSCMessageTypes, modulo the table's size, except for the topmost byte values, which stand for
 * the player's own steps. The tests build input with the append functions or by hand, then check
 * what the reader, the splitter and the joiner make of it, including lengths that overrun the
 * input.
 */
#include "tools/testserver/message_sequence.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/testserver/server_message_samples.h"

namespace {

// Plain values, so an expected step can be written as a brace list such as {second, {7, 8}}.
struct ReadStep {
    std::uint16_t type;
    std::vector<std::uint8_t> body;
};

// The default limit has to stay above the number of sample messages, or the round trip below would
// come back short.
std::vector<ReadStep> ReadAll(const std::vector<std::uint8_t>& input, std::size_t maxSteps = 1000) {
    std::vector<ReadStep> steps;
    testserver::ForEachSequenceStep(input, maxSteps, [&](const testserver::SequenceStep& s) {
        steps.push_back({s.type, std::vector<std::uint8_t>(s.body.begin(), s.body.end())});
    });
    return steps;
}

TEST(MessageSequence, EveryDispatchedMessageReadsBackAsItsTypeAndBodyInOrder) {
    const std::vector<CNTPacket> messages = testserver::SampleServerMessages(7);
    // Ties the samples to the dispatch table, so a table that grows without a new sample fails
    // here.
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
        // GetBufSize counts the header too, so the body ends at bytes + GetBufSize, not that far
        // past the header.
        EXPECT_EQ(steps[i].body,
                  std::vector<std::uint8_t>(bytes + kNTPacketHeaderSize, bytes + m.GetBufSize()));
    }
}

TEST(MessageSequence, CutAndHostileStepsStayInsideTheInput) {
    const std::uint16_t first = kSCMessageTypes[0];
    const std::uint16_t second = kSCMessageTypes[1];
    // In the first case row 1 claims 65535 bytes but two are left, so the body is {7, 8}. In the
    // second, the trailing {1, 0} is two bytes of a three-byte header, so reading stops. Read
    // big-endian, the third case's {2, 0} would be 512 and swallow the step after it. The wrapping
    // case needs kSCMessageTypeCount + 1 to stay below the player's codes.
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
        // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(steps.size(), c.steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].type, c.steps[i].type) << i;
            EXPECT_EQ(steps[i].body, c.steps[i].body) << i;
        }
    }
}

TEST(MessageSequence, StepsSplitWholeAndJoinBackInAnyOrder) {
    // The highest row that names a type without wrapping, so it comes back from the split
    // unchanged.
    const std::uint8_t last = static_cast<std::uint8_t>(kSCMessageTypeCount - 1);
    // Three steps, the last claiming more than is left.
    const std::vector<std::uint8_t> input{0, 2, 0, 5, 6, last, 0, 0, 1, 0xff, 0x7f, 7, 8, 9};
    const std::vector<std::vector<std::uint8_t>> steps = testserver::SplitSequenceSteps(input);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0], (std::vector<std::uint8_t>{0, 2, 0, 5, 6}));
    EXPECT_EQ(steps[1], (std::vector<std::uint8_t>{last, 0, 0}));
    // The claimed length 0x7fff is rewritten as 3, the bytes really there. Left as it was, this
    // step would swallow the ones placed after it.
    EXPECT_EQ(steps[2], (std::vector<std::uint8_t>{1, 3, 0, 7, 8, 9}));

    // The long step moved first reads back as itself and leaves the others whole.
    const std::vector<std::vector<std::uint8_t>> moved{steps[2], steps[0], steps[1]};
    std::vector<std::uint8_t> out(64);
    // The joiner returns the bytes it wrote, here 6 + 5 + 3 = 14, and the rest of the buffer is
    // cut off so it isn't read as empty steps.
    out.resize(testserver::JoinSequenceSteps(moved, out.data(), out.size()));
    const std::vector<ReadStep> read = ReadAll(out);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].type, kSCMessageTypes[1]);
    EXPECT_EQ(read[0].body, (std::vector<std::uint8_t>{7, 8, 9}));
    EXPECT_EQ(read[1].type, kSCMessageTypes[0]);
    EXPECT_EQ(read[1].body, (std::vector<std::uint8_t>{5, 6}));
    EXPECT_EQ(read[2].type, kSCMessageTypes[last]);
    EXPECT_TRUE(read[2].body.empty());

    // Only whole steps are written: the one that does not fit and those after it are left out.
    std::vector<std::uint8_t> small(8);
    // The first step takes 6 of the 8 bytes, and the next needs 5 more.
    EXPECT_EQ(testserver::JoinSequenceSteps(moved, small.data(), small.size()), 6u);
    // The 6-byte step comes first and doesn't fit. The later ones of 5 and 3 bytes would, but
    // nothing is skipped to reach them.
    EXPECT_EQ(testserver::JoinSequenceSteps(moved, small.data(), 5), 0u);
}

TEST(MessageSequence, ThePlayersStepsReadBackAsTheirKindAndArgumentsBetweenTheMessages) {
    using testserver::PlayerStep;
    std::vector<std::uint8_t> input;
    testserver::AppendPlayerStep(input, PlayerStep::kClickCell, {6, 3});
    const CNTPacket message = testserver::SampleServerMessages(7)[0];
    ASSERT_TRUE(testserver::AppendSequenceStep(input, message));
    testserver::AppendPlayerStep(input, PlayerStep::kCancel);
    // The last kind's code, and the code just below the first kind's, which names a server row.
    input.insert(input.end(), {static_cast<std::uint8_t>(256 - testserver::kPlayerStepKinds), 1, 0, 9});
    // The highest byte that still names a server row; one more is the lowest player code.
    input.insert(input.end(), {static_cast<std::uint8_t>(255 - testserver::kPlayerStepKinds), 0, 0});

    // Keeps the steps themselves, because ReadStep has no kind or arguments.
    std::vector<testserver::SequenceStep> steps;
    testserver::ForEachSequenceStep(input, 10,
                                    [&](const testserver::SequenceStep& s) { steps.push_back(s); });
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_TRUE(steps[0].IsPlayerStep());
    EXPECT_EQ(steps[0].Kind(), PlayerStep::kClickCell);
    EXPECT_EQ(steps[0].Argument(0), 6);
    EXPECT_EQ(steps[0].Argument(1), 3);
    EXPECT_EQ(steps[0].Argument(2), 0) << "an argument past the body reads as 0";
    EXPECT_FALSE(steps[1].IsPlayerStep());
    EXPECT_EQ(steps[1].type, message.GetType());
    EXPECT_TRUE(steps[2].IsPlayerStep());
    EXPECT_EQ(steps[2].Kind(), PlayerStep::kCancel);
    EXPECT_TRUE(steps[2].body.empty());
    EXPECT_TRUE(steps[3].IsPlayerStep());
    // Kinds count from 0, and the last one has the lowest player code.
    EXPECT_EQ(steps[3].Kind(), static_cast<PlayerStep>(testserver::kPlayerStepKinds - 1));
    EXPECT_EQ(steps[3].Argument(0), 9);
    EXPECT_FALSE(steps[4].IsPlayerStep());
    EXPECT_EQ(steps[4].type, kSCMessageTypes[(255 - testserver::kPlayerStepKinds) % kSCMessageTypeCount]);

    // Split and joined again, the player's steps keep their codes; a row past the table's end is written
    // as the row it names.
    const std::vector<std::vector<std::uint8_t>> split = testserver::SplitSequenceSteps(input);
    std::vector<std::uint8_t> joined(input.size());
    joined.resize(testserver::JoinSequenceSteps(split, joined.data(), joined.size()));
    std::vector<std::uint8_t> expected = input;
    // The final step is a bare three-byte header, so its row byte is third from the end.
    expected[expected.size() - 3] =
        static_cast<std::uint8_t>((255 - testserver::kPlayerStepKinds) % kSCMessageTypeCount);
    EXPECT_EQ(joined, expected);
}

TEST(MessageSequence, AMessageOfNoDispatchedTypeAddsNoStep) {
    // A row byte can only name a type in the table, so other types can't be written. The refusal
    // must leave the input untouched, with no half-written header.
    for (const std::uint16_t type : {std::uint16_t{10005}, std::uint16_t{11006}, std::uint16_t{9999}}) {
        CNTPacket m;
        m << type << std::uint16_t{4};
        std::vector<std::uint8_t> input;
        EXPECT_FALSE(testserver::AppendSequenceStep(input, m)) << type;
        EXPECT_TRUE(input.empty()) << type;
    }
}

}  // namespace
