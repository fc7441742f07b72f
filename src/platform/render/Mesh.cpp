/*
 * Builds shapes on the CPU, measures them and uploads them to GL when they are first drawn or have
 * changed. The shape functions add vertices through a shared builder, which finally turns the
 * triangles to the renderer's front side; Merge does the same for joined parts. A revision number
 * ties the parts together: the cached bounds and the GL buffers are each remade when their stored
 * revision differs from the mesh's. GL names also belong to a context generation and are dropped
 * when it changes.
 */
#include "platform/render/Mesh.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cmath>

#include "platform/render/GLContext.h"

namespace qv {

unsigned Mesh::NextRevision() {
    // The counter is shared by all callers, so numbers do not repeat until it wraps. Relaxed order
    // is enough because only the number itself matters.
    static std::atomic<unsigned> next{1};
    unsigned r = next.fetch_add(1, std::memory_order_relaxed);
    return r != 0 ? r : next.fetch_add(1, std::memory_order_relaxed);  // 0 means "never" to the caches
}

namespace {
constexpr float kPi = Mathf::PI;

// Collects positions, normals and texture coordinates in step, so one index serves all three.
// Shapes may list corners in either turning direction, since Done corrects it.
struct Builder {
    std::shared_ptr<Mesh> m = std::make_shared<Mesh>();
    uint32_t Vertex(Vector3 p, Vector3 n, Vector2 uv) {
        m->vertices.push_back(p);
        m->normals.push_back(n);
        m->uv.push_back(uv);
        return static_cast<uint32_t>(m->vertices.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c) { m->triangles.insert(m->triangles.end(), {a, b, c}); }
    // Corners must go round the edge, as the quad is split along a-c; a crossed order would fold
    // it.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat quad from four corners (in order around it) with one normal.
    void Face(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n, Vector2 uvScale = {1, 1}) {
        uint32_t i0 = Vertex(a, n, {0, 0}), i1 = Vertex(b, n, {uvScale.x, 0}),
                 i2 = Vertex(c, n, {uvScale.x, uvScale.y}), i3 = Vertex(d, n, {0, uvScale.y});
        Quad(i0, i1, i2, i3);
    }
    std::shared_ptr<Mesh> Done(const char* name) {
        m->name = name;
        FixWinding(*m);
        return m;
    }
    // Orders every triangle so that, seen from the side its normals point to, it turns the way the
    // renderer treats as front (the renderer mirrors Z to go from the left-handed world to GL's eye space).
    static void FixWinding(Mesh& mesh) {
        // Needs a normal for each indexed vertex. An incomplete triple at the end is ignored.
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            uint32_t a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
            Vector3 n = mesh.normals[a] + mesh.normals[b] + mesh.normals[c];
            Vector3 face =
                Vector3::Cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
            // For a box's -Z face the cross product points to +Z and the normals to -Z, so the dot
            // product is negative and the order stays. Swapping two corners reverses the others.
            if (Vector3::Dot(face, n) > 0) std::swap(mesh.triangles[t + 1], mesh.triangles[t + 2]);
        }
    }
};

// Rings of a surface of revolution around Y: profile points (radius, y) with normals (nr, ny).
void Revolve(Builder& b, const std::vector<Vector2>& profile, const std::vector<Vector2>& normals,
             int segments, const std::vector<float>& vs) {
    // The builder may already hold other pieces, so indices count from here.
    uint32_t base = static_cast<uint32_t>(b.m->vertices.size());
    int rows = static_cast<int>(profile.size());
    // The first and last columns share positions but have u = 0 and u = 1; without the extra
    // column the texture would run backwards across the last segment.
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float ca = std::cos(a), sa = std::sin(a);
            Vector3 p{profile[r].x * ca, profile[r].y, profile[r].x * sa};
            Vector3 n = Vector3{normals[r].x * ca, normals[r].y, normals[r].x * sa}.normalized();
            b.Vertex(p, n, {static_cast<float>(s) / segments, vs[r]});
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // With 8 segments a row has 9 vertices, so the first quad is 0, 1, 10, 9.
            uint32_t i0 = base + r * (segments + 1) + s, i1 = i0 + 1, i2 = i0 + segments + 2,
                     i3 = i0 + segments + 1;
            b.Quad(i0, i1, i2, i3);
        }
}

// A fan around a centre vertex. The rim gets its own vertices because its flat normal differs from
// the side wall's, which keeps the edge sharp.
void Cap(Builder& b, float radius, float y, bool up, int segments) {
    Vector3 n{0, up ? 1.0f : -1.0f, 0};
    uint32_t c = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(b.m->vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        b.Vertex({radius * std::cos(a), y, radius * std::sin(a)}, n,
                 {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) b.Tri(c, first + s, first + s + 1);
}
}  // namespace

Mesh::~Mesh() {
    // Without a current context the GL names cannot be deleted, so they are left alone.
    if ((vao_ || vbo_ || ebo_) && SDL_GL_GetCurrentContext()) ReleaseGL();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3{});
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // large triangles weigh more in a shared vertex's normal.
        Vector3 n = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // Our triangles turn the other way round their normals (see FixWinding).
    for (auto& n : normals) n = -n.normalized();
    MarkChanged();
}

Vector3 Mesh::boundsMin() const {
    // Guards the read of the first vertex in an empty mesh.
    if (vertices.empty()) return {};
    Vector3 r = vertices[0];
    for (auto& v : vertices) r = {std::min(r.x, v.x), std::min(r.y, v.y), std::min(r.z, v.z)};
    return r;
}

Vector3 Mesh::boundsMax() const {
    if (vertices.empty()) return {};
    Vector3 r = vertices[0];
    for (auto& v : vertices) r = {std::max(r.x, v.x), std::max(r.y, v.y), std::max(r.z, v.z)};
    return r;
}

// Centred on the origin. Each face has its own four vertices, 24 in all, so that normals are not
// shared across edges.
std::shared_ptr<Mesh> Mesh::Box(Vector3 s) {
    Builder b;
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    b.Face({-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}, {0, 0, -1});
    b.Face({x, -y, z}, {-x, -y, z}, {-x, y, z}, {x, y, z}, {0, 0, 1});
    b.Face({-x, -y, z}, {-x, -y, -z}, {-x, y, -z}, {-x, y, z}, {-1, 0, 0});
    b.Face({x, -y, -z}, {x, -y, z}, {x, y, z}, {x, y, -z}, {1, 0, 0});
    b.Face({-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}, {0, 1, 0});
    b.Face({-x, -y, z}, {x, -y, z}, {x, -y, -z}, {-x, -y, -z}, {0, -1, 0});
    return b.Done("Box");
}

std::shared_ptr<Mesh> Mesh::Wedge(Vector3 s) {
    Builder b;
    float x = s.x / 2, y = s.y / 2, z = s.z / 2;
    // Bottom, back wall (+Z), slope, two side triangles.
    b.Face({-x, -y, z}, {x, -y, z}, {x, -y, -z}, {-x, -y, -z}, {0, -1, 0});
    b.Face({x, -y, z}, {-x, -y, z}, {-x, y, z}, {x, y, z}, {0, 0, 1});
    // Perpendicular to the slope, which rises towards +Z: a height of 3 and a depth of 4 give (0,
    // 0.8, -0.6).
    Vector3 slopeN = Vector3{0, s.z, -s.y}.normalized();
    b.Face({-x, -y, -z}, {x, -y, -z}, {x, y, z}, {-x, y, z}, slopeN);
    for (float sx : {-x, x}) {
        Vector3 n{sx < 0 ? -1.0f : 1.0f, 0, 0};
        uint32_t a = b.Vertex({sx, -y, -z}, n, {0, 0}), c = b.Vertex({sx, -y, z}, n, {1, 0}),
                 d = b.Vertex({sx, y, z}, n, {1, 1});
        b.Tri(a, c, d);
    }
    return b.Done("Wedge");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float r, float h, int seg) {
    Builder b;
    // Two profile rows with level normals make the wall; the caps close it.
    Revolve(b, {{r, -h / 2}, {r, h / 2}}, {{1, 0}, {1, 0}}, seg, {0, 1});
    Cap(b, r, h / 2, true, seg);
    Cap(b, r, -h / 2, false, seg);
    return b.Done("Cylinder");
}

std::shared_ptr<Mesh> Mesh::Cone(float r, float h, int seg) {
    Builder b;
    // Perpendicular to the side line (-r, h): radius 3 and height 4 give (0.8, 0.6).
    Vector2 n = Vector2{h, r}.normalized();
    // The tip keeps a tiny radius so that its ring has distinct points and the triangles there
    // keep some area.
    Revolve(b, {{r, -h / 2}, {0.0001f, h / 2}}, {n, n}, seg, {0, 1});
    Cap(b, r, -h / 2, false, seg);
    return b.Done("Cone");
}

std::shared_ptr<Mesh> Mesh::Sphere(float r, int seg, int rings) {
    Builder b;
    std::vector<Vector2> prof, norm;
    std::vector<float> vs;
    for (int i = 0; i <= rings; ++i) {
        // Runs from pole to pole: 4 rings give -90, -45, 0, 45 and 90 degrees. The small addition
        // to the radius keeps the pole rings from shrinking to a point.
        float a = -kPi / 2 + kPi * i / rings;
        prof.push_back({r * std::cos(a) + 1e-5f, r * std::sin(a)});
        norm.push_back({std::cos(a), std::sin(a)});
        vs.push_back(static_cast<float>(i) / rings);
    }
    Revolve(b, prof, norm, seg, vs);
    return b.Done("Sphere");
}

std::shared_ptr<Mesh> Mesh::Capsule(float r, float h, int seg) {
    Builder b;
    // The height includes both round ends: height 2 and radius 0.5 leave a half wall of 0.5. A
    // height below twice the radius gives a plain sphere of that radius.
    float half = std::max(0.0f, h / 2 - r);
    int hemi = std::max(4, seg / 4);
    std::vector<Vector2> prof, norm;
    std::vector<float> vs;
    for (int i = 0; i <= hemi; ++i) {
        float a = -kPi / 2 + (kPi / 2) * i / hemi;
        prof.push_back({r * std::cos(a) + 1e-5f, -half + r * std::sin(a)});
        norm.push_back({std::cos(a), std::sin(a)});
    }
    // This half repeats the equator row at the wall's top; Revolve joins the two equator rows, and
    // that band is the straight wall.
    for (int i = 0; i <= hemi; ++i) {
        float a = (kPi / 2) * i / hemi;
        prof.push_back({r * std::cos(a) + 1e-5f, half + r * std::sin(a)});
        norm.push_back({std::cos(a), std::sin(a)});
    }
    float total = 2 * half + 2 * r;
    vs.reserve(vs.size() + prof.size());
    // Texture v follows height, not row number: with a total of 2, the lower equator at y = -0.5
    // gets 0.25.
    for (auto& p : prof) vs.push_back(total > 0 ? (p.y + total / 2) / total : 0);
    Revolve(b, prof, norm, seg, vs);
    return b.Done("Capsule");
}

std::shared_ptr<Mesh> Mesh::Plane(float w, float d, int tx, int tz) {
    Builder b;
    // One quad whatever the tile counts are; they only stretch the texture coordinates, and values
    // below 1 count as 1.
    b.Face({-w / 2, 0, -d / 2}, {w / 2, 0, -d / 2}, {w / 2, 0, d / 2}, {-w / 2, 0, d / 2}, {0, 1, 0},
           {static_cast<float>(std::max(1, tx)), static_cast<float>(std::max(1, tz))});
    return b.Done("Plane");
}

std::shared_ptr<Mesh> Mesh::Ring(float R, float tube, int seg, int sides) {
    Builder b;
    uint32_t base = 0;
    // Goes round the Y axis in the outer loop and round the tube in the inner one. Both loops
    // repeat their first position at the end for the texture seam.
    for (int i = 0; i <= seg; ++i) {
        float u = 2 * kPi * i / seg;
        Vector3 centre{R * std::cos(u), 0, R * std::sin(u)};
        for (int j = 0; j <= sides; ++j) {
            float v = 2 * kPi * j / sides;
            Vector3 n{std::cos(v) * std::cos(u), std::sin(v), std::cos(v) * std::sin(u)};
            b.Vertex(centre + n * tube, n, {static_cast<float>(i) / seg, static_cast<float>(j) / sides});
        }
    }
    for (int i = 0; i < seg; ++i)
        for (int j = 0; j < sides; ++j) {
            // With 6 sides a tube circle has 7 vertices, so the first quad is 0, 7, 8, 1.
            uint32_t a = base + i * (sides + 1) + j, c = a + sides + 1;
            b.Quad(a, c, c + 1, a + 1);
        }
    return b.Done("Ring");
}

std::shared_ptr<Mesh> Mesh::Quad(float w, float h) {
    Builder b;
    // Faces -Z, towards a camera that looks along +Z.
    b.Face({-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}, {0, 0, -1});
    return b.Done("Quad");
}

std::shared_ptr<Mesh> Mesh::Merge(const std::vector<Part>& parts) {
    auto m = std::make_shared<Mesh>();
    m->name = "Merged";
    for (const Part& p : parts) {
        if (!p.mesh) continue;
        uint32_t base = static_cast<uint32_t>(m->vertices.size());
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // turns (1, 1, 0) into (0.5, 1, 0) before normalising.
        Matrix4x4 normalM = p.transform.inverse().transpose();
        for (size_t i = 0; i < p.mesh->vertices.size(); ++i) {
            m->vertices.push_back(p.transform.MultiplyPoint3x4(p.mesh->vertices[i]));
            // Parts without enough normals or texture coordinates get defaults, so the merged
            // arrays stay equally long, as FixWinding needs.
            m->normals.push_back(i < p.mesh->normals.size()
                                     ? normalM.MultiplyVector(p.mesh->normals[i]).normalized()
                                     : Vector3::up());
            m->uv.push_back(i < p.mesh->uv.size() ? p.mesh->uv[i] : Vector2{});
        }
        for (uint32_t t : p.mesh->triangles) m->triangles.push_back(base + t);
    }
    // A part with a mirroring transform arrives with its triangles turned over, so the order is
    // settled again here.
    Builder::FixWinding(*m);
    return m;
}

const Bounds& Mesh::bounds() const {
    // Vertices edited without a new revision keep the old box.
    if (boundsRevision_ != revision_) {
        bounds_ = {boundsMin(), boundsMax()};
        boundsRevision_ = revision_;
    }
    return bounds_;
}

unsigned Mesh::GLVertexArray() {
    if (vao_ && glGeneration_ != GLContext::generation()) {
        // The names are forgotten, not deleted: the new context may have given the same numbers to
        // other objects.
        vao_ = vbo_ = ebo_ = 0;  // that context is gone, and its buffers with it
        uploaded_ = 0;
    }
    if (vao_ && uploaded_ == revision_) return vao_;
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
    }
    std::vector<float> data;
    data.reserve(vertices.size() * 8);
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vector3 n = i < normals.size() ? normals[i] : Vector3::up();
        Vector2 t = i < uv.size() ? uv[i] : Vector2{};
        data.insert(data.end(), {vertices[i].x, vertices[i].y, vertices[i].z, n.x, n.y, n.z, t.x, t.y});
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // The vertex array records this binding, so it must be made while the array is bound and not
    // undone before the array is released.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(uint32_t)),
                 triangles.data(), GL_STATIC_DRAW);
    SetEightFloatVertexLayout();
    glBindVertexArray(0);
    uploaded_ = revision_;
    glGeneration_ = GLContext::generation();
    return vao_;
}

// Each attribute pointer records the array buffer bound at the call. A vertex takes 32 bytes, with
// attributes at bytes 0, 12 and 24.
void SetEightFloatVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(6 * sizeof(float)));
}

void Mesh::ReleaseGL() {
    // Names from an earlier context could match live objects in this one, so only names of the
    // current generation are deleted.
    if (SDL_GL_GetCurrentContext() && glGeneration_ == GLContext::generation()) {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ebo_) glDeleteBuffers(1, &ebo_);
    }
    // Zeroed names make the next GLVertexArray call create and fill new buffers.
    vao_ = vbo_ = ebo_ = 0;
    uploaded_ = 0;
}

}  // namespace qv
