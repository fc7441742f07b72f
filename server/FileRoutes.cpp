// House-ad files from the maker's server: validators, caching headers and single byte ranges.
#include <microhttpd.h>

#include <algorithm>
#include <string>

#include "server/ContentTypes.h"
#include "server/MakerServer.h"

namespace quorvanta::server {
namespace {

// A single byte range of a file of `size` bytes, as [first, last].
struct ByteRange {
    enum class Kind { None, Satisfiable, Unsatisfiable } kind = Kind::None;
    std::uint64_t first = 0, last = 0;
};

// Reads a Range header. Anything but one well-formed byte range (several ranges, other units, bad syntax)
// is treated as no range, which the standard allows: the whole file is sent. Ends past the file are
// clamped to it ("bytes=0-99999" of a 9601-byte file is 0-9600, "bytes=-20000" is 0-9600).
ByteRange ParseRange(const std::string& header, std::uint64_t size) {
    ByteRange r;
    if (header.rfind("bytes=", 0) != 0) return r;
    std::string spec = header.substr(6);
    spec.erase(std::remove(spec.begin(), spec.end(), ' '), spec.end());
    auto dash = spec.find('-');
    if (spec.empty() || dash == std::string::npos || spec.find(',') != std::string::npos) return r;
    std::string a = spec.substr(0, dash), b = spec.substr(dash + 1);
    auto digits = [](const std::string& s) {
        return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if ((!a.empty() && !digits(a)) || (!b.empty() && !digits(b)) || (a.empty() && b.empty())) return r;
    if (a.empty()) {
        std::uint64_t suffix = std::stoull(b);
        if (suffix == 0 || size == 0) return {ByteRange::Kind::Unsatisfiable, 0, 0};
        r.first = size - std::min(size, suffix);
        r.last = size - 1;
    } else {
        r.first = std::stoull(a);
        r.last = b.empty() ? size - 1 : std::min<std::uint64_t>(std::stoull(b), size - 1);
        if (!b.empty() && std::stoull(b) < r.first) return r;  // malformed: ignored
        if (r.first >= size) return {ByteRange::Kind::Unsatisfiable, 0, 0};
    }
    r.kind = ByteRange::Kind::Satisfiable;
    return r;
}

}  // namespace

void MakerServer::ServeFile(const HttpRequest& req, const std::string& relative, HttpAnswer& res) const {
    auto file = source_->FindFile(relative);
    if (file.status == HouseAdFile::Status::Refused) return res.Text(403, "Forbidden");
    if (file.status == HouseAdFile::Status::NotFound) return res.Text(404, "Not Found");

    const std::uint64_t size = file.size;
    res.Header("Accept-Ranges", "bytes");
    auto range = ParseRange(req.Header(MHD_HTTP_HEADER_RANGE), size);
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        res.status = 416;
        res.Header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    res.Header("Cache-Control", "public, max-age=300");
    res.Header("ETag", file.etag);
    res.Header("Last-Modified", file.LastModified());
    res.contentType = ContentTypes::ForPath(file.name);
    if (size == 0) return;
    std::uint64_t offset = 0, length = size;
    if (range.kind == ByteRange::Kind::Satisfiable) {
        res.status = 206;
        offset = range.first;
        length = range.last - range.first + 1;
        res.Header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                        std::to_string(range.last) + "/" + std::to_string(size));
    }
    if (file.bytes) {
        res.body.assign(*file.bytes, offset, length);
    } else {
        res.fd = file.ReleaseFd();
        res.offset = offset;
        res.length = length;
    }
}

}  // namespace quorvanta::server
