/*
 * Keeps one list of GL functions and expands it twice: GlApi turns it into one pointer member per
 * function, and GlApi::Load turns it into one lookup per function, so declaration and loading
 * cannot drift apart. Gl() hands out the single table that Window::Open fills and the renderer
 * calls through. The members are null until Load has run with a context current, so no GL call may
 * go through the table before that.
 */
#pragma once
// The GL entry points the renderer uses, loaded at run time through SDL so that one build
// drives both an OpenGL 3.3 core context and an OpenGL ES 3 context with the same calls.
// Internal to engine/render: nothing outside the module includes this.

#include <GL/glcorearb.h>

#include <string>

namespace engine::detail {

// X receives the upper-case part of the function's typedef name and then the function name without
// its gl prefix. X(BUFFERDATA, BufferData), for example, stands for the type PFNGLBUFFERDATAPROC
// and the lookup string "glBufferData". Load fails on the first name it cannot resolve, and
// Window::Open then fails too, so an entry added here has to exist in both OpenGL 3.3 core and
// OpenGL ES 3.0. Every line but the last needs its trailing backslash.
#define BL_GL_FUNCTIONS(X)                                            \
    X(GETSTRING, GetString)                                           \
    X(GETINTEGERV, GetIntegerv)                                       \
    X(GETERROR, GetError)                                             \
    X(ENABLE, Enable)                                                 \
    X(DISABLE, Disable)                                               \
    X(VIEWPORT, Viewport)                                             \
    X(CLEARCOLOR, ClearColor)                                         \
    X(CLEAR, Clear)                                                   \
    X(BLENDFUNC, BlendFunc)                                           \
    X(BLENDFUNCSEPARATE, BlendFuncSeparate)                           \
    X(DEPTHMASK, DepthMask)                                           \
    X(DEPTHFUNC, DepthFunc)                                           \
    X(CULLFACE, CullFace)                                             \
    X(FRONTFACE, FrontFace)                                           \
    X(POLYGONOFFSET, PolygonOffset)                                   \
    X(COLORMASK, ColorMask)                                           \
    X(GENVERTEXARRAYS, GenVertexArrays)                               \
    X(BINDVERTEXARRAY, BindVertexArray)                               \
    X(DELETEVERTEXARRAYS, DeleteVertexArrays)                         \
    X(GENBUFFERS, GenBuffers)                                         \
    X(BINDBUFFER, BindBuffer)                                         \
    X(BUFFERDATA, BufferData)                                         \
    X(BUFFERSUBDATA, BufferSubData)                                   \
    X(DELETEBUFFERS, DeleteBuffers)                                   \
    X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray)               \
    X(DISABLEVERTEXATTRIBARRAY, DisableVertexAttribArray)             \
    X(VERTEXATTRIBPOINTER, VertexAttribPointer)                       \
    X(VERTEXATTRIB4F, VertexAttrib4f)                                 \
    X(VERTEXATTRIB3F, VertexAttrib3f)                                 \
    X(VERTEXATTRIB2F, VertexAttrib2f)                                 \
    X(CREATESHADER, CreateShader)                                     \
    X(SHADERSOURCE, ShaderSource)                                     \
    X(COMPILESHADER, CompileShader)                                   \
    X(GETSHADERIV, GetShaderiv)                                       \
    X(GETSHADERINFOLOG, GetShaderInfoLog)                             \
    X(DELETESHADER, DeleteShader)                                     \
    X(CREATEPROGRAM, CreateProgram)                                   \
    X(ATTACHSHADER, AttachShader)                                     \
    X(BINDATTRIBLOCATION, BindAttribLocation)                         \
    X(LINKPROGRAM, LinkProgram)                                       \
    X(GETPROGRAMIV, GetProgramiv)                                     \
    X(GETPROGRAMINFOLOG, GetProgramInfoLog)                           \
    X(DELETEPROGRAM, DeleteProgram)                                   \
    X(USEPROGRAM, UseProgram)                                         \
    X(GETUNIFORMLOCATION, GetUniformLocation)                         \
    X(UNIFORM1I, Uniform1i)                                           \
    X(UNIFORM1F, Uniform1f)                                           \
    X(UNIFORM2F, Uniform2f)                                           \
    X(UNIFORM3F, Uniform3f)                                           \
    X(UNIFORM3FV, Uniform3fv)                                         \
    X(UNIFORM4F, Uniform4f)                                           \
    X(UNIFORMMATRIX4FV, UniformMatrix4fv)                             \
    X(GENTEXTURES, GenTextures)                                       \
    X(BINDTEXTURE, BindTexture)                                       \
    X(TEXIMAGE2D, TexImage2D)                                         \
    X(TEXPARAMETERI, TexParameteri)                                   \
    X(DELETETEXTURES, DeleteTextures)                                 \
    X(ACTIVETEXTURE, ActiveTexture)                                   \
    X(GENERATEMIPMAP, GenerateMipmap)                                 \
    X(PIXELSTOREI, PixelStorei)                                       \
    X(GENFRAMEBUFFERS, GenFramebuffers)                               \
    X(BINDFRAMEBUFFER, BindFramebuffer)                               \
    X(FRAMEBUFFERTEXTURE2D, FramebufferTexture2D)                     \
    X(FRAMEBUFFERRENDERBUFFER, FramebufferRenderbuffer)               \
    X(CHECKFRAMEBUFFERSTATUS, CheckFramebufferStatus)                 \
    X(DELETEFRAMEBUFFERS, DeleteFramebuffers)                         \
    X(GENRENDERBUFFERS, GenRenderbuffers)                             \
    X(BINDRENDERBUFFER, BindRenderbuffer)                             \
    X(RENDERBUFFERSTORAGE, RenderbufferStorage)                       \
    X(RENDERBUFFERSTORAGEMULTISAMPLE, RenderbufferStorageMultisample) \
    X(DELETERENDERBUFFERS, DeleteRenderbuffers)                       \
    X(BLITFRAMEBUFFER, BlitFramebuffer)                               \
    X(READPIXELS, ReadPixels)                                         \
    X(READBUFFER, ReadBuffer)                                         \
    X(DRAWBUFFERS, DrawBuffers)                                       \
    X(DRAWELEMENTS, DrawElements)                                     \
    X(DRAWELEMENTSINSTANCED, DrawElementsInstanced)                   \
    X(VERTEXATTRIBDIVISOR, VertexAttribDivisor)                       \
    X(DRAWARRAYS, DrawArrays)                                         \
    X(FINISH, Finish)

// Load overwrites the table in place for the context that is current at that moment. It sets gles
// first and then the pointers in list order, returning at the first gap: after a failure the
// earlier entries are new and the later ones keep what they held before, so the table must not be
// used until a Load has returned an empty string.
struct GlApi {
// Pastes the two list arguments into a member declaration: (CLEAR, Clear) becomes PFNGLCLEARPROC
// Clear = nullptr. Dropping the prefix lets calls read as gl.Clear(...). The typedefs come from
// glcorearb.h, which also declares them for the oldest GL functions.
#define BL_GL_MEMBER(TYPE, NAME) PFNGL##TYPE##PROC NAME = nullptr;
    // No semicolon follows, because each expansion brings its own. The helper macro is undefined
    // right after use, while the list itself stays defined for Gl.cpp to expand again.
    BL_GL_FUNCTIONS(BL_GL_MEMBER)
#undef BL_GL_MEMBER
    bool gles = false;

    // Loads every entry point of the current context; "" on success, else the missing name.
    std::string Load(bool isGles);
};

// The entry points of the context that is current (one GL context per process).
GlApi& Gl();

}  // namespace engine::detail
