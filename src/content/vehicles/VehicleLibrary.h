#pragma once
// Every vehicle definition of the catalogue, loaded once from assets/vehicles (base.json under each
// <Name>.json). A file that fails to load leaves its vehicle out; the reasons are logged and kept.
#include <string>
#include <vector>

#include "content/vehicles/VehicleDefinition.h"

namespace qv::content {

class VehicleLibrary {
public:
    // The library of the packaged assets, loaded at first use.
    static const VehicleLibrary& Get();
    // Loads the named vehicles from a folder holding base.json and <Name>.json files.
    static VehicleLibrary Load(const std::string& folder, const std::vector<std::string>& names);

    // By exact catalogue name; null when the vehicle is not in the library.
    const VehicleDefinition* Find(const std::string& name) const;
    // In catalogue order, without the vehicles whose files failed.
    const std::vector<VehicleDefinition>& all() const { return vehicles_; }
    // One line per problem: "<file>: <field>: <what is wrong>".
    const std::vector<std::string>& errors() const { return errors_; }

private:
    std::vector<VehicleDefinition> vehicles_;
    std::vector<std::string> errors_;
};

}  // namespace qv::content
