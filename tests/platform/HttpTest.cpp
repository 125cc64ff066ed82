/*
 * Runs the HTTP client against a small server inside the test process, so statuses, timeouts, the
 * size limit, redirects and cancelling are tried without an outside host. The path in the request
 * selects the server's behaviour, and Fetch keeps calling Http::Poll until the callback has filled
 * in a response. Callbacks capture test locals by reference, so the fixture cancels what is
 * pending in TearDown, before the server member is destroyed and its threads are joined.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Http.h"
#include "engine/platform/Platform.h"

using namespace engine;

namespace {

/// A tiny HTTP/1.1 server on 127.0.0.1 with a handful of fixed routes; one thread per connection.
class TestServer {
public:
    TestServer() {
        _listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, and getsockname below reads back which it was.
        // Listening starts before the thread does, so a client may connect as soon as the
        // constructor returns.
        addr.sin_port = 0;
        bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(_listen, 16);
        socklen_t len = sizeof addr;
        getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        _acceptor = std::thread([this] { AcceptLoop(); });
    }
    // The order matters: once the acceptor is joined nothing can add to _workers, so the loop can
    // walk it without a lock. _stop also ends workers that wait in Serve. The listening socket is
    // closed last because the acceptor polls it.
    ~TestServer() {
        _stop = true;
        _acceptor.join();
        for (auto& t : _workers) t.join();
        close(_listen);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

private:
    void AcceptLoop() {
        while (!_stop) {
            // The 20 ms limit returns control to the _stop test; a plain blocking accept could
            // hold up the destructor's join for good.
            pollfd p{_listen, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            int fd = accept(_listen, nullptr, nullptr);
            if (fd >= 0) _workers.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Send(int fd, const std::string& s) {
        size_t done = 0;
        while (done < s.size()) {
            // send may take only part of a large body, hence the loop, and MSG_NOSIGNAL turns a
            // closed peer into an error return instead of a SIGPIPE that would end the process.
            ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;  // the client gave up (a refused body), fine
            done += static_cast<size_t>(n);
        }
    }
    void Serve(int fd) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384 && !_stop) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        // Skips the four characters of "GET " and stops at the next space: in "GET /ok HTTP/1.1"
        // that is at 7, so 7 - 4 = 3 characters give "/ok".
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        auto reply = [&](const std::string& status, const std::string& body, bool withLength = true) {
            std::string head = "HTTP/1.1 " + status + "\r\nConnection: close\r\n";
            // Without a length the client learns where the body ends only from the close at the
            // end of Serve.
            if (withLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
            Send(fd, head + "\r\n" + body);
        };
        if (path == "/ok") {
            reply("200 OK", "hello");
        } else if (path == "/missing") {
            reply("404 Not Found", "no such page");
        } else if (path == "/exact") {
            reply("200 OK", std::string(Http::kMaxBodyBytes, 'x'));
        } else if (path == "/big") {
            reply("200 OK", std::string(Http::kMaxBodyBytes + 1, 'x'),
                  false);  // no length: caught while reading
        } else if (path == "/big-declared") {
            reply("200 OK", std::string(Http::kMaxBodyBytes + 1, 'x'));
        } else if (path == "/to-file") {
            Send(fd, "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\nContent-Length: 0\r\n\r\n");
        } else if (path == "/hang") {
            while (!_stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(fd);
    }

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _acceptor;
    std::vector<std::thread> _workers;  // touched only by the acceptor until it is joined
};

/// Polls until every request answered, within a bound.
std::optional<HttpResponse> Fetch(const std::string& url, double timeout = 5.0) {
    std::optional<HttpResponse> result;
    Http::Get(url, timeout, [&](const HttpResponse& r) { result = r; });
    // Longer than the timeouts the tests pass in, so the client's own timeout answers first; an
    // empty result means no callback came at all.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!result && std::chrono::steady_clock::now() < deadline) {
        Http::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return result;
}

class HttpTest : public ::testing::Test {
protected:
    void TearDown() override { Http::CancelAll(); }
    TestServer server;
};

}  // namespace

TEST_F(HttpTest, OkAndNotFoundBothCarryTheirBodies) {
    auto ok = Fetch(server.Url("/ok"));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "hello");

    auto missing = Fetch(server.Url("/missing"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->ok);  // the transport worked; the status tells the rest
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "no such page");
    EXPECT_EQ(Http::pendingCount(), 0u);
}

TEST_F(HttpTest, AServerThatNeverAnswersTimesOut) {
    auto start = std::chrono::steady_clock::now();
    auto r = Fetch(server.Url("/hang"), 0.3);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
    EXPECT_TRUE(r->timedOut);
    EXPECT_FALSE(r->error.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpTest, BodiesAboveTheLimitAreRefused) {
    auto exact = Fetch(server.Url("/exact"));
    ASSERT_TRUE(exact);
    EXPECT_TRUE(exact->ok);
    EXPECT_EQ(exact->body.size(), Http::kMaxBodyBytes);

    for (const char* path : {"/big", "/big-declared"}) {
        SCOPED_TRACE(path);
        auto r = Fetch(server.Url(path));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_TRUE(r->body.empty());
        EXPECT_NE(r->error.find("larger than"), std::string::npos) << r->error;
    }
}

TEST_F(HttpTest, OnlyHttpSchemesAreFetched) {
    for (std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/", "gopher://127.0.0.1/", "not a url"}) {
        SCOPED_TRACE(url);
        bool calledInside = false, answered = false;
        HttpResponse got;
        Http::Get(url, 1.0, [&](const HttpResponse& r) {
            answered = true;
            got = r;
        });
        // Taken before Poll, so it is true only if Get itself ran the callback.
        calledInside = answered;
        Http::Poll();
        EXPECT_FALSE(calledInside);  // never re-entrantly from Get
        EXPECT_TRUE(answered);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.status, 0);
    }
    auto redirected = Fetch(server.Url("/to-file"));
    ASSERT_TRUE(redirected);
    // A 302 handed back as it is and a failed request both pass; what may not come back is a
    // successful 200.
    EXPECT_FALSE(redirected->ok && redirected->status == 200);
    EXPECT_TRUE(redirected->body.empty());
}

TEST_F(HttpTest, CancelledRequestsNeverCallBack) {
    bool called = false;
    uint64_t id = Http::Get(server.Url("/hang"), 5.0, [&](const HttpResponse&) { called = true; });
    uint64_t refused = Http::Get("file:///x", 1.0, [&](const HttpResponse&) { called = true; });
    // The rejected address counts as pending too, because its failure is still waiting for Poll,
    // and so it can be cancelled.
    EXPECT_EQ(Http::pendingCount(), 2u);
    Http::Cancel(id);
    Http::Cancel(refused);
    EXPECT_EQ(Http::pendingCount(), 0u);
    for (int i = 0; i < 5; ++i) Http::Poll();
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, ForcedOfflineFailsWithoutTouchingTheNetwork) {
    Platform::SetForcedOffline(true);
    auto r = Fetch(server.Url("/ok"));
    // Switched back before the assertions, since a failed ASSERT_TRUE returns at once and would
    // leave later tests offline.
    Platform::SetForcedOffline(false);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->ok);
}
