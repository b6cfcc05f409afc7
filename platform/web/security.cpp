/*
 * Request checks for the loopback server: a random session token and its comparison, Host and
 * Origin checks, cookie lookup, a JSON depth pre-check and a web-address test. HostRules is built
 * once from the bound address and port. It strips brackets and precomputes wildcard and loopback
 * flags, which hostAllowed consults, so originAllowed and preferredHost follow the same rules.
 * Addresses are parsed with inet_pton for both IPv4 and IPv6.
 */
#include "security.h"

#include <arpa/inet.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace web {

std::string makeToken() {
    unsigned char bytes[32];
    size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted, so the loop continues until
    // all 32 are filled.
    while (filled < sizeof bytes) {
        ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Without a random source the server must not start with a guessable token.
            std::perror("getrandom");
            std::abort();
        }
        filled += static_cast<size_t>(n);
    }
    static const char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        // High nibble first: 0xa7 becomes "a7".
        token += digits[b >> 4];
        token += digits[b & 15];
    }
    return token;
}

bool constantTimeEquals(std::string_view given, std::string_view expected) {
    // A length mismatch sets diff, but the loop still runs over all of expected, padding a short
    // `given` with 0.
    unsigned diff = given.size() == expected.size() ? 0 : 1;
    for (size_t i = 0; i < expected.size(); ++i) {
        unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        diff |= g ^ static_cast<unsigned char>(expected[i]);
    }
    return diff == 0;
}

namespace {

std::string stripBrackets(std::string_view address) {
    // Only a matching outer pair is removed; "[::1" is returned as it is.
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        return std::string(address.substr(1, address.size() - 2));
    return std::string(address);
}

bool isWildcard(std::string_view address) {
    return address == "0.0.0.0" || address == "::" || address.empty();
}

// Splits "host:port" / "[v6]:port"; false when there is no port.
bool splitHostPort(std::string_view text, std::string* host, std::string* port) {
    // The last colon separates the port: "[::1]:80" splits at index 5.
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    if (text.front() == '[') {
        size_t close = text.find(']');
        // The bracketed form needs "]" right before the port colon: in "[::1]:80", close is 4 and
        // colon is 5.
        if (close == std::string_view::npos || close + 1 != colon) return false;
    } else if (text.find(':') != colon) {
        return false;  // a bare IPv6 address without brackets is not a valid Host
    }
    *host = stripBrackets(text.substr(0, colon));
    *port = std::string(text.substr(colon + 1));
    // "host:" and "[]:80" fail here.
    return !host->empty() && !port->empty();
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

bool isIpLiteral(std::string_view host) {
    std::string plain = stripBrackets(host);
    unsigned char buffer[16];
    return inet_pton(AF_INET, plain.c_str(), buffer) == 1 || inet_pton(AF_INET6, plain.c_str(), buffer) == 1;
}

bool isLoopbackAddress(std::string_view address) {
    std::string plain = stripBrackets(address);
    unsigned char buffer[16];
    if (inet_pton(AF_INET, plain.c_str(), buffer) == 1) return buffer[0] == 127;
    if (inet_pton(AF_INET6, plain.c_str(), buffer) == 1) {
        // Only ::1 exactly, with 15 zero bytes then 1, counts for IPv6.
        for (int i = 0; i < 15; ++i)
            if (buffer[i] != 0) return false;
        return buffer[15] == 1;
    }
    return false;
}

// Flags are computed from the stripped address, so "[::]" counts as a wildcard.
HostRules::HostRules(std::string boundAddress, int port)
    : address_(stripBrackets(boundAddress)),
      port_(port),
      wildcard_(isWildcard(address_)),
      loopback_(isLoopbackAddress(address_)) {}

bool HostRules::hostAllowed(std::string_view hostHeader) const {
    std::string host, port;
    if (!splitHostPort(hostHeader, &host, &port)) return false;
    // The port is compared as text and must be present: "80" matches, but "080" or a missing port
    // does not.
    if (port != std::to_string(port_)) return false;
    host = lower(host);
    if (host == "localhost") return loopback_ || wildcard_;
    // A wildcard bind accepts any IP literal but no other name.
    if (wildcard_) return isIpLiteral(host);
    if (host == lower(address_)) return true;
    // The same address written another way ("::1" and "0:0:0:0:0:0:0:1") is still the same address.
    unsigned char a[16] = {}, b[16] = {};
    // Both sides parsed to 16 bytes; IPv4 addresses are only compared as text above.
    if (inet_pton(AF_INET6, host.c_str(), a) == 1 && inet_pton(AF_INET6, address_.c_str(), b) == 1)
        return std::equal(a, a + 16, b);
    return false;
}

bool HostRules::originAllowed(std::string_view origin) const {
    constexpr std::string_view scheme = "http://";
    if (origin.substr(0, scheme.size()) != scheme) return false;
    return hostAllowed(origin.substr(scheme.size()));
}

std::string HostRules::preferredHost() const {
    std::string host = wildcard_                                 ? (address_ == "::" ? "[::1]" : "127.0.0.1")
                       : address_.find(':') != std::string::npos ? "[" + address_ + "]"
                                                                 : address_;
    return host + ":" + std::to_string(port_);
}

std::string cookieValue(std::string_view header, std::string_view name) {
    size_t pos = 0;
    while (pos < header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string_view::npos) end = header.size();
        std::string_view part = header.substr(pos, end - pos);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        size_t eq = part.find('=');
        if (eq != std::string_view::npos && part.substr(0, eq) == name)
            return std::string(part.substr(eq + 1));
        // Skips the semicolon; the loop ends once past the header.
        pos = end + 1;
    }
    return {};
}

bool jsonNestingWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skipping the escaped character keeps \" from ending the string.
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Fails as soon as an opening bracket passes the limit: with maxDepth 2, "[[[" fails
            // at the third.
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool isWebAddress(std::string_view url) {
    const std::string start = lower(url.substr(0, 8));
    if (start.rfind("http://", 0) != 0 && start.rfind("https://", 0) != 0) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace web
