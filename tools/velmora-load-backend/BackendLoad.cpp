// The backend load: logins and coin operations from many parallel clients against a
// velmora-server backend on this machine, with requests per second and latency percentiles.
//
//   velmora-load-backend --store sqlite:/tmp/load.db           (starts a server in-process)
//   velmora-load-backend --store postgresql://...              (the same over PostgreSQL)
//   velmora-load-backend --server http://127.0.0.1:7350        (a running server)
//
// Only loopback addresses are accepted. Every run is bounded by its counts and --max-seconds.

#include "BackendLoad.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "HttpClient.h"
#include "server/backend/BackendService.h"
#include "server/net/Listener.h"
#include "server/push/PushEndpoint.h"
#include "server/store/Store.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// RunBackendLoad checks the ranges after parsing: 1 to 1000 clients, at least one login each, and
// at most 600 seconds. The threads value matters only for the in-process server; the load itself
// uses one thread per client.
struct Options {
  std::string server;
  std::string store;
  int clients = 32;
  int loginsPerClient = 100;
  int coinOpsPerClient = 200;
  double maxSeconds = 60;
  unsigned threads = 8;
  bool keyed = false;  // each coin operation carries a fresh request key, as the game's do
};

bool IsLoopback(const std::string& url) {
  for (const char* p : {"http://127.", "http://localhost:", "http://[::1]:"}) {
    if (url.rfind(p, 0) == 0) return true;
  }
  return false;
}

// Filled by a single client thread, so it needs no lock. Failed requests are in ms as well as in
// errors.
struct Samples {
  std::vector<double> ms;
  int errors = 0;
};

struct Figures {
  std::string name;
  std::size_t count = 0;
  int errors = 0;
  double seconds = 0, p50 = 0, p99 = 0;
};

// Merges the clients' samples before sorting, so the percentiles are over all requests and not
// averages per client. With 200 samples, p50 is the element at index 100 and p99 the one at index
// 198.
Figures Summarise(const std::string& name, std::vector<Samples>& all, double seconds) {
  Figures f{name};
  std::vector<double> ms;
  for (auto& s : all) {
    ms.insert(ms.end(), s.ms.begin(), s.ms.end());
    f.errors += s.errors;
  }
  std::sort(ms.begin(), ms.end());
  f.count = ms.size();
  f.seconds = seconds;
  if (!ms.empty()) {
    f.p50 = ms[ms.size() / 2];
    f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  return f;
}

void Print(const Figures& f) {
  std::printf("%-16s %7zu requests %6.2f s %9.0f req/s  p50 %6.2f ms  p99 %6.2f ms  errors %d\n",
              f.name.c_str(), f.count, f.seconds, f.seconds > 0 ? f.count / f.seconds : 0, f.p50,
              f.p99, f.errors);
}

// Runs fn(client index, HttpClient&, Samples&) on every client at once; returns the figures.
template <class Fn>
Figures Phase(const std::string& name, const Options& o, const std::string& base, Fn fn) {
  // Sized before the first thread starts and never resized, so each thread can write to its own
  // element while the others run.
  std::vector<Samples> samples(o.clients);
  std::vector<std::thread> threads;
  auto start = Clock::now();
  for (int c = 0; c < o.clients; ++c) {
    // The index is copied because the loop changes it while threads start; the references stay
    // valid because all threads are joined before this function returns.
    threads.emplace_back([&, c] {
      HttpClient client(base);
      fn(c, client, samples[c]);
    });
  }
  for (auto& t : threads) t.join();
  // Measured after the last join, so the slowest client sets the time that the request rate is
  // divided by.
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return Summarise(name, samples, seconds);
}

// Returns false only when the deadline has passed and nothing was sent, which tells the caller to
// stop its loop. A request that fails still returns true and adds to errors; one begun just before
// the deadline may run past it.
bool Timed(Samples& s, const Clock::time_point& deadline, const std::function<bool()>& request) {
  if (Clock::now() > deadline) return false;
  auto t0 = Clock::now();
  bool ok = request();
  s.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  if (!ok) ++s.errors;
  return true;
}

int Usage() {
  std::fputs(
      "usage: velmora-load-backend (--store ADDRESS | --server http://127.0.0.1:PORT)\n"
      "         [--clients N] [--logins N] [--coin-ops N] [--max-seconds S] [--threads N]\n"
      "         [--keyed]\n"
      "  --store      start a server in-process on a free loopback port (sqlite:PATH or "
      "postgresql://...)\n"
      "  --server     a running server (loopback only)\n"
      "  --clients    parallel clients (32); --logins and --coin-ops are per client (100, 200)\n"
      "  --keyed      each coin operation carries a request key of its own\n",
      stderr);
  return 2;
}

}  // namespace

int RunBackendLoad(const std::vector<std::string>& args) {
  Options o;
  const int argc = static_cast<int>(args.size());
  for (int i = 0; i < argc; ++i) {
    std::string a = args[i];
    // Moves i past the value it takes, so the loop does not read that value as an option.
    auto next = [&]() -> std::string { return i + 1 < argc ? args[++i] : ""; };
    if (a == "--server")
      o.server = next();
    else if (a == "--store")
      o.store = next();
    else if (a == "--clients")
      o.clients = std::atoi(next().c_str());
    else if (a == "--logins")
      o.loginsPerClient = std::atoi(next().c_str());
    else if (a == "--coin-ops")
      o.coinOpsPerClient = std::atoi(next().c_str());
    else if (a == "--max-seconds")
      o.maxSeconds = std::atof(next().c_str());
    else if (a == "--threads")
      o.threads = static_cast<unsigned>(std::atoi(next().c_str()));
    else if (a == "--keyed")
      o.keyed = true;
    else
      return Usage();
  }
  // Equal answers mean both addresses were given or neither, and exactly one is required.
  if (o.server.empty() == o.store.empty() || o.clients < 1 || o.clients > 1000 ||
      o.loginsPerClient < 1 || o.coinOpsPerClient < 0 || o.maxSeconds <= 0 || o.maxSeconds > 600) {
    return Usage();
  }

  // The in-process server: the same pieces velmora-server wires.
  std::unique_ptr<server::store::Store> store;
  // Locals are destroyed in reverse order, so on each way out the listener goes first and the
  // store last, after the objects built on it.
  std::unique_ptr<server::backend::BackendService> backend;
  std::unique_ptr<server::push::PushRelay> relay;
  server::net::Router router;
  std::unique_ptr<server::net::Listener> listener;
  std::string base = o.server;
  if (!o.store.empty()) {
    try {
      store = server::store::OpenStore(o.store);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "velmora-load-backend: %s\n", e.what());
      return 1;
    }
    backend = std::make_unique<server::backend::BackendService>(
        *store, server::backend::BackendConfig::Defaults());
    relay = std::make_unique<server::push::PushRelay>(*backend);
    server::push::RegisterAll(router, *backend, *relay);
    server::net::ListenerConfig config;
    config.threads = o.threads;
    listener = std::make_unique<server::net::Listener>(config, router);
    listener->Start();
    // The port is known only once the listener has started on a free one.
    base = "http://127.0.0.1:" + std::to_string(listener->port());
  }
  if (!IsLoopback(base)) {
    std::fputs("velmora-load-backend: only servers on this machine (127.0.0.1, localhost, [::1])\n",
               stderr);
    return 2;
  }

  // Process id and time set this run's account names apart from those of earlier runs in the same
  // store. The balance check relies on that, as it counts this run's operations only.
  const std::string run = std::to_string(getpid()) + "-" + std::to_string(std::time(nullptr));
  // One deadline covers all four phases together, so slow logins leave less time for the coins.
  // The balance check at the end is not bound by it.
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(o.maxSeconds));
  std::vector<std::string> tickets(o.clients);
  std::printf("backend load: %d clients against %s (%s)\n", o.clients, base.c_str(),
              o.store.empty() ? "external server"
                              : (o.store.rfind("sqlite:", 0) == 0 ? "SQLite" : "PostgreSQL"));

  // Builds the function for one login phase. The flag is copied because this call has returned by
  // the time the client threads run; the references lead to locals of RunBackendLoad, which
  // outlive them.
  auto login = [&](bool create) {
    return [&, create](int c, HttpClient& client, Samples& s) {
      std::string out;
      for (int i = 0; i < o.loginsPerClient; ++i) {
        std::string body = json{
            {"customId", "load-" + run + "-" + std::to_string(c) + "-" + std::to_string(i)},
            {"createAccount",
             create}}.dump();
        if (!Timed(s, deadline,
                   [&] { return client.Post("/backend/login", body, "", out) == 200; }))
          break;
        // Only the ticket of a client's first account is kept, the one its coin operations use.
        // The second login phase replaces it with a newer one. Parsing without exceptions turns a
        // malformed reply into a value that is not an object, so it is skipped.
        if (i == 0 && !out.empty()) {
          json j = json::parse(out, nullptr, false);
          if (j.is_object() && j.contains("sessionTicket")) tickets[c] = j["sessionTicket"];
        }
      }
    };
  };
  Print(Phase("login (new)", o, base, login(true)));
  Print(Phase("login (again)", o, base, login(false)));

  // Each client grants 10 and spends 7 in turn on its own account, then all clients hit one
  // shared account at once; the totals are checked exactly afterwards.
  std::vector<int> okGrants(o.clients), okSpends(o.clients);
  auto coins = [&](bool shared) {
    return [&, shared](int c, HttpClient& client, Samples& s) {
      std::string out;
      // The shared account is client 0's own, so its balance carries over from the phase before.
      const std::string& ticket = shared ? tickets[0] : tickets[c];
      for (int i = 0; i < o.coinOpsPerClient; ++i) {
        // Starting with a grant keeps the account from running short: each pair leaves 10 - 7 = 3,
        // so 200 operations leave 300 if all succeed.
        bool grant = i % 2 == 0;
        json request{{"code", "CN"}, {"amount", grant ? 10 : 7}};
        if (o.keyed) {
          // The letter keeps the phases apart: without it, operation 5 of client 3 would carry the
          // same key in both.
          request["requestKey"] =
              run + (shared ? "-s" : "-o") + std::to_string(c) + "-" + std::to_string(i);
        }
        std::string body = request.dump();
        bool ok = false;
        // Timed reports whether the request was sent, not whether it succeeded, so the outcome
        // comes back through ok.
        if (!Timed(s, deadline, [&] {
              ok = client.Post(grant ? "/backend/currency/add" : "/backend/currency/subtract", body,
                               ticket, out) == 200;
              return ok;
            })) {
          break;
        }
        // Counts only operations answered with 200, since the expected balances are worked out
        // from these numbers.
        if (ok) (grant ? okGrants : okSpends)[c]++;
      }
    };
  };
  auto coinFigures = Phase("coins (own)", o, base, coins(false));
  Print(coinFigures);
  // Saved before the counters are cleared, because the shared phase fills the same vectors again.
  std::vector<int> ownGrants = okGrants, ownSpends = okSpends;
  std::fill(okGrants.begin(), okGrants.end(), 0);
  std::fill(okSpends.begin(), okSpends.end(), 0);
  Print(Phase("coins (shared)", o, base, coins(true)));

  // Check the balances against the operations that succeeded.
  int wrong = 0;
  // Client 0's account holds its own phase plus everyone's shared operations. With 32 clients and
  // 200 successful operations each, that is 300 + 32 * 300 = 9900.
  long long sharedExpected = 10LL * ownGrants[0] - 7LL * ownSpends[0];
  for (int c = 0; c < o.clients; ++c) sharedExpected += 10LL * okGrants[c] - 7LL * okSpends[c];
  HttpClient check(base);
  for (int c = 0; c < o.clients; ++c) {
    std::string out;
    // Logs in to the account ending in 0, the one whose ticket the coin phases used, and reads the
    // balance from the reply.
    std::string body = json{{"customId", "load-" + run + "-" + std::to_string(c) + "-0"}}.dump();
    if (check.Post("/backend/login", body, "", out) != 200) {
      ++wrong;
      continue;
    }
    // An account with no CN entry counts as 0, which matches a run without coin operations.
    long long balance = json::parse(out)["currency"].value("CN", 0LL);
    long long expected = c == 0 ? sharedExpected : 10LL * ownGrants[c] - 7LL * ownSpends[c];
    if (balance != expected) {
      std::printf("client %d: balance %lld, expected %lld\n", c, balance, expected);
      ++wrong;
    }
  }
  std::printf("balances: %s\n", wrong == 0 ? "all exact" : "MISMATCH");
  // Stopped only now, because the balance check above still talks to the server.
  if (listener) listener->Stop();
  // Failed requests show in the printed figures but do not change the exit code; only a balance
  // that is off or cannot be read does.
  return wrong == 0 ? 0 : 1;
}
