// Raw request bytes sent to the maker's server over loopback, one connection per input. The server runs
// in this process on a fresh folder copied from the sample, so a crash in its handlers is the fuzzer's.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/AccessLog.h"
#include "server/InstallCountStore.h"
#include "server/MakerServer.h"
#include "server/ServerOptions.h"

namespace {

using namespace quorvanta::server;

// One server for the whole process, built in dependency order: folder, options, store, log,
// server, thread. Members are destroyed in reverse order, so the server goes before the log and
// the store it was built on; keep that order when adding a field.
struct Running {
    std::string folder;
    std::unique_ptr<storage::ServerStorage> store;
    std::unique_ptr<AccessLog> log;
    std::unique_ptr<MakerServer> server;
    std::thread thread;
    int port = -1;

    Running() {
        // Client and server share this process, so a write to a connection the other side has
        // closed would otherwise kill both through the signal's default action.
        signal(SIGPIPE, SIG_IGN);
        char pattern[] = "/tmp/qv-fuzz-server-XXXXXX";
        folder = mkdtemp(pattern);
        namespace fs = std::filesystem;
        fs::copy(QUORVANTA_SERVER_SAMPLE_DIR "/config", folder + "/config", fs::copy_options::recursive);
        fs::copy(QUORVANTA_SERVER_SAMPLE_DIR "/files", folder + "/files", fs::copy_options::recursive);
        std::string error;
        // Port 0 lets the system pick a free port, so parallel runs don't collide; the real number
        // comes from Bind.
        auto options = ServerOptions::Parse(
            {"--port", "0", "--config-dir", folder + "/config", "--files-dir", folder + "/files", "--db",
             folder + "/installs.db", "--log", "/dev/null", "--threads", "8", "--read-timeout", "1",
             "--request-timeout", "2", "--keep-alive", "1"},
            error);
        if (!options) std::abort();
        store = storage::Open({storage::Database::Engine::Sqlite, options->db});
        log = std::make_unique<AccessLog>(options->log);
        server = std::make_unique<MakerServer>(*options, store->Installs(), *log);
        // Bound before the thread starts, so the port is settled before an input connects to it.
        port = server->Bind();
        if (port <= 0) std::abort();
        thread = std::thread([this] { server->Run(); });
    }
    ~Running() {
        // Run has to return before the join can finish, so Stop comes first. The error code keeps
        // a failed removal from throwing out of the destructor.
        server->Stop();
        if (thread.joinable()) thread.join();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for later ones, so what one request stores is still there
    // for the next.
    static Running running;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(running.port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        send(fd, data, size, MSG_NOSIGNAL);
        // Closing only the sending side marks the end of the request while the answer can still be
        // read.
        shutdown(fd, SHUT_WR);
        // Read the answer until the server closes; a server that stops answering ends the run below.
        char buffer[65536];
        // Only silent polls count: thirty of 100 ms each end the wait, while arriving data adds
        // nothing.
        for (int waited = 0; waited < 3000;) {
            pollfd p{fd, POLLIN, 0};
            int r = poll(&p, 1, 100);
            if (r == 0) {
                waited += 100;
                continue;
            }
            if (r < 0 || recv(fd, buffer, sizeof buffer, 0) <= 0) break;
        }
    }
    close(fd);
    return 0;
}
