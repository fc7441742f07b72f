#pragma once
// Counts GL contexts made by the app: textures and meshes uploaded to an earlier (destroyed) context
// upload themselves again into the current one.
namespace qv {

class GLContext {
public:
    static unsigned generation() { return generation_; }
    // Called by whoever creates a context, right after making it current.
    static void ContextCreated() { ++generation_; }

private:
    static inline unsigned generation_ = 0;
};

}  // namespace qv
