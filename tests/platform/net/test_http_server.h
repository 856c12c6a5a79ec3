/*
 * Serves scripted HTTP replies from a background thread that the constructor starts and the
 * destructor stops. serve() accepts connections in turn, and handle() reads up to the blank line
 * that ends the header. handle() then records the parsed Request under mutex_, calls the handler
 * and writes the Response with Content-Length and Connection: close. requests() copies the
 * recorded list under the same lock, so tests may call it while the thread runs. Every wait checks
 * stop_ in 50 ms steps, which keeps the destructor's join short.
 */
#pragma once
// A tiny HTTP/1.1 server for tests: one thread, one connection at a time, on an
// ephemeral port of 127.0.0.1. It answers at most `maxRequests` requests and
// stops by itself when it has been idle for `idleMs`, so a test that goes wrong
// never leaves it running. The idle time and the wait for a request's header
// are a minute: a test on a loaded machine may be that slow to ask.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zvtest {

class TestHttpServer {
  public:
    struct Request {
        std::string method;
        std::string target;                          // path and query as sent
        std::map<std::string, std::string> headers;  // names in lower case
    };
    struct Response {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        bool hang = false;  // accept the request and never answer
    };
    using Handler = std::function<Response(const Request&)>;

    // Port 0 lets the kernel pick a free port, read back with getsockname. The thread starts last
    // because serve() uses listener_ and the other members set before it.
    explicit TestHttpServer(Handler handler, int maxRequests = 16, int idleMs = 60000)
        : handler_(std::move(handler)), maxRequests_(maxRequests), idleMs_(idleMs) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) throw std::runtime_error("socket");
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 4) != 0) {
            ::close(listener_);
            // The listener is closed here because a destructor does not run for an object whose
            // constructor throws.
            throw std::runtime_error("bind/listen");
        }
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // stop_ is set before join so a thread waiting for input or holding a hanging connection
    // returns within about 50 ms. The listener is closed only once the thread can no longer use
    // it.
    ~TestHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/"
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<Request> requests() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

  private:
    // Waits for `fd` to become readable, watching the stop flag; false on
    // time-out or stop.
    bool waitReadable(int fd, int timeoutMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            // Short polls instead of one long one let a stop be noticed promptly. A poll that
            // reports an error or hangup also returns true, leaving accept or recv to see the
            // failure.
            if (::poll(&p, 1, 50) > 0) return true;
            if (std::chrono::steady_clock::now() >= end) return false;
        }
        return false;
    }

    void serve() {
        int served = 0;
        // Each accepted connection counts toward maxRequests_ even if no full request arrives on
        // it. An idle period with no connection ends the thread for good.
        while (!stop_ && served < maxRequests_) {
            if (!waitReadable(listener_, idleMs_)) return;
            int conn = ::accept(listener_, nullptr, nullptr);
            if (conn < 0) continue;
            ++served;
            handle(conn);
            ::close(conn);
        }
    }

    void handle(int conn) {
        std::string raw;
        char buffer[4096];
        // Reads until the header's blank line or 16384 bytes; a body after the header is never
        // read. A client that closes or stays silent for a minute ends the connection with nothing
        // recorded.
        while (raw.find("\r\n\r\n") == std::string::npos && raw.size() < 16384) {
            if (!waitReadable(conn, 60000)) return;
            ssize_t n = ::recv(conn, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            raw.append(buffer, static_cast<std::size_t>(n));
        }
        Request request = parse(raw);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        Response response = handler_(request);
        if (response.hang) {
            // Hold the connection without a word until the client gives up.
            while (!stop_) {
                pollfd p{conn, POLLIN, 0};
                // Reading and discarding input keeps poll from reporting the same data forever;
                // recv returning 0 or less means the client gave up, which ends the hang before
                // stop_ is set.
                if (::poll(&p, 1, 50) > 0) {
                    if (::recv(conn, buffer, sizeof buffer, 0) <= 0) return;
                }
            }
            return;
        }
        std::string out =
            "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
        for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
        // Content-Length and Connection: close tell the client where the body ends and that the
        // connection is not reused.
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += response.body;
        std::size_t sent = 0;
        while (sent < out.size()) {
            // MSG_NOSIGNAL stops a vanished client from raising SIGPIPE in the test process; a
            // failed send just drops the rest of the reply.
            ssize_t n = ::send(conn, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    // Parses loosely: "GET /x" with no version gives method GET and target /x, and a line with no
    // space leaves both empty. Header names are lower-cased, leading spaces of values are dropped,
    // and a repeated name keeps its last value. Parsing stops at the first empty line.
    static Request parse(const std::string& raw) {
        Request r;
        std::size_t lineEnd = raw.find("\r\n");
        std::string first = raw.substr(0, lineEnd);
        std::size_t sp1 = first.find(' ');
        std::size_t sp2 = first.find(' ', sp1 + 1);
        if (sp1 != std::string::npos) {
            r.method = first.substr(0, sp1);
            r.target =
                first.substr(sp1 + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp1 - 1);
        }
        std::size_t pos = lineEnd == std::string::npos ? raw.size() : lineEnd + 2;
        while (pos < raw.size()) {
            std::size_t end = raw.find("\r\n", pos);
            if (end == std::string::npos || end == pos) break;
            std::string line = raw.substr(pos, end - pos);
            std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                r.headers[name] = value;
            }
            pos = end + 2;
        }
        return r;
    }

    // Only supplies the text of the status line; any code not listed gets the word "Status".
    static std::string reason(int status) {
        switch (status) {
            case 200:
                return "OK";
            case 302:
                return "Found";
            case 404:
                return "Not Found";
            case 500:
                return "Internal Server Error";
            default:
                return "Status";
        }
    }

    Handler handler_;
    int maxRequests_;
    int idleMs_;
    int listener_ = -1;
    int port_ = 0;
    // Atomic because the destructor writes it on the test's thread while the serving thread reads
    // it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // mutable so the const requests() can lock it.
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
};

}  // namespace zvtest
