// The model sample runs headless in the executable, and its picture shows the test figures the
// right way round: seen from behind, a figure's right (red) arm is on the right of the screen;
// seen from the front, on the left.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/Image.h"

namespace {

namespace fs = std::filesystem;

// The mean x of the pixels of one colour family within a band of rows and columns.
struct Band {
    int x0, x1, y0, y1;
};

float MeanX(const engine::Image& image, const Band& band, bool red) {
    double sum = 0;
    int count = 0;
    for (int y = band.y0; y < band.y1; ++y)
        for (int x = band.x0; x < band.x1; ++x) {
            const uint8_t* p = image.At(x, y);
            const bool match = red ? (p[0] > 150 && p[1] < 90 && p[2] < 90)
                                   : (p[2] > 150 && p[0] < 90 && p[1] < 120);
            if (match) {
                sum += x;
                ++count;
            }
        }
    return count ? static_cast<float>(sum / count) : -1.0f;
}

TEST(ModelSampleTest, TheShowcaseDrawsFiguresWithTheirRightHandOnTheirRight) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("bladeline-model-sample-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path shot = dir / "shot.png";
    const std::string cmd =
        std::string("\"") + BLADELINE_EXE + "\" --headless --frames 40 --screenshot-at 30" +
        " --screenshot \"" + shot.string() + "\" --data-dir \"" + (dir / "data").string() +
        "\" --scene \"" + BLADELINE_CONTENT_DIR + "/samples/model_showcase.json\"";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    engine::Image image;
    std::string error;
    ASSERT_TRUE(engine::Image::Load(shot.string(), image, error)) << error;

    // The two figures stand in the lower third: the left one shows its back, the right one
    // its front.
    const Band back{0, image.width / 2, image.height * 3 / 5, image.height * 4 / 5};
    const Band front{image.width / 2, image.width, image.height * 3 / 5, image.height * 4 / 5};
    const float backRed = MeanX(image, back, true), backBlue = MeanX(image, back, false);
    const float frontRed = MeanX(image, front, true), frontBlue = MeanX(image, front, false);
    ASSERT_GT(backRed, 0);
    ASSERT_GT(backBlue, 0);
    ASSERT_GT(frontRed, 0);
    ASSERT_GT(frontBlue, 0);
    EXPECT_GT(backRed, backBlue) << "from behind, the right arm is on the screen's right";
    EXPECT_LT(frontRed, frontBlue) << "from the front, on the screen's left";
    fs::remove_all(dir);
}

}  // namespace
