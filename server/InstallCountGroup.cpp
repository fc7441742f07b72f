/*
 * Gathers install reports from many callers and commits them on one thread. Submit only queues a
 * report and wakes that thread; Commit takes the whole queue, stores it with one call and then
 * answers each report. The mutex covers the queue and the stop flag, and is not held during the
 * store call or the callbacks, so new reports can queue meanwhile.
 */
#include "server/InstallCountGroup.h"

#include <cstdio>
#include <exception>

namespace quorvanta::server {

InstallCountGroup::InstallCountGroup(storage::InstallCounts& store)
    : store_(store), committer_([this] { Commit(); }) {}

InstallCountGroup::~InstallCountGroup() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    committer_.join();
}

void InstallCountGroup::Submit(std::string gamesid, Done done) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back({std::move(gamesid), std::move(done)});
    }
    wake_.notify_one();
}

std::uint64_t InstallCountGroup::Groups() const {
    return groups_.load();
}

void InstallCountGroup::Commit() {
    std::unique_lock lock(mutex_);
    std::vector<Report> group;
    std::vector<std::string> ids;
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        // A stop request alone does not end the loop: reports still queued are committed first.
        if (waiting_.empty()) break;  // stopping with nothing left
        // The swap hands this vector back as the new queue, so it must be empty, or reports
        // already answered would be counted again.
        group.clear();
        group.swap(waiting_);
        lock.unlock();

        ids.clear();
        for (const auto& report : group) ids.push_back(report.gamesid);
        std::vector<std::int64_t> counts;  // stays empty when the commit failed
        try {
            counts = store_.IncrementBatch(ids);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvanta-server: install count failed: %s\n", e.what());
        }
        ++groups_;
        // counts[i] answers group[i], so ids must keep the order of the group, repeated ids
        // included. After a failure each report gets nullopt.
        for (std::size_t i = 0; i < group.size(); ++i)
            group[i].done(counts.empty() ? std::nullopt : std::optional<std::int64_t>(counts[i]));
        lock.lock();
    }
}

}  // namespace quorvanta::server
