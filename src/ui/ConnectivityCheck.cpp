/*
 * Tells whether a web address answers, without blocking the caller. Check starts a worker thread
 * that runs Fetch and posts the result through the inbox. Shared links that worker to the
 * destructor, which clears alive under the mutex, wakes the transfers listed in inFlight and joins
 * the threads. _workers has no lock of its own, so Check and destruction belong on one thread.
 */
#include "ui/ConnectivityCheck.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

#include "platform/Log.h"

namespace {

constexpr const char* kDefaultServer = "http://127.0.0.1:7350";

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Claims the whole chunk as handled: a smaller count makes libcurl fail the transfer, and with no
// callback set it would write the body to stdout.
std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

// The match is case-sensitive, so an upper-case scheme is refused.
bool IsWebAddress(const std::string& a) {
  return a.starts_with("http://") || a.starts_with("https://");
}

CURL* MakeRequest(const std::string& address, double timeoutSeconds) {
  CURL* curl = curl_easy_init();
  if (!curl) return nullptr;
  // Whole milliseconds: 4.0 gives 4000. A value under 0.001 gives 0, which libcurl takes as no
  // limit.
  const long timeoutMs = static_cast<long>(timeoutSeconds * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, 1L << 20);
  return curl;
}

}  // namespace

// Runs one GET; the owner can wake it (and so end it at once) through its multi handle.
bool CurlConnectivityCheck::Fetch(const std::string& address, double timeoutSeconds,
                                  Shared& shared) {
  CURL* easy = MakeRequest(address, timeoutSeconds);
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    return false;
  }
  curl_multi_add_handle(multi, easy);
  bool alive = false;
  {
    // Registering and reading alive under one lock leaves no gap: the destructor either finds this
    // handle to wake or has already cleared alive, and then the loop is skipped.
    std::lock_guard lock(shared.mutex);
    alive = shared.alive;
    if (alive) shared.inFlight.push_back(multi);
  }
  for (int running = 1; alive && running;) {
    if (curl_multi_perform(multi, &running) != CURLM_OK || !running) break;
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    std::lock_guard lock(shared.mutex);
    alive = shared.alive;
  }
  // Stands unless a finished transfer reports its own result, so a request cut short counts as
  // failed.
  CURLcode rc = CURLE_ABORTED_BY_CALLBACK;
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
    if (m->msg == CURLMSG_DONE) rc = m->data.result;
  }
  long status = 0;
  if (rc == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  {
    // Taken off the list before cleanup, so the destructor cannot wake a freed handle.
    std::lock_guard lock(shared.mutex);
    std::erase(shared.inFlight, multi);
  }
  curl_multi_remove_handle(multi, easy);
  curl_easy_cleanup(easy);
  curl_multi_cleanup(multi);
  return alive && rc == CURLE_OK && status > 0 && status < 400;
}

std::string DefaultProbeAddress() {
  // An empty variable counts as unset. A probe address is used as it stands; /health is added only
  // to a server address.
  if (const char* probe = std::getenv("VELMORA_PROBE_URL"); probe && *probe) return probe;
  std::string server = kDefaultServer;
  if (const char* s = std::getenv("VELMORA_SERVER"); s && *s) server = s;
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server + "/health";
}

CurlConnectivityCheck::CurlConnectivityCheck(std::string address, double timeoutSeconds)
    : _address(std::move(address)), _timeoutSeconds(timeoutSeconds) {
  InitCurlOnce();
  if (!IsWebAddress(_address)) {
    platform::Log::Warning("Connectivity check: not an http or https address: " + _address);
  }
}

CurlConnectivityCheck::~CurlConnectivityCheck() {
  {
    std::lock_guard lock(_shared->mutex);
    _shared->alive = false;
    for (CURLM* m : _shared->inFlight) curl_multi_wakeup(m);
  }
  // Joined with the mutex released, because each worker needs it to leave Fetch.
  for (auto& w : _workers) w.thread.join();
}

void CurlConnectivityCheck::Check(Done done) {
  // Threads that have answered are joined here, so a long run keeps none lying about.
  std::erase_if(_workers, [](Worker& w) {
    if (!*w.finished) return false;
    w.thread.join();
    return true;
  });
  if (!IsWebAddress(_address)) {
    _inbox.Post([done = std::move(done)] { done(false); });
    return;
  }
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread t([address = _address, timeout = _timeoutSeconds, shared = _shared, finished,
                 sender = _inbox.sender(), done = std::move(done)]() mutable {
    const bool connected = Fetch(address, timeout, *shared);
    sender.Post([connected, done = std::move(done)] { done(connected); });
    *finished = true;
  });
  _workers.push_back({std::move(t), std::move(finished)});
}
