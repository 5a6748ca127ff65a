// Cameras: screen points and rays, and which camera is the main one.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Camera;

// Distance along the ray to an axis-aligned box, or -1 when the ray misses it.
float HitBox(const engine::Ray& ray, const glm::vec3& centre, const glm::vec3& half) {
    // Slab test: each axis narrows the range of distances at which the ray is inside the box.
    // Starting at 0 rules out boxes behind the origin, and a ray that starts inside returns 0.
    float tMin = 0, tMax = 1e9f;
    for (int i = 0; i < 3; ++i) {
        // A zero component gives an infinite inverse. For an origin between the two faces the
        // range is then minus to plus infinity, which narrows nothing.
        const float inv = 1.0f / ray.direction[i];
        float t0 = (centre[i] - half[i] - ray.origin[i]) * inv;
        float t1 = (centre[i] + half[i] - ray.origin[i]) * inv;
        // A negative direction meets the far face first, so the two distances are put in order.
        if (t0 > t1) std::swap(t0, t1);
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
    }
    // An empty range means that the ray leaves one slab before it enters another.
    return tMin <= tMax ? tMin : -1;
}

class CameraTest : public ::testing::Test {
protected:
    Camera& MakeCamera(const glm::vec3& position, const glm::vec3& euler, float fov = 60) {
        engine::SceneObject& o = tw.Create("Camera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        Camera* c = o.AddComponent<Camera>();
        c->fieldOfView = fov;
        return *c;
    }
    testing_support::TestWorld tw;
};

// The box centre is projected to a pixel and a ray is sent back through it, so an error in either
// direction, such as a flipped axis, makes the ray miss.
TEST_F(CameraTest, TheRayThroughAPixelHitsTheObjectDrawnThere) {
    Camera& cam = MakeCamera({0, 6, -9}, {30, 0, 0});
    const glm::vec3 boxCentre(-1.5f, 1, 0), half(1);
    const glm::vec3 screen = cam.WorldToScreenPoint(boxCentre);
    const engine::Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
    EXPECT_GT(HitBox(ray, boxCentre, half), 0);
    // A pixel well to the side of the box misses it.
    EXPECT_LT(HitBox(cam.ScreenPointToRay({screen.x + 200, screen.y}), boxCentre, half), 0);
}

TEST_F(CameraTest, WorldToScreenAndBackAgreeAcrossTheView) {
    struct Case {
        glm::vec3 position, euler;
        float fov;
    } cameras[] = {{{0, 0, 0}, {0, 0, 0}, 60},
                   {{3, 5, -8}, {25, -20, 0}, 45},
                   {{-2, 1, 4}, {-10, 170, 5}, 90}};
    // Offsets are in camera space, so z is the depth that WorldToScreenPoint must return, whatever
    // the camera's pose.
    const glm::vec3 offsets[] = {{0, 0, 5}, {1, -1, 12}, {-3, 2, 7}, {0.5f, 0.25f, 30}};
    for (const Case& c : cameras) {
        Camera& cam = MakeCamera(c.position, c.euler, c.fov);
        for (const glm::vec3& local : offsets) {
            const glm::vec3 world = cam.GetTransform().TransformPoint(local);
            const glm::vec3 screen = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            const engine::Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
            const glm::vec3 toPoint = world - ray.origin;
            const float along = glm::dot(toPoint, ray.direction);
            EXPECT_GT(along, 0);
            // Taking away the part along the ray leaves the perpendicular miss distance. The
            // tolerance grows with depth, from 0.005 at 5 units to 0.03 at 30, as an angular error
            // does.
            EXPECT_LT(glm::length(toPoint - ray.direction * along), 1e-3f * local.z)
                << "ray misses the point";
            EXPECT_LT(glm::length(cam.ScreenToWorldPoint(screen) - world), 1e-3f * local.z);
        }
        // Retires this camera so that the next one is the only live one.
        cam.GetObject().SetActive(false);
    }
}

TEST_F(CameraTest, ScreenCentreLooksForwardAndYGrowsDownwards) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const glm::vec2 centre(engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f);
    const engine::Ray ray = cam.ScreenPointToRay(centre);
    EXPECT_NEAR(ray.direction.z, 1, 1e-5f);
    // The camera sits at the world origin, so the length of the ray's origin is its distance from
    // the camera: rays start on the near plane.
    EXPECT_NEAR(glm::length(ray.origin), cam.nearClipPlane, 1e-4f);
    EXPECT_LT(cam.WorldToScreenPoint({0, 1, 5}).y, centre.y)
        << "up in the world is up on the screen";
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 5}).x, centre.x) << "+X is to the right";
}

TEST_F(CameraTest, TheMainCameraIsTheTaggedOneElseTheFirstLive) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera& tagged = MakeCamera({1, 0, 0}, {0, 0, 0});
    // With no tag set, the camera created first wins.
    EXPECT_EQ(Camera::Main(), &first);
    tagged.GetObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    // Disabling the component is enough to drop the tagged camera, even though its object stays
    // active and keeps the tag.
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &first);
}

}  // namespace
