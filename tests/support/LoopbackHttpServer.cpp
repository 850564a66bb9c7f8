/*
 * Serves HTTP on one background thread, one connection at a time: it reads a request up to the
 * blank line, records the path, asks the handler for a reply, sends it and closes. Each wait also
 * watches a pipe through which the destructor ends the thread. The mutex guards the recorded
 * paths, which tests read from their own thread.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

const char* Reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

void SendAll(int connection, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // A send may take only part of the data, hence the loop. Without MSG_NOSIGNAL, a client
        // that has hung up would raise SIGPIPE and end the test process.
        ssize_t n = ::send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) {
        throw std::runtime_error("the test server cannot open a socket");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below, so servers
    // running side by side do not collide.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener_);
        throw std::runtime_error("the test server cannot listen on the loopback interface");
    }
    port_ = ntohs(address.sin_port);
    int stop[2];
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("the test server cannot make its stop pipe");
    }
    stopReader_ = stop[0];
    stopWriter_ = stop[1];
    // Started last, because the thread uses the listener and the pipe at once.
    thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    const char stop = 1;
    // The byte is never read, so the pipe stays readable and every later wait ends too. The
    // descriptors are closed only after the join, when the thread can no longer use them.
    while (::write(stopWriter_, &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(stopWriter_);
    ::close(stopReader_);
    ::close(listener_);
    for (int connection : silentConnections_) {
        ::close(connection);
    }
}

std::string LoopbackHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::vector<std::string> LoopbackHttpServer::RequestedPaths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

bool LoopbackHttpServer::WaitFor(int fd) const {
    for (;;) {
        // No timeout is set: only the descriptor or the stop pipe ends the wait. The pipe is
        // looked at first, so stopping wins over a waiting client.
        pollfd waiting[2] = {{fd, POLLIN, 0}, {stopReader_, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (waiting[1].revents != 0) {
            return false;
        }
        if (waiting[0].revents != 0) {
            return true;
        }
    }
}

void LoopbackHttpServer::Serve() {
    while (WaitFor(listener_)) {
        int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is skipped and the loop waits for the next client.
        if (connection >= 0) {
            Answer(connection);
        }
    }
}

void LoopbackHttpServer::Answer(int connection) {
    std::string request;
    char buffer[4096];
    // The headers may arrive in several pieces, so they are gathered until the blank line.
    while (request.find("\r\n\r\n") == std::string::npos) {
        if (!WaitFor(connection)) {
            ::close(connection);
            return;
        }
        ssize_t n = ::recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            ::close(connection);
            return;
        }
        request.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /data/all HTTP/1.1"
    auto first = request.find(' ');
    // For the line above, the spaces are at 3 and 13, so 9 characters from index 4 give
    // "/data/all".
    auto second = request.find(' ', first + 1);
    std::string path =
        first == std::string::npos ? "" : request.substr(first + 1, second - first - 1);
    {
        // The lock is released before the handler runs, so a handler may call RequestedPaths
        // without a deadlock.
        std::lock_guard lock(mutex_);
        paths_.push_back(path);
    }
    Reply reply = handler_(path);
    // The connection is kept open unanswered, so the client sees neither data nor a close until
    // the destructor closes it.
    if (reply.silent) {
        std::lock_guard lock(mutex_);
        silentConnections_.push_back(connection);
        return;
    }
    SendAll(connection, "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                            "\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                            reply.body);
    ::close(connection);
}

} // namespace testing_support
