#pragma once
// The stand-in's picture host: serves the generated profile pictures over HTTP on a loopback port, as the
// real service hands out picture addresses on its content servers. Only what was published is served; any
// other path is answered 404. The host starts with the first published picture and lives for the process.
#include <cstdint>
#include <string>
#include <vector>

namespace qv::facebook {

class PictureHost {
public:
    // Makes `png` available under `name` (letters, digits, '_' and '.') and returns its address; "" when the
    // host cannot start.
    static std::string Publish(const std::string& name, std::vector<std::uint8_t> png);
    // The picture published under `name`, if any.
    static bool Has(const std::string& name);
};

}  // namespace qv::facebook
