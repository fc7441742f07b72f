#pragma once
// Percent-escapes text for a URL's query or path part: everything but the unreserved letters, digits and
// "-._~" is written as %XX, so the text cannot add parameters, separators or schemes of its own.
#include <string>
#include <string_view>

namespace qv {

std::string UrlEscape(std::string_view text);

}  // namespace qv
