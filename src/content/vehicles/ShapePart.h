#pragma once
// One procedural primitive of a vehicle body or a world piece: shape, size, position, rotation (Euler
// degrees), colour or texture. Parts that share a look are merged into one mesh, so a body of thirty
// parts is drawn in a handful of calls.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/vehicles/ContentJson.h"
#include "platform/core/Math.h"

namespace qv {
class GameObject;
class Mesh;
class Material;
}  // namespace qv

namespace qv::content {

struct ShapePart {
    // "box", "cylinder" (along Y, size x/z are the diameters), "sphere" (an ellipsoid of the size),
    // "capsule" (along Y), "cone" (along Y, tip up), "wedge" (rises towards +Z), "ring" (a torus
    // around Y: size.x the outer diameter across X, size.z across Z, size.y the tube thickness), "plane" (XZ,
    // facing +Y).
    std::string shape = "box";
    Vector3 size{1, 1, 1};
    Vector3 position;
    Vector3 rotation;
    Color color = Color::white();
    std::string texture;         // a file of assets/textures, tinted by colour; empty: plain colour
    Vector2 textureScale{1, 1};  // tiles of the texture across the part
    bool unlit = false;
    bool transparent = false;
};

bool IsKnownShape(const std::string& shape);
// Reads one part; notes errors under `field` ("parts[3]").
ShapePart ReadShapePart(const nlohmann::json& v, const std::string& field, ContentErrors& errors);
std::vector<ShapePart> ReadShapeParts(const nlohmann::json& obj, const std::string& key,
                                      const std::string& field, ContentErrors& errors);

// The unit mesh of one part, transformed into the parts' common frame.
std::shared_ptr<Mesh> PartMesh(const ShapePart& part);
// The material of a part (textures are loaded once and shared).
std::shared_ptr<Material> PartMaterial(const ShapePart& part);
// Adds the parts under `parent` as child objects ("<name>0", "<name>1", ...) holding the merged mesh of the
// parts of one look: one per look, or, for a look of many triangles (a forest), one per group of parts that
// lie near each other. Returns the number of objects made.
int AttachMergedParts(GameObject& parent, const std::vector<ShapePart>& parts, const std::string& name);

}  // namespace qv::content
