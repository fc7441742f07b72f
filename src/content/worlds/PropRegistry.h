#pragma once
// Props of a world file ({"type": "<ComponentName>", ...settings}) are made by the factory registered for
// their type. A factory reads its settings, names what is wrong through `errors` (field "props[i]....")
// and builds its objects; a prop with an unknown type or a bad setting is left out with an error.
//
//   PropRegistration rotate("RotateObject", [](PropContext& ctx, const nlohmann::json& s, const std::string&
//   f) {
//       GameObject& go = ctx.BuildPieces(s, f);  // the "parts" of the prop, at its "position"/"rotation"
//       go.AddComponent<RotateObject>().speed = ReadFloat(s, "speed", f + ".speed", 90, ctx.errors);
//   });
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "content/vehicles/ContentJson.h"

namespace qv {
class Scene;
class GameObject;
}  // namespace qv

namespace qv::content {

struct WorldDefinition;

struct PropContext {
    Scene& scene;
    const WorldDefinition& world;
    GameObject& propsRoot;  // parent of every prop object
    ContentErrors& errors;

    // An object under propsRoot named by the setting "name" (or the type), placed by "position",
    // "rotation" and "scale", drawing the merged "parts" list of the settings.
    GameObject& BuildPieces(const nlohmann::json& settings, const std::string& field);
};

using PropFactory =
    std::function<void(PropContext&, const nlohmann::json& settings, const std::string& field)>;

class PropRegistry {
public:
    static void Register(const std::string& type, PropFactory factory);
    static const PropFactory* Find(const std::string& type);
    static std::vector<std::string> Types();

private:
    static std::map<std::string, PropFactory>& Table();
};

struct PropRegistration {
    PropRegistration(const std::string& type, PropFactory factory) {
        PropRegistry::Register(type, std::move(factory));
    }
};

}  // namespace qv::content
