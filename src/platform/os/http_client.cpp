#include "platform/os/http_client.h"

#include "platform/os/shared_library.h"

#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <strings.h>

namespace platform {

namespace {

// libcurl and the TLS and authentication libraries under it load with the first transfer: most
// games never make one, and loading them would delay every start.
// clang-format off
#define ZEFT_CURL_FUNCTIONS(X)                                                                     \
    X(curl_easy_cleanup) X(curl_easy_getinfo) X(curl_easy_init) X(curl_easy_perform)              \
    X(curl_easy_setopt) X(curl_global_init) X(curl_slist_append) X(curl_slist_free_all)            \
    X(curl_url) X(curl_url_cleanup) X(curl_url_set)
// clang-format on

struct CurlCalls {
#define ZEFT_CURL_POINTER(name) decltype(&::name) name = nullptr;
    ZEFT_CURL_FUNCTIONS(ZEFT_CURL_POINTER)
#undef ZEFT_CURL_POINTER
    bool complete = true;

    CurlCalls() {
        void* library = OpenSharedLibrary(ZEFT_SONAME_CURL);
#define ZEFT_CURL_BIND(name) complete = BindSharedFunction({library}, #name, name) && complete;
        ZEFT_CURL_FUNCTIONS(ZEFT_CURL_BIND)
#undef ZEFT_CURL_BIND
    }
};

const CurlCalls& Curl() {
    static const CurlCalls calls;
    return calls;
}

// The library's global set-up is not safe to race; it runs once for the process. False when the
// library is missing or cannot start.
bool CurlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        ready = Curl().complete && Curl().curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return ready;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { Curl().curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { Curl().curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { Curl().curl_url_cleanup(url); }
};

// The request's progress between the library's callbacks.
struct Exchange {
    CURL* easy = nullptr;
    HttpReceiver* receiver = nullptr;
    bool answered = false;
    bool declined = false;
    bool stopped = false;
};

// Hands the final answer's status and length to the receiver, once.
bool TakeAnswer(Exchange& exchange) {
    if (exchange.answered) {
        return !exchange.declined;
    }
    exchange.answered = true;
    long status = 0;
    curl_off_t length = -1;
    Curl().curl_easy_getinfo(exchange.easy, CURLINFO_RESPONSE_CODE, &status);
    Curl().curl_easy_getinfo(exchange.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    exchange.declined =
        !exchange.receiver->OnResponse(static_cast<int32_t>(status), static_cast<int64_t>(length));
    return !exchange.declined;
}

size_t ReceiveBody(char* data, size_t size, size_t count, void* user) {
    auto& exchange = *static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    if (!TakeAnswer(exchange)) {
        return CURL_WRITEFUNC_ERROR;
    }
    if (!exchange.receiver->OnBody({reinterpret_cast<const uint8_t*>(data), bytes})) {
        exchange.stopped = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return bytes;
}

int CheckStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& exchange = *static_cast<Exchange*>(user);
    if (exchange.receiver->StopRequested()) {
        exchange.stopped = true;
        return 1;
    }
    return 0;
}

bool CanBeSplit(const std::string& url) {
    std::unique_ptr<CURLU, UrlDeleter> parts(Curl().curl_url());
    return parts != nullptr &&
           Curl().curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
}

void SetProxy(CURL* easy, const HttpRequest& request) {
    switch (request.proxyMode) {
    case HttpProxyMode::Direct:
        // An empty proxy also overrides the environment's.
        Curl().curl_easy_setopt(easy, CURLOPT_PROXY, "");
        break;
    case HttpProxyMode::Named:
        Curl().curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
        break;
    case HttpProxyMode::System:
        break;
    }
}

HttpOutcome OutcomeOf(CURLcode code, const Exchange& exchange) {
    if (exchange.stopped) {
        return HttpOutcome::Stopped;
    }
    if (exchange.declined) {
        return HttpOutcome::Declined;
    }
    if (code == CURLE_OK) {
        return HttpOutcome::Done;
    }
    return exchange.answered ? HttpOutcome::Interrupted : HttpOutcome::Failed;
}

} // namespace

bool IsHttpUrl(const std::string& url) {
    return ::strncasecmp(url.c_str(), "http://", 7) == 0 ||
           ::strncasecmp(url.c_str(), "https://", 8) == 0;
}

HttpOutcome PerformHttpRequest(const HttpRequest& request, HttpReceiver& receiver) {
    if (!IsHttpUrl(request.url)) {
        return HttpOutcome::Refused;
    }
    // The library that splits the address is the one that makes the session: without it the
    // session fails, whatever the address.
    const bool libraryReady = CurlReady();
    if (libraryReady && !CanBeSplit(request.url)) {
        return HttpOutcome::Refused;
    }
    receiver.OnSessionOpening();
    if (!libraryReady) {
        return HttpOutcome::NoSession;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(Curl().curl_easy_init());
    if (easy == nullptr) {
        return HttpOutcome::NoSession;
    }
    CURL* handle = easy.get();
    Exchange exchange{handle, &receiver};

    Curl().curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    Curl().curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    Curl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Signals would reach the whole process; the worker thread must not use them.
    Curl().curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    Curl().curl_easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str());
    // A server that never answers or stops sending would hold the transfer, and an event waiting
    // for it, for good.
    Curl().curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT,
                            static_cast<long>(request.connectSeconds));
    Curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                            static_cast<long>(request.stallSeconds));
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    auto addHeader = [&headers](const std::string& line) {
        curl_slist* grown = Curl().curl_slist_append(headers.get(), line.c_str());
        if (grown != nullptr) {
            static_cast<void>(headers.release());
            headers.reset(grown);
        }
    };
    // A body is sent at once, without waiting for a "100 Continue" that many servers never send.
    addHeader("Expect:");
    if (request.post) {
        addHeader("Content-Type: " + request.contentType);
        Curl().curl_easy_setopt(handle, CURLOPT_POST, 1L);
        Curl().curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(request.body.size()));
        Curl().curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        addHeader("Accept: */*");
        Curl().curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    Curl().curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    SetProxy(handle, request);
    Curl().curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &ReceiveBody);
    Curl().curl_easy_setopt(handle, CURLOPT_WRITEDATA, &exchange);
    Curl().curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckStop);
    Curl().curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &exchange);
    Curl().curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = Curl().curl_easy_perform(handle);
    // An answer without a body reaches no write: its status is taken here.
    if (code == CURLE_OK && !exchange.answered) {
        TakeAnswer(exchange);
    }
    return OutcomeOf(code, exchange);
}

} // namespace platform
