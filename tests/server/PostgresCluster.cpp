/*
 * Builds a private PostgreSQL server for tests and takes it down again. The constructor finds the
 * newest installed programs, makes a temp folder, runs initdb and then pg_ctl start in it, and
 * only then counts the server as started; the destructor stops it before deleting the folder. Both
 * go through RunProgram, which forks, switches account when the caller is root, and waits for the
 * exit status. Connections use the folder as socket directory and the port picked at start, which
 * Uri puts together for CreateDatabase and for callers.
 */
#include "PostgresCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The newest installed server version's programs, /usr/lib/postgresql/<version>/bin on Debian.
fs::path FindPrograms() {
    fs::path best;
    int bestVersion = -1;
    // A missing directory sets ec and gives an empty iteration, so the caller gets the
    // runtime_error below instead of a filesystem error.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        auto bin = entry.path() / "bin";
        if (!fs::exists(bin / "initdb") || !fs::exists(bin / "pg_ctl")) continue;
        // Compared as numbers, so 16 beats 9, which a text comparison would get wrong.
        int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion) {
            bestVersion = version;
            best = bin;
        }
    }
    if (best.empty()) throw std::runtime_error("no PostgreSQL server programs under /usr/lib/postgresql");
    return best;
}

std::string ReadTail(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    return text.size() > 2000 ? text.substr(text.size() - 2000) : text;
}

}  // namespace

PostgresCluster::PostgresCluster() : bin_(FindPrograms()) {
    std::string pattern = (fs::temp_directory_path() / "qv-postgres-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    try {
        if (geteuid() == 0) {
            const passwd* account = getpwnam("postgres");
            if (!account) account = getpwnam("nobody");
            if (!account) throw std::runtime_error("running as root and no postgres or nobody account");
            asOtherUser_ = true;
            uid_ = account->pw_uid;
            gid_ = account->pw_gid;
            if (chown(folder_.c_str(), uid_, gid_) != 0)
                throw std::runtime_error("cannot hand the folder over");
        }
        std::random_device random;
        // Gives 20000 to 59999. With no TCP listener the number only names the socket file inside
        // the folder.
        port_ = 20000 + static_cast<int>(random() % 40000);
        if (RunProgram("initdb", {"-D", (folder_ / "data").string(), "-U", "quorvanta", "--auth=trust",
                                  "--no-sync", "-E", "UTF8", "--locale=C"}) != 0)
            throw std::runtime_error("initdb failed: " + ReadTail(folder_ / "programs.log"));
        std::string settings = "-k " + folder_.string() + " -p " + std::to_string(port_) +
                               " -c listen_addresses='' -c fsync=off -c synchronous_commit=off"
                               " -c full_page_writes=off -c max_connections=300";
        if (RunProgram("pg_ctl", {"-D", (folder_ / "data").string(), "-l", (folder_ / "server.log").string(),
                                  "-w", "-t", "60", "-o", settings, "start"}) != 0)
            throw std::runtime_error("pg_ctl start failed: " + ReadTail(folder_ / "server.log"));
        started_ = true;
    } catch (...) {
        // A throwing constructor gets no destructor call, so the folder is removed here. The log
        // tails are already copied into the exception by then.
        std::error_code ec;
        fs::remove_all(folder_, ec);
        throw;
    }
}

PostgresCluster::~PostgresCluster() {
    // Immediate mode skips the shutdown checkpoint, as the data is thrown away; -w waits for the
    // end, so the folder is not deleted under a running server.
    if (started_) RunProgram("pg_ctl", {"-D", (folder_ / "data").string(), "-m", "immediate", "-w", "stop"});
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

int PostgresCluster::RunProgram(const std::string& program, const std::vector<std::string>& args) const {
    std::vector<std::string> all{(bin_ / program).string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(all.size() + 1);
    // These pointers lead into the strings of `all`, which must not change until execv has used
    // them.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string log = (folder_ / "programs.log").string();
    pid_t pid = fork();
    if (pid == 0) {
        // The order matters: after setuid the process may no longer change its groups.
        if (asOtherUser_ && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0))
            _exit(126);
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) dup2(in, STDIN_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PostgresCluster::Uri(const std::string& database) const {
    return "postgresql:///" + database + "?host=" + folder_.string() + "&port=" + std::to_string(port_) +
           "&user=quorvanta";
}

std::string PostgresCluster::CreateDatabase() {
    std::string name = "test" + std::to_string(++databases_);
    // The counter makes names unique in this cluster: test1, test2 and so on. The connection goes
    // to the "postgres" database, which initdb creates.
    PGconn* c = PQconnectdb(Uri("postgres").c_str());
    std::string error;
    if (PQstatus(c) != CONNECTION_OK) {
        error = PQerrorMessage(c);
    } else {
        // The name is made here, never taken from outside.
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) error = PQresultErrorMessage(r);
        PQclear(r);
    }
    // Needed after a failed connection too. The error text was copied beforehand, so throwing
    // comes last and leaks nothing.
    PQfinish(c);
    if (!error.empty()) throw std::runtime_error("creating a database: " + error);
    return Uri(name);
}
