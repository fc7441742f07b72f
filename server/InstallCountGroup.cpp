#include "server/InstallCountGroup.h"

#include <cstdio>
#include <exception>

namespace quorvanta::server {

InstallCountGroup::InstallCountGroup(storage::InstallCounts& store)
    : store_(store), thread_([this] { Run(); }) {}

InstallCountGroup::~InstallCountGroup() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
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

void InstallCountGroup::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping with nothing left
        std::vector<Report> group;
        group.swap(waiting_);
        lock.unlock();

        std::vector<std::string> ids;
        ids.reserve(group.size());
        for (const auto& report : group) ids.push_back(report.gamesid);
        std::vector<std::int64_t> counts;
        try {
            counts = store_.IncrementBatch(ids);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quorvanta-server: install count failed: %s\n", e.what());
        }
        {
            std::lock_guard counted(mutex_);
            ++groups_;
        }
        for (std::size_t i = 0; i < group.size(); ++i) {
            group[i].done(counts.empty() ? std::nullopt : std::optional<std::int64_t>(counts[i]));
        }

        lock.lock();
    }
}

}  // namespace quorvanta::server
