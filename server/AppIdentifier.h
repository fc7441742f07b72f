#pragma once

#include <cstddef>
#include <string_view>

namespace quorvanta::server {

// An application identifier as games send it ("com.vorlint.quorvanta"): dot-separated parts of letters,
// digits and "_", none empty. Anything else is refused before it reaches the database or a file name.
class AppIdentifier {
public:
    static constexpr std::size_t kMaxLength = 150;

    static bool IsValid(std::string_view id);
};

}  // namespace quorvanta::server
