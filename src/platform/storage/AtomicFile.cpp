/*
 * Replaces a file whole by way of a hidden temporary beside it, reads regular files whole, and
 * clears temporaries that ended processes left behind. Write and RemoveStaleTemporaries are tied
 * by the temporary's name: CreateTemp puts the process id in it, and the cleanup reads that id
 * back to tell whether the writer still runs. A change to the name pattern must therefore be made
 * in both.
 */
#include "platform/storage/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace qv {

namespace {

// Shared by the threads of the process, so two writers of one target get different names.
std::atomic<unsigned> gCounter{0};

// write may take fewer bytes than asked, so the loop drops what was taken and goes on: of 10 bytes
// with 4 accepted, the next call gets the last 6.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Opens a new file next to `path` that no other writer (thread or process) can share.
int CreateTemp(const std::filesystem::path& path, std::string& tempPath) {
    static thread_local std::mt19937 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath =
            (path.parent_path() / ("." + path.filename().string() + ".tmp." + std::to_string(::getpid()) +
                                   "." + std::to_string(gCounter++) + "." + std::to_string(rng())))
                .string();
        // O_EXCL fails with EEXIST when the name is taken, and only that is tried again under a
        // new name; another error goes straight back to the caller with errno set.
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool AtomicFile::Write(const std::string& target, std::string_view bytes) {
    std::filesystem::path path(target);
    if (path.filename().empty()) return false;
    std::string tempPath;
    int fd = CreateTemp(path, tempPath);
    if (fd < 0) {
        std::fprintf(stderr, "[storage] cannot write %s: %s\n", target.c_str(), std::strerror(errno));
        return false;
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an empty or partial file.
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    // close stands first so that the descriptor is released even when the write failed.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tempPath.c_str());
        std::fprintf(stderr, "[storage] cannot write %s: %s\n", target.c_str(), std::strerror(err));
        return false;
    }
    // Make the rename itself durable. Some file systems refuse fsync on a folder; the file is in place
    // anyway.
    std::string dir = path.parent_path().empty() ? "." : path.parent_path().string();
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

std::optional<std::string> AtomicFile::ReadFile(const std::string& path) {
    // Looked at before it is opened: opening a FIFO or a device could block, or read without end.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    // Checked again on what was opened, in case the name was replaced in between.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // The size is only a hint for the allocation; the loop below reads until end of file, whatever
    // the size was.
    out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

int AtomicFile::RemoveStaleTemporaries(const std::string& target) {
    std::filesystem::path path(target);
    if (path.filename().empty()) return 0;
    const std::string prefix = "." + path.filename().string() + ".tmp.";
    std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec), end;
    if (ec) return 0;
    int removed = 0;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // ".<name>.tmp.<pid>.<counter>.<random>": a writer that still runs keeps its temporary.
        std::string rest = name.substr(prefix.size());
        size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos) continue;
        long pid = 0;
        bool digits = true;
        for (size_t i = 0; i < dot; ++i) {
            // The limit is tested before each digit is added, so a long run of digits stops before
            // pid can overflow.
            if (rest[i] < '0' || rest[i] > '9' || pid > 4194304) {
                digits = false;
                break;
            }
            pid = pid * 10 + (rest[i] - '0');
        }
        if (!digits || pid <= 0) continue;
        // Signal 0 sends nothing and only tests for the process. ESRCH alone proves it gone;
        // EPERM, for one, means it runs under another user, so its file stays.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

}  // namespace qv
