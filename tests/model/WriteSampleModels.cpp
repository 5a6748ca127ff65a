// Writes the test figure as the sample model of content/samples/models/, which
// model_showcase.json shows: `write_sample_models content/samples/models`.

#include <cstdio>
#include <string>

#include "tests/model/GltfFixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_sample_models DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = model_tests::GltfFixture::Figure().Write(dir + "/figure.glb");
    if (!ok) std::fprintf(stderr, "write_sample_models: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
