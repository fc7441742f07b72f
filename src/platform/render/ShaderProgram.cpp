/*
 * Turns a vertex and a fragment body into one linked GL program and looks up its uniform
 * locations. Build compiles each stage behind the dialect's preamble, links them, and swaps the
 * result in only after the link succeeds, so a failed rebuild leaves the earlier program and its
 * cached locations in use. Use and Uniform act on the program left by the last successful Build.
 */
#include "platform/render/ShaderProgram.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <vector>

namespace qv {
namespace {
// Returns 0 on failure, which Build takes as its signal to stop; a null error drops the message.
GLuint Compile(GLenum type, const std::string& src, std::string* error) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The extra zeroed byte keeps the text terminated even when the driver reports a log
        // length of 0.
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_ && SDL_GL_GetCurrentContext()) glDeleteProgram(program_);
}

std::string ShaderProgram::Preamble(GLSLDialect d) {
    return d == GLSLDialect::Desktop330 ? "#version 330 core\n"
                                        : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

bool ShaderProgram::Build(const std::string& vs, const std::string& fs, GLSLDialect d, std::string* error) {
    std::string pre = Preamble(d);
    GLuint v = Compile(GL_VERTEX_SHADER, pre + vs, error);
    if (!v) return false;
    GLuint f = Compile(GL_FRAGMENT_SHADER, pre + fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Bindings take effect at link time, so they must precede glLinkProgram.
    glBindAttribLocation(p, 0, "aPos");
    glBindAttribLocation(p, 1, "aNormal");
    glBindAttribLocation(p, 2, "aUV");
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetProgramInfoLog(p, len, nullptr, log.data());
        if (error) *error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return false;
    }
    if (program_) glDeleteProgram(program_);
    program_ = p;
    // Locations belong to one linked program; old ones could name other uniforms in the new one.
    uniforms_.clear();
    return true;
}

void ShaderProgram::Use() const {
    glUseProgram(program_);
}

int ShaderProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    int loc = glGetUniformLocation(program_, name);
    // A name the program lacks is cached too, as -1, which glUniform calls ignore.
    uniforms_[name] = loc;
    return loc;
}

}  // namespace qv
