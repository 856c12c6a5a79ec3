/*
 * Performs blocking HTTP GETs through libcurl, which is opened with dlopen and has its functions
 * looked up the first time curl() is called, then kept for the rest of the run. httpGet gets that
 * table and returns its fault text when loading failed. Otherwise it drives one easy handle: it
 * sets the options, appendBody collects the body into a Sink up to its limit, and the outcome
 * becomes an HttpReply. urlEncode needs no library.
 */
#include "platform/net/http_get.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <mutex>

namespace platform::net {

namespace {

struct Sink {
    std::string body;
    std::size_t limit = 0;
    bool overflow = false;
};

// libcurl's write callback, given the Sink as its user pointer, with size x count bytes per call.
// A chunk that would pass the limit is refused whole: with a limit of 10 and 8 bytes held, a
// 3-byte chunk is refused and the body stays at 8 bytes.
extern "C" std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::size_t bytes = size * count;
    if (sink->body.size() + bytes > sink->limit) {
        sink->overflow = true;
        return 0;  // makes libcurl stop with a write error
    }
    sink->body.append(data, bytes);
    return bytes;
}

// libcurl and the 30 libraries it brings are opened at the first request, not
// at every start: most runs never go on line, and a start-up that loads them
// all takes a headless sort a tenth longer.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    std::string fault;  // why the library could not be used, "" when it can
};

template <typename F>
bool bind(void* library, const char* name, F& to) {
    to = reinterpret_cast<F>(dlsym(library, name));
    return to != nullptr;
}

// Built once, since C++ runs the initialisation of a function-local static exactly once even under
// concurrent calls. A load failure stays in `fault` for the whole run, and loading is never tried
// again.
const Curl& curl() {
    static const Curl loaded = [] {
        Curl c;
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            c.fault = "the HTTP client could not start: " + std::string(why ? why : "libcurl.so.4");
            return c;
        }
        // The && chain stops at the first missing function and leaves the later members null; the
        // fault set below keeps httpGet from calling any of them.
        const bool all = bind(library, "curl_global_init", c.globalInit) &&
                         bind(library, "curl_easy_init", c.easyInit) &&
                         bind(library, "curl_easy_cleanup", c.easyCleanup) &&
                         bind(library, "curl_easy_setopt", c.easySetopt) &&
                         bind(library, "curl_easy_perform", c.easyPerform) &&
                         bind(library, "curl_easy_getinfo", c.easyGetinfo) &&
                         bind(library, "curl_easy_strerror", c.easyStrerror) &&
                         bind(library, "curl_slist_append", c.slistAppend) &&
                         bind(library, "curl_slist_free_all", c.slistFreeAll);
        if (!all) {
            c.fault = "the HTTP client could not start: libcurl.so.4 lacks a function";
            return c;
        }
        c.globalInit(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return loaded;
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl().easyCleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl().slistFreeAll(l); }
};

}  // namespace

HttpReply httpGet(const std::string& url, const HttpOptions& options) {
    HttpReply reply;
    const Curl& lib = curl();
    if (!lib.fault.empty()) {
        reply.error = lib.fault;
        return reply;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(lib.easyInit());
    if (!easy) {
        reply.error = "the HTTP client could not start";
        return reply;
    }
    std::string acceptHeader = "Accept: " + options.accept;
    std::unique_ptr<curl_slist, ListDeleter> headers(
        lib.slistAppend(nullptr, acceptHeader.c_str()));
    Sink sink;
    sink.limit = options.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* c = easy.get();
    lib.easySetopt(c, CURLOPT_URL, url.c_str());
    lib.easySetopt(c, CURLOPT_HTTPGET, 1L);
    // Restricting redirect protocols as well means a Location header cannot lead the request to a
    // scheme other than http or https.
    lib.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.easySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib.easySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easySetopt(c, CURLOPT_MAXREDIRS, options.maxRedirects);
    lib.easySetopt(c, CURLOPT_TIMEOUT, options.timeoutSeconds);
    lib.easySetopt(c, CURLOPT_CONNECTTIMEOUT, options.timeoutSeconds);
    // Time-outs without signals: the programs may run other threads.
    lib.easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    lib.easySetopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (!options.userAgent.empty()) lib.easySetopt(c, CURLOPT_USERAGENT, options.userAgent.c_str());
    // No cookie engine is switched on (no COOKIEFILE or COOKIEJAR): cookies off.
    lib.easySetopt(c, CURLOPT_WRITEFUNCTION, appendBody);
    lib.easySetopt(c, CURLOPT_WRITEDATA, &sink);
    lib.easySetopt(c, CURLOPT_ERRORBUFFER, errorText);

    CURLcode code = lib.easyPerform(c);
    // The status is read even when the transfer failed, so a reply that broke off after its
    // headers still reports the last status; it stays 0 when none came.
    lib.easyGetinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    if (code != CURLE_OK) {
        // The size limit is checked first because libcurl reports it only as a write error. After
        // that comes libcurl's detailed message from the error buffer, then the generic text for
        // the code.
        reply.error = sink.overflow ? "the reply is too large"
                                    : (errorText[0] ? std::string(errorText)
                                                    : std::string(lib.easyStrerror(code)));
        return reply;
    }
    if (reply.status < 200 || reply.status > 299) {
        reply.error = "HTTP status " + std::to_string(reply.status);
        return reply;
    }
    reply.ok = true;
    reply.body = std::move(sink.body);
    return reply;
}

// Each byte is read as unsigned so that its two nibbles index `hex`; a space becomes %20.
std::string urlEncode(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : value) {
        bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                          (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' || ch == '.' ||
                          ch == '~';
        if (unreserved) {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

}  // namespace platform::net
