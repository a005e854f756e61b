#include "ui/ConnectivityCheck.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

#include "platform/Log.h"
#include "platform/Runtime.h"

namespace {

constexpr const char* kDefaultServer = "http://127.0.0.1:7350";

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t DiscardBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

bool IsWebAddress(const std::string& a) {
  return a.starts_with("http://") || a.starts_with("https://");
}

bool Fetch(const std::string& address, double timeoutSeconds) {
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  const long timeoutMs = static_cast<long>(timeoutSeconds * 1000);
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardBody);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, 1L << 20);
  long status = 0;
  const CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  return rc == CURLE_OK && status > 0 && status < 400;
}

}  // namespace

std::string DefaultProbeAddress() {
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
  }
  for (auto& w : _workers) w.thread.join();
}

void CurlConnectivityCheck::Check(Done done) {
  // Threads that have answered are joined here, so a long run keeps none lying about.
  std::erase_if(_workers, [](Worker& w) {
    if (!*w.finished) return false;
    w.thread.join();
    return true;
  });
  auto& scheduler = platform::CurrentScheduler();
  if (!IsWebAddress(_address)) {
    scheduler.Post([done = std::move(done)] { done(false); });
    return;
  }
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::thread t([address = _address, timeout = _timeoutSeconds, shared = _shared, finished,
                 &scheduler, done = std::move(done)]() mutable {
    const bool connected = Fetch(address, timeout);
    {
      std::lock_guard lock(shared->mutex);
      if (shared->alive) {
        scheduler.Post([shared, connected, done = std::move(done)] {
          if (shared->alive) done(connected);
        });
      }
    }
    *finished = true;
  });
  _workers.push_back({std::move(t), std::move(finished)});
}
