/*
 * Decides what counts as a base document and manages the descriptor a HouseAdFile may own. A move
 * or ReleaseFd takes the fd and leaves -1 behind, so the destructor closes only what its object
 * still holds. LastModified works from the stored time alone, so it gives the same answer after
 * the descriptor is gone.
 */
#include "server/DocumentSource.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

namespace quorvanta::server {

bool IsBaseDocument(std::string_view text) {
    // The false turns parse exceptions off: malformed or empty text comes back as a discarded
    // value. "[1]" parses, but is refused for not being an object.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    return !parsed.is_discarded() && parsed.is_object();
}

HouseAdFile::~HouseAdFile() {
    if (fd >= 0) ::close(fd);
}

HouseAdFile::HouseAdFile(HouseAdFile&& other) noexcept
    : status(other.status),
      fd(std::exchange(other.fd, -1)),
      bytes(std::move(other.bytes)),
      size(other.size),
      modified(other.modified),
      etag(std::move(other.etag)),
      name(std::move(other.name)) {}

HouseAdFile& HouseAdFile::operator=(HouseAdFile&& other) noexcept {
    if (this != &other) {
        // The descriptor held until now must be closed before it is overwritten, or it would leak.
        // The self-assignment test keeps this from closing the fd that is about to be kept.
        if (fd >= 0) ::close(fd);
        status = other.status;
        fd = std::exchange(other.fd, -1);
        bytes = std::move(other.bytes);
        size = other.size;
        modified = other.modified;
        etag = std::move(other.etag);
        name = std::move(other.name);
    }
    return *this;
}

int HouseAdFile::ReleaseFd() {
    return std::exchange(fd, -1);
}

std::string HouseAdFile::LastModified() const {
    // The names are spelled out because HTTP dates are English, while strftime's names follow the
    // locale. A modified of 0 gives "Thu, 01 Jan 1970 00:00:00 GMT", 29 characters.
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t t = static_cast<std::time_t>(modified);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

}  // namespace quorvanta::server
