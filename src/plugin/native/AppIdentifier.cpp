#include "plugin/native/AppIdentifier.h"

#include <cctype>

namespace qv::AppIdentifier {

bool IsValid(std::string_view id) {
    if (id.empty() || id.size() > 150 || id.front() == '.' || id.back() == '.') return false;
    for (size_t i = 0; i < id.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(id[i]);
        bool dotAfterDot = c == '.' && id[i - 1] == '.';
        if (dotAfterDot || !(std::isalnum(c) || c == '_' || c == '.') || c >= 0x80) return false;
    }
    return true;
}

}  // namespace qv::AppIdentifier
