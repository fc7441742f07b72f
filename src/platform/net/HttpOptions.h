#pragma once

#include <cstddef>

namespace qv {

// Per-request limits. Every request has a total and a connect time-out so that nothing waits forever
// on a dead host; a body limit keeps a misbehaving server from filling memory or the disk.
struct HttpOptions {
    // Whole transfer, connect included; 0 or less means no total limit.
    double timeoutSeconds = 30.0;
    // Time allowed to establish the connection (name look-up, TCP, TLS).
    double connectTimeoutSeconds = 10.0;
    // Largest accepted body in bytes; a larger one fails as a network error "body too large". 0 = no limit.
    std::size_t maxBodyBytes = std::size_t{64} * 1024 * 1024;
    bool followRedirects = true;
    int maxRedirects = 10;
};

}  // namespace qv
