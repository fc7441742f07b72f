/*
 * Serves named documents from memory for as long as their files look unchanged. Find checks a
 * settled entry against a fresh stat under a shared lock; when the entry is absent, unsettled or
 * different, Load takes the lock exclusively, reads the file and replaces the entry. Callers get a
 * shared pointer to a const document, so one they hold outlives its replacement.
 */
#include "server/BaseDocuments.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>

namespace quorvanta::server {

namespace {

// A template because Identity is private to BaseDocuments: this helper cannot name it, but Find
// and Load can pass it in.
template <typename Identity>
Identity IdentityOf(const struct stat& info) {
    Identity id;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.size = info.st_size;
    id.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    id.changed = static_cast<long long>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
    return id;
}

std::shared_ptr<const BaseDocuments::Document> WithStatus(BaseDocuments::Document::Status status) {
    auto d = std::make_shared<BaseDocuments::Document>();
    d->status = status;
    return d;
}

}  // namespace

BaseDocuments::BaseDocuments(const std::filesystem::path& folder, Prepare prepare)
    : resolver_(folder), prepare_(std::move(prepare)) {}

std::size_t BaseDocuments::Reads() const {
    std::shared_lock lock(mutex_);
    return reads_;
}

std::shared_ptr<const BaseDocuments::Document> BaseDocuments::Find(const std::string& name) {
    {
        std::shared_lock lock(mutex_);
        auto it = entries_.find(name);
        if (it != entries_.end() && it->second.settled) {
            struct stat info {};
            if (::stat(it->second.path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                IdentityOf<Identity>(info) == it->second.identity) {
                return it->second.document;
            }
        }
    }
    // The shared lock is released by now; Load's exclusive lock would otherwise wait for this
    // thread's own.
    return Load(name);
}

std::shared_ptr<const BaseDocuments::Document> BaseDocuments::Load(const std::string& name) {
    std::unique_lock lock(mutex_);
    // Dropped first, so the early returns below leave no entry for a name that is gone or refused.
    entries_.erase(name);
    auto found = resolver_.Resolve(name);
    if (found.status == SafeFileResolver::Status::Refused) return WithStatus(Document::Status::Refused);
    if (found.status == SafeFileResolver::Status::NotFound) return WithStatus(Document::Status::NotFound);

    // O_NOFOLLOW fails the open when the last path component is a link by now, and fstat describes
    // the very file that is then read.
    int fd = ::open(found.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        return WithStatus(Document::Status::NotFound);
    }
    ++reads_;
    // The identity is the one of the file that was read, so a change while reading is seen next time.
    Entry entry{found.path.string(), IdentityOf<Identity>(info), false, nullptr};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // Whole seconds are compared: a file modified at second 100 and read at 101 gives 1 and is not
    // settled, read at 102 it gives 2 and is.
    entry.settled = now.tv_sec - info.st_mtim.tv_sec > 1;
    std::string text;
    bool complete = true;
    char buffer[16 * 1024];
    for (;;) {
        auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) complete = false;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);

    auto document = std::make_shared<Document>();
    // A broken document on disk is a server fault; answering it as a success would hand the game a
    // document it cannot read.
    if (!complete || !IsBaseDocument(text)) {
        std::fprintf(stderr, "quorvanta-server: %s is not a JSON object\n", entry.path.c_str());
        document->status = Document::Status::Broken;
    } else {
        document->status = Document::Status::Ok;
        document->body = std::move(text);
        if (prepare_) document->prepared = prepare_(document->body);
    }
    entry.document = document;
    // A broken document is kept as well, so once settled it is not read or reported again until
    // its file changes.
    entries_[name] = std::move(entry);
    return document;
}

}  // namespace quorvanta::server
