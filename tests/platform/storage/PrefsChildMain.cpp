// A second process for the preference tests: it reads a value, or streams sets and reports each one that
// returned, so that a test can kill it mid-stream.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/storage/PlayerPrefs.h"

namespace {

void WriteLine(const std::string& line) {
    std::string text = line + "\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n <= 0) std::_Exit(4);
        p += n;
        left -= static_cast<size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s get FOLDER KEY | stream FOLDER COUNT\n", argv[0]);
        return 2;
    }
    std::string mode = argv[1];
    if (!qv::PlayerPrefs::Open(argv[2])) return 3;
    if (mode == "get") {
        if (!qv::PlayerPrefs::HasKey(argv[3])) {
            WriteLine("absent");
        } else {
            WriteLine(std::to_string(qv::PlayerPrefs::GetInt(argv[3], -1)) + " " +
                      qv::PlayerPrefs::GetString(argv[3], "<no string>"));
        }
        return 0;
    }
    if (mode == "stream") {
        int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i) {
            if (!qv::PlayerPrefs::SetInt("key" + std::to_string(i), i)) return 5;
            WriteLine(std::to_string(i));
        }
        return 0;
    }
    return 2;
}
