#pragma once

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
// and nothing of the group was counted. The callbacks run on a thread of their own, in the order of the
// reports, while the next group is already being committed: a report's wait is the commit, not the
// answering of the group before it.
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
    struct Committed {
        std::vector<Report> group;
        std::vector<std::int64_t> counts;  // empty when the commit failed
    };
    void Commit();
    void Answer();

    storage::InstallCounts& store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, answerWake_;
    std::vector<Report> waiting_;
    std::vector<Committed> committed_;
    bool stop_ = false, committerDone_ = false;
    std::uint64_t groups_ = 0;
    std::thread answerer_, committer_;
};

}  // namespace quorvanta::server
