#pragma once
// GLSL sources of the renderer, written once for both GL 3.3 core and GLES 3.0: each is
// compiled with the context's version line and precision header in front.

namespace engine::detail::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

}  // namespace engine::detail::shaders
