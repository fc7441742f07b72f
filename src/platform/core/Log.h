#pragma once
// Log with levels. Lines go to stderr and to every registered sink (tests capture them).
#include <functional>
#include <string>
#include <vector>

namespace qv {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;
    static void Write(LogLevel level, const std::string& message);
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Lowest level printed to stderr (sinks always receive every line).
    static void SetConsoleLevel(LogLevel level);
};

// The game's and framework's log calls, named as the engine names them.
namespace Debug {
inline void Log(const std::string& m) {
    qv::Log::Write(LogLevel::Info, m);
}
inline void LogWarning(const std::string& m) {
    qv::Log::Write(LogLevel::Warning, m);
}
inline void LogError(const std::string& m) {
    qv::Log::Write(LogLevel::Error, m);
}
}  // namespace Debug

// Collects log lines while it lives; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(const std::string& text, LogLevel level) const;
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
    void Clear() { lines_.clear(); }

private:
    int id_;
    std::vector<Line> lines_;
};

}  // namespace qv
