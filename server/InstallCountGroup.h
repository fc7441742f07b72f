#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "server/storage/ServerStorage.h"

namespace quorvanta::server {

// Commits install reports in groups: reports that arrive while a commit is running wait for the next one,
// and every report in a group is committed in one transaction. Each report's callback runs only after the
// transaction that holds it is committed, with the game's new total, or with nothing when the commit failed
// and nothing of the group was counted. The callbacks run on the committing thread, in the order of the
// reports, before the next group is taken: a callback must be quick (hand the count back to whoever makes
// the answer), or it holds up every report behind it.
class InstallCountGroup {
public:
    using Done = std::function<void(std::optional<std::int64_t> count)>;

    explicit InstallCountGroup(storage::InstallCounts& store);
    // Commits what is still waiting, then ends the committing thread.
    ~InstallCountGroup();
    InstallCountGroup(const InstallCountGroup&) = delete;
    InstallCountGroup& operator=(const InstallCountGroup&) = delete;

    void Submit(std::string gamesid, Done done);

    // Groups committed so far (for the logs and the tests: fewer groups than reports under load).
    std::uint64_t Groups() const;

private:
    struct Report {
        std::string gamesid;
        Done done;
    };
    void Commit();

    storage::InstallCounts& store_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Report> waiting_;
    bool stop_ = false;
    std::atomic<std::uint64_t> groups_{0};
    std::thread committer_;
};

}  // namespace quorvanta::server
