#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// A throw-away PostgreSQL cluster from the system's PostgreSQL programs (initdb, pg_ctl): its data and its
// Unix socket in a fresh temp folder, no TCP listener, durability switched off for speed. PostgreSQL refuses
// to run as root, so a root caller runs it as the "postgres" (or "nobody") account. Stopped and removed
// with the object.
class PostgresCluster {
public:
    // Throws std::runtime_error with the reason when the cluster cannot start here.
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // A new empty database; returns its connection URI.
    std::string CreateDatabase();
    std::string Uri(const std::string& database) const;
    const std::filesystem::path& Folder() const { return folder_; }

private:
    // Runs a PostgreSQL program (as the cluster's account), its output appended to the cluster's log;
    // returns its exit status.
    int RunProgram(const std::string& program, const std::vector<std::string>& args) const;

    std::filesystem::path folder_;
    std::filesystem::path bin_;
    int port_ = 0;
    bool asOtherUser_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    int databases_ = 0;
    bool started_ = false;
};
