// One fuzz input for the browser front end's request handling. The input is a request, written as lines:
// method, path, then headers, then a blank line and the body; "{T}" stands for the session token, "{C}" for
// its cookie's name and "{H}" for the server's own host, so the fuzzer reaches past the checks. It goes as
// raw bytes over loopback to a real server (snapshot and dispatch of our own, run on the requesting thread).
// Whatever arrives:
//   - nothing is dispatched and nothing answers 200 unless the request carried the token;
//   - no file reply ever holds the bytes of a file outside the device root (links in the root point there);
// and the pure checks (Host, Origin, cookie, constant-time compare) keep their rules for any text.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "foundation/log.h"
#include "support/temp_root.h"
#include "web/security.h"
#include "web/server.h"

namespace fuzzing {

inline constexpr const char* kOutsideSecret = "OUTSIDE-SECRET-7f3a91";

struct WebFuzzServer {
    test_support::TempRoot temp{
        test_support::RootOptions().notShared().besideOutside()};  // the server is given the root
    std::string top;  // holds "root" (the device root) and "outside"
    std::unique_ptr<web::Server> server;
    std::atomic<int> dispatched{0};

    WebFuzzServer() {
        namespace fs = std::filesystem;
        foundation::setLogToSyslog(false);
        top = temp.top();
        fs::create_directories(top + "/root/var/mobile");
        std::ofstream(top + "/root/var/mobile/inside.png") << "inside";
        std::ofstream(top + "/outside/secret.png") << kOutsideSecret;
        std::error_code ignored;
        fs::create_symlink(top + "/outside/secret.png", top + "/root/var/mobile/link.png", ignored);
        fs::create_directory_symlink(top + "/outside", top + "/root/var/mobile/outdir", ignored);
        web::Server::Options options;
        options.deviceRoot = top + "/root";
        options.post = [](std::function<void()> task) { task(); };
        server = std::make_unique<web::Server>(
            options,
            [] {
                return nlohmann::json{{"title", "fuzz"}};
            },
            [this](const nlohmann::json&) {
                ++dispatched;
                return std::string();
            });
        if (!server->start()) std::abort();
    }
    ~WebFuzzServer() { server->stop(); }

    static bool replyComplete(const std::string& reply) {
        std::size_t end = reply.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        std::string head = reply.substr(0, end);
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t at = head.find("\r\ncontent-length:");
        if (at == std::string::npos) return false;
        return reply.size() >= end + 4 + std::strtoull(head.c_str() + at + 17, nullptr, 10);
    }

    std::string exchange(const std::string& request) const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return {};
        timeval timeout{0, 500000};  // a request whose headers promise more body waits no longer
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(server->port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string reply;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // No half-close: the server takes that for a client that went away and answers nothing.
            (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            char buffer[65536];
            // The server may keep the connection open whatever the request says: stop at the reply's end.
            for (ssize_t n; !replyComplete(reply) && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
                reply.append(buffer, n);
        }
        ::close(fd);
        return reply;
    }
};

inline WebFuzzServer& webFuzzServer() {
    static WebFuzzServer instance;
    return instance;
}

inline void replaceAll(std::string& text, std::string_view from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

inline void exercisePureChecks(const std::string& text, int port) {
    web::HostRules loopback("127.0.0.1", port);
    const std::string portText = ":" + std::to_string(port);
    if (loopback.hostAllowed(text)) {
        std::string lower;
        for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower != "127.0.0.1" + portText && lower != "localhost" + portText) std::abort();
    }
    if (loopback.originAllowed(text) && !loopback.hostAllowed(std::string_view(text).substr(7))) std::abort();
    web::HostRules wildcard("0.0.0.0", port);
    if (wildcard.hostAllowed(text) && text.find('.') == std::string::npos &&
        text.find(':') == std::string::npos)
        std::abort();
    (void)web::cookieValue(text, "togglepane_token");
    std::string half = text.substr(0, text.size() / 2);
    if (web::constantTimeEquals(text, half) != (text == half)) std::abort();
    if (!web::constantTimeEquals(text, text)) std::abort();
    std::string address;
    int parsedPort = 0;
    foundation::ignore(web::parseServeAddress(text, &address, &parsedPort));  // any answer will do; no crash
}

inline void exerciseWeb(const std::uint8_t* data, std::size_t size) {
    WebFuzzServer& fuzz = webFuzzServer();
    const std::string text(reinterpret_cast<const char*>(data), size);
    exercisePureChecks(text, fuzz.server->port());

    // method \n path \n headers... \n \n body
    std::string lines = text;
    const std::string host = "127.0.0.1:" + std::to_string(fuzz.server->port());
    replaceAll(lines, "{T}", fuzz.server->token());
    replaceAll(lines, "{H}", host);
    replaceAll(lines, "{C}", "togglepane_" + std::to_string(fuzz.server->port()));
    std::size_t first = lines.find('\n');
    std::string method = lines.substr(0, first);
    std::string rest = first == std::string::npos ? "" : lines.substr(first + 1);
    std::size_t second = rest.find('\n');
    std::string path = rest.substr(0, second);
    rest = second == std::string::npos ? "" : rest.substr(second + 1);
    // The event stream stays open by design; the snapshot stands in for it.
    if (path.find("events") != std::string::npos) path = "/snapshot";
    std::size_t blank = rest.find("\n\n");
    std::string headers = rest.substr(0, blank);
    std::string body = blank == std::string::npos ? "" : rest.substr(blank + 2);
    replaceAll(headers, "\n", "\r\n");
    std::string request = method + " " + path + " HTTP/1.1\r\n" + headers + (headers.empty() ? "" : "\r\n") +
                          "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                          body;

    const int before = fuzz.dispatched.load();
    const std::string reply = fuzz.exchange(request);
    const bool carriedToken = request.find(fuzz.server->token()) != std::string::npos;
    if (!carriedToken && fuzz.dispatched.load() != before) std::abort();
    if (!carriedToken && reply.rfind("HTTP/1.1 200", 0) == 0) std::abort();
    if (request.find(kOutsideSecret) == std::string::npos && reply.find(kOutsideSecret) != std::string::npos)
        std::abort();
}

}  // namespace fuzzing
