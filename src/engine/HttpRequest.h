#pragma once
// One HTTP exchange to make: method, URL, header fields, and either a raw body or a multipart form.
// Built by the caller, handed by value to HttpClient::Send, which owns it from then on.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/HttpHeaders.h"

namespace nomlet {

// One part of a multipart/form-data body.
struct HttpFormPart {
    std::string name;
    std::string data;
    std::optional<std::string> fileName;    // sent as the part's filename when set
    std::optional<std::string> contentType; // the part's own Content-Type when set
};

struct HttpRequest {
    std::string method = "GET"; // any token: "GET", "POST", "PUT", "DELETE", ...
    std::string url;            // http:// or https:// only
    HttpHeaders headers;        // sent in this order, after the transport's own (Host, Accept)
    // A raw body, sent as it is. Without a Content-Type field of the caller's, it goes out as
    // "application/octet-stream".
    std::string body;
    // A multipart/form-data body instead of the raw one (the two exclude each other); the transport
    // writes the boundary and the Content-Type field.
    std::vector<HttpFormPart> form;

    std::chrono::milliseconds timeout{0};        // whole exchange; 0: no limit
    std::chrono::milliseconds connectTimeout{0}; // connection set-up; 0: the transport's default
    size_t maxResponseBytes = 32u << 20;         // a longer response body is a failure
    bool followRedirects = false;                // at most 5, http and https only
};

} // namespace nomlet
