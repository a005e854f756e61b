#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Inbox.h"

namespace platform {

struct HttpCall {
  std::string method = "GET";
  std::string url;  // http:// or https:// only
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  double timeoutSeconds = 10;
  double connectTimeoutSeconds = 5;
  std::size_t maxReplyBytes = 1 << 20;
  // PEM file of the authorities an https server's certificate must chain to; empty: the
  // system's CA bundle. Verification itself is never turned off.
  std::string caBundleFile;
};

struct HttpResult {
  int status = 0;  // the HTTP status when an answer arrived
  std::string body;
  std::string error;  // set when no complete answer arrived (refused, timeout, too big)
  bool Answered() const { return error.empty(); }
};

// HTTP over libcurl on worker threads. Every answer is delivered on the main thread through
// the runtime that was installed when the client was made. Redirects are not followed and only
// http and https are spoken; https verifies the server's certificate and name against the
// system's CA bundle.
class HttpClient {
 public:
  using Done = std::function<void(HttpResult)>;

  explicit HttpClient(int workers = 2);
  // Ends the calls in flight at once and the workers with them; answers not yet delivered are
  // dropped.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void Send(HttpCall call, Done done);

  // The same request on the calling thread (tools and tests). A set cancel flag ends it early.
  static HttpResult Perform(const HttpCall& call, const std::atomic<bool>* cancel = nullptr);

 private:
  struct Job {
    HttpCall call;
    Done done;
  };
  void Work();

  Inbox _inbox;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  bool _stopping = false;
  std::atomic<bool> _cancel{false};  // ends the calls in flight when the client goes away
  std::vector<std::thread> _workers;
};

}  // namespace platform
