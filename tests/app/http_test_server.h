#pragma once
// A small HTTP server on 127.0.0.1 for the transfer tests: one thread accepts connections, keeps
// each request and sends one prepared answer. The destructor ends and joins the thread, so every
// path of a test leaves no server behind.

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct TestHttpAnswer {
    int status = 200;
    std::string body;
    bool withLength = true;
    // Further header lines, each ending in "\r\n".
    std::string extraHeaders;
    // When set, only this many body bytes go out until Release() (the rest after it).
    size_t holdAfter = std::string::npos;
    // When set, the body is sent again and again, without a length, until the client stops
    // reading or the server stops.
    bool endless = false;
    // When set, the request is read and never answered until the server stops.
    bool silent = false;
};

struct TestHttpRequest {
    std::string method;
    std::string target;
    std::string headers;
    std::string body;
};

class TestHttpServer {
public:
    explicit TestHttpServer(TestHttpAnswer answer) : answer_(std::move(answer)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            CloseListener();
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TestHttpServer() {
        stop_.store(true);
        thread_.join();
        CloseListener();
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://localhost:" + std::to_string(port_) + path;
    }
    std::vector<TestHttpRequest> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    void Release() { released_.store(true); }
    // Body bytes the clients took so far.
    uint64_t SentBodyBytes() const { return sentBody_.load(); }

private:
    void CloseListener() {
        if (listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        }
    }

    // Waits up to 20 ms for the descriptor; false when the server is stopping.
    bool WaitReadable(int fd, bool& ready) {
        pollfd entry{fd, POLLIN, 0};
        ready = ::poll(&entry, 1, 20) > 0;
        return !stop_.load();
    }

    void Serve() {
        while (!stop_.load()) {
            bool ready = false;
            if (!WaitReadable(listener_, ready) || !ready) {
                continue;
            }
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                Answer(client);
                ::close(client);
            }
        }
    }

    bool ReadRequest(int client, TestHttpRequest& request) {
        std::string data;
        size_t headerEnd = std::string::npos;
        size_t bodyLength = 0;
        for (;;) {
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                if (headerEnd != std::string::npos) {
                    request.headers = data.substr(0, headerEnd + 2);
                    const size_t at = request.headers.find("Content-Length: ");
                    bodyLength =
                        at == std::string::npos ? 0 : std::stoul(request.headers.substr(at + 16));
                }
            }
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength) {
                break;
            }
            bool ready = false;
            if (!WaitReadable(client, ready)) {
                return false;
            }
            if (!ready) {
                continue;
            }
            char chunk[4096];
            const ssize_t count = ::recv(client, chunk, sizeof chunk, 0);
            if (count <= 0) {
                return false;
            }
            data.append(chunk, static_cast<size_t>(count));
        }
        const size_t space = request.headers.find(' ');
        const size_t space2 = request.headers.find(' ', space + 1);
        request.method = request.headers.substr(0, space);
        request.target = request.headers.substr(space + 1, space2 - space - 1);
        request.body = data.substr(headerEnd + 4, bodyLength);
        return true;
    }

    // False when the client went away.
    bool Send(int client, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    // Sends the body again and again until the client goes away or the server stops; waiting
    // for a client that does not read never keeps the server from stopping.
    void SendEndlessly(int client, std::string_view body) {
        std::string_view left = body;
        while (!stop_.load()) {
            const ssize_t sent =
                ::send(client, left.data(), left.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd entry{client, POLLOUT, 0};
                ::poll(&entry, 1, 20);
                continue;
            }
            if (sent <= 0) {
                return;
            }
            sentBody_ += static_cast<uint64_t>(sent);
            left.remove_prefix(static_cast<size_t>(sent));
            if (left.empty()) {
                left = body;
            }
        }
    }

    void Answer(int client) {
        TestHttpRequest request;
        if (!ReadRequest(client, request)) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        while (answer_.silent && !stop_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (answer_.silent) {
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(answer_.status) + " Test\r\n";
        if (answer_.endless) {
            Send(client, head + answer_.extraHeaders + "Connection: close\r\n\r\n");
            SendEndlessly(client, answer_.body);
            return;
        }
        if (answer_.withLength) {
            head += "Content-Length: " + std::to_string(answer_.body.size()) + "\r\n";
        }
        head += answer_.extraHeaders + "Connection: close\r\n\r\n";
        Send(client, head);
        const std::string_view body = answer_.body;
        const size_t first = std::min(answer_.holdAfter, body.size());
        Send(client, body.substr(0, first));
        while (first < body.size() && !released_.load() && !stop_.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!stop_.load()) {
            Send(client, body.substr(first));
        }
    }

    TestHttpAnswer answer_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> released_{false};
    std::atomic<uint64_t> sentBody_{0};
    std::mutex mutex_;
    std::vector<TestHttpRequest> requests_;
    std::thread thread_;
};
