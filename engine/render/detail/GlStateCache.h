#pragma once
// GlStateCache: the renderer's GL state changes go through here, so that a change to the state
// already set is not sent again and the changes that were sent are counted (per-frame statistics).
// Internal to engine/render. Forget() at the start of a frame: other code (the interface's
// backend) changes GL state between frames.

#include <array>
#include <cstddef>

#include "engine/render/detail/Gl.h"

namespace engine::detail {

class GlStateCache {
public:
    void Forget() { *this = GlStateCache{}; }
    int Changes() const { return _changes; }
    void ResetCount() { _changes = 0; }

    void UseProgram(GLuint program) {
        if (Same(_program, Id(program))) return;
        Gl().UseProgram(program);
    }
    void BindVertexArray(GLuint vao) {
        if (Same(_vao, Id(vao))) return;
        Gl().BindVertexArray(vao);
    }
    // Texture unit 0.
    void BindTexture(GLuint texture) {
        if (Same(_texture, Id(texture))) return;
        Gl().BindTexture(GL_TEXTURE_2D, texture);
    }
    void Set(GLenum capability, bool on) {
        int& known = _capabilities[Slot(capability)];
        if (Same(known, on ? 1 : 0)) return;
        on ? Gl().Enable(capability) : Gl().Disable(capability);
    }
    void DepthMask(bool write) {
        if (Same(_depthMask, write ? 1 : 0)) return;
        Gl().DepthMask(write ? GL_TRUE : GL_FALSE);
    }
    void FrontFace(GLenum mode) {
        if (Same(_frontFace, static_cast<int>(mode))) return;
        Gl().FrontFace(mode);
    }
    // Alpha blending (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) or adding (GL_ONE, GL_ONE).
    void BlendAdditive(bool additive) {
        if (Same(_blendAdditive, additive ? 1 : 0)) return;
        if (additive)
            Gl().BlendFunc(GL_ONE, GL_ONE);
        else
            Gl().BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                   GL_ONE_MINUS_SRC_ALPHA);
    }
    // A change made outside the cache (framebuffers, viewports, buffer uploads), counted.
    void Count() { ++_changes; }

private:
    static constexpr int kUnknown = -1;  // not known: the next setting is sent
    // The capabilities the renderer switches, each in its own slot.
    static size_t Slot(GLenum capability) {
        switch (capability) {
            case GL_DEPTH_TEST:
                return 0;
            case GL_BLEND:
                return 1;
            case GL_CULL_FACE:
                return 2;
            default:
                return 3;  // GL_POLYGON_OFFSET_FILL
        }
    }
    template <class T>
    bool Same(T& known, T wanted) {
        if (known == wanted) return true;
        known = wanted;
        ++_changes;
        return false;
    }
    static long long Id(GLuint name) { return static_cast<long long>(name); }

    long long _program = kUnknown, _vao = kUnknown, _texture = kUnknown;
    std::array<int, 4> _capabilities{kUnknown, kUnknown, kUnknown, kUnknown};
    int _depthMask = kUnknown, _frontFace = kUnknown, _blendAdditive = kUnknown;
    int _changes = 0;
};

}  // namespace engine::detail
