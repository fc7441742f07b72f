#pragma once
// Runs the game binary with arguments and collects its exit code and both output streams.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace qv::test {

using ProcessResult = ChildResult;

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The child's standard error is kept in the result (and reported when it holds a sanitizer's report).
inline ProcessResult RunGame(const std::vector<std::string>& args) {
    std::string cmd = Quote(QUORVANTA_BINARY);
    for (auto& a : args) cmd += " " + Quote(a);
    return RunChild(cmd);
}

}  // namespace qv::test
