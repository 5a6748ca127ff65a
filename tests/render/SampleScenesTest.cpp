// The sample scenes of content/samples/ run headless with the executable and draw a picture
// (a scene, not one flat colour) into their screenshot.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

TEST(SampleScenesTest, EachSampleRunsHeadlessAndItsScreenshotShowsAScene) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("bladeline-samples-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* sample :
         {"render_showcase", "render_particles", "camera_freelook", "audio_sounds"}) {
        SCOPED_TRACE(sample);
        const fs::path shot = dir / (std::string(sample) + ".png");
        const std::string cmd =
            std::string("\"") + BLADELINE_EXE + "\" --headless --frames 60 --screenshot-at 30" +
            " --screenshot \"" + shot.string() + "\" --data-dir \"" + (dir / "data").string() +
            "\" --scene \"" + BLADELINE_CONTENT_DIR + "/samples/" + sample + ".json\"";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        engine::Image image;
        std::string error;
        ASSERT_TRUE(engine::Image::Load(shot.string(), image, error)) << error;
        EXPECT_EQ(image.width, 540);
        EXPECT_EQ(image.height, 960);
        // Not one flat colour: count the distinct colours of a coarse grid.
        std::set<uint32_t> colours;
        for (int y = 0; y < image.height; y += 40)
            for (int x = 0; x < image.width; x += 40) {
                const uint8_t* p = image.At(x, y);
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        EXPECT_GT(colours.size(), 20u);
    }
    fs::remove_all(dir);
}

}  // namespace
