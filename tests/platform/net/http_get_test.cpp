/*
 * Exercises httpGet against a TestHttpServer on the loopback address. It checks the request sent,
 * how many redirects are followed, that cookies are dropped between hops, and that errors,
 * time-outs and oversized replies come back with ok false and no body. hops answers by target path
 * and keeps no state, since the server itself records the requests for the tests to inspect
 * afterwards. The last test checks urlEncode.
 */
#include "platform/net/http_get.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/platform/net/test_http_server.h"

using platform::net::httpGet;
using platform::net::HttpOptions;
using zvtest::TestHttpServer;

namespace {

TestHttpServer::Response redirectTo(const std::string& where) {
    TestHttpServer::Response r;
    r.status = 302;
    r.headers.push_back({"Location", where});
    return r;
}

// /hopN redirects N more times before the body.
TestHttpServer::Response hops(const TestHttpServer::Request& request) {
    // rfind at position 0 is a prefix test, and the digits after /hop are the redirects still to
    // go: /hop2 goes to /hop1, then /hop0, then the body "arrived".
    if (request.target.rfind("/hop", 0) == 0) {
        int left = std::stoi(request.target.substr(4));
        if (left > 0) return redirectTo("/hop" + std::to_string(left - 1));
        return {200, "arrived", {}, false};
    }
    if (request.target == "/cookie") {
        TestHttpServer::Response r = redirectTo("/after-cookie");
        r.headers.push_back({"Set-Cookie", "session=abc; Path=/"});
        return r;
    }
    if (request.target == "/after-cookie") return {200, "plain", {}, false};
    if (request.target == "/missing") return {404, "no such page", {}, false};
    if (request.target == "/ftp") return redirectTo("ftp://127.0.0.1/secret");
    return {200, "hello", {}, false};
}

}  // namespace

TEST(HttpGet, SendsTheAcceptHeaderAndReturnsTheBody) {
    TestHttpServer server(hops);
    auto reply = httpGet(server.base() + "plain?zip=752");
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "hello");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/plain?zip=752");
    EXPECT_EQ(requests[0].headers["accept"], "text/html, */*");
}

TEST(HttpGet, FollowsAtMostTwoRedirects) {
    TestHttpServer server(hops);
    // hop2 needs two redirects and succeeds; hop3 needs a third, which must fail with an empty
    // body.
    auto two = httpGet(server.base() + "hop2");
    ASSERT_TRUE(two.ok) << two.error;
    EXPECT_EQ(two.body, "arrived");
    auto three = httpGet(server.base() + "hop3");
    EXPECT_FALSE(three.ok);
    EXPECT_TRUE(three.body.empty());
}

TEST(HttpGet, KeepsNoCookiesAcrossRedirects) {
    TestHttpServer server(hops);
    auto reply = httpGet(server.base() + "cookie");
    ASSERT_TRUE(reply.ok) << reply.error;
    auto requests = server.requests();
    // Two recorded requests show the redirect was followed; the second must carry no cookie header
    // although the first reply set one.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target, "/after-cookie");
    EXPECT_EQ(requests[1].headers.count("cookie"), 0u);
}

TEST(HttpGet, FailuresGiveNoBody) {
    TestHttpServer server(hops);
    auto missing = httpGet(server.base() + "missing");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);
    EXPECT_TRUE(missing.body.empty());

    // A redirect to another protocol is not followed.
    EXPECT_FALSE(httpGet(server.base() + "ftp").ok);

    // Nobody listens on the port once the server is gone.
    int port = 0;
    {
        // maxRequests of 0 makes serve() return before accepting anything, and leaving the block
        // closes the socket, so the port is expected to have no listener when probed.
        TestHttpServer gone(hops, 0, 10);
        port = gone.port();
    }
    EXPECT_FALSE(httpGet("http://127.0.0.1:" + std::to_string(port) + "/").ok);
    // A file URL is refused as well.
    EXPECT_FALSE(httpGet("file:///etc/passwd").ok);
}

TEST(HttpGet, ASilentServerTimesOut) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        TestHttpServer::Response r;
        r.hang = true;
        return r;
    });
    HttpOptions options;
    options.timeoutSeconds = 1;
    auto start = std::chrono::steady_clock::now();
    auto reply = httpGet(server.base(), options);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(reply.ok);
    // The server never answers: the request ends by the time-out it was
    // given, well before the 30 seconds it has when none is given.
    EXPECT_LT(took, std::chrono::seconds(20));
}

TEST(HttpGet, ALargerReplyThanAllowedFails) {
    TestHttpServer server([](const TestHttpServer::Request&) {
        // The 5000-byte body is larger than the 4096-byte limit set below.
        return TestHttpServer::Response{200, std::string(5000, 'x'), {}, false};
    });
    HttpOptions options;
    options.maxBodyBytes = 4096;
    EXPECT_FALSE(httpGet(server.base(), options).ok);
}

TEST(UrlEncode, EncodesEverythingButUnreservedBytes) {
    EXPECT_EQ(platform::net::urlEncode("752"), "752");
    // Each UTF-8 byte of é is encoded on its own as %C3%A9, with hex digits in upper case.
    EXPECT_EQ(platform::net::urlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(platform::net::urlEncode("-_.~"), "-_.~");
    EXPECT_EQ(platform::net::urlEncode(""), "");
}
