/*
 * Fills the shared table of GL function pointers from the current context, stopping at the first
 * entry point SDL cannot find and returning its name.
 */
#include "engine/render/detail/Gl.h"

#include <SDL.h>

namespace engine::detail {

std::string GlApi::Load(bool isGles) {
    gles = isGles;
#define BL_GL_LOAD(TYPE, NAME)                                                     \
    NAME = reinterpret_cast<PFNGL##TYPE##PROC>(SDL_GL_GetProcAddress("gl" #NAME)); \
    if (!NAME) return "gl" #NAME;
    BL_GL_FUNCTIONS(BL_GL_LOAD)
#undef BL_GL_LOAD
    return "";
}

GlApi& Gl() {
    static GlApi api;
    return api;
}

}  // namespace engine::detail
