#include "ServerProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "support/ChildProcess.h"

ServerProcess::ServerProcess(std::vector<std::string> args, const std::filesystem::path& stderrFile)
    : stderrFile_(stderrFile) {
    {
        std::ifstream in(stderrFile, std::ios::binary | std::ios::ate);
        if (in) reported_ = static_cast<std::size_t>(in.tellg());
    }
    args.insert(args.begin(), QUORVANTA_SERVER_BINARY);
    args.insert(args.begin() + 1, {"--port", "0"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The server takes its database from the environment too: only the PostgreSQL run of the server tests
    // names one, never the developer's own environment.
    if (!std::getenv("QUORVANTA_TEST_STORAGE")) unsetenv("QUORVANTA_DATABASE");
#ifdef QUORVANTA_SERVER_TSAN_OPTIONS
    setenv("TSAN_OPTIONS", QUORVANTA_SERVER_TSAN_OPTIONS, 0);
#endif
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (err >= 0) dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(out[1]);
    if (err >= 0) ::close(err);
    if (pid_ < 0) {
        ::close(out[0]);
        throw std::runtime_error("fork failed");
    }

    // Read the "listening on ADDR:PORT" line, waiting at most 20 s (sanitizer builds start slowly).
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        auto n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    auto colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
        Stop();
        throw std::runtime_error("server did not start: '" + line + "'");
    }
    port_ = std::stoi(line.substr(colon + 1));
}

ServerProcess::~ServerProcess() {
    Stop();
}

void ServerProcess::SendStop() {
    if (pid_ > 0) kill(pid_, SIGTERM);
}

int ServerProcess::Stop() {
    if (pid_ <= 0) return -1;
    int code = StopProcess();
    // The child's standard error goes to a file the test may never read: a sanitizer's report there fails
    // the test, with the report.
    std::ifstream in(stderrFile_, std::ios::binary);
    std::string err((std::istreambuf_iterator<char>(in)), {});
    if (qv::test::HasSanitizerReport(err.substr(reported_)))
        ADD_FAILURE() << "the server reported an error on its standard error:\n" << err.substr(reported_);
    else if (signal_ != 0)  // a clean stop never ends on a signal: say which, with what the server said
        ADD_FAILURE() << "the server ended on signal " << signal_ << "; its standard error:\n"
                      << err.substr(reported_);
    signal_ = 0;
    reported_ = err.size();
    return code;
}

int ServerProcess::StopProcess() {
    kill(pid_, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}
