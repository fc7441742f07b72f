#pragma once
// Runs a command line through the shell and keeps what the child wrote to both streams. A sanitizer report
// (or a crash) of a child does not change what a test asserts about its output, so it is reported as a
// failure of its own, with the child's standard error, instead of being lost.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace qv::test {

struct ChildResult {
    int exitCode = -1;  // -1 when the child did not exit normally
    std::string out;
    std::string err;
};

inline bool HasSanitizerReport(const std::string& err) {
    return err.find("ERROR: AddressSanitizer") != std::string::npos ||
           err.find("ERROR: LeakSanitizer") != std::string::npos ||
           err.find("WARNING: ThreadSanitizer") != std::string::npos ||
           err.find("runtime error:") != std::string::npos;
}

inline ChildResult RunChild(const std::string& command) {
    char errPath[] = "/tmp/qv-child-stderr-XXXXXX";
    int fd = mkstemp(errPath);
    if (fd >= 0) close(fd);
    ChildResult r;
    std::string cmd = command + " 2>" + errPath;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
        int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream in(errPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    r.err = s.str();
    unlink(errPath);
    if (HasSanitizerReport(r.err) || r.exitCode == -1)
        ADD_FAILURE() << "child `" << command << "` crashed or reported an error:\n" << r.err;
    return r;
}

}  // namespace qv::test
