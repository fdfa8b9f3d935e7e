/*
 * Fills the shared table `gl` with driver entry points and turns shader bodies into linked
 * programs. A program build puts the version line and defines before each body, compiles the two
 * stages in turn, binds the attributes and links; the first step that fails hands the driver's log
 * back as text. Compiling and linking call through `gl`, so loadGl() must have succeeded first.
 */
#include "app/render/GlApi.h"

#include <vector>

namespace siren {

GlApi gl;

// Stops at the first null, so after a failure the members listed before that one are already set
// and `gl` is only partly filled.
bool loadGl(GlProcLoader loader, std::string& missing) {
#define SIREN_GL_LOAD(type, member, name)                                                            \
    gl.member = reinterpret_cast<type>(loader(#name));                                              \
    if (!gl.member) {                                                                                \
        missing = #name;                                                                             \
        return false;                                                                                \
    }
    SIREN_GL_FUNCTIONS(SIREN_GL_LOAD)
#undef SIREN_GL_LOAD
    return true;
}

std::string shaderSource(const char* body, ShaderDialect dialect, const std::string& defines) {
    std::string s = dialect == ShaderDialect::Es300 ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2DArray;\n"
                                                    : "#version 330 core\n";
    // #version has to stay the first line, so the defines follow it; they must end in a newline,
    // since the body is joined on directly.
    s += defines;
    s += body;
    return s;
}

namespace {

GLuint compile(GLenum stage, const std::string& src, std::string& error) {
    GLuint s = gl.CreateShader(stage);
    const char* p = src.c_str();
    gl.ShaderSource(s, 1, &p, nullptr);
    gl.CompileShader(s);
    GLint ok = 0;
    gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl.GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the closing null. At least one zeroed char is kept, so an
        // empty log still reads as an empty string.
        std::vector<char> log(size_t(len > 1 ? len : 1));
        gl.GetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        gl.DeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GLuint buildProgram(const char* vertexBody, const char* fragmentBody, ShaderDialect dialect,
                    std::initializer_list<AttributeSlot> attributes, std::string& error, const std::string& defines) {
    GLuint vs = compile(GL_VERTEX_SHADER, shaderSource(vertexBody, dialect, defines), error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, shaderSource(fragmentBody, dialect, defines), error);
    if (!fs) {
        gl.DeleteShader(vs);
        return 0;
    }
    GLuint prog = gl.CreateProgram();
    gl.AttachShader(prog, vs);
    gl.AttachShader(prog, fs);
    for (const AttributeSlot& a : attributes) gl.BindAttribLocation(prog, a.location, a.name);
    gl.LinkProgram(prog);
    // While attached, the shaders are only marked for deletion here; they go when the program is
    // deleted.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl.GetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len > 1 ? len : 1));
        gl.GetProgramInfoLog(prog, GLsizei(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        gl.DeleteProgram(prog);
        return 0;
    }
    return prog;
}

} // namespace siren
