// The `bladeline` executable: plays the game in a window, or headless for tests and replays.

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/GameRunner.h"
#include "app/Options.h"

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    bladeline::ParseResult parsed = bladeline::ParseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "bladeline: %s\n%s", parsed.error.c_str(), bladeline::Usage().c_str());
        return 2;
    }
    bladeline::Options options = parsed.options;
    if (options.help) {
        std::fputs(bladeline::Usage().c_str(), stdout);
        return 0;
    }
    if (options.contentDir.empty()) options.contentDir = bladeline::DefaultContentDir(argv[0]);

    if (!options.headless && !HasDisplay()) {
        // Nowhere to open a window: show what the game does without one, briefly.
        std::fprintf(stderr,
                     "bladeline: no display found; running a 10-second headless demo instead\n");
        options.headless = true;
        if (!options.frames && !options.seconds) options.seconds = 10.0;
        if (options.screenshotPath.empty())
            options.screenshotPath = (std::filesystem::path(options.dataDir) / "demo.png").string();
        options.verbose = true;
    }
    return bladeline::RunGame(options, !options.headless);
}
