#pragma once
// A GL program from a vertex and a fragment body. The bodies are written once; the version line (and the
// precision line for GLSL ES 3.00) is prepended, so the same shaders serve desktop GL 3.3 and GLES 3.
#include <map>
#include <string>

namespace qv {

enum class GLSLDialect { Desktop330, ES300 };

class ShaderProgram {
public:
    ~ShaderProgram();
    static std::string Preamble(GLSLDialect d);
    // False (and `error` filled) when compiling or linking fails. Needs a current context.
    bool Build(const std::string& vertexBody, const std::string& fragmentBody, GLSLDialect d,
               std::string* error);
    void Use() const;
    int Uniform(const char* name);
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
    std::map<std::string, int> uniforms_;
};

}  // namespace qv
