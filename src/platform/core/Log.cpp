/*
 * Sends each line to stderr, if its level is high enough, and then to every registered sink. One
 * mutex guards the sink table, the id counter and the console level. LogCapture is such a sink,
 * registered from construction to destruction.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace qv {
namespace {
// A function-local static is built on first use, so logging works even from another file's static
// initialisers.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::map<int, Log::Sink>& Sinks() {
    static std::map<int, Log::Sink> s;
    return s;
}
int nextId = 1;
LogLevel consoleLevel = LogLevel::Info;
const char* Name(LogLevel l) {
    return l == LogLevel::Error ? "error" : (l == LogLevel::Warning ? "warning" : "info");
}
}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
    std::map<int, Sink> sinks;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (level >= consoleLevel) std::fprintf(stderr, "[%s] %s\n", Name(level), message.c_str());
        // Sinks run on a copy after the lock is released; the mutex isn't recursive, so a sink
        // that logs or adds or removes sinks would otherwise deadlock.
        sinks = Sinks();
    }
    for (auto& [id, sink] : sinks) sink(level, message);
}

int Log::AddSink(Sink sink) {
    std::lock_guard<std::mutex> lock(Mutex());
    int id = nextId++;
    Sinks()[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard<std::mutex> lock(Mutex());
    Sinks().erase(id);
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(Mutex());
    consoleLevel = level;
}

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](LogLevel l, const std::string& t) {
        static std::mutex m;
        std::lock_guard<std::mutex> lock(m);
        lines_.push_back({l, t});
    });
}
LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

bool LogCapture::Contains(const std::string& text, LogLevel level) const {
    // Compares the whole text, not a part of it.
    for (auto& l : lines_)
        if (l.level == level && l.text == text) return true;
    return false;
}
bool LogCapture::Contains(const std::string& text) const {
    return Count(text) > 0;
}
int LogCapture::Count(const std::string& text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text == text) ++n;
    return n;
}

}  // namespace qv
