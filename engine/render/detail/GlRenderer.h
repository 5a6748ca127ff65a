#pragma once
// The GL backend of the render system: shaders, GPU copies of meshes and textures, the
// shadow map and the multisampled scene target, and the passes of one frame.
// Internal to engine/render. Needs the window's context current for its whole life.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/MeshData.h"
#include "engine/render/Image.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/GlStateCache.h"

namespace engine {
class World;
class Window;
}  // namespace engine

namespace engine::detail {

struct RenderStats {
    int drawCalls = 0;
    int stateChanges = 0;  // GL state changes sent (programs, buffers, textures, switches)
    int triangles = 0;     // drawn, instances counted one by one (shadow map included)
    int meshes = 0;
    int particles = 0;
    int sprites = 0;
    int lines = 0;
};

class GlRenderer {
public:
    explicit GlRenderer(Window& window);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // "" when the shaders compiled and the targets were made, else what failed.
    const std::string& InitError() const { return _initError; }

    // Draws the world's scene into the window's back buffer (overlays come after).
    RenderStats DrawScene(const World& world, int width, int height);
    // Reads the back buffer (after overlays, before the swap).
    Image ReadBackBuffer(int width, int height);
    // Blocks until the GPU has carried out every command sent so far.
    void Finish();

    // One mesh range drawn in a pass (the sources of a frame's draw calls).
    struct DrawItem;

private:
    struct Program {
        GLuint id = 0;
        std::unordered_map<std::string, GLint> uniforms;
        GLint Uniform(GlApi& gl, const char* name);
    };
    struct GpuMesh {
        std::weak_ptr<const MeshData> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        void Delete(GlApi& gl);  // frees the GL objects
    };
    struct FrameState;

    bool Compile(Program& program, const char* vertex, const char* fragment);
    void MakeSceneTarget(int width, int height);
    void FreeSceneTarget();
    GpuMesh* MeshFor(const std::shared_ptr<const MeshData>& mesh);
    GLuint TextureFor(const std::string& path);
    void SweepMeshes();

    void CollectItems(const World& world, FrameState& frame);
    void ShadowPass(FrameState& frame);
    void SkyPass(FrameState& frame);
    void MeshPass(FrameState& frame, bool transparent);
    void ParticlePass(const World& world, FrameState& frame);
    void LinePass(FrameState& frame);
    void SetFrameUniforms(Program& program, const FrameState& frame);
    // Uploads the instances of `items` (in order) to the instance buffer.
    void UploadInstances(const std::vector<const DrawItem*>& items, FrameState& frame);
    // Draws `count` instances of `item`'s triangles, from instance `first` of the buffer.
    void DrawInstances(const DrawItem& item, size_t first, size_t count, FrameState& frame);

    Window& _window;
    std::string _initError;
    Program _mesh, _shadow, _sky, _particle, _line;
    GLuint _emptyVao = 0;
    GLuint _whiteTexture = 0;
    GLuint _shadowFbo = 0, _shadowDepth = 0;
    int _shadowSize = 2048;
    GLuint _sceneFbo = 0, _sceneColor = 0, _sceneDepth = 0;
    int _sceneWidth = 0, _sceneHeight = 0, _samples = 4;
    GLuint _particleVao = 0, _particleVbo = 0, _particleIbo = 0;
    GLuint _lineVao = 0, _lineVbo = 0;
    GLuint _instanceVbo = 0;
    GlStateCache _state;
    size_t _particleCapacity = 0;
    std::unordered_map<const MeshData*, GpuMesh> _meshes;
    std::map<std::string, GLuint> _textures;
    std::map<std::string, bool> _textureErrors;
    int _framesSinceSweep = 0;
};

}  // namespace engine::detail
