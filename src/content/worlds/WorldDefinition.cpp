/*
 * Turns the JSON of a world, and of the world list, into plain definitions and checks the values
 * on the way. LoadWorldFile parses a file, passes the document to ReadWorldDefinition and hands
 * out the result only if the shared ContentErrors is still empty. The reader does not stop at a
 * bad value: it adds an error under the field's path and goes on, so one load can report several
 * mistakes. Later checks ask which volumes were found, so volumes are read before cameras.
 * WorldOrder reads the list of names once and keeps it for the run.
 */
#include "content/worlds/WorldDefinition.h"

#include "platform/core/Log.h"

namespace qv::content {

namespace {
// The spellings a volume's "kind" may have, compared exactly and with case. A new kind has to be
// added here too, or worlds that use it fail to load.
const char* const kVolumeKinds[] = {"CameraTrigger", "Ground",    "OnlyRag", "PullBack",
                                    "CrashView",     "Parachute", "Bounds"};
// Every world needs these: the ride camera reads the pull-back and crash-view volumes every step, and a
// ride ends on "Ground".
const char* const kRequiredVolumes[] = {"CameraTrigger", "Ground", "PullBack", "CrashView"};

bool KnownKind(const std::string& k) {
    for (const char* s : kVolumeKinds)
        if (k == s) return true;
    return false;
}
}  // namespace

// Returns the first volume of the kind in file order, or null. The pointer leads into the volumes
// vector, so it holds only while this definition lives and the vector is not changed.
const VolumeDefinition* WorldDefinition::FindVolume(const std::string& kind) const {
    for (const auto& v : volumes)
        if (v.kind == kind) return &v;
    return nullptr;
}

// Good names are returned even when others were bad, so the caller has to look at errors to know
// whether the list is complete.
std::vector<std::string> LoadWorldOrder(const std::string& path, ContentErrors& errors) {
    std::vector<std::string> out;
    nlohmann::json doc = ReadJsonFile(path, errors);
    if (doc.is_null()) return out;
    if (!doc.contains("worlds") || !doc["worlds"].is_array()) {
        errors.Add("worlds", "must be a list of world names");
        return out;
    }
    for (size_t i = 0; i < doc["worlds"].size(); ++i) {
        const auto& v = doc["worlds"][i];
        if (!v.is_string() || v.get<std::string>().empty())
            errors.Add("worlds[" + std::to_string(i) + "]", "must be a world name");
        else
            out.push_back(v.get<std::string>());
    }
    // A list holding only bad entries gets this error on top of the one for each entry.
    if (out.empty()) errors.Add("worlds", "must name at least one world");
    return out;
}

const std::vector<std::string>& WorldOrder() {
    // A function-local static: the file is read on the first call only, and later calls return the
    // same list, so a change to the file shows after a restart.
    static const std::vector<std::string> order = [] {
        ContentErrors errors(std::string(QUORVANTA_ASSETS_DIR) + "/worlds/worlds.json");
        auto list = LoadWorldOrder(errors.file(), errors);
        for (const auto& m : errors.messages()) Log::Write(LogLevel::Error, m);
        // One error anywhere drops the whole list, good names included. A partly read list would
        // shift the positions of the worlds after the gap.
        if (!errors.empty()) list = {"Beach", "City", "Desert", "Flush", "Blender", "Jungle"};
        return list;
    }();
    return order;
}

// After an error the result may be half filled, so use it only when errors is empty. The index is
// not set here and keeps its default of 0; whoever knows the world's place in the order has to set
// it.
WorldDefinition ReadWorldDefinition(const nlohmann::json& doc, const std::string& name,
                                    ContentErrors& errors) {
    WorldDefinition w;
    w.name = ReadString(doc, "name", "name", name, errors, true);
    // The name inside the file must equal the one it was asked for: a file loaded as "City" that
    // calls itself "Beach" is refused, which catches a copied file that was not renamed.
    if (w.name != name) errors.Add("name", "must be \"" + name + "\", is \"" + w.name + "\"");

    // A section left out is read as an empty object, so its settings fall back to the defaults
    // declared in WorldDefinition. The fog and sun sections work the same way.
    const nlohmann::json sky = doc.value("sky", nlohmann::json::object());
    w.skyColor = ReadColor(sky, "color", "sky.color", w.skyColor, errors);
    w.ambient = ReadColor(sky, "ambient", "sky.ambient", w.ambient, errors);
    const nlohmann::json fog = doc.value("fog", nlohmann::json::object());
    w.fog = ReadBool(fog, "enabled", "fog.enabled", w.fog, errors);
    w.fogColor = ReadColor(fog, "color", "fog.color", w.fogColor, errors);
    w.fogStart = ReadFloat(fog, "start", "fog.start", w.fogStart, errors);
    w.fogEnd = ReadFloat(fog, "end", "fog.end", w.fogEnd, errors);
    // Compares the values after defaults are filled in, even with fog off. A file giving only a
    // start of 350 fails, because the end stays at its default of 300.
    if (w.fogEnd <= w.fogStart) errors.Add("fog.end", "must be beyond fog.start");
    const nlohmann::json sun = doc.value("sun", nlohmann::json::object());
    w.sunRotation = ReadVector3(sun, "rotation", "sun.rotation", w.sunRotation, errors);
    w.sunColor = ReadColor(sun, "color", "sun.color", w.sunColor, errors);
    w.sunIntensity = ReadFloat(sun, "intensity", "sun.intensity", w.sunIntensity, errors);
    w.shadowDistance = ReadFloat(sun, "shadowDistance", "sun.shadowDistance", w.shadowDistance, errors);

    if (!doc.contains("start")) errors.Add("start", "missing");
    const nlohmann::json start = doc.value("start", nlohmann::json::object());
    w.startPosition = ReadVector3(start, "position", "start.position", {}, errors, true);
    w.startRotation = ReadVector3(start, "rotation", "start.rotation", {}, errors);

    if (doc.contains("pieces")) {
        const auto& list = doc["pieces"];
        if (!list.is_array())
            errors.Add("pieces", "must be a list");
        else
            for (size_t i = 0; i < list.size(); ++i) {
                // The path that error messages show, such as pieces[3].name. The same index makes
                // the default name, here Piece3.
                std::string f = "pieces[" + std::to_string(i) + "]";
                PieceDefinition p;
                p.look = ReadShapePart(list[i], f, errors);
                p.name = ReadString(list[i], "name", f + ".name", "Piece" + std::to_string(i), errors);
                p.solid = ReadBool(list[i], "solid", f + ".solid", true, errors);
                p.castShadows = ReadBool(list[i], "castShadows", f + ".castShadows", true, errors);
                p.tag = ReadString(list[i], "tag", f + ".tag", "", errors);
                w.pieces.push_back(std::move(p));
            }
    }
    if (doc.contains("ramps")) {
        const auto& list = doc["ramps"];
        if (!list.is_array())
            errors.Add("ramps", "must be a list");
        else
            for (size_t i = 0; i < list.size(); ++i) {
                std::string f = "ramps[" + std::to_string(i) + "]";
                const auto& r = list[i];
                RampDefinition d;
                d.name = ReadString(r, "name", f + ".name", "Ramp" + std::to_string(i), errors);
                d.width = ReadFloat(r, "width", f + ".width", d.width, errors, true);
                // Written as a negated comparison so that NaN is refused along with zero and
                // negative widths.
                if (!(d.width > 0)) errors.Add(f + ".width", "must be > 0");
                d.thickness = ReadFloat(r, "thickness", f + ".thickness", d.thickness, errors);
                d.position = ReadVector3(r, "position", f + ".position", {}, errors);
                d.color = ReadColor(r, "color", f + ".color", d.color, errors);
                d.texture = ReadString(r, "texture", f + ".texture", "", errors);
                if (r.contains("textureScale") && r["textureScale"].is_array() &&
                    r["textureScale"].size() == 2)
                    d.textureScale = {r["textureScale"][0].get<float>(), r["textureScale"][1].get<float>()};
                d.railHeight = ReadFloat(r, "railHeight", f + ".railHeight", 0.0f, errors);
                if (r.contains("railGaps")) {
                    if (!r["railGaps"].is_array())
                        errors.Add(f + ".railGaps", "must be a list");
                    else
                        for (size_t k = 0; k < r["railGaps"].size(); ++k) {
                            const auto& g = r["railGaps"][k];
                            std::string gf = f + ".railGaps[" + std::to_string(k) + "]";
                            RampDefinition::RailGap gap;
                            gap.side = ReadInt(g, "side", gf + ".side", -1, errors, true);
                            if (gap.side != -1 && gap.side != 1)
                                errors.Add(gf + ".side", "must be -1 (left) or 1 (right)");
                            gap.from = ReadFloat(g, "from", gf + ".from", 0, errors, true);
                            gap.to = ReadFloat(g, "to", gf + ".to", 0, errors, true);
                            // An empty gap counts as an error too: from 10 to 10 is refused like
                            // from 10 to 5. The gap is stored either way, as LoadWorldFile
                            // discards a world with errors.
                            if (gap.to <= gap.from) errors.Add(gf + ".to", "must be beyond from");
                            d.railGaps.push_back(gap);
                        }
                }
                // Two points are the least that span a stretch of surface.
                if (!r.contains("profile") || !r["profile"].is_array() || r["profile"].size() < 2) {
                    errors.Add(f + ".profile", "must list at least two [z, height] points");
                } else {
                    // Starts far below any real course, so the first point may have any z,
                    // negative ones included.
                    float lastZ = -1e30f;
                    for (size_t k = 0; k < r["profile"].size(); ++k) {
                        const auto& pt = r["profile"][k];
                        std::string pf = f + ".profile[" + std::to_string(k) + "]";
                        if (!pt.is_array() || pt.size() != 2 || !pt[0].is_number() || !pt[1].is_number()) {
                            errors.Add(pf, "must be [z, height]");
                            // A malformed point leaves lastZ alone, so the next one is compared
                            // with the last readable point.
                            continue;
                        }
                        // In a profile point, x holds the z along the ramp and y the height.
                        Vector2 p{pt[0].get<float>(), pt[1].get<float>()};
                        if (p.x <= lastZ) errors.Add(pf, "z must increase along the profile");
                        // Moves on even after an error, so one misplaced point is reported once:
                        // for z of 0, 10, 5, 7 only the 5 is named, since 7 is then compared with
                        // 5.
                        lastZ = p.x;
                        d.profile.push_back(p);
                    }
                }
                w.ramps.push_back(std::move(d));
            }
    }

    if (!doc.contains("volumes") || !doc["volumes"].is_array()) {
        errors.Add("volumes", "must be a list");
    } else {
        const auto& list = doc["volumes"];
        for (size_t i = 0; i < list.size(); ++i) {
            std::string f = "volumes[" + std::to_string(i) + "]";
            const auto& v = list[i];
            VolumeDefinition d;
            d.kind = ReadString(v, "kind", f + ".kind", "", errors, true);
            // An empty kind is left out here, so that it does not also draw a message about an
            // unknown kind.
            if (!d.kind.empty() && !KnownKind(d.kind))
                errors.Add(f + ".kind", "unknown volume kind \"" + d.kind + "\"");
            d.name = ReadString(v, "name", f + ".name", d.kind, errors);
            d.position = ReadVector3(v, "position", f + ".position", {}, errors, true);
            d.size = ReadVector3(v, "size", f + ".size", {1, 1, 1}, errors, true);
            if (d.size.x <= 0 || d.size.y <= 0 || d.size.z <= 0)
                errors.Add(f + ".size", "every side must be > 0");
            d.rotation = ReadVector3(v, "rotation", f + ".rotation", {}, errors);
            d.parts = ReadShapeParts(v, "parts", f + ".parts", errors);
            w.volumes.push_back(std::move(d));
        }
        // Runs only when the list could be read, so an absent list gives one error and not one
        // more for each required kind.
        for (const char* k : kRequiredVolumes)
            if (!w.FindVolume(k)) errors.Add("volumes", std::string("needs a \"") + k + "\" volume");
    }

    if (w.pieces.empty() && w.ramps.empty())
        errors.Add("pieces", "nothing to draw: pieces and ramps are both empty");

    if (!doc.contains("cameras")) errors.Add("cameras", "missing");
    const nlohmann::json cam = doc.value("cameras", nlohmann::json::object());
    w.cameras.DistanceV =
        ReadVector3(cam, "DistanceV", "cameras.DistanceV", w.cameras.DistanceV, errors, true);
    w.cameras.DistanceV_Xpos =
        ReadFloat(cam, "DistanceV_Xpos", "cameras.DistanceV_Xpos", w.cameras.DistanceV_Xpos, errors, true);
    w.cameras.fieldOfView =
        ReadFloat(cam, "fieldOfView", "cameras.fieldOfView", w.cameras.fieldOfView, errors);
    const nlohmann::json crash = cam.value("crash", nlohmann::json::object());
    // Names the whole section as absent; the required position below is read from an empty object
    // in that case.
    if (!cam.contains("crash")) errors.Add("cameras.crash", "missing (the crash camera)");
    w.cameras.crashPosition = ReadVector3(crash, "position", "cameras.crash.position", {}, errors, true);
    w.cameras.crashFieldOfView =
        ReadFloat(crash, "fieldOfView", "cameras.crash.fieldOfView", w.cameras.crashFieldOfView, errors);
    const nlohmann::json para = cam.value("parachute", nlohmann::json::object());
    w.cameras.parachuteDistance =
        ReadVector3(para, "Distance", "cameras.parachute.Distance", w.cameras.parachuteDistance, errors);
    // Needs the volumes read above. A world without a parachute volume may leave the section out
    // and keeps the default distance.
    if (w.FindVolume("Parachute") && !cam.contains("parachute"))
        errors.Add("cameras.parachute", "missing: the world has a parachute volume");
    w.cameras.playerOffset = ReadVector3(cam, "player", "cameras.player", w.cameras.playerOffset, errors);

    if (doc.contains("props")) {
        if (!doc["props"].is_array())
            errors.Add("props", "must be a list");
        else {
            // Props stay raw JSON, because their settings differ by type and are read by the prop
            // factories when the world is built. Only the presence of a "type" string is checked
            // here, not whether a factory of that name exists.
            w.props = doc["props"];
            for (size_t i = 0; i < w.props.size(); ++i)
                if (!w.props[i].is_object() || !w.props[i].contains("type") ||
                    !w.props[i]["type"].is_string())
                    errors.Add("props[" + std::to_string(i) + "].type",
                               "missing: each prop names its component");
        }
    }
    return w;
}

// Pass in an errors object that is empty: errors left from an earlier load would make a good file
// return nullopt as well.
std::optional<WorldDefinition> LoadWorldFile(const std::string& path, const std::string& name,
                                             ContentErrors& errors) {
    nlohmann::json doc = ReadJsonFile(path, errors);
    if (doc.is_null()) return std::nullopt;
    WorldDefinition w = ReadWorldDefinition(doc, name, errors);
    if (!errors.empty()) return std::nullopt;
    return w;
}

}  // namespace qv::content
