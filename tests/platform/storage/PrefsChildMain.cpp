// A second process for the preference tests: it reads a value, or streams sets and reports each one that
// returned, so that a test can kill it mid-stream.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/storage/AtomicFile.h"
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
        std::fprintf(stderr, "usage: %s get FOLDER KEY | stream FOLDER COUNT | record FOLDER COUNT\n",
                     argv[0]);
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "record") {
        // Rewrites a game record of a few kilobytes again and again, as the game does at each pause.
        int count = std::atoi(argv[3]);
        const std::string path = std::string(argv[2]) + "/GameData.dat";
        const std::string padding(4096, 'p');
        for (int i = 0; i < count; ++i) {
            std::string text =
                "{\"miniMoregamesVersion\":" + std::to_string(i) + ",\"padding\":\"" + padding + "\"}";
            if (!qv::AtomicFile::Write(path, text)) return 5;
            WriteLine(std::to_string(i));
        }
        return 0;
    }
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
