#include "server/AccessLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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

namespace {
std::atomic<std::uint64_t> nextLogId{1};
// A thread writes at once when its last write is older than this.
constexpr std::int64_t kGatherNs = 1'000'000;
constexpr std::size_t kMaxGathered = std::size_t{64} * 1024;
constexpr auto kSweepEvery = std::chrono::milliseconds(10);

std::int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

AccessLog::AccessLog(const std::string& path) : id_(nextLogId.fetch_add(1)) {
    if (path.empty() || path == "-") {
        fd_ = STDERR_FILENO;
    } else {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd_ < 0) throw std::runtime_error("cannot open the access log " + path);
        owned_ = true;
    }
    sweeper_ = std::thread([this] { Sweep(); });
}

AccessLog::~AccessLog() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    stopped_.notify_one();
    sweeper_.join();  // the sweep writes every thread's lines before it ends
    if (owned_) ::close(fd_);
}

AccessLog::Gathered& AccessLog::Mine() {
    // Each thread finds its lines of each log once. A log's id is never reused, so the entry of a log that
    // has gone is never matched again.
    thread_local std::vector<std::pair<std::uint64_t, Gathered*>> mine;
    for (const auto& [log, gathered] : mine)
        if (log == id_) return *gathered;
    std::lock_guard lock(mutex_);
    threads_.push_back(std::make_unique<Gathered>());
    mine.emplace_back(id_, threads_.back().get());
    return *threads_.back();
}

void AccessLog::WriteOut(Gathered& g, std::int64_t now) {
    const char* p = g.lines.data();
    std::size_t left = g.lines.size();
    while (left > 0) {
        auto n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    g.lines.clear();
    g.wroteAt = now;
}

void AccessLog::Sweep() {
    std::unique_lock lock(mutex_);
    for (;;) {
        bool stopping = stopped_.wait_for(lock, kSweepEvery, [this] { return stop_; });
        // A thread adds itself under the same lock, so the list does not change meanwhile.
        for (auto& g : threads_) {
            std::lock_guard held(g->mutex);
            if (!g->lines.empty()) WriteOut(*g, SteadyNs());
        }
        if (stopping) return;
    }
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
    Gathered& mine = Mine();
    std::lock_guard lock(mine.mutex);
    mine.lines += line;
    auto at = SteadyNs();
    if (at - mine.wroteAt >= kGatherNs || mine.lines.size() >= kMaxGathered) WriteOut(mine, at);
}

}  // namespace quorvanta::server
