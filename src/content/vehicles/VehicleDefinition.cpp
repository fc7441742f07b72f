/*
 * Turns a vehicle's JSON into a VehicleDefinition, checking ranges and names as it reads.
 * LoadVehicleFile lays the vehicle's own file over the shared base, hands the merged document to
 * ReadVehicleDefinition and then judges success by whether the shared ContentErrors is still
 * empty. Problems are collected instead of stopping the read, so one pass can report several
 * mistakes. The order matters in one place: the hull is derived from the wheels and the collider,
 * so both must be read before it.
 */
#include "content/vehicles/VehicleDefinition.h"

#include <algorithm>
#include <map>

namespace qv::content {

namespace {
// ReadVehicleDefinition reports a pose or wheel mesh missing from these two lists, so a new one
// has to be added here before a file can use it.
const char* const kPoses[] = {"sit", "kneesUp", "lie", "inside", "luge", "stand"};
const char* const kWheelMeshes[] = {"tyre", "castor", "spoked", "hidden"};

// The array is taken by reference so that its length N is deduced and the lists need no end
// marker. The match is exact, including case.
template <size_t N>
bool OneOf(const std::string& v, const char* const (&list)[N]) {
    for (const char* s : list)
        if (v == s) return true;
    return false;
}

// Written as !(v > 0) and not as v <= 0 so that NaN is reported too.
void Positive(float v, const std::string& field, ContentErrors& errors) {
    if (!(v > 0.0f)) errors.Add(field, "must be > 0");
}
}  // namespace

// Hands back a definition even when checks failed, so the caller must look at `errors` before
// using it. `doc` has to be a JSON object, because value() throws on other types.
VehicleDefinition ReadVehicleDefinition(const nlohmann::json& doc, const std::string& name,
                                        ContentErrors& errors) {
    VehicleDefinition d;
    d.name = ReadString(doc, "name", "name", name, errors, true);
    // VehicleLibrary::Find compares this stored name, so a file naming itself differently would
    // load but not be found under its catalogue name.
    if (d.name != name)
        errors.Add("name", "must be \"" + name + "\" (the file's catalogue name), is \"" + d.name + "\"");
    d.description = ReadString(doc, "description", "description", "", errors);

    d.parts = ReadShapeParts(doc, "parts", "parts", errors);
    if (d.parts.empty()) errors.Add("parts", "must list at least one part");

    if (!doc.contains("wheels") || !doc["wheels"].is_array()) {
        errors.Add("wheels", "must be a list");
    } else {
        const auto& list = doc["wheels"];
        // Settings shared by the wheels. With a default radius of 0.3, a wheel that gives only its
        // position gets 0.3, while a wheel with its own radius keeps it.
        const nlohmann::json defaults = doc.value("wheelDefaults", nlohmann::json::object());
        for (size_t i = 0; i < list.size(); ++i) {
            std::string f = "wheels[" + std::to_string(i) + "]";
            nlohmann::json w = MergeLayers(defaults, list[i]);
            // A skipped entry leaves d.wheels shorter than the list. The field name uses the list
            // index, so later messages still point at the right entry in the file.
            if (!w.is_object()) {
                errors.Add(f, "must be an object");
                continue;
            }
            WheelDefinition wd;
            wd.position = ReadVector3(w, "position", f + ".position", {}, errors, true);
            wd.radius = ReadFloat(w, "radius", f + ".radius", wd.radius, errors, true);
            Positive(wd.radius, f + ".radius", errors);
            wd.width = ReadFloat(w, "width", f + ".width", wd.width, errors);
            Positive(wd.width, f + ".width", errors);
            wd.mesh = ReadString(w, "mesh", f + ".mesh", wd.mesh, errors);
            if (!OneOf(wd.mesh, kWheelMeshes))
                errors.Add(f + ".mesh", "unknown wheel mesh \"" + wd.mesh + "\"");
            wd.tyreColor = ReadColor(w, "tyreColor", f + ".tyreColor", wd.tyreColor, errors);
            wd.hubColor = ReadColor(w, "hubColor", f + ".hubColor", wd.hubColor, errors);
            // Added even if a check above failed: the recorded error already rejects the vehicle
            // in LoadVehicleFile, and the remaining wheels still get checked.
            d.wheels.push_back(wd);
        }
        // Counts the entries in the file, not the accepted wheels, so four entries with one
        // malformed give just the error for that entry and no misleading shortage.
        if (list.size() < 4)
            errors.Add("wheels", "needs at least four wheels (the first four steer), has " +
                                     std::to_string(list.size()));
    }

    // A missing section becomes an empty object, so the reads below can go on and gather further
    // errors. The collider, body and tuning sections work the same way.
    const nlohmann::json seat = doc.value("seat", nlohmann::json::object());
    if (!doc.contains("seat")) errors.Add("seat", "missing");
    d.seat.position = ReadVector3(seat, "position", "seat.position", {}, errors, true);
    d.seat.rotation = ReadVector3(seat, "rotation", "seat.rotation", {}, errors);
    d.seat.pose = ReadString(seat, "pose", "seat.pose", "sit", errors);
    if (!OneOf(d.seat.pose, kPoses)) errors.Add("seat.pose", "unknown pose \"" + d.seat.pose + "\"");
    d.seat.scale = ReadFloat(seat, "scale", "seat.scale", 1.0f, errors);
    Positive(d.seat.scale, "seat.scale", errors);

    const nlohmann::json col = doc.value("collider", nlohmann::json::object());
    if (!doc.contains("collider")) errors.Add("collider", "missing");
    d.colliderCenter = ReadVector3(col, "center", "collider.center", d.colliderCenter, errors, true);
    d.colliderSize = ReadVector3(col, "size", "collider.size", d.colliderSize, errors, true);
    if (d.colliderSize.x <= 0 || d.colliderSize.y <= 0 || d.colliderSize.z <= 0)
        errors.Add("collider.size", "every side must be > 0");

    // The hull: from the file, or the collider box trimmed to stand clear of the ground by half the
    // smallest wheel's radius plus the suspension's travel, so it only touches when a wheel gives way.
    float smallest = 1e9f;
    for (const auto& w : d.wheels) smallest = std::min(smallest, w.radius);
    // Without this the start value 1e9 would put the hull's bottom at about half a billion. The
    // lack of wheels has already been reported by now.
    if (d.wheels.empty()) smallest = 0.1f;
    const nlohmann::json tuningDoc = doc.value("tuning", nlohmann::json::object());
    // Read ahead of the other tuning values because the hull needs it. The fallback 0.15 has to
    // stay equal to the default in WheelTuning, or the hull would be sized for a different travel
    // than the wheels get.
    const float travel =
        ReadFloat(tuningDoc, "suspensionDistance", "tuning.suspensionDistance", 0.15f, errors);
    // Half the radius plus half the travel, but at least 0.04. A smallest radius of 0.2 and a
    // travel of 0.15 give 0.1 + 0.075 = 0.175.
    const float bottom = std::max(0.04f, smallest * 0.5f + travel * 0.5f);
    // Normally 0.05 below the collider's top, and at least 0.05 above the bottom so that a low
    // collider can't give a flat or inverted hull. The default collider, centred at 0.5 and 1
    // high, gives 0.95; with the bottom at 0.175 the hull is 0.775 high and centred at 0.5625.
    const float top = std::max(bottom + 0.05f, d.colliderCenter.y + d.colliderSize.y * 0.5f - 0.05f);
    d.hullCenter = {d.colliderCenter.x, (bottom + top) * 0.5f, d.colliderCenter.z};
    d.hullSize = {d.colliderSize.x * 0.8f, top - bottom, d.colliderSize.z * 0.85f};
    // A hull in the file replaces the derived one. Only this one is checked, since the derived
    // height is kept positive above and its other sides are scaled from a collider that was
    // checked already.
    if (doc.contains("hull")) {
        const nlohmann::json& hull = doc["hull"];
        d.hullCenter = ReadVector3(hull, "center", "hull.center", d.hullCenter, errors, true);
        d.hullSize = ReadVector3(hull, "size", "hull.size", d.hullSize, errors, true);
        if (d.hullSize.x <= 0 || d.hullSize.y <= 0 || d.hullSize.z <= 0)
            errors.Add("hull.size", "every side must be > 0");
    }

    const nlohmann::json body = doc.value("body", nlohmann::json::object());
    d.body.mass = ReadFloat(body, "mass", "body.mass", d.body.mass, errors, true);
    Positive(d.body.mass, "body.mass", errors);
    d.body.centerOfMass = ReadVector3(body, "centerOfMass", "body.centerOfMass", {}, errors);
    d.body.drag = ReadFloat(body, "drag", "body.drag", d.body.drag, errors);
    d.body.angularDrag = ReadFloat(body, "angularDrag", "body.angularDrag", d.body.angularDrag, errors);
    // Zero is accepted for both drags, unlike for the mass, which must be above it.
    if (d.body.drag < 0) errors.Add("body.drag", "must be >= 0");
    if (d.body.angularDrag < 0) errors.Add("body.angularDrag", "must be >= 0");

    const nlohmann::json t = doc.value("tuning", nlohmann::json::object());
    d.tuning.suspensionDistance =
        ReadFloat(t, "suspensionDistance", "tuning.suspensionDistance", d.tuning.suspensionDistance, errors);
    if (d.tuning.suspensionDistance < 0) errors.Add("tuning.suspensionDistance", "must be >= 0");
    d.tuning.spring = ReadFloat(t, "spring", "tuning.spring", d.tuning.spring, errors);
    Positive(d.tuning.spring, "tuning.spring", errors);
    d.tuning.damper = ReadFloat(t, "damper", "tuning.damper", d.tuning.damper, errors);
    if (d.tuning.damper < 0) errors.Add("tuning.damper", "must be >= 0");
    d.tuning.targetPosition =
        ReadFloat(t, "targetPosition", "tuning.targetPosition", d.tuning.targetPosition, errors);
    if (d.tuning.targetPosition < 0 || d.tuning.targetPosition > 1)
        errors.Add("tuning.targetPosition", "must be in 0..1");
    d.tuning.wheelMass = ReadFloat(t, "wheelMass", "tuning.wheelMass", d.tuning.wheelMass, errors);
    Positive(d.tuning.wheelMass, "tuning.wheelMass", errors);
    d.tuning.forwardGrip = ReadFloat(t, "forwardGrip", "tuning.forwardGrip", d.tuning.forwardGrip, errors);
    Positive(d.tuning.forwardGrip, "tuning.forwardGrip", errors);
    d.tuning.sidewaysGrip =
        ReadFloat(t, "sidewaysGrip", "tuning.sidewaysGrip", d.tuning.sidewaysGrip, errors);
    Positive(d.tuning.sidewaysGrip, "tuning.sidewaysGrip", errors);

    d.RotatePlayerVal = ReadFloat(doc, "RotatePlayerVal", "RotatePlayerVal", 0.0f, errors);
    d.OneRMinusOne = ReadInt(doc, "OneRMinusOne", "OneRMinusOne", 1, errors);
    // A sign, so zero and other magnitudes are refused.
    if (d.OneRMinusOne != 1 && d.OneRMinusOne != -1) errors.Add("OneRMinusOne", "must be 1 or -1");
    d.Nophysics = ReadBool(doc, "Nophysics", "Nophysics", false, errors);
    d.engineClip = ReadInt(doc, "engineClip", "engineClip", 0, errors, true);
    if (d.engineClip < 0 || d.engineClip > 7) errors.Add("engineClip", "must be a clip index 0..7");
    return d;
}

// `errors` must be empty on entry: a message left from another vehicle would make a good file come
// back as nullopt.
std::optional<VehicleDefinition> LoadVehicleFile(const std::string& path, const std::string& name,
                                                 const nlohmann::json& base, ContentErrors& errors) {
    nlohmann::json own = ReadJsonFile(path, errors);
    if (own.is_null()) return std::nullopt;
    VehicleDefinition d = ReadVehicleDefinition(MergeLayers(base, own), name, errors);
    if (!errors.empty()) return std::nullopt;
    return d;
}

}  // namespace qv::content
