// One kept-alive HTTP request through a real listener over loopback: a JSON body in, a JSON
// answer out, as a coin request makes it, with no store behind it. Wall time is the round
// trip; "cpu_us" is the whole process's CPU (server and client) per request, the figure the
// HTTP loops' reads, parsing and writes drive.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include "server/net/Listener.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_JsonRequestOverSocket(benchmark::State& state) {
  server::net::Router router;
  router.Post("/coins", [](const server::HttpRequest& req) {
    const auto body = nlohmann::json::parse(req.body);
    server::HttpResponse r;
    r.body = nlohmann::json{
        {"code", body.at("code")},
        {"balance", body.at("amount").get<long long>() + 100},
        {"change", body.at("amount")},
        {"replayed",
         false}}.dump();
    return r;
  });
  server::net::ListenerConfig config;
  config.threads = 2;
  server::net::Listener listener(config, router);
  listener.Start();

  asio::io_context io;
  beast::tcp_stream stream(io);
  stream.connect({asio::ip::make_address("127.0.0.1"), listener.port()});
  stream.socket().set_option(asio::ip::tcp::no_delay(true));
  http::request<http::string_body> req{http::verb::post, "/coins", 11};
  req.set(http::field::host, "127.0.0.1");
  req.set(http::field::content_type, "application/json");
  req.set(http::field::authorization, "Bearer " + std::string(64, 'a'));
  req.body() = R"({"code":"CN","amount":10})";
  req.prepare_payload();
  beast::flat_buffer buffer;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    http::write(stream, req);
    http::response<http::string_body> res;
    http::read(stream, buffer, res);
    benchmark::DoNotOptimize(res.body().size());
  }
  state.counters["cpu_us"] =
      (ProcessCpuSeconds() - cpuBefore) * 1e6 / static_cast<double>(state.iterations());
  listener.Stop();
}
BENCHMARK(BM_JsonRequestOverSocket)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
