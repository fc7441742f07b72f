#pragma once
// Triangles with normals and texture coordinates; procedural primitives and merged meshes for props.
// Primitives are centred on the origin (a plane lies in XZ facing +Y; a wedge rises towards +Z).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Frustum.h"

namespace qv {

class Mesh {
public:
    ~Mesh();
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;

    // Call after changing the arrays: the next draw uploads them.
    void MarkChanged() { revision_ = NextRevision(); }
    // Changes with every MarkChanged, and no two meshes alive or gone share one: a renderer keeping
    // something drawn from a mesh compares it (a new mesh at an old one's address still differs).
    unsigned revision() const { return revision_; }
    void RecalculateNormals();
    Vector3 boundsMin() const;
    Vector3 boundsMax() const;
    // The box around the vertices, kept until the next MarkChanged (the renderer reads it every frame).
    const Bounds& bounds() const;

    static std::shared_ptr<Mesh> Box(Vector3 size = {1, 1, 1});
    // A ramp: full height at +Z, zero at -Z, bottom on y = -size.y/2.
    static std::shared_ptr<Mesh> Wedge(Vector3 size = {1, 1, 1});
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int tilesX = 1,
                                       int tilesZ = 1);
    // A flat ring (a tyre, a hoop) around Y: a torus with the given radii.
    static std::shared_ptr<Mesh> Ring(float radius = 1.0f, float tube = 0.15f, int segments = 32,
                                      int sides = 12);
    // A quad in XY facing -Z, width x height, centred.
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);

    struct Part {
        std::shared_ptr<Mesh> mesh;
        Matrix4x4 transform;
    };
    // One mesh of several transformed parts (composed props drawn in one call).
    static std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts);

    // GL buffers (needs a current context); uploaded again when the mesh changed.
    unsigned GLVertexArray();
    int indexCount() const { return static_cast<int>(triangles.size()); }
    void ReleaseGL();

private:
    static unsigned NextRevision();
    unsigned revision_ = NextRevision(), uploaded_ = 0;
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    unsigned glGeneration_ = 0;
    mutable Bounds bounds_;
    mutable unsigned boundsRevision_ = 0;
};

}  // namespace qv
