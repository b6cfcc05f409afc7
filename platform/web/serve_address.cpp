#include <charconv>

#include "security.h"
#include "server.h"

namespace web {
namespace {

foundation::Error invalid(std::string why) {
    return foundation::Error::make(foundation::ErrorCode::InvalidArgument, "", std::move(why));
}

}  // namespace

foundation::Result<void> parseServeAddress(std::string_view text, std::string* address, int* port) {
    std::string_view host, portText = text;
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        // "[::1]" without a port, or "[::1]x", is refused.
        if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return invalid("expected [ADDR:]PORT, got \"" + std::string(text) + "\"");
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else if (size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    int value = -1;
    auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // from_chars must consume the whole text: "8080x" and "70000" are refused, and "-1" parses but
    // fails the range check.
    if (portText.empty() || error != std::errc() || end != portText.data() + portText.size() || value < 0 ||
        value > 65535)
        return invalid("\"" + std::string(portText) + "\" is not a port number");
    // ":8080" and "8080" both bind 127.0.0.1.
    std::string chosen = host.empty() ? "127.0.0.1" : std::string(host);
    if (chosen == "localhost") chosen = "127.0.0.1";
    // A host name could resolve anywhere, and the Host checks need to know the address: literals only.
    if (!isIpLiteral(chosen)) return invalid("\"" + chosen + "\" is not an IP address or localhost");
    *address = chosen;
    *port = value;
    return {};
}

}  // namespace web
