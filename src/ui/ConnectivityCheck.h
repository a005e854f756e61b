#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Inbox.h"

// One reachability check: a GET of an address, answered on the main thread.
class ConnectivityCheck {
 public:
  using Done = std::function<void(bool connected)>;
  virtual ~ConnectivityCheck() = default;
  // done(true) when the request ends without a network error and with a status below 400.
  virtual void Check(Done done) = 0;
};

// The address from VELMORA_PROBE_URL, else the health page of the server in VELMORA_SERVER,
// else that of a server on this machine.
std::string DefaultProbeAddress();

// The check over libcurl. Each request runs on a worker thread with a whole-request timeout;
// its answer comes on the main thread through the runtime installed when the check was made.
// Only http and https addresses are fetched, and redirects are not followed.
class CurlConnectivityCheck : public ConnectivityCheck {
 public:
  explicit CurlConnectivityCheck(std::string address = DefaultProbeAddress(),
                                 double timeoutSeconds = 4.0);
  // Ends the requests in flight at once; their answers are dropped.
  ~CurlConnectivityCheck() override;

  void Check(Done done) override;
  const std::string& address() const { return _address; }

 private:
  struct Shared {
    std::mutex mutex;
    bool alive = true;
    std::vector<void*> inFlight;  // multi handles of running requests
  };
  static bool Fetch(const std::string& address, double timeoutSeconds, Shared& shared);
  std::string _address;
  double _timeoutSeconds;
  platform::Inbox _inbox;
  std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::list<Worker> _workers;
};
