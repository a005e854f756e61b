// velmora-load: simulated players log in, fill rooms of four and exchange events; prints what
// was sent, received and lost, and the relay latency. Loopback servers only.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "BackendMode.h"
#include "Bot.h"
#include "Logins.h"

namespace {

// One room node the bots connect to.
struct Node {
  std::string host, port, path = "/rooms";
};

struct Args {
  std::string server, login = "backend", version = "load";
  std::vector<Node> nodes;
  std::vector<int> serverPids;
  int clients = 100, threads = 4;
  double seconds = 10, rate = 10;
  bool json = false;
};

const char* kUsage =
    "usage: velmora-load --server ws://127.0.0.1:PORT[/rooms][,ws://...] --clients N --seconds T "
    "--rate R [--json]\n"
    "                    [--login backend|dev] [--threads K] [--server-pid PID[,PID...]]\n"
    "       velmora-load --backend (--store ADDRESS | --server http://127.0.0.1:PORT) [--clients "
    "N]\n"
    "                    [--logins N] [--coin-ops N] [--max-seconds S]   (logins and coins)\n";

// Empty items in the middle are kept, so that "a,,b" fails later as a node or a number; a comma at
// the end adds nothing.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) out.push_back(item);
  return out;
}

bool ParseNode(const std::string& url, Node& n) {
  const std::string scheme = "ws://";
  if (url.rfind(scheme, 0) != 0) return false;
  std::string rest = url.substr(scheme.size());
  const auto slash = rest.find('/');
  if (slash != std::string::npos) {
    n.path = rest.substr(slash);
    rest = rest.substr(0, slash);
  }
  if (rest.rfind("[::1]:", 0) == 0) {
    n.host = "::1";
    n.port = rest.substr(6);
  } else {
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos) return false;
    n.host = rest.substr(0, colon);
    n.port = rest.substr(colon + 1);
  }
  // A load test is only ever pointed at this machine.
  return (n.host == "127.0.0.1" || n.host == "::1" || n.host == "localhost") && !n.port.empty();
}

// Bots spread over the nodes in turn; logins go through the first.
bool ParseServer(Args& a) {
  for (const auto& url : Split(a.server)) {
    Node n;
    if (!ParseNode(url, n)) return false;
    a.nodes.push_back(n);
  }
  return !a.nodes.empty();
}

bool Parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string k = argv[i];
    // Takes the next argument and moves i past it. At the end of the line it gives an empty text,
    // which stoi and stod reject by throwing and the checks at the end reject for --server and
    // --login.
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    try {
      if (k == "--server")
        a.server = value();
      else if (k == "--clients")
        a.clients = std::stoi(value());
      else if (k == "--seconds")
        a.seconds = std::stod(value());
      else if (k == "--rate")
        a.rate = std::stod(value());
      else if (k == "--threads")
        a.threads = std::stoi(value());
      else if (k == "--login")
        a.login = value();
      else if (k == "--server-pid")
        for (const auto& pid : Split(value())) a.serverPids.push_back(std::stoi(pid));
      else if (k == "--json")
        a.json = true;
      else
        return false;
    } catch (const std::exception&) {
      return false;
    }
  }
  return ParseServer(a) && a.clients >= 1 && a.clients <= 20000 && a.seconds > 0 &&
         a.seconds <= 600 && a.rate > 0 && a.rate <= 100 && a.threads >= 1 && a.threads <= 64 &&
         (a.login == "backend" || a.login == "dev");
}

// Each client holds a socket, and the soft limit on open files can be below the client count.
// Going up to the hard limit needs no privilege; if it fails, the run goes on with the old limit.
void RaiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// CPU seconds the process has used (user and system), from /proc; -1 when unreadable.
double CpuSecondsOf(int pid) {
  if (pid <= 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // The program name stands in parentheses and may itself hold spaces or ')', so fields are
  // counted from the last ')'. Skipping it and the space lands on field 3, the state.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int n = 3; rest >> field; ++n) {
    if (n == 14) utime = std::stod(field);
    if (n == 15) {
      stime = std::stod(field);
      break;
    }
  }
  // The fields are in clock ticks: 150 user and 50 system at 100 ticks a second make 2.0 seconds.
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory of the process in MiB, from /proc; -1 when unreadable.
double ResidentMiBOf(int pid) {
  if (pid <= 0) return -1;
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    // The line is in kB, and stod stops before the unit: 51200 kB gives 50 MiB.
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

// Summed over the server processes; -1 when any is unreadable.
double SumOver(const std::vector<int>& pids, double (*of)(int)) {
  if (pids.empty()) return -1;
  double sum = 0;
  for (int pid : pids) {
    const double v = of(pid);
    if (v < 0) return -1;
    sum += v;
  }
  return sum;
}

// Polls done every 5 ms and gives up after the given seconds. done is asked before the clock, so a
// condition that already holds counts even with no time left.
bool WaitUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

double Percentile(const std::vector<std::uint32_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  // Nearest rank on ascending values: with five samples, p 0.99 gives 0.99 * 4 + 0.5 = 4.46, index
  // 4. The result goes from microseconds to milliseconds.
  const auto i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)] / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before Parse, which would refuse --backend as unknown.
  if (IsBackendMode(argc, argv)) return RunBackendMode(argc, argv);
  Args args;
  if (!Parse(argc, argv, args)) {
    std::cerr << kUsage
              << "(loopback servers only; clients 1-20000, seconds up to 600, rate up to 100)\n";
    return 2;
  }
  RaiseFileLimit();
  std::mt19937 random(std::random_device{}());
  // Goes into player ids and room names, to keep this run apart from earlier ones on the same
  // server.
  const std::string tag = std::to_string(random() % 1000000);
  std::vector<std::string> tickets;
  try {
    tickets =
        LogIn(args.nodes[0].host, args.nodes[0].port, "load" + tag, args.clients, args.login, 8);
  } catch (const std::exception& e) {
    std::cerr << "velmora-load: " << e.what()
              << " (start the server with --dev-tickets and use --login dev "
              << "when it has no backend)\n";
    return 1;
  }

  RunState run;
  std::vector<std::unique_ptr<boost::asio::io_context>> contexts;
  for (int i = 0; i < args.threads; ++i)
    contexts.push_back(std::make_unique<boost::asio::io_context>());
  // The guards keep run() from returning while a context has nothing to do; the threads start
  // before any bot has posted work.
  std::vector<
      std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>>>
      work;
  std::vector<std::thread> threads;
  for (auto& c : contexts) {
    work.emplace_back(c->get_executor());
    threads.emplace_back([&io = *c] { io.run(); });
  }
  std::vector<std::shared_ptr<Bot>> bots;
  for (int i = 0; i < args.clients; ++i) {
    // With two nodes, bots 0 and 1 start on different ones though they share a room, so a join may
    // be answered with a redirect.
    const Node& node = args.nodes[i % args.nodes.size()];
    bots.push_back(std::make_shared<Bot>(*contexts[i % contexts.size()], run, tickets[i]));
    bots.back()->Start(node.host, node.port, node.path + "?version=" + args.version);
  }
  // Each return after the threads have started goes through here. The guards must go before the
  // joins, or run() would never return, and the joins must be over before the bots' plain counters
  // are read.
  auto stop = [&](int status) {
    for (auto& b : bots) b->Close();
    work.clear();
    for (auto& t : threads) t.join();
    return status;
  };
  // Failures count as settled, so that a failed client doesn't keep this waiting for the full 60
  // seconds; any failure then ends the run.
  if (!WaitUntil([&] { return run.welcomed + run.failed >= args.clients; }, 60) || run.failed > 0) {
    std::cerr << "velmora-load: only " << run.welcomed << " of " << args.clients
              << " clients connected\n";
    return stop(1);
  }
  // Rooms of four: the first of each four creates, the others join once it is in.
  const int groups = (args.clients + 3) / 4;
  for (int g = 0; g < groups; ++g) bots[g * 4]->CreateRoom("load-" + tag + "-" + std::to_string(g));
  if (!WaitUntil([&] { return run.seated + run.failed >= groups; }, 60) || run.failed > 0)
    return stop(1);
  for (int i = 0; i < args.clients; ++i)
    if (i % 4) bots[i]->JoinRoom("load-" + tag + "-" + std::to_string(i / 4));
  if (!WaitUntil([&] { return run.seated + run.failed >= args.clients; }, 60) || run.failed > 0) {
    std::cerr << "velmora-load: only " << run.seated << " of " << args.clients
              << " clients seated\n";
    return stop(1);
  }

  const double cpuBefore = SumOver(args.serverPids, CpuSecondsOf);
  const std::int64_t untilUs = run.NowUs() + static_cast<std::int64_t>(args.seconds * 1e6);
  // First sends fall at random within one period, up to 100 ms at a rate of 10, so that the bots
  // don't send in step.
  std::uniform_real_distribution<double> spread(0, 1 / args.rate);
  for (auto& b : bots) b->Send(args.rate, untilUs, spread(random));
  std::this_thread::sleep_for(std::chrono::duration<double>(args.seconds));
  // Read before the pause below, so that the CPU time covers the sending window only.
  const double cpuAfter = SumOver(args.serverPids, CpuSecondsOf);
  const double residentMiB = SumOver(args.serverPids, ResidentMiBOf);
  std::this_thread::sleep_for(std::chrono::seconds(2));  // what is still on its way
  // An error during the run gives status 1 but the figures are still printed; lost events don't
  // change the status.
  const int status = stop(run.failed > 0 ? 1 : 0);

  std::int64_t sent = 0, expected = 0, received = 0, redirects = 0;
  std::vector<std::uint32_t> latencies;
  for (int i = 0; i < args.clients; ++i) {
    // An event goes to the others in the room: with 10 clients, bot 9 has min(4, 10 - 8) = 2
    // members in its room and expects 1 delivery for each event.
    const int members = std::min(4, args.clients - (i / 4) * 4);
    sent += bots[i]->sent;
    expected += bots[i]->sent * (members - 1);
    received += bots[i]->received;
    redirects += bots[i]->redirects;
    latencies.insert(latencies.end(), bots[i]->latenciesUs.begin(), bots[i]->latenciesUs.end());
  }
  std::sort(latencies.begin(), latencies.end());
  nlohmann::json out = {{"clients", args.clients},
                        {"nodes", args.nodes.size()},
                        {"redirects", redirects},
                        {"rooms", groups},
                        {"seconds", args.seconds},
                        {"rate", args.rate},
                        {"sent", sent},
                        {"expected", expected},
                        {"received", received},
                        {"lost", expected - received},
                        {"p50_ms", Percentile(latencies, 0.5)},
                        {"p99_ms", Percentile(latencies, 0.99)},
                        {"max_ms", latencies.empty() ? 0.0 : latencies.back() / 1000.0}};
  // Left out without --server-pid or when a process couldn't be read, which SumOver reports as -1.
  if (cpuBefore >= 0 && cpuAfter >= 0) {
    // 2 CPU seconds over a 10 second run are 20%; a server busy on several cores can pass 100.
    out["server_cpu_percent"] = 100.0 * (cpuAfter - cpuBefore) / args.seconds;
    if (sent > 0) out["server_cpu_us_per_event"] = 1e6 * (cpuAfter - cpuBefore) / sent;
  }
  if (residentMiB >= 0) out["server_rss_mib"] = residentMiB;
  if (args.json) {
    std::cout << out.dump() << "\n";
  } else {
    std::printf("clients %d in %d rooms, %.0f s at %.1f events/s each\n", args.clients, groups,
                args.seconds, args.rate);
    std::printf("sent %lld events, received %lld of %lld deliveries, lost %lld\n",
                static_cast<long long>(sent), static_cast<long long>(received),
                static_cast<long long>(expected), static_cast<long long>(expected - received));
    std::printf("relay latency p50 %.3f ms, p99 %.3f ms, max %.3f ms\n",
                out["p50_ms"].get<double>(), out["p99_ms"].get<double>(),
                out["max_ms"].get<double>());
    if (out.contains("server_cpu_percent")) {
      std::printf("server cpu %.1f%% of one core\n", out["server_cpu_percent"].get<double>());
    }
  }
  return status;
}
