#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// The real quorvanta-server binary, started on a free loopback port (--port 0); the port is read from the
// line the server prints once it listens. Stopped with SIGTERM when the test ends.
class ServerProcess {
public:
    // stderrFile receives the server's own messages and the access log when --log is not given.
    ServerProcess(std::vector<std::string> args, const std::filesystem::path& stderrFile);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int Port() const { return port_; }
    // Sends SIGTERM without waiting (a later Stop waits for the exit).
    void SendStop();
    // Sends SIGTERM and waits (bounded) for the exit; returns the exit status, -1 when it did not exit.
    // Stops the server; a sanitizer report on its standard error fails the running test.
    int Stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int StopProcess();
    std::filesystem::path stderrFile_;
    std::size_t reported_ = 0;  // bytes of the file already looked at (a restart appends)
    int signal_ = 0;            // the signal the last stop ended the process with, if any
};
