/*
 * Keeps the table from prop type to factory, and builds the placed, drawn object that a factory
 * can start from. PropRegistration fills the table and WorldBuilder looks types up in it.
 */
#include "content/worlds/PropRegistry.h"

#include "content/vehicles/ShapePart.h"
#include "platform/core/GameObject.h"

namespace qv::content {

std::map<std::string, PropFactory>& PropRegistry::Table() {
    // A local static exists from its first use, so registrations made during static initialisation
    // work whatever order the source files are initialised in.
    static std::map<std::string, PropFactory> table;
    return table;
}

void PropRegistry::Register(const std::string& type, PropFactory factory) {
    // Registering a type again replaces its earlier factory.
    Table()[type] = std::move(factory);
}

const PropFactory* PropRegistry::Find(const std::string& type) {
    auto it = Table().find(type);
    // Later registrations of other types don't invalidate this pointer, as map nodes stay put.
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> PropRegistry::Types() {
    std::vector<std::string> out;
    for (auto& [k, v] : Table()) out.push_back(k);
    return out;
}

GameObject& PropContext::BuildPieces(const nlohmann::json& settings, const std::string& field) {
    std::string name = ReadString(settings, "name", field + ".name", settings.value("type", "Prop"), errors);
    GameObject& go = GameObject::Create(name, &propsRoot.transform());
    go.transform().SetLocalPosition(ReadVector3(settings, "position", field + ".position", {}, errors));
    go.transform().SetLocalEulerAngles(ReadVector3(settings, "rotation", field + ".rotation", {}, errors));
    go.transform().SetLocalScale(ReadVector3(settings, "scale", field + ".scale", {1, 1, 1}, errors));
    auto parts = ReadShapeParts(settings, "parts", field + ".parts", errors);
    // Without parts the object is still created and placed, just not drawn.
    if (!parts.empty()) AttachMergedParts(go, parts, name + "Mesh");
    return go;
}

}  // namespace qv::content
