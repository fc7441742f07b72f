#pragma once
// Runs the game binary with arguments and collects its exit code and standard output.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace qv::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline ProcessResult RunGame(const std::vector<std::string>& args) {
    std::string cmd = Quote(QUORVANTA_BINARY);
    for (auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>/dev/null";
    ProcessResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace qv::test
