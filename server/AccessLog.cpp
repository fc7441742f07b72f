#include "server/AccessLog.h"

#include <ctime>
#include <stdexcept>

namespace quorvanta::server {

AccessLog::AccessLog(const std::string& path) {
    if (path.empty() || path == "-") {
        file_ = stderr;
        return;
    }
    file_ = std::fopen(path.c_str(), "a");
    if (!file_) throw std::runtime_error("cannot open the access log " + path);
    owned_ = true;
}

AccessLog::~AccessLog() {
    if (owned_) std::fclose(file_);
}

std::string AccessLog::Escape(std::string_view text, std::size_t maxLength) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text.substr(0, maxLength)) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c > 0x7e || c == '"' || c == '\\') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    if (text.size() > maxLength) out += "...";
    return out;
}

void AccessLog::Write(std::string_view remote, std::string_view method, std::string_view target, int status,
                      std::size_t bytes, double milliseconds) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = std::string(when) + ' ' + Escape(remote, 64) + " \"" + Escape(method, 16) + ' ' +
                       Escape(target) + "\" " + std::to_string(status) + ' ' + std::to_string(bytes);
    char ms[32];
    std::snprintf(ms, sizeof ms, " %.2fms\n", milliseconds);
    line += ms;
    std::lock_guard lock(mutex_);
    std::fputs(line.c_str(), file_);
    std::fflush(file_);
}

}  // namespace quorvanta::server
