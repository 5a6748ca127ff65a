// bladeline-slice IN.obj --plane NX NY NZ D --out PREFIX

#include <iostream>
#include <string>
#include <vector>

#include "tools/slice/SliceTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return slicetool::RunSliceTool(args, std::cout, std::cerr);
}
