/*
 * Draws a World in one DrawScene call: it gathers the renderers into draw items, renders a
 * depth-only shadow map, draws sky, meshes, sprites, particles and lines into an offscreen target,
 * and copies that to the window's back buffer. FrameState carries the frame's data from pass to
 * pass, while GPU copies of meshes and textures are cached across frames. Runs of matching items
 * are drawn with one instanced call, from an instance buffer that is refilled before each such
 * pass. ReadBackBuffer reads the finished image, so it belongs after DrawScene and before the
 * buffers are swapped.
 */
#include "engine/render/detail/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <tuple>

#include <fmt/core.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Primitives.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/render/detail/DebugLineBuffer.h"
#include "engine/render/detail/LiveList.h"
#include "engine/render/detail/RibbonBuffer.h"
#include "engine/render/detail/Shaders.h"

namespace engine::detail {
namespace {

// These counts must agree with the sizes given to SetFloatAttributes and InstanceAttributeSize: 3
// + 3 + 2 + 4 = 12 per vertex, and 4 * 4 + 3 * 3 + 4 = 29 per instance.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4
constexpr int kInstanceFloats = 29;   // model matrix 16, normal matrix 9, colour 4
// Follows the four per-vertex attributes 0 to 3, so the instance attributes take 4 to 11, within
// the 16 that GL guarantees.
constexpr GLuint kFirstInstanceAttribute = 4;
constexpr int kInstanceAttributes = 8;       // model columns 4, normal matrix columns 3, colour 1
constexpr int kParticleFloats = 10;          // centre 3, corner 2, size 1, colour 4
constexpr float kShadowCasterReach = 60.0f;  // how far behind the lit region casters count
constexpr int kSweepInterval = 120;          // frames between sweeps of dropped meshes
// Negative because polygon offset is added to the depth and a smaller depth is nearer. It serves
// as both the slope factor and the constant part.
constexpr float kSpriteDepthOffset = -2.0f;  // lifts sprites above the surface they lie on

glm::vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Goes in front of each shader body, since #version has to come first. GLSL ES has no default
// precision for floats in fragment shaders or for sampler2DShadow, so the bodies rely on the
// precision lines here.
std::string Header(bool gles) {
    return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                  "precision highp sampler2DShadow;\n"
                : "#version 330 core\n";
}

// Points attributes 0, 1, ... of the bound vertex array at consecutive float fields of an
// interleaved vertex of `floatsPerVertex` floats, `sizes[i]` floats for attribute i.
void SetFloatAttributes(GlApi& gl, int floatsPerVertex, std::initializer_list<int> sizes) {
    const GLsizei stride = floatsPerVertex * sizeof(float);
    GLuint attribute = 0;
    size_t offset = 0;
    for (int size : sizes) {
        gl.EnableVertexAttribArray(attribute);
        // With an array buffer bound, the pointer argument is a byte offset into it. Sizes {3, 3,
        // 2, 4} give offsets 0, 12, 24 and 32 with a stride of 48.
        gl.VertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offset));
        ++attribute;
        offset += size * sizeof(float);
    }
}

// Copies `height` rows of `width` RGBA pixels from `from` to `to` in reverse order: GL keeps
// the bottom row first, images the top row.
void FlipRows(const uint8_t* from, uint8_t* to, int width, int height) {
    const size_t row = static_cast<size_t>(width) * 4;
    // With three rows, 0, 1, 2 land at 2, 1, 0. Source and destination must be separate buffers,
    // because rows are written before their old content would have been read.
    for (int y = 0; y < height; ++y) std::copy_n(&from[y * row], row, &to[(height - 1 - y) * row]);
}

// The size in floats of instance attribute i (see kInstanceFloats).
GLint InstanceAttributeSize(int i) {
    // Attributes 0 to 3 are the model columns, 4 to 6 the normal matrix columns and 7 the colour;
    // the order must match what AppendInstance writes.
    return i < 4 ? 4 : i < 7 ? 3 : 4;
}

// Marks the bound vertex array's instance attributes as advancing once per instance.
void EnableInstanceAttributes(GlApi& gl) {
    for (int i = 0; i < kInstanceAttributes; ++i) {
        gl.EnableVertexAttribArray(kFirstInstanceAttribute + i);
        gl.VertexAttribDivisor(kFirstInstanceAttribute + i, 1);
    }
}

// Points the bound vertex array's instance attributes at instance `first` of the bound array
// buffer.
void PointInstanceAttributes(GlApi& gl, size_t first) {
    const GLsizei stride = kInstanceFloats * sizeof(float);
    // Shifting the start offset does the work of a base instance, which neither GL 3.3 nor ES 3.0
    // offers for draws. The stride is 29 * 4 = 116 bytes, so instance 2 starts at byte 232.
    size_t offset = first * stride;
    for (int i = 0; i < kInstanceAttributes; ++i) {
        const GLint size = InstanceAttributeSize(i);
        gl.VertexAttribPointer(kFirstInstanceAttribute + i, size, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offset));
        offset += static_cast<size_t>(size) * sizeof(float);
    }
}

// Appends one instance: the model matrix, the normal matrix and the colour.
void AppendInstance(std::vector<float>& out, const glm::mat4& model, const Color& color) {
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a
    // model stretched by 2 along x scales the normal's x by 0.5.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    const float* m = glm::value_ptr(model);
    const float* n = glm::value_ptr(normal);
    out.insert(out.end(), m, m + 16);
    out.insert(out.end(), n, n + 9);
    out.insert(out.end(), {color.r, color.g, color.b, color.a});
}

}  // namespace

// Valid for one frame: mesh points into the mesh cache and material at storage owned elsewhere, so
// neither may be removed or moved before the last pass has drawn. DrawScene therefore sweeps the
// cache at its very end.
struct GlRenderer::DrawItem {
    GpuMesh* mesh;
    glm::mat4 model;
    const Material* material;
    // Counted in indices, not bytes; DrawInstances converts to a byte offset.
    uint32_t firstIndex, indexCount;
    bool receiveShadows;
    float distance;  // from the camera, for sorting transparent items
    bool sprite;
    GLuint texture = 0;
    bool mirrored = false;  // a mirroring scale: the winding turns over
};

namespace {

// What items must share to be drawn in one instanced call: the same triangles, the same state
// and the same uniforms (the colour and the pose are per instance).
auto BatchKey(const GlRenderer::DrawItem& item) {
    const Material& m = *item.material;
    // Whatever MeshPass sets once per batch has to appear here. A property left out would make
    // later items of a run draw with the first item's value.
    return std::make_tuple(item.mesh, item.firstIndex, item.indexCount, item.texture, m.lit,
                           m.flatShading, item.receiveShadows, item.mirrored, item.sprite);
}

// The shadow pass needs the triangles only.
auto CasterKey(const GlRenderer::DrawItem& item) {
    // Mirroring can stay out of this key because ShadowPass draws with culling off, where the
    // winding does not matter.
    return std::make_tuple(item.mesh, item.firstIndex, item.indexCount);
}

}  // namespace

// Created anew by each DrawScene. The defaults describe a frame without a light: black light
// colour, no shadow strength and shadows off.
struct GlRenderer::FrameState {
    int width = 0, height = 0;
    glm::mat4 view{1}, projection{1}, viewProj{1};
    glm::vec3 cameraPos{0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0};
    EnvironmentSettings env;
    bool hasLight = false;
    // Turned on by ShadowPass once lightViewProj is known; MeshPass lets items sample the shadow
    // map only when it is set.
    bool shadows = false;
    glm::vec3 lightDir{0, -1, 0};
    glm::vec3 lightColor{0};
    float shadowStrength = 0, shadowSoftness = 1;
    glm::mat4 lightViewProj{1};
    std::vector<DrawItem> opaque, transparent, casters;
    std::vector<float> instances;  // reused by each pass
    RenderStats stats;
};

// The names are not zeroed afterwards, so the cache entry has to be erased right after this, as
// SweepMeshes does, or go away with the renderer.
void GlRenderer::GpuMesh::Delete(GlApi& gl) {
    gl.DeleteVertexArrays(1, &vao);
    gl.DeleteBuffers(1, &vbo);
    gl.DeleteBuffers(1, &ibo);
}

// Looks the location up once per name and remembers it. A name the linked program does not use
// yields -1, which is cached as well, and GL ignores writes to location -1.
GLint GlRenderer::Program::Uniform(GlApi& gl, const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    const GLint location = gl.GetUniformLocation(id, name);
    uniforms.emplace(name, location);
    return location;
}

GlRenderer::GlRenderer(Window& window) : _window(window) {
    auto& gl = Gl();
    // The chain stops at the first program that fails, leaving the reason in _initError and the
    // objects below ungenerated.
    if (!Compile(_mesh, shaders::kMeshVertex, shaders::kMeshFragment) ||
        !Compile(_shadow, shaders::kShadowVertex, shaders::kShadowFragment) ||
        !Compile(_sky, shaders::kSkyVertex, shaders::kSkyFragment) ||
        !Compile(_particle, shaders::kParticleVertex, shaders::kParticleFragment) ||
        !Compile(_line, shaders::kLineVertex, shaders::kLineFragment))
        return;
    // The core profile refuses to draw without a bound vertex array, even when no attributes are
    // read, as in SkyPass.
    gl.GenVertexArrays(1, &_emptyVao);

    // One white pixel stands in for an empty texture path or a file that failed to load, so every
    // item has a texture to bind.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &_whiteTexture);
    gl.BindTexture(GL_TEXTURE_2D, _whiteTexture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minification filter expects mipmaps; without this line the single-level texture
    // would count as incomplete.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    gl.GenTextures(1, &_shadowDepth);
    gl.BindTexture(GL_TEXTURE_2D, _shadowDepth);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, _shadowSize, _shadowSize, 0,
                  GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling now returns the result of comparing a reference depth with the stored one, which is
    // what a sampler2DShadow needs. Linear filtering then applies to the comparison results rather
    // than to the depths.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.GenFramebuffers(1, &_shadowFbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _shadowDepth, 0);
    // The framebuffer has no colour attachment, so both its draw and its read buffer are switched
    // off. ES has no glDrawBuffer, hence the array form.
    const GLenum none = GL_NONE;
    gl.DrawBuffers(1, &none);
    gl.ReadBuffer(GL_NONE);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        _initError = "the shadow map framebuffer is incomplete";
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);

    gl.GenVertexArrays(1, &_particleVao);
    gl.GenBuffers(1, &_particleVbo);
    gl.GenBuffers(1, &_particleIbo);
    gl.GenVertexArrays(1, &_lineVao);
    gl.GenBuffers(1, &_lineVbo);
    gl.GenBuffers(1, &_instanceVbo);
    GLint maxSamples = 0;
    gl.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // At most four samples, fewer if the driver offers fewer: a maximum of 8 gives 4, and 2 gives
    // 2. Zero means storage without multisampling.
    _samples = std::clamp(maxSamples, 0, 4);
}

// Deletes GL objects through the shared table, so the window's context must still exist and be
// current: the renderer has to go before the Window.
GlRenderer::~GlRenderer() {
    auto& gl = Gl();
    for (auto& [key, m] : _meshes) m.Delete(gl);
    for (auto& [path, tex] : _textures) gl.DeleteTextures(1, &tex);
    FreeSceneTarget();
    gl.DeleteFramebuffers(1, &_shadowFbo);
    gl.DeleteTextures(1, &_shadowDepth);
    gl.DeleteTextures(1, &_whiteTexture);
    gl.DeleteVertexArrays(1, &_emptyVao);
    gl.DeleteVertexArrays(1, &_particleVao);
    gl.DeleteBuffers(1, &_particleVbo);
    gl.DeleteBuffers(1, &_particleIbo);
    gl.DeleteVertexArrays(1, &_lineVao);
    gl.DeleteBuffers(1, &_lineVbo);
    gl.DeleteBuffers(1, &_instanceVbo);
    for (Program* p : {&_mesh, &_shadow, &_sky, &_particle, &_line})
        if (p->id) gl.DeleteProgram(p->id);
}

// Compiles both stages, links them, and reports through _initError. The return value is read from
// that string too, so after one failure every later call returns false as well.
bool GlRenderer::Compile(Program& program, const char* vertex, const char* fragment) {
    auto& gl = Gl();
    const std::string header = Header(_window.IsGles());
    // Stores the shader name in out before compiling, so that a shader that fails is still deleted
    // at the end of Compile.
    auto stage = [&](GLenum type, const char* body, GLuint& out) {
        const std::string source = header + body;
        const char* text = source.c_str();
        out = gl.CreateShader(type);
        gl.ShaderSource(out, 1, &text, nullptr);
        gl.CompileShader(out);
        GLint ok = 0;
        gl.GetShaderiv(out, GL_COMPILE_STATUS, &ok);
        if (ok) return true;
        char log[2048] = {};
        gl.GetShaderInfoLog(out, sizeof log, nullptr, log);
        _initError = fmt::format("a {} shader does not compile: {}",
                                 type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        return false;
    };
    GLuint vs = 0, fs = 0;
    const bool compiled =
        stage(GL_VERTEX_SHADER, vertex, vs) && stage(GL_FRAGMENT_SHADER, fragment, fs);
    if (compiled) {
        program.id = gl.CreateProgram();
        gl.AttachShader(program.id, vs);
        gl.AttachShader(program.id, fs);
        gl.LinkProgram(program.id);
        GLint ok = 0;
        gl.GetProgramiv(program.id, GL_LINK_STATUS, &ok);
        // The program name is kept even when linking fails; the destructor deletes it.
        if (!ok) {
            char log[2048] = {};
            gl.GetProgramInfoLog(program.id, sizeof log, nullptr, log);
            _initError = fmt::format("a shader program does not link: {}", log);
        }
    }
    // Deleting a shader that is attached to a program only marks it, and GL frees it together with
    // the program.
    if (vs) gl.DeleteShader(vs);
    if (fs) gl.DeleteShader(fs);
    return _initError.empty();
}

void GlRenderer::MakeSceneTarget(int width, int height) {
    // The target is reused until the size changes, so the storage is not allocated again every
    // frame.
    if (_sceneFbo && width == _sceneWidth && height == _sceneHeight) return;
    FreeSceneTarget();
    auto& gl = Gl();
    _sceneWidth = width;
    _sceneHeight = height;
    gl.GenFramebuffers(1, &_sceneFbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    gl.GenRenderbuffers(1, &_sceneColor);
    gl.BindRenderbuffer(GL_RENDERBUFFER, _sceneColor);
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _sceneColor);
    gl.GenRenderbuffers(1, &_sceneDepth);
    gl.BindRenderbuffer(GL_RENDERBUFFER, _sceneDepth);
    // Colour and depth must have the same number of samples, or the framebuffer is incomplete.
    gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH24_STENCIL8, width,
                                      height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                               _sceneDepth);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE && _samples > 0) {
        // Some drivers refuse multisampling here; draw without it.
        _samples = 0;
        // Freeing zeroes _sceneFbo, so the nested call gets past the early return above. With
        // _samples now 0 it cannot come here a second time, so the recursion is one level deep,
        // and later frames stay without multisampling.
        FreeSceneTarget();
        MakeSceneTarget(width, height);
    }
}

void GlRenderer::FreeSceneTarget() {
    auto& gl = Gl();
    if (_sceneFbo) gl.DeleteFramebuffers(1, &_sceneFbo);
    if (_sceneColor) gl.DeleteRenderbuffers(1, &_sceneColor);
    if (_sceneDepth) gl.DeleteRenderbuffers(1, &_sceneDepth);
    // Zeroed names make a second call harmless and tell MakeSceneTarget that there is nothing to
    // reuse.
    _sceneFbo = _sceneColor = _sceneDepth = 0;
}

// Returns the GPU copy of a mesh, uploading it on first use; null for a null mesh or one without
// geometry. The data is not compared again later, so editing a MeshData in place does not reach
// the GPU.
GlRenderer::GpuMesh* GlRenderer::MeshFor(const std::shared_ptr<const MeshData>& mesh) {
    if (!mesh || mesh->Empty() || mesh->positions.empty()) return nullptr;
    auto it = _meshes.find(mesh.get());
    // The key is a bare address, which a new mesh can inherit from a freed one. Comparing the weak
    // pointer catches that: the entry's GL objects are then kept and refilled with the new data.
    if (it != _meshes.end() && it->second.source.lock() == mesh) return &it->second;
    auto& gl = Gl();
    if (it == _meshes.end()) {
        it = _meshes.emplace(mesh.get(), GpuMesh{}).first;
        gl.GenVertexArrays(1, &it->second.vao);
        gl.GenBuffers(1, &it->second.vbo);
        gl.GenBuffers(1, &it->second.ibo);
    }
    GpuMesh& gpu = it->second;
    gpu.source = mesh;
    const size_t n = mesh->positions.size();
    std::vector<float> vertices(n * kFloatsPerVertex);
    for (size_t i = 0; i < n; ++i) {
        float* v = &vertices[i * kFloatsPerVertex];
        const glm::vec3& p = mesh->positions[i];
        // Shorter attribute arrays are allowed: vertices beyond their end get an upward normal, UV
        // (0, 0) and white.
        const glm::vec3 nrm = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : glm::vec2(0);
        const glm::vec4 c = i < mesh->colors.size() ? mesh->colors[i] : glm::vec4(1);
        const float values[kFloatsPerVertex] = {p.x,  p.y,  p.z, nrm.x, nrm.y, nrm.z,
                                                uv.x, uv.y, c.r, c.g,   c.b,   c.a};
        std::copy(values, values + kFloatsPerVertex, v);
    }
    // Indices out of range would read outside the buffer: drop those triangles.
    std::vector<uint32_t> indices;
    indices.reserve(mesh->indices.size());
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
        const bool valid = a < n && b < n && c < n;
        // A triangle with a bad index is collapsed to (0, 0, 0), which covers no pixels, instead
        // of being taken out. The positions of the others do not shift, so sub-mesh ranges still
        // fit. With 4 vertices, (1, 2, 9) becomes (0, 0, 0).
        indices.insert(indices.end(), {valid ? a : 0, valid ? b : 0, valid ? c : 0});
    }
    // The vertex array must be bound first, since it records the element buffer binding and the
    // attribute setup that follow.
    gl.BindVertexArray(gpu.vao);
    gl.BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                  vertices.data(), GL_STATIC_DRAW);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                  GL_STATIC_DRAW);
    SetFloatAttributes(gl, kFloatsPerVertex, {3, 3, 2, 4});
    EnableInstanceAttributes(gl);
    gl.BindVertexArray(0);
    return &gpu;
}

// Textures are cached by path until the renderer is destroyed, so a file that changes on disk is
// not read again.
GLuint GlRenderer::TextureFor(const std::string& path) {
    if (path.empty()) return _whiteTexture;
    if (auto it = _textures.find(path); it != _textures.end()) return it->second;
    // A path that failed once is remembered, which keeps a bad path from costing a disk access and
    // a log line every frame.
    if (_textureErrors.count(path)) return _whiteTexture;
    Image image;
    std::string error;
    if (!Image::Load(Image::ContentPath(path), image, error)) {
        Log::Error("cannot load the texture " + error);
        _textureErrors[path] = true;
        return _whiteTexture;
    }
    // GL wants the bottom row first; UV (0, 0) is then the image's bottom left corner.
    std::vector<uint8_t> flipped(image.rgba.size());
    FlipRows(image.rgba.data(), flipped.data(), image.width, image.height);
    auto& gl = Gl();
    GLuint tex = 0;
    gl.GenTextures(1, &tex);
    gl.BindTexture(GL_TEXTURE_2D, tex);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, flipped.data());
    // The minification filter below reads mipmaps, so they are built right after the base level is
    // uploaded.
    gl.GenerateMipmap(GL_TEXTURE_2D);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _textures[path] = tex;
    return tex;
}

void GlRenderer::SweepMeshes() {
    // Does its work on every 120th call and returns at once on the others.
    if (++_framesSinceSweep < kSweepInterval) return;
    _framesSinceSweep = 0;
    auto& gl = Gl();
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        // The cache holds weak pointers, so it does not keep meshes alive; an expired source means
        // that nobody can ask for this entry again.
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        it->second.Delete(gl);
        it = _meshes.erase(it);
    }
}

// Turns mesh renderers into one item per sub-mesh and sprites into one item each, sorted into the
// opaque, transparent and caster lists. Needs frame.cameraPos to be set, and makes raw GL uploads
// through MeshFor and TextureFor.
void GlRenderer::CollectItems(const World& world, FrameState& frame) {
    for (MeshRenderer* r : LiveList<MeshRenderer>::In(world)) {
        std::shared_ptr<const MeshData> data = r->Mesh();
        GpuMesh* gpu = MeshFor(data);
        if (!gpu) continue;
        ++frame.stats.meshes;
        const glm::mat4& model = r->GetTransform().LocalToWorldMatrix();
        // Measured to the object's origin, the translation column of its matrix, not to its
        // nearest triangle.
        const float distance = glm::distance(glm::vec3(model[3]), frame.cameraPos);
        // A mesh without sub-meshes is treated as having one that spans all its indices and uses
        // material 0.
        const SubMesh whole{0, static_cast<uint32_t>(data->indices.size()), 0};
        const std::span<const SubMesh> subMeshes = data->subMeshes.empty()
                                                       ? std::span<const SubMesh>(&whole, 1)
                                                       : std::span<const SubMesh>(data->subMeshes);
        for (const SubMesh& sub : subMeshes) {
            // Empty ranges and ranges that run past the index buffer are skipped.
            if (sub.indexCount == 0 || sub.firstIndex + sub.indexCount > data->indices.size())
                continue;
            const Material& material = r->MaterialFor(sub.materialIndex);
            // The last field is true when the determinant is negative, meaning an odd number of
            // axes is mirrored: scale (-1, 1, 1) gives -1 and turns the winding over, while (-1,
            // -1, 1) gives 1 and does not.
            DrawItem item{gpu,
                          model,
                          &material,
                          sub.firstIndex,
                          sub.indexCount,
                          r->receiveShadows,
                          distance,
                          false,
                          TextureFor(material.texture),
                          glm::determinant(glm::mat3(model)) < 0};
            (material.transparent ? frame.transparent : frame.opaque).push_back(item);
            // Transparent materials cast no shadow, whatever castShadows says.
            if (!material.transparent && r->castShadows) frame.casters.push_back(item);
        }
    }
    // The static pointer keeps the quad alive, so SweepMeshes does not drop its GPU copy.
    static const std::shared_ptr<const MeshData> quad = Primitives::ByName("quad");
    GpuMesh* quadGpu = MeshFor(quad);
    // Sprite materials live for the frame only.
    static thread_local std::vector<Material> spriteMaterials;
    spriteMaterials.clear();
    const auto sprites = LiveList<SpriteRenderer>::In(world);
    // Required, not just faster: the items below keep pointers to the elements, and growing the
    // vector would move them.
    spriteMaterials.reserve(sprites.size());
    for (SpriteRenderer* s : sprites) {
        ++frame.stats.sprites;
        spriteMaterials.push_back(Material{s->color, false, true, false, s->sprite});
        // The size is applied in the sprite's own space, before its transform, and leaves z alone.
        const glm::mat4 model =
            glm::scale(s->GetTransform().LocalToWorldMatrix(), glm::vec3(s->size, 1.0f));
        const float distance = glm::distance(glm::vec3(model[3]), frame.cameraPos);
        frame.transparent.push_back(DrawItem{quadGpu, model, &spriteMaterials.back(), 0,
                                             static_cast<uint32_t>(quad->indices.size()), false,
                                             distance, true, TextureFor(s->sprite)});
    }
    // Farthest first, so that blending lays nearer surfaces over farther ones; sprites and
    // transparent meshes share the one order. The stable sort keeps items at equal distance in the
    // order they were collected.
    std::stable_sort(frame.transparent.begin(), frame.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

// Fits an orthographic light view around the part of the camera's view that receives shadows, then
// draws the casters' depth into the shadow map. Leaves its own framebuffer and viewport bound, so
// DrawScene has to set both again.
void GlRenderer::ShadowPass(FrameState& frame) {
    auto& gl = Gl();
    const Light* light = Light::Main();
    if (!light) return;
    // The lit region: a sphere around the part of the view within shadowDistance.
    Camera* camera = Camera::Main();
    const float reach = std::max(1.0f, light->shadowDistance);
    glm::vec3 centre = frame.cameraPos;
    float radius = reach;
    if (camera) {
        const float nearPlane = std::max(camera->nearClipPlane, 1e-3f);
        // Cutting the far plane at the shadow distance spends the map's texels near the camera: a
        // far plane of 500 with a reach of 40 gives 40. Below, far is kept slightly beyond near,
        // as the projection divides by their difference.
        const float farPlane = std::min(camera->farClipPlane, reach);
        const glm::mat4 proj = glm::perspective(glm::radians(camera->fieldOfView),
                                                float(frame.width) / float(frame.height), nearPlane,
                                                std::max(farPlane, nearPlane * 1.01f));
        const glm::mat4 inv = glm::inverse(proj * frame.view);
        glm::vec3 corners[8];
        glm::vec3 sum(0);
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose the signs of x, y and z, which runs through the corners
            // of the clip cube: i = 5 gives (1, -1, 1). The division by w on the next line brings
            // the corner back to world space.
            glm::vec4 p = inv * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
            corners[i] = glm::vec3(p) / p.w;
            sum += corners[i];
        }
        centre = sum / 8.0f;
        radius = 0;
        for (const glm::vec3& c : corners) radius = std::max(radius, glm::distance(c, centre));
    }
    const glm::vec3 dir = frame.lightDir;
    // lookAt breaks down when the up vector is parallel to the view direction, so a nearly
    // vertical light uses the z axis instead.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(centre - dir * (radius + kShadowCasterReach), centre, up);
    // Move the region in whole texels so shadow edges do not crawl as the camera moves.
    const float texel = 2.0f * radius / float(_shadowSize);
    glm::vec4 origin = lightView * glm::vec4(centre, 1);
    const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
    lightView = glm::translate(glm::mat4(1), glm::vec3(snapped - glm::vec2(origin), 0)) * lightView;
    // The eye sits radius + 60 behind the centre, so this depth range covers 60 units of casters
    // in front of the sphere plus the whole sphere. With radius 20 the eye is 80 away, the sphere
    // spans depths 60 to 100, and the range ends at 100.
    const glm::mat4 lightProj =
        glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kShadowCasterReach);
    frame.lightViewProj = lightProj * lightView;
    frame.shadows = true;

    gl.BindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    gl.Viewport(0, 0, _shadowSize, _shadowSize);
    _state.Count();
    // glClear respects the depth mask, so writing has to be on before the map is cleared.
    _state.DepthMask(true);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
    _state.Set(GL_DEPTH_TEST, true);
    gl.DepthFunc(GL_LEQUAL);
    // With culling off, both sides of a triangle cast, so open meshes throw shadows too.
    _state.Set(GL_CULL_FACE, false);
    _state.Set(GL_POLYGON_OFFSET_FILL, true);
    // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
    // themselves through rounding.
    gl.PolygonOffset(1.5f, 3.0f);
    _state.UseProgram(_shadow.id);
    gl.UniformMatrix4fv(_shadow.Uniform(gl, "uLightViewProj"), 1, GL_FALSE,
                        glm::value_ptr(frame.lightViewProj));
    // Casters of the same triangles go in one call, whatever their materials.
    std::vector<const DrawItem*> order;
    for (const DrawItem& item : frame.casters) order.push_back(&item);
    std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
        return CasterKey(*a) < CasterKey(*b);
    });
    // Instances are uploaded in the sorted order, so each run of equal keys below is one
    // contiguous stretch of the buffer.
    UploadInstances(order, frame);
    for (size_t first = 0; first < order.size();) {
        size_t end = first + 1;
        while (end < order.size() && CasterKey(*order[end]) == CasterKey(*order[first])) ++end;
        // Keys A, A, B give two calls: two instances starting at 0, then one starting at 2.
        DrawInstances(*order[first], first, end - first, frame);
        first = end;
    }
    _state.Set(GL_POLYGON_OFFSET_FILL, false);
}

// Shared by the mesh and particle programs. The program must already be in use, because GL writes
// uniforms to the current one.
void GlRenderer::SetFrameUniforms(Program& p, const FrameState& frame) {
    auto& gl = Gl();
    const EnvironmentSettings& env = frame.env;
    gl.Uniform4f(p.Uniform(gl, "uFog"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f, 0.0f);
    gl.Uniform3fv(p.Uniform(gl, "uFogColor"), 1, glm::value_ptr(Rgb(env.fogColor)));
    gl.Uniform3fv(p.Uniform(gl, "uCameraPos"), 1, glm::value_ptr(frame.cameraPos));
    gl.UniformMatrix4fv(p.Uniform(gl, "uViewProj"), 1, GL_FALSE, glm::value_ptr(frame.viewProj));
}

void GlRenderer::SkyPass(FrameState& frame) {
    auto& gl = Gl();
    // The sky is drawn first and neither tests nor writes depth, so everything after it can cover
    // it.
    _state.Set(GL_DEPTH_TEST, false);
    _state.DepthMask(false);
    _state.Set(GL_BLEND, false);
    _state.UseProgram(_sky.id);
    const glm::mat4 inverse = glm::inverse(frame.viewProj);
    gl.UniformMatrix4fv(_sky.Uniform(gl, "uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inverse));
    gl.Uniform3fv(_sky.Uniform(gl, "uSkyTop"), 1, glm::value_ptr(Rgb(frame.env.skyTopColor)));
    gl.Uniform3fv(_sky.Uniform(gl, "uSkyHorizon"), 1,
                  glm::value_ptr(Rgb(frame.env.skyHorizonColor)));
    gl.Uniform3fv(_sky.Uniform(gl, "uSkyBottom"), 1, glm::value_ptr(Rgb(frame.env.skyBottomColor)));
    _state.BindVertexArray(_emptyVao);
    // Three vertices without any attributes: the vertex shader has to produce a triangle that
    // covers the screen by itself.
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    ++frame.stats.drawCalls;
    ++frame.stats.triangles;
}

// Replaces the whole instance buffer, so a pass must issue its draws before the next upload. Fresh
// storage each time spares the driver from waiting for draws that still read the old content.
void GlRenderer::UploadInstances(const std::vector<const DrawItem*>& items, FrameState& frame) {
    std::vector<float>& data = frame.instances;
    data.clear();
    data.reserve(items.size() * kInstanceFloats);
    for (const DrawItem* item : items) AppendInstance(data, item->model, item->material->color);
    auto& gl = Gl();
    gl.BindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                  data.data(), GL_STREAM_DRAW);
    _state.Count();
}

void GlRenderer::DrawInstances(const DrawItem& item, size_t first, size_t count,
                               FrameState& frame) {
    auto& gl = Gl();
    _state.BindVertexArray(item.mesh->vao);
    // The attribute pointers capture whichever array buffer is bound when they are set, so the
    // instance buffer has to be bound before they are moved.
    gl.BindBuffer(GL_ARRAY_BUFFER, _instanceVbo);
    PointInstanceAttributes(gl, first);
    _state.Count();
    gl.DrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(item.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<size_t>(item.firstIndex) * sizeof(uint32_t)),
        static_cast<GLsizei>(count));
    ++frame.stats.drawCalls;
    // 36 indices drawn 5 times count as 12 * 5 = 60 triangles.
    frame.stats.triangles += static_cast<int>(item.indexCount / 3 * count);
}

// Runs twice per frame, opaque first, so that transparent surfaces blend over finished opaque ones
// and are hidden by those in front.
void GlRenderer::MeshPass(FrameState& frame, bool transparent) {
    auto& gl = Gl();
    Program& p = _mesh;
    _state.UseProgram(p.id);
    SetFrameUniforms(p, frame);
    const EnvironmentSettings& env = frame.env;
    gl.Uniform3fv(p.Uniform(gl, "uLightDir"), 1, glm::value_ptr(frame.lightDir));
    gl.Uniform3fv(p.Uniform(gl, "uLightColor"), 1, glm::value_ptr(frame.lightColor));
    gl.Uniform3fv(p.Uniform(gl, "uAmbientSky"), 1,
                  glm::value_ptr(Rgb(env.ambientSkyColor) * env.ambientIntensity));
    gl.Uniform3fv(p.Uniform(gl, "uAmbientGround"), 1,
                  glm::value_ptr(Rgb(env.ambientGroundColor) * env.ambientIntensity));
    gl.UniformMatrix4fv(p.Uniform(gl, "uLightViewProj"), 1, GL_FALSE,
                        glm::value_ptr(frame.lightViewProj));
    gl.Uniform3f(p.Uniform(gl, "uShadowParams"), frame.shadowStrength, frame.shadowSoftness,
                 1.0f / float(_shadowSize));
    gl.Uniform1i(p.Uniform(gl, "uTexture"), 0);
    gl.Uniform1i(p.Uniform(gl, "uShadowMap"), 1);
    gl.ActiveTexture(GL_TEXTURE1);
    gl.BindTexture(GL_TEXTURE_2D, _shadowDepth);
    // Back to unit 0, where the item textures bound in the loop belong; otherwise they would
    // replace the shadow map on unit 1.
    gl.ActiveTexture(GL_TEXTURE0);
    _state.Count();

    _state.Set(GL_DEPTH_TEST, true);
    gl.DepthFunc(GL_LEQUAL);
    // Transparent items are tested against the depth buffer but do not write to it, so they do not
    // hide what is blended after them.
    _state.DepthMask(!transparent);
    _state.Set(GL_BLEND, transparent);
    if (transparent) _state.BlendAdditive(false);
    const GLint litLoc = p.Uniform(gl, "uLit"), flatLoc = p.Uniform(gl, "uFlat");
    const GLint shadowedLoc = p.Uniform(gl, "uShadowed");

    // Opaque items are grouped by what they share, so that repeated meshes go in one call each;
    // transparent ones keep their order (farthest first) and only neighbours that match share.
    std::vector<const DrawItem*> order;
    for (const DrawItem& item : transparent ? frame.transparent : frame.opaque)
        order.push_back(&item);
    if (!transparent)
        std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
            return BatchKey(*a) < BatchKey(*b);
        });
    UploadInstances(order, frame);
    // Finds runs of neighbours with equal keys. Items A, A, B, A take two calls when opaque, since
    // sorting brings the As together, and three when transparent, where the order must stand.
    for (size_t first = 0; first < order.size();) {
        const DrawItem& item = *order[first];
        size_t end = first + 1;
        while (end < order.size() && BatchKey(*order[end]) == BatchKey(item)) ++end;
        const Material& m = *item.material;
        // Sprites are seen from both sides and sit just above the surface under them.
        if (item.sprite) {
            _state.Set(GL_CULL_FACE, false);
            _state.Set(GL_POLYGON_OFFSET_FILL, true);
            gl.PolygonOffset(kSpriteDepthOffset, kSpriteDepthOffset);
        } else {
            _state.Set(GL_CULL_FACE, true);
            _state.Set(GL_POLYGON_OFFSET_FILL, false);
            // A mirroring scale turns the winding over once more.
            _state.FrontFace(item.mirrored ? GL_CCW : GL_CW);
        }
        gl.Uniform1i(litLoc, m.lit ? 1 : 0);
        gl.Uniform1i(flatLoc, m.flatShading ? 1 : 0);
        // When ShadowPass did not run, the map holds no valid depths for this frame, so receivers
        // are told not to sample it.
        gl.Uniform1i(shadowedLoc, frame.shadows && item.receiveShadows ? 1 : 0);
        _state.BindTexture(item.texture);
        DrawInstances(item, first, end - first, frame);
        first = end;
    }
    // The last batch may have been a sprite; the passes that follow expect no offset.
    _state.Set(GL_POLYGON_OFFSET_FILL, false);
}

// Builds camera-facing quads on the CPU and draws each effect with one call, farthest effect
// first. Effects are ordered as wholes by the position of their transform, so particles of two
// overlapping effects are not sorted against each other.
void GlRenderer::ParticlePass(const World& world, FrameState& frame) {
    auto& gl = Gl();
    struct Batch {
        const ParticleEffect* effect;
        float distance;
    };
    std::vector<Batch> batches;
    for (ParticleEffect* e : LiveList<ParticleEffect>::In(world))
        if (e->ParticleCount() > 0)
            batches.push_back({e, glm::distance(e->GetTransform().Position(), frame.cameraPos)});
    if (batches.empty()) return;
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.distance > b.distance; });

    _state.UseProgram(_particle.id);
    SetFrameUniforms(_particle, frame);
    gl.Uniform3fv(_particle.Uniform(gl, "uCameraRight"), 1, glm::value_ptr(frame.cameraRight));
    gl.Uniform3fv(_particle.Uniform(gl, "uCameraUp"), 1, glm::value_ptr(frame.cameraUp));
    const GLint additiveLoc = _particle.Uniform(gl, "uAdditive");
    _state.Set(GL_DEPTH_TEST, true);
    _state.DepthMask(false);
    _state.Set(GL_CULL_FACE, false);
    _state.Set(GL_BLEND, true);
    _state.BindVertexArray(_particleVao);
    _state.Count();
    gl.BindBuffer(GL_ARRAY_BUFFER, _particleVbo);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _particleIbo);
    // The pointers refer to the buffer object rather than its storage, so they stay valid when
    // BufferData reallocates it for each effect below.
    SetFloatAttributes(gl, kParticleFloats, {3, 2, 1, 4});
    std::vector<float> vertices, depth;
    std::vector<uint32_t> order;
    std::vector<glm::vec3> centres;
    for (const Batch& batch : batches) {
        const ParticleEffect& e = *batch.effect;
        const auto& particles = e.Particles();
        const glm::mat4& toWorld = e.GetTransform().LocalToWorldMatrix();
        order.resize(particles.size());
        depth.resize(particles.size());
        centres.resize(particles.size());
        for (size_t i = 0; i < particles.size(); ++i) {
            order[i] = static_cast<uint32_t>(i);
            // Local particles follow the effect's transform, while world-space ones already have
            // their final position.
            centres[i] = e.worldSpace ? particles[i].position
                                      : glm::vec3(toWorld * glm::vec4(particles[i].position, 1));
            depth[i] = glm::distance(centres[i], frame.cameraPos);
        }
        // Additive blending sums to the same result in any order, so only the other effects pay
        // for sorting.
        if (!e.additive)
            std::sort(order.begin(), order.end(),
                      [&](uint32_t a, uint32_t b) { return depth[a] > depth[b]; });
        vertices.clear();
        vertices.reserve(particles.size() * 4 * kParticleFloats);
        static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (uint32_t i : order) {
            const Particle& p = particles[i];
            // All four vertices of a quad share the centre and differ in the corner alone, which
            // leaves the spreading along the camera's right and up to the vertex shader.
            for (const auto& c : corners)
                vertices.insert(vertices.end(),
                                {centres[i].x, centres[i].y, centres[i].z, c[0], c[1], p.size,
                                 p.color.r, p.color.g, p.color.b, p.color.a});
        }
        const size_t quads = order.size();
        // The index pattern is the same for every effect, so the buffer is rebuilt only when a
        // larger count turns up. Quad 2 starts at vertex 8 and uses 8, 9, 10 and 8, 10, 11; an
        // effect with 40 quads reads just the first 240 indices.
        if (quads > _particleCapacity) {
            std::vector<uint32_t> indices(quads * 6);
            for (uint32_t q = 0; q < quads; ++q) {
                const uint32_t b = q * 4;
                const uint32_t six[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
                std::copy(six, six + 6, &indices[q * 6]);
            }
            gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                          static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                          indices.data(), GL_DYNAMIC_DRAW);
            _particleCapacity = quads;
        }
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                      vertices.data(), GL_STREAM_DRAW);
        _state.Count();  // the particle buffer
        _state.BlendAdditive(e.additive);
        gl.Uniform1i(additiveLoc, e.additive ? 1 : 0);
        gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
        ++frame.stats.drawCalls;
        frame.stats.particles += static_cast<int>(quads);
        frame.stats.triangles += static_cast<int>(quads * 2);
    }
    _state.BindVertexArray(0);
}

// Debug lines, then the ribbons (trails, aim lines) as triangles: both are position and colour
// per vertex, blended over the scene without writing depth.
void GlRenderer::LinePass(FrameState& frame) {
    auto& lines = DebugLineVertices();
    auto& ribbons = RibbonVertices();
    // This pass reads the two shared buffers but does not empty them.
    if (lines.empty() && ribbons.empty()) return;
    auto& gl = Gl();
    _state.UseProgram(_line.id);
    gl.UniformMatrix4fv(_line.Uniform(gl, "uViewProj"), 1, GL_FALSE,
                        glm::value_ptr(frame.viewProj));
    _state.Set(GL_DEPTH_TEST, true);
    _state.DepthMask(false);
    _state.Set(GL_CULL_FACE, false);
    _state.Set(GL_BLEND, true);
    _state.BlendAdditive(false);
    _state.BindVertexArray(_lineVao);
    _state.Count();
    gl.BindBuffer(GL_ARRAY_BUFFER, _lineVbo);
    // Both kinds go through the same loop and attribute layout, so their vertices must be the same
    // size.
    static_assert(kDebugLineFloats == kRibbonFloats);
    for (auto [vertices, mode] :
         {std::pair{&lines, GLenum(GL_LINES)}, std::pair{&ribbons, GLenum(GL_TRIANGLES)}}) {
        if (vertices->empty()) continue;
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices->size() * sizeof(float)),
                      vertices->data(), GL_STREAM_DRAW);
        SetFloatAttributes(gl, kDebugLineFloats, {3, 4});
        // 42 floats are 6 vertices, which make 3 lines or 2 triangles.
        const GLsizei count = static_cast<GLsizei>(vertices->size() / kDebugLineFloats);
        gl.DrawArrays(mode, 0, count);
        ++frame.stats.drawCalls;
        if (mode == GL_LINES)
            frame.stats.lines = count / 2;
        else
            frame.stats.triangles += count / 3;
    }
    _state.BindVertexArray(0);
}

RenderStats GlRenderer::DrawScene(const World& world, int width, int height) {
    auto& gl = Gl();
    FrameState frame;
    // A size of at least 1 keeps the aspect ratio below from dividing by zero.
    frame.width = std::max(1, width);
    frame.height = std::max(1, height);
    frame.env = Environment::Current();
    Camera* camera = Camera::Main();
    if (camera) {
        frame.view = camera->ViewMatrix();
        frame.projection = camera->ProjectionMatrix(float(frame.width) / float(frame.height));
        frame.cameraPos = camera->GetTransform().Position();
        frame.cameraRight = camera->GetTransform().Right();
        frame.cameraUp = camera->GetTransform().Up();
    } else {
        // Without a camera only the sky is drawn, through a fixed 60 degree view that flips z as
        // the camera's view does.
        frame.projection = glm::perspective(glm::radians(60.0f),
                                            float(frame.width) / float(frame.height), 0.1f, 100.0f);
        frame.view = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1));
    }
    frame.viewProj = frame.projection * frame.view;
    if (const Light* light = Light::Main()) {
        frame.hasLight = true;
        frame.lightDir = glm::normalize(light->GetTransform().Forward());
        frame.lightColor = Rgb(light->color) * light->intensity;
        frame.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
        frame.shadowSoftness = std::max(0.0f, light->shadowSoftness);
    }

    // Comes after the camera is read, because sorting needs its position, and before Forget,
    // because uploads bind GL objects directly.
    CollectItems(world, frame);
    // Collecting may have uploaded meshes and textures; other code changed state since the
    // last frame.
    _state.Forget();
    const Light* light = Light::Main();
    if (light && light->shadows && camera) ShadowPass(frame);

    // Set up after the shadow pass, which leaves its own framebuffer and viewport bound.
    MakeSceneTarget(frame.width, frame.height);
    gl.BindFramebuffer(GL_FRAMEBUFFER, _sceneFbo);
    gl.Viewport(0, 0, frame.width, frame.height);
    _state.Count();
    // Transparent, particle and line drawing switch depth writes off, and the clear below would
    // skip the depth buffer if they were still off.
    _state.DepthMask(true);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SkyPass(frame);
    if (camera) {
        // The view flips Z (see Camera::ViewMatrix), so counter-clockwise faces turn clockwise on
        // screen.
        _state.FrontFace(GL_CW);
        gl.CullFace(GL_BACK);
        MeshPass(frame, false);
        MeshPass(frame, true);
        ParticlePass(world, frame);
        LinePass(frame);
        _state.FrontFace(GL_CCW);
    }
    // Leaves plain state behind for whatever draws on top of the scene next.
    _state.Set(GL_CULL_FACE, false);
    _state.Set(GL_DEPTH_TEST, false);
    _state.Set(GL_BLEND, false);
    _state.DepthMask(true);

    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, _sceneFbo);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Copying from a multisampled target also resolves it, and ES requires source and destination
    // rectangles to be identical for that, so no scaling happens here.
    gl.BlitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.Viewport(0, 0, frame.width, frame.height);
    _state.Count();
    _state.BindVertexArray(0);
    _state.UseProgram(0);
    // By now no pass needs the items' mesh pointers any more, so cache entries can be erased.
    SweepMeshes();
    frame.stats.stateChanges = _state.Changes();
    _state.ResetCount();
    return frame.stats;
}

void GlRenderer::Finish() {
    Gl().Finish();
}

// Returns the back buffer as a top-row-first image. Its content is undefined after a swap, so call
// this before Window::SwapBuffers.
Image GlRenderer::ReadBackBuffer(int width, int height) {
    auto& gl = Gl();
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::vector<uint8_t> bottomUp(image.rgba.size());
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.ReadBuffer(GL_BACK);
    // Rows are packed without padding, matching the width * 4 bytes per row that FlipRows assumes.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    FlipRows(bottomUp.data(), image.rgba.data(), width, height);
    // Blending leaves arbitrary alpha in the buffer, so every fourth byte is set to 255 to make
    // the image opaque.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace engine::detail
