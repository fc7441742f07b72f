/*
 * Serves PNG bytes held in memory over a small HTTP server bound to the loopback interface.
 * Publish stores a picture in the shared Host and, the first time, opens the socket and starts one
 * detached thread. That thread takes one connection at a time, lets Answer look the name up and
 * reply, and closes it. Host's mutex guards the map, which callers of Publish and the server
 * thread share.
 */
#include "platform/services/facebook/PictureHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"

namespace qv::facebook {
namespace {

// Checked before each read of up to 1024 bytes, so a request can grow to 9215 bytes at most.
constexpr std::size_t kMaxRequestBytes = 8192;

struct Host {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> pictures;
    int port = 0;
    bool started = false;
};

Host& H() {
    static Host host;
    return host;
}

void SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // send may take part of the data, hence the loop. Without MSG_NOSIGNAL a client that hung
        // up would raise SIGPIPE, which by default ends the process.
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void Answer(int fd) {
    // Two seconds per blocked read or write; with one serving thread, a silent client would
    // otherwise hold up the rest.
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequestBytes) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /picture/<name> HTTP/1.1"
    std::shared_ptr<const std::vector<std::uint8_t>> picture;
    const std::string prefix = "GET /picture/";
    if (request.rfind(prefix, 0) == 0) {
        std::size_t end = request.find(' ', prefix.size());
        if (end != std::string::npos) {
            std::string name = request.substr(prefix.size(), end - prefix.size());
            std::lock_guard lock(H().mutex);
            // Copying the shared pointer lets the lock go before sending, and keeps these bytes
            // alive if Publish replaces the name meanwhile.
            if (auto it = H().pictures.find(name); it != H().pictures.end()) picture = it->second;
        }
    }
    std::string head;
    if (picture) {
        head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
               std::to_string(picture->size()) + "\r\nConnection: close\r\n\r\n";
        SendAll(fd, head.data(), head.size());
        SendAll(fd, reinterpret_cast<const char*>(picture->data()), picture->size());
    } else {
        head = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        SendAll(fd, head.data(), head.size());
    }
}

bool Start(Host& host) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads back which one, for the
    // address Publish returns.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return false;
    }
    host.port = ntohs(address.sin_port);
    std::thread([fd] {
        for (;;) {
            int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            Answer(client);
            close(client);
        }
    }).detach();
    return true;
}

}  // namespace

std::string PictureHost::Publish(const std::string& name, std::vector<std::uint8_t> png) {
    // These characters need no escaping in an address, while a space would end the name early when
    // Answer parses the request.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') return "";
    Host& host = H();
    std::lock_guard lock(host.mutex);
    if (!host.started) {
        // Set before the attempt, so a failed start is not retried: port stays 0 and later calls
        // return "".
        host.started = true;
        if (!Start(host)) Debug::LogWarning("Facebook pictures: the loopback picture host could not start");
    }
    if (host.port == 0) return "";
    host.pictures[name] = std::make_shared<const std::vector<std::uint8_t>>(std::move(png));
    return "http://127.0.0.1:" + std::to_string(host.port) + "/picture/" + name;
}

bool PictureHost::Has(const std::string& name) {
    std::lock_guard lock(H().mutex);
    return H().pictures.count(name) > 0;
}

}  // namespace qv::facebook
