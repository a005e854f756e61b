// velmora-server: the room service, the backend and the push relay on one port.

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <map>

#include "platform/Log.h"
#include "server/app/ServerOptions.h"
#include "server/app/Wiring.h"

// Exits with 0 after help or a stop by signal, 2 for bad options and 1 when an exception ends the
// run.
int main(int argc, char** argv) {
  using namespace server;
  app::ServerOptions options;
  const auto problems = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options);
  // Checked before the problems, so --help works beside a wrong option.
  if (options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  if (!problems.empty()) {
    for (const auto& p : problems) std::fprintf(stderr, "velmora-server: %s\n", p.c_str());
    std::fputs("run velmora-server --help for the options\n", stderr);
    return 2;
  }
  static const std::map<std::string, platform::LogLevel> levels = {
      {"debug", platform::LogLevel::Debug},
      {"info", platform::LogLevel::Info},
      {"warning", platform::LogLevel::Warning},
      {"error", platform::LogLevel::Error}};
  platform::Log::SetMinimumLevel(levels.at(options.logLevel));

  // Signals are taken by this thread alone: the workers inherit the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before Wiring is built, as threads started earlier would not have the mask. A signal
  // that arrives before sigwait stays pending and is not lost.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the peer has closed then fails with an error instead of ending the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  try {
    app::Wiring wiring(options);
    wiring.Start();
    int signal = 0;
    sigwait(&stopSignals, &signal);
    platform::Log::Info(std::string("velmora-server: stopping on ") +
                        (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    wiring.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velmora-server: %s\n", e.what());
    return 1;
  }
  // The wiring has been destroyed by now, since its scope ended with the try block.
  platform::Log::Info("velmora-server: stopped");
  return 0;
}
