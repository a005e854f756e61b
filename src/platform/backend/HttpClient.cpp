/*
 * Performs HTTP requests with libcurl, either on the caller's thread or queued for a pool of
 * workers. Send puts a job in the mutex-guarded queue and wakes one worker, which performs it
 * without holding the lock and posts the result to the inbox to run the callback. The workers
 * share one cancel flag, polled by libcurl during a transfer, so the destructor can break off
 * calls in flight before it joins the threads.
 */
#include "platform/backend/HttpClient.h"

#include <curl/curl.h>

namespace platform {
namespace {

struct CurlInit {
  CurlInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct Sink {
  std::string* body;
  std::size_t limit;
  bool tooBig = false;
};

// The body may come in many pieces, so the limit is tested against the sum: with a limit of 100
// and 90 bytes held, a piece of 10 is kept and a piece of 11 ends the transfer. tooBig tells
// Perform why.
std::size_t Write(char* data, std::size_t size, std::size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  std::size_t bytes = size * n;
  if (sink->body->size() + bytes > sink->limit) {
    sink->tooBig = true;
    return 0;  // aborts the transfer
  }
  sink->body->append(data, bytes);
  return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel && cancel->load() ? 1 : 0;  // non-zero aborts the transfer
}

bool IsWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

HttpResult HttpClient::Perform(const HttpCall& call, const std::atomic<bool>* cancel) {
  // A function-local static, so curl_global_init runs once, before the first handle, even when
  // several workers arrive here together.
  static CurlInit init;
  HttpResult result;
  if (!IsWebAddress(call.url)) {
    result.error = "only http and https addresses are fetched";
    return result;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "curl unavailable";
    return result;
  }
  Sink sink{&result.body, call.maxReplyBytes};
  curl_slist* headers = nullptr;
  // curl_slist_append copies the string, so the temporary may go; the list itself must outlive
  // curl_easy_perform.
  for (const auto& [name, value] : call.headers)
    headers = curl_slist_append(headers, (name + ": " + value).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, call.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for timeouts, as transfers run on several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(call.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(call.connectTimeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(call.maxReplyBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl verifies the peer and its name by default; said again so no build can drift.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!call.caBundleFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, call.caBundleFile.c_str());
  if (cancel) {
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
  }
  if (call.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so call.body must live through the transfer; the explicit
    // size lets it contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(call.body.size()));
  } else if (call.method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, call.method.c_str());
    if (!call.body.empty()) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, call.body.c_str());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(call.body.size()));
    }
  }
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  result.status = static_cast<int>(status);
  // Covers a declared length over the limit as well as Write's running count. The partial body is
  // dropped here; after other errors it may remain, so callers must go by error.
  if (sink.tooBig || rc == CURLE_FILESIZE_EXCEEDED) {
    result.error = "the answer is larger than " + std::to_string(call.maxReplyBytes) + " bytes";
    result.body.clear();
  } else if (rc != CURLE_OK) {
    result.error = curl_easy_strerror(rc);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return result;
}

HttpClient::HttpClient(int workers) {
  for (int i = 0; i < (workers > 0 ? workers : 1); ++i) _workers.emplace_back([this] { Work(); });
}

HttpClient::~HttpClient() {
  _cancel = true;
  {
    // Set under the mutex, so a worker between testing its condition and falling asleep cannot
    // miss the wake-up.
    std::lock_guard lock(_mutex);
    _stopping = true;
    _jobs.clear();
  }
  _wake.notify_all();
  for (auto& t : _workers) t.join();
}

void HttpClient::Send(HttpCall call, Done done) {
  {
    std::lock_guard lock(_mutex);
    _jobs.push_back(Job{std::move(call), std::move(done)});
  }
  _wake.notify_one();
}

void HttpClient::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [&] { return _stopping || !_jobs.empty(); });
      if (_stopping) return;
      job = std::move(_jobs.front());
      _jobs.pop_front();
    }
    HttpResult result = Perform(job.call, &_cancel);
    _inbox.Post([done = std::move(job.done), result = std::move(result)]() mutable {
      done(std::move(result));
    });
  }
}

}  // namespace platform
