#pragma once
// An application identifier as stores name apps ("com.vorlint.racer"): dot-separated parts of letters,
// digits and "_", none empty, at most 150 characters. The maker's server takes the same form.
#include <string_view>

namespace qv::AppIdentifier {

bool IsValid(std::string_view id);

}  // namespace qv::AppIdentifier
