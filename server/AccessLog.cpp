#include "server/AccessLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace quorvanta::server {

namespace {

// "2024-03-07T18:05:09Z" for a time in seconds since 1970, without the C library's time-zone lock (every
// request writes a line; gmtime_r would make the threads queue for that lock).
void FormatUtc(std::int64_t seconds, char (&out)[48]) {
    std::int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from a day count (proleptic Gregorian calendar).
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400;
    unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned mp = (5 * dayOfYear + 2) / 153;
    unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    unsigned month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2) ++year;
    std::snprintf(out, sizeof out, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                  month, day, static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                  static_cast<long long>(rest % 60));
}

}  // namespace

AccessLog::AccessLog(const std::string& path) {
    if (path.empty() || path == "-") {
        fd_ = STDERR_FILENO;
    } else {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd_ < 0) throw std::runtime_error("cannot open the access log " + path);
        owned_ = true;
    }
    // Appends to a regular file are whole lines each; anything else (a pipe, a terminal) takes turns.
    struct stat info {};
    serialize_ = ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode);
}

AccessLog::~AccessLog() {
    if (owned_) ::close(fd_);
}

std::string AccessLog::Timestamp(std::int64_t secondsSinceEpoch) {
    char text[48];
    FormatUtc(secondsSinceEpoch, text);
    return text;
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
    // Each thread formats the time once a second.
    thread_local std::int64_t second = -1;
    thread_local char when[48];
    auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    if (now != second) {
        second = now;
        FormatUtc(now, when);
    }
    std::string line = std::string(when) + ' ' + Escape(remote, 64) + " \"" + Escape(method, 16) + ' ' +
                       Escape(target) + "\" " + std::to_string(status) + ' ' + std::to_string(bytes);
    char ms[32];
    std::snprintf(ms, sizeof ms, " %.2fms\n", milliseconds);
    line += ms;
    // One write per line, straight to the file: a killed server still leaves every line it wrote.
    std::unique_lock lock(mutex_, std::defer_lock);
    if (serialize_) lock.lock();
    const char* p = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        auto n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace quorvanta::server
