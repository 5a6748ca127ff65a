// bladeline-slice IN.obj --plane NX NY NZ D --out PREFIX
// bladeline-slice --prepare SCENE.json OBJECT [--mat COLOR] [--content DIR]

#include <iostream>
#include <string>
#include <vector>

#include "tools/slice/PrepareScene.h"
#include "tools/slice/SliceTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "--prepare")
        return slicetool::RunPrepare(args, std::cout, std::cerr);
    return slicetool::RunSliceTool(args, std::cout, std::cerr);
}
