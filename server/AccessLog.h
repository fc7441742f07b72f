#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace quorvanta::server {

// One line per answered request, appended to a file or written to stderr, flushed at once so that a
// killed server still leaves every line it wrote.
class AccessLog {
public:
    // An empty path or "-" writes to stderr. Throws std::runtime_error when the file cannot be opened.
    explicit AccessLog(const std::string& path);
    ~AccessLog();
    AccessLog(const AccessLog&) = delete;
    AccessLog& operator=(const AccessLog&) = delete;

    void Write(std::string_view remote, std::string_view method, std::string_view target, int status,
               std::size_t bytes, double milliseconds);

    // Request text as it may be logged: blanks, control characters, quotes, backslashes and non-ASCII bytes
    // are percent-escaped so a request cannot forge or break log lines.
    static std::string Escape(std::string_view text, std::size_t maxLength = 512);
    // The log's time stamp of a moment, e.g. "2024-03-07T18:05:09Z".
    static std::string Timestamp(std::int64_t secondsSinceEpoch);

private:
    int fd_ = -1;
    bool owned_ = false;
    bool serialize_ = false;
    std::mutex mutex_;
};

}  // namespace quorvanta::server
