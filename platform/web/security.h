// The browser front end's request checks: the session token, the Host and Origin rules that keep other web
// sites (and DNS rebinding) away from the loopback server. Pure functions, so each rule is testable alone.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace web {

// 32 random bytes as 64 hexadecimal digits, from the system's random source.
std::string makeToken();

// Compares in time that depends only on the length of `expected`, so a wrong guess tells nothing about how
// many leading characters were right.
bool constantTimeEquals(std::string_view given, std::string_view expected);

// What a request may name as its Host for a server bound to `boundAddress`:`port`.
class HostRules {
  public:
    HostRules(std::string boundAddress, int port);

    // "127.0.0.1:8080" and "localhost:8080" for a loopback bind; any IP literal with the right port when the
    // user bound a wildcard address (a rebinding attack needs a DNS name, never a literal).
    bool hostAllowed(std::string_view host) const;
    // An Origin header is allowed when it is "http://" followed by an allowed Host.
    bool originAllowed(std::string_view origin) const;
    // The address a browser should open ("127.0.0.1:8080", "[::1]:8080").
    std::string preferredHost() const;

  private:
    std::string address_;
    int port_;
    bool wildcard_;
    bool loopback_;
};

bool isLoopbackAddress(std::string_view address);
bool isIpLiteral(std::string_view host);

// Value of cookie `name` in a Cookie header ("" when absent).
std::string cookieValue(std::string_view cookieHeader, std::string_view name);

// Whether JSON text nests arrays and objects no deeper than `maxDepth`, found without building a tree: a
// deeply nested document exhausts the stack of whatever copies or walks the tree recursively. Brackets
// inside strings do not count; text that is not JSON passes and is left to the parser to refuse.
bool jsonNestingWithin(std::string_view text, int maxDepth);

// Whether `url` is an "http:" or "https:" address (any letter case) without spaces or control characters:
// the only kind of address the page shows as a link. "javascript:" and "data:" ones are shown as text.
bool isWebAddress(std::string_view url);

}  // namespace web
