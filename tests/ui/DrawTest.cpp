// Drawing through the real GL path: an offscreen window, the renderer and the interface's
// overlay pass, read back from the frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/imgui/ImGuiHost.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/TestAdNetwork.h"
#include "tests/ui/UiWorld.h"

using ui_tests::UiWorld;

namespace {

const char* kPicture = R"({"objects": [
  {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": 2, "name": "Red", "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [400, 200]},
       {"type": "Image", "color": [1, 0, 0, 1]}]},
    {"id": 3, "name": "Bar", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [800, 200]},
       {"type": "Image", "color": [0, 0, 1, 1], "fillMethod": "Horizontal", "fillAmount": 0.5}]},
    {"id": 4, "name": "Ring", "components": [
       {"type": "RectTransform", "sizeDelta": [400, 400]},
       {"type": "Image", "sprite": "ui/ring.png", "color": [0, 1, 0, 1]}]},
    {"id": 5, "name": "Caption", "components": [
       {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -500],
        "sizeDelta": [1000, 200]},
       {"type": "Text", "text": "WWWWWW", "font": "Bold", "fontSize": 160, "color": [1, 1, 0, 1]}]}]}
]})";

class DrawTest : public testing::Test {
protected:
    void SetUp() override {
        engine::WindowSettings settings;
        settings.offscreen = true;
        std::string error;
        auto window = engine::Window::Open(settings, error);
        if (!window) GTEST_SKIP() << "no offscreen GL: " << error;
        world = std::make_unique<UiWorld>(settings.width, settings.height);
        render = &world->World().AddSystem<engine::RenderSystem>(world->World());
        ASSERT_TRUE(render->AttachWindow(std::move(window), error)) << error;
    }
    void TearDown() override { world.reset(); }

    // Window pixel (y down) of the last captured frame.
    glm::ivec3 Pixel(int x, int y) const {
        const engine::Image* frame = render->Captured();
        const int fx = x * frame->width / engine::Screen::Width();
        const int fy = y * frame->height / engine::Screen::Height();
        const uint8_t* p = frame->At(fx, fy);
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<UiWorld> world;
    engine::RenderSystem* render = nullptr;
};

TEST_F(DrawTest, ImagesFillsSpritesAndTextReachTheFrame) {
    ASSERT_TRUE(world->LoadSceneText(kPicture));
    render->CaptureEveryFrame(true);
    world->Step(2);
    ASSERT_NE(render->Captured(), nullptr);
    if (const char* dump = std::getenv("BLADELINE_UI_DUMP")) {
        std::string error;
        render->Captured()->WritePng(dump, error);
    }
    EXPECT_EQ(Pixel(100, 50), glm::ivec3(255, 0, 0));  // the red panel, top left
    EXPECT_EQ(Pixel(195, 95), glm::ivec3(255, 0, 0));  // and only its 200 x 100 pixels
    EXPECT_NE(Pixel(205, 50), glm::ivec3(255, 0, 0));
    EXPECT_NE(Pixel(100, 105), glm::ivec3(255, 0, 0));
    EXPECT_EQ(Pixel(100, 920), glm::ivec3(0, 0, 255));  // the bar's filled half
    EXPECT_NE(Pixel(300, 920), glm::ivec3(0, 0, 255));  // its empty half
    // The ring sprite: green on its rim, clear in its hole.
    const glm::ivec3 rim = Pixel(270 - 95, 480);
    EXPECT_GT(rim.g, 200);
    EXPECT_LT(rim.r, 60);
    EXPECT_NE(Pixel(270, 480), rim);
    // Some of the caption's pixels are yellow.
    int yellow = 0;
    for (int x = 20; x < 520; x += 2)
        for (int y = 250; y < 330; y += 2)
            if (glm::ivec3 p = Pixel(x, y); p.r > 200 && p.g > 200 && p.b < 80) ++yellow;
    EXPECT_GT(yellow, 50);
}

// The interface and the test ads draw into the one frame of the engine's one Dear ImGui context:
// the interstitial card, on the foreground, covers the log window; the context goes with the
// world that was its last user.
TEST_F(DrawTest, TestAdCardCoversTheLogWindowInTheSharedFrame) {
    engine::ServiceBackends backends;
    backends.ads = std::make_unique<engine::TestAdNetwork>();
    auto* network = static_cast<engine::TestAdNetwork*>(backends.ads.get());
    world->World().AddSystem<engine::ServicesSystem>(world->World(), std::move(backends));
    world->Ui().GetLogWindow().Toggle();
    render->CaptureEveryFrame(true);
    network->Init("key");
    network->LoadInterstitial();
    for (int i = 0; i < 120 && !network->IsInterstitialReady(); ++i) world->Step(1);
    ASSERT_TRUE(network->IsInterstitialReady());
    const glm::ivec3 cardBackground(24, 28, 40);
    const glm::ivec3 underLog = Pixel(270, 300);
    EXPECT_NE(underLog, cardBackground);
    EXPECT_NE(underLog, Pixel(270, 700));  // the log window shades this pixel, not that one
    network->ShowInterstitial();
    world->Step(2);
    ASSERT_TRUE(network->Card().IsUp());
    EXPECT_EQ(Pixel(270, 300), cardBackground);
    EXPECT_EQ(Pixel(270, 700), cardBackground);
    EXPECT_EQ(ImGui::GetCurrentContext(), engine::ImGuiHost::Acquire()->Context());
    world.reset();
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

}  // namespace
