// Real GL, offscreen (SDL_VIDEODRIVER=offscreen): a known scene is drawn and its pixels read.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/AimLine.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/OverlayHook.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::Image;

// Ground, a red lit box, a green unlit box, a light at an angle that casts the box's shadow
// towards the camera; fog off so colours are exact.
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 6, -9], "rotation": [30, 0, 0],
   "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Sun", "rotation": [60, 150, 0],
   "components": [{"type": "Light", "color": [1, 1, 1], "intensity": 0.6, "shadowStrength": 1, "shadowSoftness": 1}]},
  {"name": "Env", "components": [{"type": "Environment", "fog": false,
    "ambientSkyColor": [0.4, 0.4, 0.4], "ambientGroundColor": [0.4, 0.4, 0.4], "ambientIntensity": 1,
    "skyTopColor": [0.1, 0.3, 0.9], "skyHorizonColor": [0.6, 0.8, 1.0]}]},
  {"name": "Ground", "scale": [60, 1, 60],
   "components": [{"type": "MeshRenderer", "mesh": "plane", "materials": [{"color": [0.8, 0.8, 0.8]}]}]},
  {"name": "RedBox", "position": [-1.5, 1, 0], "scale": [2, 2, 2],
   "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": [0.9, 0.1, 0.1]}]}]},
  {"name": "GreenUnlit", "position": [2.5, 0.75, -2], "scale": [1.5, 1.5, 1.5],
   "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [{"color": [0.2, 0.7, 0.3], "lit": false}]}]}
]})";

// Tests call Draw first, since it attaches the window and loads the scene. The helpers that use
// the main camera or light depend on that scene being there.
class DrawingTest : public ::testing::Test {
protected:
    // Opens an offscreen window (GL or GLES), loads the scene and draws `frames` frames.
    Image Draw(bool gles, int frames = 2) {
        engine::WindowSettings settings;
        settings.offscreen = true;
        settings.gles = gles;
        settings.vsync = false;
        std::string error;
        auto window = engine::Window::Open(settings, error);
        if (!window) {
            // This function returns a value, so it cannot use ASSERT. It records the failure and
            // hands back an empty image instead.
            ADD_FAILURE() << error;
            return {};
        }
        auto& render = tw.World().AddSystem<engine::RenderSystem>(tw.World());
        if (!render.AttachWindow(std::move(window), error)) {
            ADD_FAILURE() << error;
            return {};
        }
        tw.LoadSceneText(kScene);
        // Capture has to be on before the steps, or there would be no picture to return.
        render.CaptureEveryFrame(true);
        tw.Step(frames);
        // A copy taken at the end of Draw. Tests that step further must ask the render system for
        // newer numbers.
        stats = render.LastStats();
        return render.Captured() ? *render.Captured() : Image{};
    }
    // Rounds the projected point to the nearest pixel. It uses the camera's current pose, so the
    // point should be looked up while the camera stands as it did for the captured frame.
    glm::ivec2 PixelOf(const glm::vec3& world) const {
        const glm::vec3 p = engine::Camera::Main()->WorldToScreenPoint(world);
        return {int(std::lround(p.x)), int(std::lround(p.y))};
    }
    // Scales the bytes to the range 0 to 1 and leaves alpha out.
    static glm::vec3 Rgb(const Image& image, glm::ivec2 p) {
        const uint8_t* px = image.At(p.x, p.y);
        return glm::vec3(px[0], px[1], px[2]) / 255.0f;
    }
    // Where the light's ray through `point` meets the ground (y = 0).
    static glm::vec3 ShadowOnGround(const glm::vec3& point) {
        // Solves point.y + t * dir.y = 0 for t. The sun is pitched 60 degrees, so dir.y is about
        // -0.866, and a point at height 1.2 gives t = 1.2 / 0.866, about 1.39. The light must not
        // be horizontal, or this divides by zero.
        const glm::vec3 dir = engine::Light::Main()->GetTransform().Forward();
        return point + dir * (-point.y / dir.y);
    }

    testing_support::TestWorld tw;
    engine::RenderSystem::Stats stats;
};

// Tolerances are fractions of full brightness, so 3 / 255 allows three steps of an 8-bit channel.
void ExpectColor(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                 const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " channel " << i;
}

TEST_F(DrawingTest, SkyLitGroundShadowAndObjectsHaveTheirColours) {
    const Image image = Draw(false);
    ASSERT_EQ(image.width, engine::Screen::kDefaultWidth);
    ASSERT_EQ(image.height, engine::Screen::kDefaultHeight);
    // The ground, the red box and the unlit box; the camera, light and environment draw no mesh.
    EXPECT_EQ(stats.meshes, 3);

    // The top rows show the sky: blue, brighter in blue than in red.
    const glm::vec3 sky = Rgb(image, {image.width / 2, 5});
    EXPECT_GT(sky.b, 0.8f);
    EXPECT_LT(sky.r, sky.b - 0.3f);

    // Lit ground, away from every object: albedo * (ambient + light * cos).
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 toLight = -engine::Light::Main()->GetTransform().Forward();
    // The cosine is about 0.866 for a sun pitched at 60 degrees, so the ground should read 0.8 *
    // (0.4 + 0.6 * 0.866), about 0.74 in each channel.
    const float cosine = glm::dot(up, toLight);
    const glm::vec3 litExpected = glm::vec3(0.8f) * (0.4f + 0.6f * cosine);
    const glm::vec3 litGround = Rgb(image, PixelOf({0, 0, 8}));
    ExpectColor(litGround, litExpected, 3 / 255.0f, "lit ground");

    // In the red box's shadow (cast towards the camera) only the ambient light remains.
    const glm::vec3 shadowed = Rgb(image, PixelOf(ShadowOnGround({-1.2f, 1.2f, -0.6f})));
    ExpectColor(shadowed, glm::vec3(0.8f * 0.4f), 4 / 255.0f, "shadowed ground");

    // The red box reads red; the unlit box shows its colour as it is.
    const glm::vec3 red = Rgb(image, PixelOf({-1.5f, 1.0f, -1.0f}));
    EXPECT_GT(red.r, 0.3f);
    EXPECT_LT(red.g, 0.1f);
    ExpectColor(Rgb(image, PixelOf({2.5f, 0.75f, -2.75f})), {0.2f, 0.7f, 0.3f}, 2 / 255.0f,
                "unlit box");
}

// The GLES picture is held to the same expected values as the desktop GL one at two points, not
// compared with it pixel by pixel.
TEST_F(DrawingTest, GlesDrawsWithTheSameShadersAndTheSamePicture) {
    const Image es = Draw(true);
    ASSERT_FALSE(es.Empty());
    const glm::vec3 up(0, 1, 0);
    const float cosine = glm::dot(up, -engine::Light::Main()->GetTransform().Forward());
    ExpectColor(Rgb(es, PixelOf({0, 0, 8})), glm::vec3(0.8f) * (0.4f + 0.6f * cosine), 3 / 255.0f,
                "lit ground");
    ExpectColor(Rgb(es, PixelOf({2.5f, 0.75f, -2.75f})), {0.2f, 0.7f, 0.3f}, 2 / 255.0f,
                "unlit box");
}

TEST_F(DrawingTest, HiddenAndDestroyedRenderersAreNotDrawn) {
    Draw(false, 1);
    EXPECT_EQ(stats.meshes, 3);
    engine::SceneObject* box = tw.World().FindObject("RedBox");
    ASSERT_NE(box, nullptr);
    box->SetActive(false);
    tw.Step();
    // Read from the system because the fixture's copy still holds the counts from Draw.
    EXPECT_EQ(tw.World().GetSystem<engine::RenderSystem>()->LastStats().meshes, 2);
    // With the red box hidden and the green one destroyed, only the ground is left to draw.
    tw.World().Destroy(*tw.World().FindObject("GreenUnlit"));
    tw.Step();
    EXPECT_EQ(tw.World().GetSystem<engine::RenderSystem>()->LastStats().meshes, 1);
}

TEST_F(DrawingTest, DebugLinesAreDrawnForOneFrame) {
    Draw(false, 1);
    auto& render = *tw.World().GetSystem<engine::RenderSystem>();
    // The line lies slightly above the ground, so the two do not compete at equal depth.
    engine::DebugLines::Add({-30, 0.01f, 8}, {30, 0.01f, 8}, engine::Color(1, 0, 0, 1));
    tw.Step();
    EXPECT_EQ(render.LastStats().lines, 1);
    EXPECT_EQ(engine::DebugLines::Count(), 0) << "cleared once drawn";
    const glm::ivec2 p = PixelOf({0, 0.01f, 8});
    float reddest = 0;
    // The line is thin and rounding can put it one row away, so the rows above and below are
    // searched too. Red minus green is zero on grey ground, so only the line raises it.
    for (int dy = -1; dy <= 1; ++dy) {
        const glm::vec3 c = Rgb(*render.Captured(), p + glm::ivec2(0, dy));
        reddest = std::max(reddest, c.r - c.g);
    }
    EXPECT_GT(reddest, 0.4f);
    // Nothing was added for this frame, so the line must be gone.
    tw.Step();
    EXPECT_EQ(render.LastStats().lines, 0);
}

TEST_F(DrawingTest, AnAimLineAndATrailAreDrawnOverTheGround) {
    Draw(false, 1);
    auto& render = *tw.World().GetSystem<engine::RenderSystem>();
    engine::SceneObject& archer = tw.Create("Archer");
    // The aim line starts at x = -4 and runs 8 units towards +x after LookAt, so the point sampled
    // at x = 0 is its middle.
    archer.GetTransform().SetPosition({-4, 0.05f, 4});
    auto* line = archer.AddComponent<engine::AimLine>();
    line->length = 8;
    line->width = 0.3f;
    line->color = engine::Color(0, 0, 1, 1);
    line->endAlpha = 1;
    archer.GetTransform().LookAt({4, 0.05f, 4});
    auto* trail = tw.Create("Tip").AddComponent<engine::TrailRenderer>();
    // Ten seconds is far longer than the few frames drawn here, so no part of the trail fades away
    // before it is sampled.
    trail->time = 10;
    trail->width = trail->endWidth = 0.4f;
    trail->startColor = trail->endColor = engine::Color(1, 1, 0, 1);
    // Nine positions carry the tip from z = 1 to z = 3, with a frame after each so that the trail
    // can pick it up. The sample at z = 2 is halfway along.
    for (float z = -2; z <= 0; z += 0.25f) {
        trail->GetTransform().SetPosition({2, 0.05f, z + 3});
        tw.Step();
    }
    const int before = render.LastStats().triangles;
    const glm::vec3 onLine = Rgb(*render.Captured(), PixelOf({0, 0.05f, 4}));
    const glm::vec3 onTrail = Rgb(*render.Captured(), PixelOf({2, 0.05f, 2}));
    // Differences between channels cancel out the grey of the ground: a pixel that missed the line
    // or the trail would give about zero.
    EXPECT_GT(onLine.b - onLine.r, 0.5f) << "the blue line";
    EXPECT_GT(onTrail.g - onTrail.b, 0.5f) << "the yellow trail";
    line->SetEnabled(false);
    // Emission stops before the clear, so the next step cannot start the trail anew.
    trail->emitting = false;
    trail->Clear();
    tw.Step();
    EXPECT_LT(render.LastStats().triangles, before) << "gone once hidden and cleared";
}

TEST(ImageTest, APngWrittenReadsBackTheSamePixels) {
    Image image;
    image.width = 3;
    image.height = 2;
    // Three by two pixels of four bytes make 24 values. The second row mixes unequal channels,
    // which would expose swapped channels or rows.
    image.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,
                  10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
    const std::string path = ::testing::TempDir() + "/image-test.png";
    std::string error;
    ASSERT_TRUE(image.WritePng(path, error)) << error;
    Image back;
    ASSERT_TRUE(Image::Load(path, back, error)) << error;
    EXPECT_EQ(back.rgba, image.rgba);
    // Failures are reported by the return value and a message, and the message from a failed write
    // must name the path.
    EXPECT_FALSE(image.WritePng("/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
    EXPECT_FALSE(Image::Load("/nonexistent.png", back, error));
    EXPECT_NE(error.find("no such file"), std::string::npos);
}

}  // namespace

// A pass that adds a later pass while it runs (a shared frame's closing pass, created by its
// first user) sees it run in the same run; a pass removed before its turn does not run.
TEST(OverlayHookTest, PassesAddedAheadRunInTheSameRunAndRemovedOnesDoNot) {
    std::vector<std::string> ran;
    int closing = 0, doomed = 0;
    // The callback captures by reference because doomed gets its id only after this pass has been
    // added.
    const int opening = engine::OverlayHook::Add(
        [&](const engine::OverlayFrame&) {
            ran.push_back("open");
            // Zero means not yet added, so the second run does not add another closing pass. Its
            // order of 50 lies ahead of the running pass at 10, which is why it still runs in the
            // first run.
            if (!closing)
                closing = engine::OverlayHook::Add(
                    [&](const engine::OverlayFrame&) { ran.push_back("close"); }, 50);
            engine::OverlayHook::Remove(doomed);
        },
        10);
    // Added after the opening pass but run before it: the order number decides, not the time of
    // adding.
    const int early =
        engine::OverlayHook::Add([&](const engine::OverlayFrame&) { ran.push_back("early"); }, 5);
    doomed =
        engine::OverlayHook::Add([&](const engine::OverlayFrame&) { ran.push_back("doomed"); }, 20);
    engine::OverlayHook::RunAll(engine::OverlayFrame{});
    engine::OverlayHook::RunAll(engine::OverlayFrame{});
    // The hook list is global and the callbacks refer to this test's locals, so they have to be
    // removed before the test returns.
    for (int id : {opening, early, closing}) engine::OverlayHook::Remove(id);
    // The closing pass appears in both runs, and the doomed one, due at 20, is removed at 10 and
    // appears in neither.
    EXPECT_EQ(ran, (std::vector<std::string>{"early", "open", "close", "early", "open", "close"}));
}
