#include "platform/os/http_client.h"

#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <strings.h>

namespace platform {

namespace {

// The library's global set-up is not safe to race; it runs once for the process.
bool CurlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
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
    curl_easy_getinfo(exchange.easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(exchange.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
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
    std::unique_ptr<CURLU, UrlDeleter> parts(curl_url());
    return parts != nullptr &&
           curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
}

void SetProxy(CURL* easy, const HttpRequest& request) {
    switch (request.proxyMode) {
    case HttpProxyMode::Direct:
        // An empty proxy also overrides the environment's.
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        break;
    case HttpProxyMode::Named:
        curl_easy_setopt(easy, CURLOPT_PROXY, request.proxy.c_str());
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
    if (!IsHttpUrl(request.url) || !CanBeSplit(request.url)) {
        return HttpOutcome::Refused;
    }
    if (!CurlReady()) {
        return HttpOutcome::NoSession;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (easy == nullptr) {
        return HttpOutcome::NoSession;
    }
    CURL* handle = easy.get();
    Exchange exchange{handle, &receiver};

    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Signals would reach the whole process; the worker thread must not use them.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, request.userAgent.c_str());
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    auto addHeader = [&headers](const std::string& line) {
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown != nullptr) {
            static_cast<void>(headers.release());
            headers.reset(grown);
        }
    };
    // A body is sent at once, without waiting for a "100 Continue" that many servers never send.
    addHeader("Expect:");
    if (request.post) {
        addHeader("Content-Type: " + request.contentType);
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
    } else {
        addHeader("Accept: */*");
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    SetProxy(handle, request);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &ReceiveBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckStop);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &exchange);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(handle);
    // An answer without a body reaches no write: its status is taken here.
    if (code == CURLE_OK && !exchange.answered) {
        TakeAnswer(exchange);
    }
    return OutcomeOf(code, exchange);
}

} // namespace platform
