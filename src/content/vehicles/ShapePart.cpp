/*
 * Reads primitive parts from JSON and turns them into as few drawn objects as their looks and
 * sizes allow. ReadShapeParts fills the part list; AttachMergedParts groups it by look, has
 * PartMesh bake each part's place into its mesh, lets SplitByPlace cut large groups into pieces of
 * neighbours, and makes one child object per piece. Unit meshes and textures stay in static caches
 * for the whole run, so the meshes handed out by UnitMesh must not be altered.
 */
#include "content/vehicles/ShapePart.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace qv::content {

namespace {
// Keep this list in step with the mesh code: a name missing here is reported as unknown by
// ReadShapePart, and one listed here without a branch in UnitMesh is drawn as a box. "ring" has no
// branch there because PartMesh builds it.
const char* const kShapes[] = {"box", "cylinder", "sphere", "capsule", "cone", "wedge", "ring", "plane"};

std::shared_ptr<Mesh> UnitMesh(const std::string& shape) {
    // Unit shapes are shared; each part scales its own copy when merged.
    static std::map<std::string, std::shared_ptr<Mesh>> cache;
    auto it = cache.find(shape);
    if (it != cache.end()) return it->second;
    std::shared_ptr<Mesh> m;
    if (shape == "cylinder")
        m = Mesh::Cylinder(0.5f, 1.0f, 20);
    else if (shape == "sphere")
        m = Mesh::Sphere(0.5f, 18, 12);
    else if (shape == "capsule")
        m = Mesh::Capsule(0.5f, 2.0f, 16);
    else if (shape == "cone")
        m = Mesh::Cone(0.5f, 1.0f, 20);
    else if (shape == "wedge")
        m = Mesh::Wedge({1, 1, 1});
    else if (shape == "plane")
        m = Mesh::Plane(1.0f, 1.0f);
    else
        m = Mesh::Box({1, 1, 1});
    cache[shape] = m;
    return m;
}

// Whatever FromFile returns is kept under the name, so the same name doesn't lead to a second
// load.
std::shared_ptr<Texture> LoadTexture(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto tex = Texture::FromFile(std::string(QUORVANTA_ASSETS_DIR) + "/textures/" + name);
    cache[name] = tex;
    return tex;
}
struct MeshOfPart {
    std::shared_ptr<Mesh> mesh;
    Vector3 centre;
    int triangles;
};

// The parts of one look are merged into pieces of at most this many triangles (a part larger than that
// stays a piece of its own). A forest merged whole would be drawn whole, wherever the camera looks, and
// drawn again into the shadow map wherever anything near it moves; pieces of neighbouring parts leave the
// rest to the culling.
constexpr int kMaxMergedTriangles = 1024;

// Cuts [first, last) in two across the middle of the axis the parts' centres spread most over, until each
// piece is small enough; the pieces go to `out` in order. Parts all in one place are halved by count.
void SplitByPlace(std::vector<MeshOfPart>& parts, size_t first, size_t last,
                  std::vector<std::pair<size_t, size_t>>& out) {
    // The range must hold at least one part, since parts[first] is read straight away.
    // AttachMergedParts ensures this, as a group exists only once a part has been put in it.
    int triangles = 0;
    Vector3 lo = parts[first].centre, hi = lo;
    for (size_t i = first; i < last; ++i) {
        triangles += parts[i].triangles;
        const Vector3 c = parts[i].centre;
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z)};
    }
    if (triangles <= kMaxMergedTriangles || last - first < 2) {
        out.push_back({first, last});
        return;
    }
    const Vector3 spread = hi - lo;
    // Equal spreads go to x before y, and y before z.
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : spread.y >= spread.z ? 1 : 2;
    auto along = [axis](const Vector3& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    // With centres at x 0, 2 and 10 the middle is 5: the first two parts go to the front and the
    // third starts the second half. The partition reorders only this range, so pieces already in
    // `out` still point at the right parts.
    const float middle = (along(lo) + along(hi)) * 0.5f;
    const auto begin = parts.begin() + static_cast<std::ptrdiff_t>(first);
    const auto end = parts.begin() + static_cast<std::ptrdiff_t>(last);
    size_t cut = first + static_cast<size_t>(
                             std::stable_partition(
                                 begin, end, [&](const MeshOfPart& p) { return along(p.centre) < middle; }) -
                             begin);
    // Both halves must hold a part or the recursion wouldn't end. When all centres coincide none
    // lies below the middle, cut equals first, and the range is halved by count instead.
    if (cut == first || cut == last) cut = first + (last - first) / 2;
    SplitByPlace(parts, first, cut, out);
    SplitByPlace(parts, cut, last, out);
}
}  // namespace

bool IsKnownShape(const std::string& shape) {
    for (const char* s : kShapes)
        if (shape == s) return true;
    return false;
}

ShapePart ReadShapePart(const nlohmann::json& v, const std::string& field, ContentErrors& errors) {
    ShapePart p;
    if (!v.is_object()) {
        errors.Add(field, "must be an object");
        return p;
    }
    p.shape = ReadString(v, "shape", field + ".shape", "box", errors);
    if (!IsKnownShape(p.shape)) errors.Add(field + ".shape", "unknown shape \"" + p.shape + "\"");
    // A missing or malformed size falls back to 1, 1, 1, which passes the next test, so it's
    // reported once and not twice.
    p.size = ReadVector3(v, "size", field + ".size", {1, 1, 1}, errors, true);
    if (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0)
        errors.Add(field + ".size", "every side must be > 0");
    p.position = ReadVector3(v, "position", field + ".position", {}, errors);
    p.rotation = ReadVector3(v, "rotation", field + ".rotation", {}, errors);
    p.color = ReadColor(v, "color", field + ".color", Color::white(), errors);
    p.texture = ReadString(v, "texture", field + ".texture", "", errors);
    if (v.contains("textureScale")) {
        const auto& s = v["textureScale"];
        if (s.is_array() && s.size() == 2 && s[0].is_number() && s[1].is_number())
            p.textureScale = {s[0].get<float>(), s[1].get<float>()};
        else
            errors.Add(field + ".textureScale", "must be [u, v]");
    }
    p.unlit = ReadBool(v, "unlit", field + ".unlit", false, errors);
    // Needs the colour to be read already: without a "transparent" key, "#ffffff80" (alpha about
    // 0.5) makes the part transparent, and an explicit false overrides that.
    p.transparent = ReadBool(v, "transparent", field + ".transparent", p.color.a < 1.0f, errors);
    return p;
}

std::vector<ShapePart> ReadShapeParts(const nlohmann::json& obj, const std::string& key,
                                      const std::string& field, ContentErrors& errors) {
    std::vector<ShapePart> out;
    if (!obj.is_object() || !obj.contains(key)) return out;
    const auto& list = obj[key];
    if (!list.is_array()) {
        errors.Add(field, "must be a list");
        return out;
    }
    // A faulty entry still adds a part with defaults, so positions in the result match those in
    // the JSON list.
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(ReadShapePart(list[i], field + "[" + std::to_string(i) + "]", errors));
    return out;
}

std::shared_ptr<Mesh> PartMesh(const ShapePart& part) {
    Quaternion q = Quaternion::Euler(part.rotation);
    if (part.shape == "ring") {
        // A ring can't be a scaled unit mesh, as its tube thickness is independent of its
        // diameter. Size {1, 0.1, 0.5} gives a tube radius of 0.05 around a circle of 0.45, so the
        // outer radius is 0.5, and scaling Z by 0.5 / 1 makes it the oval asked for.
        float tube = part.size.y * 0.5f;
        auto ring = Mesh::Ring(part.size.x * 0.5f - tube, tube, 24, 10);
        return Mesh::Merge({{ring, Matrix4x4::TRS(part.position, q, {1, 1, part.size.z / part.size.x})}});
    }
    Vector3 scale = part.size;
    if (part.shape == "capsule")
        scale = {part.size.x, part.size.y * 0.5f, part.size.z};  // unit capsule is 2 tall
    return Mesh::Merge({{UnitMesh(part.shape), Matrix4x4::TRS(part.position, q, scale)}});
}

std::shared_ptr<Material> PartMaterial(const ShapePart& part) {
    auto mat = Material::Create(part.color, part.texture.empty() ? nullptr : LoadTexture(part.texture));
    mat->mainTextureScale = part.textureScale;
    mat->unlit = part.unlit;
    mat->transparent = part.transparent;
    return mat;
}

int AttachMergedParts(GameObject& parent, const std::vector<ShapePart>& parts, const std::string& name) {
    using Key = std::tuple<float, float, float, float, std::string, float, float, bool, bool>;
    std::map<Key, std::vector<const ShapePart*>> groups;
    // The map sorts by key, so this list remembers the order in which looks first appear; the
    // child objects and their numbers follow the part list.
    std::vector<Key> order;
    for (const ShapePart& p : parts) {
        Key k{p.color.r,        p.color.g,        p.color.b, p.color.a,    p.texture,
              p.textureScale.x, p.textureScale.y, p.unlit,   p.transparent};
        if (!groups.count(k)) order.push_back(k);
        groups[k].push_back(&p);
    }
    int n = 0;
    std::vector<MeshOfPart> meshes;
    for (const Key& k : order) {
        const auto& members = groups[k];
        meshes.clear();
        for (const ShapePart* p : members) {
            auto mesh = PartMesh(*p);
            meshes.push_back({mesh, mesh->bounds().center(), static_cast<int>(mesh->indexCount() / 3)});
        }
        std::vector<std::pair<size_t, size_t>> pieces;
        SplitByPlace(meshes, 0, meshes.size(), pieces);
        for (auto [first, last] : pieces) {
            std::vector<Mesh::Part> merged;
            // PartMesh has already applied each part's transform, hence the identity. Indices
            // refer to `meshes`, which SplitByPlace may have reordered, and no longer match
            // `members`.
            for (size_t i = first; i < last; ++i) merged.push_back({meshes[i].mesh, Matrix4x4::identity()});
            GameObject& go = GameObject::Create(name + std::to_string(n), &parent.transform());
            // Any member would do for the material: the key holds all the fields PartMaterial
            // reads. A field added there has to join the key too, or parts that differ in it would
            // be merged under one look.
            go.AddComponent<MeshRenderer>(Mesh::Merge(merged), PartMaterial(*members.front()));
            ++n;
        }
    }
    return n;
}

}  // namespace qv::content
