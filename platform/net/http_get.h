#pragma once
#include <string>
#include <string_view>

// A blocking HTTP GET, the one kind of request the programs make.
namespace platform::net {

struct HttpOptions {
    // The whole request, connection included, ends after this many seconds.
    long timeoutSeconds = 30;
    // Redirects followed; one more is a failure.
    long maxRedirects = 2;
    std::string accept = "text/html, */*";
    std::string userAgent;  // empty: no User-Agent header
    // A reply body larger than this is a failure: no reply the programs expect
    // comes near it, and a runaway answer must not fill the memory.
    std::size_t maxBodyBytes = 1 << 20;
};

struct HttpReply {
    bool ok = false;    // the request ended with a 2xx status and a whole body
    long status = 0;    // the last HTTP status, 0 when none came
    std::string body;   // the bytes of the reply, only when ok
    std::string error;  // why it failed, for a log; never shown as the program's message
};

// GETs `url` (http or https only, redirects too) with cookies off. Never throws
// for a network fault: the reply says it failed.
HttpReply httpGet(const std::string& url, const HttpOptions& options = {});

// Percent-encodes a query value: every byte other than A-Z a-z 0-9 - _ . ~.
std::string urlEncode(std::string_view value);

}  // namespace platform::net
