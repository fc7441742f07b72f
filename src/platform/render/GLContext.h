#pragma once
// Counts GL contexts made by the app: textures and meshes uploaded to an earlier (destroyed) context
// upload themselves again into the current one.
namespace qv {

class GLContext {
public:
    static unsigned generation() { return generation_; }
    // Called by whoever creates a context, right after making it current.
    static void ContextCreated(bool es = false) {
        ++generation_;
        es_ = es;
    }
    // True when the current context is OpenGL ES 3 (shaders then use GLSL ES 3.00, and only ES 3.0 calls
    // are made).
    static bool isES() { return es_; }

private:
    static inline unsigned generation_ = 0;
    static inline bool es_ = false;
};

// The vertex layout shared by meshes and the UI's quads: eight floats a vertex, attribute 0 three floats
// (position), 1 three floats (normal or colour), 2 two floats (texture coordinates). Binds the layout to the
// vertex array and buffer that are bound now.
void SetEightFloatVertexLayout();

}  // namespace qv
