#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quorvanta::server {

// One line per answered request, appended to a file or written to stderr. Each thread keeps its own
// lines: a line is written at once when its thread has not written for a millisecond, and otherwise joins
// the thread's next write, made when it next writes a line a millisecond later or, when no more come, by a
// sweep within a hundredth of a second. A thread busy with thousands of requests a second thus makes one
// write for many lines and no thread waits for another. A killed server loses at most the lines of its
// last hundredth of a second; a destroyed log none.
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
    struct Gathered {
        std::mutex mutex;  // its thread's, and the sweep's now and then
        std::string lines;
        std::int64_t wroteAt = 0;  // steady clock, nanoseconds
    };
    Gathered& Mine();
    // Writes the lines (the caller holds their mutex).
    void WriteOut(Gathered& g, std::int64_t now);
    void Sweep();

    int fd_ = -1;
    bool owned_ = false;
    const std::uint64_t id_;
    std::mutex mutex_;  // the list of threads' lines and the sweep's state
    std::condition_variable stopped_;
    std::vector<std::unique_ptr<Gathered>> threads_;
    bool stop_ = false;
    std::thread sweeper_;
};

}  // namespace quorvanta::server
