#include "server/AppIdentifier.h"

namespace quorvanta::server {

namespace {
bool IsPartCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

bool AppIdentifier::IsValid(std::string_view id) {
    if (id.empty() || id.size() > kMaxLength) return false;
    bool partEmpty = true;
    for (char c : id) {
        if (c == '.') {
            if (partEmpty) return false;  // leading dot or ".."
            partEmpty = true;
        } else if (IsPartCharacter(c)) {
            partEmpty = false;
        } else {
            return false;
        }
    }
    return !partEmpty;  // a trailing dot leaves the last part empty
}

}  // namespace quorvanta::server
