// The world-side steps of the scene frame that need no window: the sway of map objects and the draw list
// walk, which must leave the list empty for the next frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/world/map_tile_prop.h"
#include "client/world/scene_draw.h"

namespace {

TEST(SceneSwayTest, TheTiltFollowsThePhaseAroundHalfTheAmplitude) {
    struct Case {
        float amplitude, speed, phase, frameTime;
        float rotX, rotZ;  // expected tilt; NAN: untouched
    } cases[] = {
        // No amplitude: the object keeps its placed tilt and its phase.
        {0.0f, 2.0f, 0.3f, 0.5f, NAN, NAN},
        {-1.0f, 2.0f, 0.3f, 0.5f, NAN, NAN},
        // sin(0 + 0.5 * 2) * 4 + 2
        {4.0f, 2.0f, 0.0f, 0.5f, std::sin(1.0f) * 4.0f + 2.0f, -(std::sin(1.0f) * 4.0f + 2.0f)},
        // A frame of zero length still sets the tilt from the phase it stands at.
        {2.0f, 3.0f, 1.5f, 0.0f, std::sin(1.5f) * 2.0f + 1.0f, -(std::sin(1.5f) * 2.0f + 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "amplitude " << c.amplitude << " phase " << c.phase);
        CObject object;
        object.m_fRotX = 7.0f;
        object.m_fRotZ = 9.0f;
        object.m_fSwayAmplitude = c.amplitude;
        object.m_fSwaySpeed = c.speed;
        object.m_fSwayPhase = c.phase;
        scene::AdvanceSway(object, c.frameTime);
        if (std::isnan(c.rotX)) {
            EXPECT_EQ(object.m_fRotX, 7.0f);
            EXPECT_EQ(object.m_fRotZ, 9.0f);
            EXPECT_EQ(object.m_fSwayPhase, c.phase);
        } else {
            EXPECT_FLOAT_EQ(object.m_fSwayPhase, c.phase + c.frameTime * c.speed);
            EXPECT_NEAR(object.m_fRotX, c.rotX, 1e-5f);
            EXPECT_NEAR(object.m_fRotZ, c.rotZ, 1e-5f);
        }
    }
}

TEST(SceneWeatherTest, OneClockPacesTheWeatherEffectsAndStartsOverFromZero) {
    struct Case {
        const char* what;
        std::vector<float> ticks;  // frame times added in turn
        std::vector<bool> starts;
        float clockAfter;
    } cases[] = {
        {"short frames fill the clock", {0.02f, 0.02f, 0.02f}, {false, false, true}, 0.0f},
        {"exactly the step is not past it", {0.05f}, {false}, 0.05f},
        {"a long frame starts one effect and keeps no remainder", {0.3f, 0.01f}, {true, false}, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float clock = 0.0f;
        for (size_t i = 0; i < c.ticks.size(); ++i)
            EXPECT_EQ(scene::TickWeather(clock, c.ticks[i]), c.starts[i]) << "tick " << i;
        EXPECT_NEAR(clock, c.clockAfter, 1e-6f);
    }
}

TEST(SceneDrawListTest, TheWalkVisitsEveryEntryOnceAndLeavesTheListEmpty) {
    // Map objects without a mesh draw nothing, so the walk is seen through their sway alone.
    std::vector<CObject> objects(3);
    CEntityProp list;
    scene::CSceneView view;
    view.m_vEye[0] = 0.0f;
    view.m_vEye[2] = 0.0f;
    for (size_t i = 0; i < objects.size(); ++i) {
        objects[i].m_fSwayAmplitude = 1.0f;
        objects[i].m_fSwaySpeed = 1.0f;
        objects[i].m_fX = 100.0f * static_cast<float>(i + 1);
        scene::InsertByDistance(list, view, objects[i].m_fX, objects[i].m_fZ, &objects[i]);
    }
    scene::InsertByDistance(list, view, 5.0f, 5.0f, nullptr);  // nothing to insert
    ASSERT_EQ(list.Size(), objects.size());
    // Farthest first: the keys ascend and the first entry is the object at 300.
    EXPECT_EQ(list.begin()->second, &objects[2]);

    scene::DrawEntityList(list, CWorldItemDrawView{}, 0.25f);
    EXPECT_TRUE(list.IsEmpty());
    for (const CObject& o : objects) EXPECT_FLOAT_EQ(o.m_fSwayPhase, 0.25f);
}

}  // namespace
