// What every loopback server of the project sets on its listening socket before it binds. Inline: the web
// server module links nothing of the foundation library.
#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace foundation {

// Reuse of an address in TIME_WAIT only: the HTTP library's default (SO_REUSEPORT) would let a second server
// bind a port one already listens on, and the two would share its connections. No Nagle delay: the library
// writes an answer's headers and its body separately, and the body would wait for the client's delayed
// acknowledgement of the headers (up to 40 ms). Accepted connections inherit both options.
inline void prepareListeningSocket(int socket) {
    int yes = 1;
    // Neither can fail on a TCP socket the library has just made; a failure would only cost speed.
    (void)::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    (void)::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

}  // namespace foundation
