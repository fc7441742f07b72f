/*
 * Loads the catalogue's vehicles and looks them up by name. Load reads the base once and merges it
 * under each named file, keeping the good definitions and gathering the messages of the bad ones.
 */
#include "content/vehicles/VehicleLibrary.h"

#include "economy/CostsManager.h"
#include "platform/core/Log.h"

namespace qv::content {

const VehicleLibrary& VehicleLibrary::Get() {
    // The initialiser runs once, even if several threads make the first call together.
    static const VehicleLibrary library = [] {
        std::vector<std::string> names(CostsManager::CarNames.begin(), CostsManager::CarNames.end());
        return Load(std::string(QUORVANTA_ASSETS_DIR) + "/vehicles", names);
    }();
    return library;
}

VehicleLibrary VehicleLibrary::Load(const std::string& folder, const std::vector<std::string>& names) {
    VehicleLibrary lib;
    ContentErrors baseErrors(folder + "/base.json");
    nlohmann::json base = ReadJsonFile(folder + "/base.json", baseErrors);
    // With an unreadable base, vehicle files that are complete on their own can still load.
    if (base.is_null()) base = nlohmann::json::object();
    for (const auto& m : baseErrors.messages()) lib.errors_.push_back(m);
    for (const std::string& name : names) {
        std::string path = folder;
        path.append("/").append(name).append(".json");
        // Fresh for each vehicle, so one bad file can't reject the next.
        ContentErrors errors(path);
        if (auto d = LoadVehicleFile(path, name, base, errors)) lib.vehicles_.push_back(std::move(*d));
        for (const auto& m : errors.messages()) lib.errors_.push_back(m);
    }
    for (const auto& m : lib.errors_) Log::Write(LogLevel::Error, "vehicle left out: " + m);
    return lib;
}

const VehicleDefinition* VehicleLibrary::Find(const std::string& name) const {
    // The pointer refers into vehicles_ and is valid only while this library lives.
    for (const auto& v : vehicles_)
        if (v.name == name) return &v;
    return nullptr;
}

}  // namespace qv::content
