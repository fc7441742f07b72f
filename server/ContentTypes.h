#pragma once

#include <string>
#include <string_view>

namespace quorvanta::server {

// The content type a served file is sent with, chosen by its extension (letter case ignored).
class ContentTypes {
public:
    static std::string ForPath(std::string_view path);
};

}  // namespace quorvanta::server
