#include <AL/al.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "client/fx/al_handle.h"
#include "tests/client/fx/sound_test_support.h"

namespace {

class ALHandleTest : public fxtest::LoopbackTest {};

TEST_F(ALHandleTest, ANameIsDeletedOnceByTheHandleThatHoldsItLast) {
    uint32_t source = 0, buffer = 0;
    {
        fx::CALSource a = fx::GenALSource();
        fx::CALBuffer b = fx::GenALBuffer();
        ASSERT_TRUE(a && b);
        source = a.Name(), buffer = b.Name();
        // Moved twice, through a container: the name stays alive and only the last holder owns it.
        std::vector<fx::CALSource> sources;
        sources.push_back(std::move(a));
        fx::CALSource c = std::move(sources.back());
        sources.clear();
        EXPECT_FALSE(a);
        EXPECT_TRUE(alIsSource(source));
        EXPECT_EQ(c.Name(), source);
        // Given another name, a handle lets go of the one it held.
        fx::CALBuffer d = fx::GenALBuffer();
        const uint32_t other = d.Name();
        d = std::move(b);
        EXPECT_FALSE(alIsBuffer(other));
        EXPECT_TRUE(alIsBuffer(buffer));
    }
    EXPECT_FALSE(alIsSource(source));
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << "no name was deleted twice";
}

}  // namespace
