#pragma once

#include <memory>
#include <string>

// One keep-alive HTTP/1.1 connection on a blocking socket, for one load thread: it must cost
// little next to the server it measures. Loopback servers only (the caller checks).
class HttpClient {
 public:
  // base: "http://HOST:PORT", HOST a name, an IPv4 address or a bracketed IPv6 one.
  explicit HttpClient(const std::string& base);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The status (0 when no answer came) and the body in out. A request is never sent twice:
  // a connection that broke is opened again for the next one.
  int Post(const std::string& path, const std::string& body, const std::string& ticket,
           std::string& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};
