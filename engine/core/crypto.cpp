/*
 * Turns text into SHA-256 or MD5 digests in hex through OpenSSL, and supplies secure random bytes.
 * Random requests go to the operating system first and to OpenSSL when that fails; the vector and
 * hex forms are built on the buffer form and share its failure handling.
 */
#include "engine/core/crypto.hpp"

#include <cerrno>
#include <cstring>

#include <openssl/evp.h>
#include <openssl/rand.h>
#if defined(__linux__)
#include <sys/random.h>
#endif

#include "engine/core/log.hpp"

namespace engine {

namespace {

std::string to_hex(const uint8_t* bytes, size_t n) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        hex.push_back(DIGITS[bytes[i] >> 4]);
        hex.push_back(DIGITS[bytes[i] & 0x0F]);
    }
    return hex;
}

std::string digest_hex(const EVP_MD* md, std::string_view text, const char* name) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (md == nullptr || EVP_Digest(text.data(), text.size(), digest, &length, md, nullptr) != 1) {
        log_error("[crypto] {} digest failed", name);
        return {};
    }
    return to_hex(digest, length);
}

#if defined(__linux__)
bool os_random(uint8_t* out, size_t n) {
    size_t filled = 0;
    while (filled < n) {
        // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what is already filled.
        const ssize_t got = getrandom(out + filled, n - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}
#else
bool os_random(uint8_t*, size_t) { return false; }
#endif

// OpenSSL seeds itself from the operating system; it covers systems without getrandom.
bool openssl_random(uint8_t* out, size_t n) {
    while (n > 0) {
        // RAND_bytes takes an int count, so larger requests go in pieces of at most 2^30 bytes.
        const int chunk = n > (1u << 30) ? (1 << 30) : static_cast<int>(n);
        if (RAND_bytes(out, chunk) != 1) return false;
        out += chunk;
        n -= static_cast<size_t>(chunk);
    }
    return true;
}

}  // namespace

std::string sha256_hex(std::string_view text) { return digest_hex(EVP_sha256(), text, "SHA-256"); }

std::string md5_hex(std::string_view text) { return digest_hex(EVP_md5(), text, "MD5"); }

bool secure_random_bytes(uint8_t* out, size_t n) {
    // Comes before the null check because an empty vector's data() may be null, and asking for
    // nothing succeeds.
    if (n == 0) return true;
    if (out == nullptr) return false;
    // OpenSSL starts again at out[0], whatever os_random had filled before failing.
    if (os_random(out, n) || openssl_random(out, n)) return true;
    std::memset(out, 0, n);
    log_error("[crypto] no secure random source answered for {} bytes", n);
    return false;
}

std::vector<uint8_t> secure_random_bytes(size_t n) {
    std::vector<uint8_t> bytes(n);
    if (!secure_random_bytes(bytes.data(), n)) return {};
    return bytes;
}

std::string random_hex(size_t n_bytes) {
    const std::vector<uint8_t> bytes = secure_random_bytes(n_bytes);
    // The sizes differ only after a failure; for n_bytes of 0 the result is an empty string as
    // well.
    if (bytes.size() != n_bytes) return {};
    return to_hex(bytes.data(), bytes.size());
}

}  // namespace engine
