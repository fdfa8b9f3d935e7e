/*
 * Declares a table of OpenGL function pointers and the helpers that turn GLSL text into a program.
 * One list macro drives both the members of GlApi and the loading in loadGl(), so the two cannot
 * drift apart. With a context current, loadGl() has to succeed before anything else here that
 * talks to the driver; calls then go through the global `gl`, as in gl.Clear(mask). buildProgram()
 * relies on that table, while shaderSource() only joins text and works without a context. A
 * program comes back as a plain GL name, which the caller owns and deletes.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded at run time through the platform's
// getProcAddress (SDL_GL_GetProcAddress on the desktop and on Android). Only typedefs come from
// <GL/glcorearb.h>: no prototypes, so nothing clashes with other GL headers and no libGL is linked.
// Everything named here exists in both OpenGL 3.3 core and OpenGL ES 3.0.
#include <GL/glcorearb.h>

#include <initializer_list>
#include <string>

namespace siren {

// Each row gives the pointer type, the member's name in GlApi and the driver's name for the
// function. X is a macro supplied at the place of use: GlApi expands the rows into members,
// loadGl() into lookups, so a new function needs one row here and nothing else. The type must
// match the function, because loadGl() casts the looked-up address to it unchecked. Every row is
// required: a function absent from either API would make loading fail there. Keep the backslash on
// all rows but the last, and put no // comment between them, as it would swallow the rows after
// it.
#define SIREN_GL_FUNCTIONS(X)                                                                        \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                                                   \
    X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                                             \
    X(PFNGLGETERRORPROC, GetError, glGetError)                                                      \
    X(PFNGLFINISHPROC, Finish, glFinish)                                                            \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                                      \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                                \
    X(PFNGLCLEARPROC, Clear, glClear)                                                               \
    X(PFNGLENABLEPROC, Enable, glEnable)                                                            \
    X(PFNGLDISABLEPROC, Disable, glDisable)                                                         \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                                   \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                                   \
    X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                                   \
    X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                                      \
    X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                                   \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                          \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                          \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                                       \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                             \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                              \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                          \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                                       \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                          \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)                        \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                          \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                                       \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                                \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                        \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                              \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv, glUniform3fv)                                                \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv, glUniform4fv)                                                \
    X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                                   \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                                   \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                                 \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)                        \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                                \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                                \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                                \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray)         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)                     \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor, glVertexAttribDivisor)                     \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                                          \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced, glDrawElementsInstanced)               \
    X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                                                \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                                \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                             \
    X(PFNGLREADBUFFERPROC, ReadBuffer, glReadBuffer)                                                \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                             \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                                    \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                             \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                                \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                                       \
    X(PFNGLTEXIMAGE3DPROC, TexImage3D, glTexImage3D)                                                \
    X(PFNGLTEXSUBIMAGE3DPROC, TexSubImage3D, glTexSubImage3D)                                       \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                                       \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset, glPolygonOffset)                                       \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)                        \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                                 \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus)            \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)                              \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers)                     \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)                              \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage, glRenderbufferStorage)                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer)         \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)                                 \
    X(PFNGLSCISSORPROC, Scissor, glScissor)                                                         \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation, glBlendEquation)                                       \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate, glBlendFuncSeparate)

// A plain set of pointers that owns nothing. Each starts null and is filled by loadGl() by way of
// the global `gl`; calling one that is still null is undefined behaviour. The addresses belong to
// the context that was current while loading, so on some platforms a new context needs a new load.
struct GlApi {
// Uses the first two columns and ignores the driver's name. The row for glClear, for example,
// becomes `PFNGLCLEARPROC Clear = nullptr;`. The semicolon is part of this macro because the list
// puts nothing between its rows.
#define SIREN_GL_MEMBER(type, member, name) type member = nullptr;
    // Members come out in the order of the list, which is also the order in which loadGl() looks
    // them up. The helper macro is undefined straight afterwards, so it does not leak into files
    // that include this header, whereas the list itself stays defined for loadGl().
    SIREN_GL_FUNCTIONS(SIREN_GL_MEMBER)
#undef SIREN_GL_MEMBER
};

// The loaded entry points; valid after loadGl() returned true, on the thread of the context.
extern GlApi gl;

using GlProcLoader = void* (*)(const char* name);

// Loads every entry point. False with `missing` naming the first one that was not found.
bool loadGl(GlProcLoader loader, std::string& missing);

// Chooses the header that shaderSource() writes. The body itself is the same for both, so it has
// to keep to what GLSL 3.30 and GLSL ES 3.00 share, and must not carry a #version line of its own.
// shaderSource() tests for Es300 alone: a further value added here would get the desktop header
// until that test is extended.
enum class ShaderDialect { Desktop330, Es300 };

// A shader body written once for both dialects, with the version line (and, for ES, the default
// precision) put in front, then `defines` ("#define X\n" lines) choosing the program's variant.
std::string shaderSource(const char* body, ShaderDialect dialect, const std::string& defines = {});

// Ties a vertex shader input to a fixed location. buildProgram() applies the slots before linking,
// since a binding takes effect only at the next link. Fixed numbers let one vertex array serve
// several programs that agree on them. A layout(location) written in the shader takes precedence
// over the slot.
struct AttributeSlot {
    // Null-terminated and spelled exactly as the input in the shader. The pointer is handed
    // straight to GL, so it has to stay valid until buildProgram() returns. A name the program
    // does not use is no error, so one list can serve variants that leave an input out.
    const char* name;
    // With a mat4 at 3, for instance, its columns take 3, 4, 5 and 6, and the next free location
    // is 7. Each column is then set up as a vec4 attribute of its own. The last location used must
    // stay below GL_MAX_VERTEX_ATTRIBS, which is at least 16 in both APIs.
    GLuint location; // a mat4 takes four locations from here
};

// Compiles and links a program with the attributes bound to the given locations.
// 0 with `error` holding the driver's log when something fails.
GLuint buildProgram(const char* vertexBody, const char* fragmentBody, ShaderDialect dialect,
                    std::initializer_list<AttributeSlot> attributes, std::string& error, const std::string& defines = {});

} // namespace siren
