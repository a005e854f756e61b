#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace server {

// One HTTP request as the routes see it: the listener has already bounded its size and parsed
// its target. Header names are lower-case.
struct HttpRequest {
  std::string method;                          // "GET", "POST", ...
  std::string path;                            // target without the query, percent-decoded
  std::map<std::string, std::string> query;    // decoded query parameters
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
  std::string remoteAddress;

  std::optional<std::string> Header(const std::string& lowerName) const {
    auto it = headers.find(lowerName);
    if (it == headers.end()) return std::nullopt;
    return it->second;
  }
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::map<std::string, std::string> headers;
};

// Handlers run on the server's worker threads: they must be thread-safe.
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

}  // namespace server
