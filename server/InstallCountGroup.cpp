#include "server/InstallCountGroup.h"

#include <cstdio>
#include <exception>

namespace quorvanta::server {

InstallCountGroup::InstallCountGroup(storage::InstallCounts& store)
    : store_(store), answerer_([this] { Answer(); }), committer_([this] { Commit(); }) {}

InstallCountGroup::~InstallCountGroup() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    committer_.join();
    answerer_.join();
}

void InstallCountGroup::Submit(std::string gamesid, Done done) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(gamesid), std::move(done)});
    }
    wake_.notify_one();
}

std::uint64_t InstallCountGroup::Groups() const {
    std::lock_guard lock(mutex_);
    return groups_;
}

void InstallCountGroup::Commit() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) break;  // stopping with nothing left
        Committed done;
        done.group.swap(waiting_);
        lock.unlock();

        std::vector<std::string> ids;
        ids.reserve(done.group.size());
        for (const auto& report : done.group) ids.push_back(report.gamesid);
        try {
            done.counts = store_.IncrementBatch(ids);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvanta-server: install count failed: %s\n", e.what());
        }

        lock.lock();
        ++groups_;
        committed_.push_back(std::move(done));
        answerWake_.notify_one();
    }
    committerDone_ = true;
    answerWake_.notify_one();
}

void InstallCountGroup::Answer() {
    std::unique_lock lock(mutex_);
    for (;;) {
        answerWake_.wait(lock, [this] { return committerDone_ || !committed_.empty(); });
        if (committed_.empty()) return;  // the committer has ended and everything is answered
        std::vector<Committed> ready;
        ready.swap(committed_);
        lock.unlock();
        for (Committed& c : ready) {
            for (std::size_t i = 0; i < c.group.size(); ++i)
                c.group[i].done(c.counts.empty() ? std::nullopt : std::optional<std::int64_t>(c.counts[i]));
        }
        lock.lock();
    }
}

}  // namespace quorvanta::server
