/*
 * Compiles a vertex and a fragment stage in turn, links them and deletes the stage objects again,
 * so the caller owns only the program it gets back. Zero stands for failure at both levels, with
 * the reason in `error`; success leaves `error` untouched.
 */
#include "app/backends/GlProgram.h"

namespace trayek::gl {
namespace {

GLuint CompileStage(const char* what, GLenum kind, const char* source, std::string& error) {
    GLuint s = CreateShader(kind);
    ShaderSource(s, 1, &source, nullptr);
    CompileShader(s);
    GLint ok = 0;
    GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled and read with one byte to spare, so the text stays terminated whatever the
        // driver writes.
        char log[2048] = {};
        GetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        error = std::string(what) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log;
        DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint BuildProgram(const char* what, const char* vertexSource, const char* fragmentSource,
                    std::string& error) {
    GLuint v = CompileStage(what, GL_VERTEX_SHADER, vertexSource, error);
    if (!v) return 0;
    GLuint f = CompileStage(what, GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!f) {
        DeleteShader(v);
        return 0;
    }
    GLuint p = CreateProgram();
    AttachShader(p, v);
    AttachShader(p, f);
    LinkProgram(p);
    // Attached shaders are only flagged here and live on until the program itself is deleted.
    DeleteShader(v);
    DeleteShader(f);
    GLint ok = 0;
    GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        GetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        error = std::string(what) + " shader link: " + log;
        DeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace trayek::gl
