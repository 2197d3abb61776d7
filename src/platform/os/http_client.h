#pragma once
// One HTTP or HTTPS request, performed on the calling thread (the transfer worker's). Only the
// schemes http and https are spoken, also across redirects; certificates and host names are
// verified. Nothing is sized from the answer's Content-Length.

#include <cstdint>
#include <span>
#include <string>

namespace platform {

enum class HttpProxyMode {
    // No proxy, whatever the environment says.
    Direct,
    // The system's setting: the proxy variables of the environment.
    System,
    // The proxy named by HttpRequest::proxy ("host:port").
    Named,
};

struct HttpRequest {
    std::string url;
    // POST sends body with contentType; GET sends no body.
    bool post = false;
    std::string contentType;
    std::string body;
    HttpProxyMode proxyMode = HttpProxyMode::System;
    std::string proxy;
    std::string userAgent;
    // A connection not made within this time fails the request; so does one over which fewer than
    // one byte a second passes for stallSeconds (waiting for the answer counts as well).
    int32_t connectSeconds = 30;
    int32_t stallSeconds = 60;
};

// What a request hands to its caller, on the thread that performs it.
class HttpReceiver {
public:
    virtual ~HttpReceiver() = default;
    // Once the address has been checked and split, just before the session is opened; not called
    // for an address that is refused.
    virtual void OnSessionOpening() = 0;
    // Once, when the final answer's status is known; contentLength is -1 when the answer names
    // none. False takes no body: the request ends as Declined.
    virtual bool OnResponse(int32_t status, int64_t contentLength) = 0;
    // Each piece of the body, after OnResponse has taken the answer. False ends the request as
    // Stopped.
    virtual bool OnBody(std::span<const uint8_t> bytes) = 0;
    // Asked often while the request waits or reads; true ends it as Stopped.
    virtual bool StopRequested() = 0;
};

enum class HttpOutcome {
    // The whole body was received.
    Done,
    // The URL is not http or https, or cannot be split into its parts.
    Refused,
    // No session could be opened.
    NoSession,
    // Connecting or sending failed, or no status came back (a time-out among them).
    Failed,
    // OnResponse declined the answer.
    Declined,
    // Reading the body failed or stalled after the answer had been taken.
    Interrupted,
    // The receiver asked to stop.
    Stopped,
};

// True when the URL begins with "http://" or "https://", letter case ignored.
bool IsHttpUrl(const std::string& url);

HttpOutcome PerformHttpRequest(const HttpRequest& request, HttpReceiver& receiver);

} // namespace platform
