/*
 * Hashes a string with SHA-256 through OpenSSL and returns the digest as 64 lower-case hex digits,
 * throwing if the hashing fails.
 */
#include "server/KeyHash.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace quorvanta::server {

std::string Sha256Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("hashing a key");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // The high four bits come first: byte 0xA7 becomes "a7".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace quorvanta::server
