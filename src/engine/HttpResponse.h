#pragma once
// The answer to one HTTP exchange: status code, header fields and body text. Any status a server
// sends is a response (a 404 or a 500 included); only exchanges that got no complete answer are
// failures (see HttpClient).

#include <string>

#include "engine/HttpHeaders.h"

namespace nomlet {

struct HttpResponse {
    int status = 0;
    HttpHeaders headers; // of the final response when redirects were followed
    std::string body;
};

} // namespace nomlet
